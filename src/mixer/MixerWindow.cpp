#include "mixer/MixerWindow.h"

#include <algorithm>
#include <string>

#include "appbase/Activation.h"
#include "appbase/AppMessages.h"
#include "appbase/FormUtils.h"
#include "appbase/TrayIcon.h"
#include "appbase/about.h"
#include "controls/clone.h"
#include "driver/CardDiscovery.h"
#include "driver/ControlHandles.h"
#include "platform/win/icons.h"
#include "platform/win/messages.h"
#include "platform/win/mmtimer.h"
#include "platform/win/sysutils.h"
#include "platform/win/winpos.h"

namespace mixer {

using forms::TControl;
using forms::TObject;

namespace {

template <class T>
std::vector<T*> ChildrenOf(const forms::TWinControl* parent) {
  std::vector<T*> found;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    if (auto* child = dynamic_cast<T*>(parent->Controls(i))) found.push_back(child);
  }
  return found;
}

// "&Level Meter" → "Level Meter": the caption without its first accelerator mark.
std::string WithoutFirstAmpersand(std::string caption) {
  const auto at = caption.find('&');
  if (at != std::string::npos) caption.erase(at, 1);
  return caption;
}

}  // namespace

TMixerWindow::TMixerWindow(forms::TComponent* owner) : forms::TForm(owner) {
  controls::RegisterClass_b();
  controls::RegisterAudioctl32();
}

void TMixerWindow::PublishCommon(forms::Publisher& p) {
  p.Handler("FormShow", &TMixerWindow::FormShow);
  p.Handler("FormClose", &TMixerWindow::FormClose);
  p.Handler("FormDestroy", &TMixerWindow::FormDestroy);
  p.Handler("SliderChange", &TMixerWindow::SliderChange);
  p.Handler("chkLinkClick", &TMixerWindow::chkLinkClick);
  p.Handler("btnMuteClick", &TMixerWindow::btnMuteClick);
  p.Message(win::WM_GETMINMAXINFO, &TMixerWindow::WMGetMinMaxInfo);
  p.Message(win::WM_SYSCOMMAND, &TMixerWindow::WMSysCommand);
  p.Message(controls::UM_METERTICK, &TMixerWindow::UMMeterTick);
  p.Message(app::UM_METERPOLL, &TMixerWindow::UMMeterPoll);
}

win::DWORD TMixerWindow::ControlHandle(int slot) const {
  return slot >= 0 && slot < kSlots ? handles_[static_cast<std::size_t>(slot)] : 0;
}

controls::TLevelMeter* TMixerWindow::Meter(int index) const {
  return index >= 0 && index < kSlots ? meters_[static_cast<std::size_t>(index)] : nullptr;
}

// ================================================================ creation

void TMixerWindow::SetWindowIcon() {
  if (auto image = win::FindIconImage(app::TrayIcon)) Icon = image->bytes;
}

void TMixerWindow::OpenHandles() {
  // The driver's tables hold at most four cards; a larger count must not open past them.
  cards_ = std::clamp(static_cast<int>(driver::CardCount), 0, driver::kMaxCards);
  driver::OpenControlHandles(Handle(), Direction(), 0, kChannelsPerCard - 1, 0, cards_ - 1,
                             handles_);
}

void TMixerWindow::SetCountersAndFixedHeight() {
  pnChecks_ = dynamic_cast<forms::TPanel*>(FindComponent("pnChecks"));
  nextMeterTag_ = kChannelsPerCard;
  nextLabel_ = kChannelsPerCard;
  nextLinkIndex_ = kPairsPerCard;
  fixedHeight_ = Height() - ClientHeight() + FullLayoutHeight();
}

void TMixerWindow::CopyCardBlocks() {
  auto* numbers = dynamic_cast<forms::TWinControl*>(FindComponent("pnNumbers"));
  for (int card = 1; card < cards_; ++card) {
    for (forms::TWinControl* panel : CardBlockPanels()) {
      panel->SetWidth(panel->Width() + kCardBlockWidth);
      if (panel == numbers) {
        controls::CloneComponents(panel, panel, card * kCardBlockWidth, 0,
                                  [this](TControl*& copy) { OnCloneNumber(copy); });
      } else {
        controls::CloneComponents(panel, panel, card * kCardBlockWidth, 0,
                                  [this, card](TControl*& copy) { OnClone(copy, card); });
      }
    }
  }
  CollectStrips();
}

void TMixerWindow::OnClone(TControl*& copy, int card) {
  if (auto* meter = dynamic_cast<controls::TLevelMeter*>(copy)) {
    meter->SetTag(nextMeterTag_++);
  } else if (auto* fader = dynamic_cast<controls::TSlider*>(copy)) {
    // The designed fader's channel plus the card's first: the same as counting on from 8.
    fader->SetNumber(card * kChannelsPerCard + fader->Number() % kChannelsPerCard);
  } else if (auto* box = dynamic_cast<forms::TCheckBox*>(copy); box && box->Tag() == -1) {
    const int i = nextLinkIndex_++;
    box->SetName("chkLink" + std::to_string(2 * i + 1) + std::to_string(2 * i + 2));
  } else if (auto* panel = dynamic_cast<forms::TPanel*>(copy); panel && panel->Tag() == 0) {
    panel->SetTag(card);
  }
  CloneRules(copy, card);
}

void TMixerWindow::OnCloneNumber(TControl*& copy) {
  if (auto* label = dynamic_cast<forms::TLabel*>(copy)) {
    const int number = ++nextLabel_;
    label->SetTag(number);
    label->SetCaption(std::to_string(number));
  }
}

void TMixerWindow::CollectStrips() {
  strips_.clear();
  faders_.clear();
  // Ownership order: the designed controls first, then each card's copies.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* fader = dynamic_cast<controls::TSlider*>(Components(i))) faders_.push_back(fader);
    auto* panel = dynamic_cast<forms::TPanel*>(Components(i));
    if (panel && !ChildrenOf<controls::TSlider>(panel).empty()) strips_.push_back(panel);
  }
}

void TMixerWindow::LinkFaders() {
  for (controls::TSlider* fader : faders_) {
    forms::TWinControl* strip = fader->Parent();
    auto boxes = strip ? ChildrenOf<forms::TCheckBox>(strip) : std::vector<forms::TCheckBox*>{};
    forms::TCheckBox* box = boxes.empty() ? nullptr : boxes.front();
    fader->SetLinkCheck(box);
    if (box && fader->Number() % 2 == 1) {
      box->SetHint("Link/Unlink Fader " + std::to_string(fader->Number()) + "-" +
                   std::to_string(fader->Number() + 1));
    }
  }
}

void TMixerWindow::FillMeterTable() {
  meters_.fill(nullptr);
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* meter = dynamic_cast<controls::TLevelMeter*>(Components(i));
    // The tag is the meter's place; one outside the table would index past it.
    if (meter && meter->Tag() >= 0 && meter->Tag() < kSlots)
      meters_[static_cast<std::size_t>(meter->Tag())] = meter;
  }
}

void TMixerWindow::SetTimerPeriods() {
  tickPeriod_ = kTickPeriod;
  pollPeriod_ = kPollPeriod;
}

void TMixerWindow::SetControlHints() {
  for (forms::TPanel* strip : strips_) {
    for (forms::TSpeedButton* button : ChildrenOf<forms::TSpeedButton>(strip)) {
      button->SetHint("Mute Channel " + std::to_string(strip->Tag() * 8 + button->Tag() + 1) +
                      " On/Off");
    }
  }
  if (!pnChecks_) return;
  for (controls::TExtCheckBox* box : ChildrenOf<controls::TExtCheckBox>(pnChecks_))
    box->SetHint("Show/Hide " + WithoutFirstAmpersand(box->Caption()) + " Section");
}

bool TMixerWindow::AllocateCommonBlocks() {
  muteBlock_ = driver::SharedBlock(driver::SharedBlock::kStereoSize);
  levelBlock_ = driver::SharedBlock(driver::SharedBlock::kLevelsSize);
  return muteBlock_.Ok() && levelBlock_.Ok();
}

void TMixerWindow::RouteActivation() {
  OnActivate = [](TObject* sender) { app::ControlWndActiveChanged(sender); };
  OnDeactivate = [](TObject* sender) { app::ControlWndActiveChanged(sender); };
}

// ================================================================ showing, closing, going

void TMixerWindow::FormShow(TObject*) {
  if (!ready_) return;
  faderGuard_ = true;
  if (!FirstRead()) {
    // The window stays open but does nothing more; its size is no longer held.
    ready_ = false;
    return;
  }
  app::LoadFormSettings(this, "Orvano", "", -1, true);
  settingsLoaded_ = true;
  SetHints(ShowHint());
  if (driver::CardsFound) ReadFaderPositions();
  auto* meters = dynamic_cast<TControl*>(FindComponent("pnMeters"));
  if (meters && meters->Visible()) StartMetering();
  if (pnChecks_ && !pnChecks_->Visible()) {
    // Restored hidden: shown and hidden again, so that the height is booked as a user's hiding.
    pnChecks_->SetVisible(true);
    ToggleControlArea();
  }
  if (pnChecks_) app::AddSysMenuItems(pnChecks_, app::AboutBox, false);
}

void TMixerWindow::FormClose(TObject*, forms::TCloseAction&) {
  // Only what was restored is stored back: a window freed unshown, or one whose first read
  // failed, holds its designed state, which must not overwrite the user's.
  if (settingsLoaded_) app::SaveFormSettings(this, "Orvano", "", -1, true);
  BeforeClosing();
  StopMetering();
  if (auto* owner = dynamic_cast<forms::TWinControl*>(Owner())) {
    win::PostMessage(owner->Handle(), app::UM_WINDOWCLOSED, 0,
                     static_cast<win::LPARAM>(reinterpret_cast<std::intptr_t>(this)));
  }
}

void TMixerWindow::FormDestroy(TObject*) {
  // A window freed without being closed (the end of the program) must not leave timer threads
  // posting to a window that is gone.
  KillTimers();
  BeforeDestroying();
  CloseHandles();
  muteBlock_.Release();
  levelBlock_.Release();
}

void TMixerWindow::CloseHandles() {
  driver::CloseControlHandles(Direction(), static_cast<std::size_t>(cards_ * kChannelsPerCard),
                              handles_);
}

void TMixerWindow::ReadFaderValues(
    const std::function<bool(win::DWORD handle, win::DWORD block)>& get,
    const driver::SharedBlock& block, int (*decode)(win::WORD)) {
  faderGuard_ = false;
  for (controls::TSlider* fader : faders_) {
    const int slot = fader->Number();
    if (!ValidSlot(slot) || !block.Ok()) continue;
    if (!get(handles_[static_cast<std::size_t>(slot)], block.Address())) continue;
    fader->SetPosition(decode(driver::ChannelWord(block.Dword(), slot)));
  }
  faderGuard_ = true;
}

// ================================================================ metering

void TMixerWindow::StartMetering() {
  if (metering_) return;
  if (!StartDriverMetering()) return;
  metering_ = true;
  StartTimers();
}

void TMixerWindow::StopMetering() {
  if (!metering_) return;
  if (TimersStopFirst()) {
    KillTimers();
    StopDriverMetering();
  } else {
    StopDriverMetering();
    KillTimers();
  }
  metering_ = false;
}

void TMixerWindow::StartTimers() {
  const win::HWND window = Handle();
  auto poster = [](win::UINT message) {
    return [message](win::UINT id, win::UINT, win::DWORD_PTR user, win::DWORD_PTR, win::DWORD_PTR) {
      win::PostMessage(static_cast<win::HWND>(user), message, id, 0);
    };
  };
  auto startTick = [&] {
    if (!tickTimer_) {
      tickTimer_ = win::timeSetEvent(tickPeriod_, tickPeriod_, poster(controls::UM_METERTICK),
                                     window, win::TIME_PERIODIC);
    }
  };
  auto startPoll = [&] {
    if (!pollTimer_) {
      pollTimer_ = win::timeSetEvent(pollPeriod_, pollPeriod_, poster(app::UM_METERPOLL), window,
                                     win::TIME_PERIODIC);
    }
  };
  if (PollTimerFirst()) {
    startPoll();
    startTick();
  } else {
    startTick();
    startPoll();
  }
}

void TMixerWindow::KillTimers() {
  if (tickTimer_) win::timeKillEvent(tickTimer_);
  tickTimer_ = 0;
  if (pollTimer_) win::timeKillEvent(pollTimer_);
  pollTimer_ = 0;
}

void TMixerWindow::UMMeterTick(forms::TMessage& Message) {
  for (controls::TLevelMeter* meter : meters_) {
    if (meter) meter->UMMeterTick(Message);
  }
}

void TMixerWindow::UMMeterPoll(forms::TMessage&) {
  if (!levelBlock_.Ok()) return;
  for (int card = 0; card < cards_; ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      if (!GetLevels(card, pair, levelBlock_.Address())) continue;
      const driver::PeakLevels levels = driver::ReadPeakLevels(levelBlock_);
      const int left = PairSlot(card, pair);
      if (auto* meter = meters_[static_cast<std::size_t>(left)]) meter->SetLevel(levels.left);
      if (auto* meter = meters_[static_cast<std::size_t>(left + 1)]) meter->SetLevel(levels.right);
    }
  }
}

// ================================================================ faders, links, mutes

void TMixerWindow::SliderChange(TObject* Sender) {
  auto* fader = dynamic_cast<controls::TSlider*>(Sender);
  if (!fader || !faderGuard_) return;
  faderGuard_ = false;
  // Whatever happens below, the faders must not stay deaf.
  struct GuardBack {
    bool& guard;
    ~GuardBack() { guard = true; }
  } guardBack{faderGuard_};
  forms::TWinControl* strip = fader->Parent();
  if (!strip) return;
  const auto stripFaders = ChildrenOf<controls::TSlider>(strip);
  if (fader->LinkCheck() && fader->LinkCheck()->Checked()) {
    for (controls::TSlider* partner : stripFaders)
      partner->SetPosition(fader->Position());
  }
  win::DWORD stereo = 0;
  for (controls::TSlider* each : stripFaders)
    stereo = (stereo >> 16) | (static_cast<win::DWORD>(FaderWord(each->Position())) << 16);
  if (ValidSlot(fader->Number())) SendFader(fader->Number(), stereo);
}

void TMixerWindow::chkLinkClick(TObject* Sender) {
  auto* box = dynamic_cast<forms::TCheckBox*>(Sender);
  if (!box || !box->Checked() || !box->Parent()) return;
  const auto stripFaders = ChildrenOf<controls::TSlider>(box->Parent());
  if (stripFaders.empty()) return;
  const int position = stripFaders.front()->Position();
  for (controls::TSlider* fader : stripFaders)
    fader->SetPosition(position);
}

void TMixerWindow::btnMuteClick(TObject* Sender) {
  auto* button = dynamic_cast<forms::TSpeedButton*>(Sender);
  if (!button || !button->Parent()) return;
  const int card = button->Parent()->Tag();
  const int pair = button->Tag() / 2;
  if (card < 0 || card >= cards_ || button->Tag() < 0 || button->Tag() >= kChannelsPerCard) return;
  win::WORD left = 0;
  win::WORD right = 0;
  for (forms::TSpeedButton* each : ChildrenOf<forms::TSpeedButton>(button->Parent())) {
    if (each->Tag() / 2 != pair) continue;
    (each->Tag() % 2 == 0 ? left : right) = driver::MuteWord(each->Down());
  }
  SendMute(PairSlot(card, pair), driver::StereoValue(left, right));
}

void TMixerWindow::ShowMutes(int card, int pair, win::DWORD stereo) {
  for (forms::TPanel* strip : strips_) {
    if (strip->Tag() != card) continue;
    for (forms::TSpeedButton* button : ChildrenOf<forms::TSpeedButton>(strip)) {
      if (button->Tag() < 0 || button->Tag() / 2 != pair) continue;
      button->SetDown(driver::IsMuted(driver::ChannelWord(stereo, button->Tag())));
    }
  }
}

bool TMixerWindow::ReadMutes() {
  if (!muteBlock_.Ok()) return false;
  muteBlock_.SetDword(0, driver::StereoValue(0, 0xFFFF));
  for (int card = 0; card < cards_; ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      if (!GetMute(PairSlot(card, pair), muteBlock_.Address())) return false;
      ShowMutes(card, pair, muteBlock_.Dword());
    }
  }
  return true;
}

// ================================================================ sections and height

void TMixerWindow::GrowWindow(int by) {
  if (forms::TWinControl* body = Body()) body->SetHeight(body->Height() + by);
  fixedHeight_ += by;
  SetHeight(Height() + by);
}

void TMixerWindow::ShowSection(const std::vector<TControl*>& section, int moveBy, int growBy,
                               bool show) {
  forms::TWinControl* body = Body();
  if (section.empty() || !body) return;
  const auto stack = SectionStack();
  // Everything listed after the section's last panel lies below it and moves with it.
  auto below = std::find(stack.begin(), stack.end(), section.back());
  if (below != stack.end()) ++below;
  if (show) {
    if (!body->Visible()) {
      body->SetVisible(true);
      fixedHeight_ += body->Height();
      SetHeight(Height() + body->Height());
      if (pnChecks_ && !pnChecks_->Visible()) body->SetAlign(forms::TAlign::alClient);
    }
    for (TControl* panel : section)
      panel->SetVisible(true);
    for (auto it = below; it != stack.end(); ++it)
      (*it)->SetTop((*it)->Top() + moveBy);
    GrowWindow(growBy);
  } else {
    for (TControl* panel : section)
      panel->SetVisible(false);
    for (auto it = below; it != stack.end(); ++it)
      (*it)->SetTop((*it)->Top() - moveBy);
    GrowWindow(-growBy);
    HideBodyIfEmpty();
  }
}

void TMixerWindow::ToggleSection(forms::TCheckBox* box, forms::TPanel* section) {
  app::UpdateSysMenuItem(box);
  const bool show = box->Checked();
  // A section already as asked (a box set while the window is built) is not booked twice.
  if (show == section->Visible()) return;
  const bool meters = section == FindComponent("pnMeters");
  if (show) {
    ShowSection({section}, section->Height(), section->Height(), true);
    if (meters) StartMetering();
  } else {
    if (meters) StopMetering();
    ShowSection({section}, section->Height(), section->Height(), false);
  }
}

void TMixerWindow::HideBodyIfEmpty() {
  forms::TWinControl* body = Body();
  if (!body || AnySectionVisible()) return;
  body->SetAlign(forms::TAlign::alTop);
  body->SetVisible(false);
  fixedHeight_ -= body->Height();
  SetHeight(Height() - body->Height());
}

void TMixerWindow::ToggleControlArea() {
  if (!pnChecks_) return;
  forms::TWinControl* body = Body();
  if (pnChecks_->Visible()) {
    pnChecks_->SetVisible(false);
    fixedHeight_ -= pnChecks_->Height();
    SetHeight(Height() - pnChecks_->Height());
    pnChecks_->SetAlign(forms::TAlign::alNone);
    if (body && body->Visible()) body->SetAlign(forms::TAlign::alClient);
  } else {
    if (body) body->SetAlign(forms::TAlign::alTop);
    fixedHeight_ += pnChecks_->Height();
    SetHeight(Height() + pnChecks_->Height());
    pnChecks_->SetAlign(forms::TAlign::alClient);
    pnChecks_->SetVisible(true);
  }
  app::UpdateSysMenuItem(pnChecks_);
}

void TMixerWindow::SetHints(bool on) {
  SetShowHint(on);
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(Components(i));
    if (control && !control->Hint().empty()) control->SetShowHint(on);
  }
  app::UpdateSysMenuItem(this);
}

// ================================================================ window messages

void TMixerWindow::WMGetMinMaxInfo(forms::TMessage& Message) {
  if (!ready_) {
    DefaultHandler(Message);
    return;
  }
  const int widest = cards_ * kCardBlockWidth + kWidthBesideBlocks;
  app::LimitWindowSize(Message, {kMinTrackWidth, fixedHeight_}, {widest, fixedHeight_});
  Message.Result = 0;
}

void TMixerWindow::WMSysCommand(forms::TMessage& Message) {
  DefaultHandler(Message);
  const auto command = static_cast<win::UINT>(Message.WParam & 0xFFF0);
  if (command == app::kAboutCommand) {
    if (app::AboutBox) app::AboutBox->ShowModal();
    return;
  }
  forms::TComponent* object = app::SysMenuObject(this, command);
  if (object == this) {
    SetHints(!ShowHint());
  } else if (object && object == pnChecks_) {
    ToggleControlArea();
  } else if (auto* box = dynamic_cast<forms::TCheckBox*>(object);
             box && box->Parent() == pnChecks_) {
    box->SetChecked(!box->Checked());
  }
}

}  // namespace mixer
