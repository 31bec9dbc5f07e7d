/*
 * Implements the shared base of the mixer windows: it builds a window's controls for every card,
 * shows and closes it, drives its meters, and sends fader and mute changes to the driver, while
 * the derived window supplies the direction, panels and driver calls through virtual hooks.
 * Creation clones the designed first card's block once for each further card, then gathers strips,
 * faders and meters into tables indexed by fader number and meter tag. Showing reads the driver's
 * state with sendToDriver_ off, so nothing restored is echoed back. The user's changes go out as
 * one stereo value per channel pair and are recorded in faderWords_ or muteWords_ only once the
 * send succeeds. Two multimedia timers post the tick and poll messages that feed the meters. Each
 * height change made here also books fixedHeight_, which WMGetMinMaxInfo holds as both the minimum
 * and the maximum height.
 */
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
#include "platform/forms/temporary_change.h"
#include "platform/win/icons.h"
#include "platform/win/messages.h"
#include "platform/win/mmtimer.h"
#include "platform/win/sysutils.h"
#include "platform/win/winpos.h"

namespace mixer {

using forms::TControl;
using forms::TObject;

namespace {

using forms::ChildrenOfType;
using forms::ForEachChildOfType;

// "&Level Meter" → "Level Meter": the caption without its first accelerator mark.
std::string WithoutFirstAmpersand(std::string caption) {
  // Only the first mark goes: "R&&B" becomes "R&B", and a caption without one comes back
  // unchanged.
  const auto at = caption.find('&');
  if (at != std::string::npos) caption.erase(at, 1);
  return caption;
}

}  // namespace

// Registering in the base constructor means every derived window has these control classes
// registered.
TMixerWindow::TMixerWindow(forms::TComponent* owner) : forms::TForm(owner) {
  controls::RegisterClass_b();
  controls::RegisterAudioctl32();
}

// Binds the shared members' names to their fields, event handlers and message handlers, including
// the two timer messages that StartTimers posts.
void TMixerWindow::PublishCommon(forms::Publisher& p) {
  p.Field("pnMeters", pnMeters);
  p.Field("pnSliders", pnSliders);
  p.Field("pnNumbers", pnNumbers);
  p.Field("pnChecks", pnChecks);
  p.Field("chkPeakMeter", chkPeakMeter);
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

// A slot outside 0..kSlots-1 yields 0 rather than reading past handles_.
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
  // Opens channels 0..kChannelsPerCard-1 on cards 0..cards_-1 in the window's direction, storing
  // them in handles_; CloseHandles later closes cards_ × kChannelsPerCard of them, so cards_ must
  // not change in between.
  driver::OpenControlHandles(Handle(), Direction(), 0, kChannelsPerCard - 1, 0, cards_ - 1,
                             handles_);
}

void TMixerWindow::SetCountersAndFixedHeight() {
  // The designed controls cover the first card, so the numbering of copies carries on after it:
  // meter tags and labels from kChannelsPerCard, link boxes from kPairsPerCard.
  nextMeterTag_ = kChannelsPerCard;
  nextLabel_ = kChannelsPerCard;
  nextLinkIndex_ = kPairsPerCard;
  // The window frame (Height minus ClientHeight) plus the derived window's full layout height,
  // e.g. 570 for the analog outputs, gives the height that WMGetMinMaxInfo holds.
  fixedHeight_ = Height() - ClientHeight() + FullLayoutHeight();
}

void TMixerWindow::CopyCardBlocks() {
  // Uses cards_ from OpenHandles and the counters from SetCountersAndFixedHeight, so both must run
  // first; a single card copies nothing.
  for (int card = 1; card < cards_; ++card) {
    for (forms::TWinControl* panel : CardBlockPanels()) {
      // Each further card widens the panel by one block before its copies are placed at card ×
      // kCardBlockWidth, e.g. 2 × kCardBlockWidth for the third card.
      panel->SetWidth(panel->Width() + kCardBlockWidth);
      if (panel == pnNumbers) {
        controls::CloneComponents(panel, panel, card * kCardBlockWidth, 0,
                                  [this](TControl*& copy) { OnCloneNumber(copy); });
      } else {
        controls::CloneComponents(panel, panel, card * kCardBlockWidth, 0,
                                  [this, card](TControl*& copy) { OnClone(copy, card); });
      }
    }
  }
  // Runs after all copies exist, so the strip and fader tables include every card.
  CollectStrips();
}

void TMixerWindow::OnClone(TControl*& copy, int card) {
  if (auto* meter = dynamic_cast<controls::TLevelMeter*>(copy)) {
    // Meter copies take consecutive tags, which FillMeterTable later uses as their index in
    // meters_.
    meter->SetTag(nextMeterTag_++);
  } else if (auto* fader = dynamic_cast<controls::TSlider*>(copy)) {
    // The designed fader's channel plus the card's first: the same as counting on from 8.
    fader->SetNumber(card * kChannelsPerCard + fader->Number() % kChannelsPerCard);
  } else if (auto* box = dynamic_cast<forms::TCheckBox*>(copy); box && box->Tag() == -1) {
    // The first copied box gets index kPairsPerCard; with four pairs per card that makes it
    // "chkLink910".
    const int i = nextLinkIndex_++;
    box->SetName("chkLink" + std::to_string(2 * i + 1) + std::to_string(2 * i + 2));
  } else if (auto* panel = dynamic_cast<forms::TPanel*>(copy); panel && panel->Tag() == 0) {
    // Only untagged panels, the designed card-0 strips, take the card index; btnMuteClick and
    // ShowMutes read a button's card from this tag.
    panel->SetTag(card);
  }
  // The derived window's rules run after the common renumbering, for every copied control.
  CloneRules(copy, card);
}

void TMixerWindow::OnCloneNumber(TControl*& copy) {
  if (auto* label = dynamic_cast<forms::TLabel*>(copy)) {
    // Pre-increment: the first copied label is kChannelsPerCard + 1, e.g. 9 with eight channels
    // per card, since the designed labels end at kChannelsPerCard.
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
    // A fader's Parent is its strip; LinkFaders relies on this list to find each strip's link box.
    if (auto* fader = dynamic_cast<controls::TSlider*>(Components(i))) faders_.push_back(fader);
    auto* panel = dynamic_cast<forms::TPanel*>(Components(i));
    if (panel && !ChildrenOfType<controls::TSlider>(panel).empty()) strips_.push_back(panel);
  }
}

void TMixerWindow::LinkFaders() {
  for (controls::TSlider* fader : faders_) {
    forms::TWinControl* strip = fader->Parent();
    const auto boxes = ChildrenOfType<forms::TCheckBox>(strip);
    forms::TCheckBox* box = boxes.empty() ? nullptr : boxes.front();
    fader->SetLinkCheck(box);
    // Both faders of a strip share its box, so only the odd-numbered one writes the hint: fader 3
    // gives "Link/Unlink Fader 3-4".
    if (box && fader->Number() % 2 == 1) {
      box->SetHint("Link/Unlink Fader " + std::to_string(fader->Number()) + "-" +
                   std::to_string(fader->Number() + 1));
    }
  }
}

void TMixerWindow::FillMeterTable() {
  // Cleared first, so a slot without a tagged meter stays nullptr, which UMMeterTick and
  // UMMeterPoll skip.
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
    ForEachChildOfType<forms::TSpeedButton>(strip, [strip](forms::TSpeedButton* button) {
      // Channel = strip's card × 8 + button tag + 1: card 1's button tagged 3 reads "Mute Channel
      // 12".
      button->SetHint("Mute Channel " + std::to_string(strip->Tag() * 8 + button->Tag() + 1) +
                      " On/Off");
    });
  }
  ForEachChildOfType<controls::TExtCheckBox>(pnChecks, [](controls::TExtCheckBox* box) {
    box->SetHint("Show/Hide " + WithoutFirstAmpersand(box->Caption()) + " Section");
  });
  // The channel numbers run on from card to card; hints say where each card starts, since a
  // drawn mark between the cards would change the designed layout.
  for (forms::TPanel* strip : strips_) {
    const auto faders = ChildrenOfType<controls::TSlider>(strip);
    // Only a strip holding a card's first channel gets the card hint: fader 8 with eight channels
    // per card gives "Card 2".
    if (!faders.empty() && faders.front()->Number() % kChannelsPerCard == 0)
      strip->SetHint("Card " + std::to_string(faders.front()->Number() / kChannelsPerCard + 1));
  }
  ForEachChildOfType<forms::TLabel>(pnNumbers, [](forms::TLabel* label) {
    if (label->Tag() < 1) return;  // not a channel number
    // Labels count from 1, so label 9 with eight channels per card falls on card (9 − 1) / 8 + 1 =
    // 2.
    const int card = (label->Tag() - 1) / kChannelsPerCard + 1;
    label->SetHint("Card " + std::to_string(card) + ", channel " + std::to_string(label->Tag()));
  });
}

bool TMixerWindow::AllocateCommonBlocks() {
  muteBlock_ = driver::SharedBlock(driver::SharedBlock::kStereoSize);
  levelBlock_ = driver::SharedBlock(driver::SharedBlock::kLevelsSize);
  // False when either block cannot be allocated; the other may still hold memory until FormDestroy
  // releases it.
  return muteBlock_.Ok() && levelBlock_.Ok();
}

void TMixerWindow::RouteActivation() {
  // Activation and deactivation both go to the same application handler, which receives the window
  // as sender.
  OnActivate = [](TObject* sender) { app::ControlWndActiveChanged(sender); };
  OnDeactivate = [](TObject* sender) { app::ControlWndActiveChanged(sender); };
}

// ================================================================ showing, closing, going

void TMixerWindow::FormShow(TObject*) {
  // A window whose first read failed ignores later showings.
  if (!ready_) return;
  // Showing only shows: the boxes restored, the routes, mutes and faders read, the knobs placed
  // send nothing back. The user's changes go to the driver once it is done.
  sendToDriver_ = false;
  if (!FirstRead()) {
    // The window stays open but does nothing more; its size is no longer held.
    ready_ = false;
    ShowNotReady();
    return;
  }
  // Settings are restored only after FirstRead succeeded; settingsLoaded_ then lets FormClose save
  // them back.
  app::LoadFormSettings(this, "Orvano", "", -1, true);
  settingsLoaded_ = true;
  SetHints(ShowHint());
  // Fader positions are read after the settings, so a restored link box's moves are overwritten by
  // the driver's values.
  if (driver::CardsFound) ReadFaderPositions();
  // Metering starts only while the meter section is shown; ToggleSection starts and stops it
  // later.
  if (pnMeters && pnMeters->Visible()) StartMetering();
  if (pnChecks && !pnChecks->Visible()) {
    // Restored hidden: shown and hidden again, so that the height is booked as a user's hiding.
    pnChecks->SetVisible(true);
    ToggleControlArea();
  }
  if (pnChecks) app::AddSysMenuItems(pnChecks, app::AboutBox, false);
  // From here every fader, link and mute handler sends to the driver.
  sendToDriver_ = true;
}

void TMixerWindow::ShowNotReady() {
  // What it shows was never read from the driver: the faders, buttons and boxes of the body
  // take no input, and nothing would be sent if they did.
  if (forms::TWinControl* body = Body()) body->SetEnabled(false);
}

void TMixerWindow::FormClose(TObject*, forms::TCloseAction&) {
  // A state that cannot be saved never keeps the window open: it closes, and the failure is
  // reported once the close (and whatever else it closes) is over.
  app::SaveFailureScope failures;
  // Only what was restored is stored back: a window freed unshown, or one whose first read
  // failed, holds its designed state, which must not overwrite the user's.
  if (settingsLoaded_) {
    // SaveAsItCloses is given the save as a callback together with saveFailed_.
    app::SaveAsItCloses(saveFailed_,
                        [this] { app::SaveFormSettings(this, "Orvano", "", -1, true); });
  }
  // The derived window's hook runs before metering stops, while the timers may still be posting.
  BeforeClosing();
  StopMetering();
  if (auto* owner = dynamic_cast<forms::TWinControl*>(Owner())) {
    // Posted, not sent, so the owner learns of the closing window, identified by its pointer in
    // lParam, only after this handler returns.
    win::PostMessage(owner->Handle(), app::UM_WINDOWCLOSED, 0,
                     static_cast<win::LPARAM>(reinterpret_cast<std::intptr_t>(this)));
  }
  failures.Report();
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
  // cards_ as set by OpenHandles, so exactly the handles it opened are closed.
  const int slots = cards_ * kChannelsPerCard;
  driver::CloseControlHandles(Direction(), static_cast<std::size_t>(slots), handles_);
}

void TMixerWindow::ReadFaderValues(
    const std::function<bool(win::DWORD handle, win::DWORD block)>& get,
    const driver::SharedBlock& block, int (*decode)(win::WORD)) {
  // The faders move without sending; the previous sendToDriver_ value comes back when the loop
  // ends.
  const forms::TemporaryChange quiet(sendToDriver_, false);
  for (controls::TSlider* fader : faders_) {
    const int slot = fader->Number();
    // A fader whose get call fails keeps its position and its recorded word.
    if (!ValidSlot(slot) || !block.Ok()) continue;
    if (!get(handles_[static_cast<std::size_t>(slot)], block.Address())) continue;
    const win::WORD word = driver::ChannelWord(block.Dword(), slot);
    fader->SetPosition(decode(word));
    // Records the word as read and the position the fader took, so WordToSend can compare against
    // them later.
    faderWords_[static_cast<std::size_t>(slot)] = {true, word, fader->Position()};
  }
}

// ================================================================ metering

void TMixerWindow::StartMetering() {
  // Idempotent; metering_ turns on only when the driver's metering started, so a failed start
  // leaves the timers off.
  if (metering_) return;
  if (!StartDriverMetering()) return;
  metering_ = true;
  StartTimers();
}

void TMixerWindow::StopMetering() {
  if (!metering_) return;
  // The derived window chooses the order: with TimersStopFirst no poll can reach the driver after
  // its metering stops.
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
      // The callback carries the window handle as its user value and posts the timer id as wParam;
      // it never touches the form directly.
      win::PostMessage(static_cast<win::HWND>(user), message, id, 0);
    };
  };
  auto startTick = [&] {
    // A running timer is kept, so calling StartTimers twice does not start a second one.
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
  // Zeroed after the kill so a later StartTimers restarts the timer and a second KillTimers does
  // nothing.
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
      // A pair whose levels cannot be read is skipped, and its meters keep their last level.
      if (!GetLevels(card, pair, levelBlock_.Address())) continue;
      const driver::PeakLevels levels = driver::ReadPeakLevels(levelBlock_);
      // The pair's left meter sits at PairSlot and its right one at the next slot.
      const int left = PairSlot(card, pair);
      if (auto* meter = meters_[static_cast<std::size_t>(left)]) meter->SetLevel(levels.left);
      if (auto* meter = meters_[static_cast<std::size_t>(left) + 1]) meter->SetLevel(levels.right);
    }
  }
}

// ================================================================ faders, links, mutes

void TMixerWindow::SliderChange(TObject* Sender) {
  auto* fader = dynamic_cast<controls::TSlider*>(Sender);
  // Only the user's hand goes to the driver: a fader placed at its first paint, read from the
  // driver or following its partner shows what the driver holds and must not write it back.
  if (!fader || !sendToDriver_ || !fader->MovedByUser()) return;
  const bool linked = fader->LinkCheck() && fader->LinkCheck()->Checked();
  if (linked) {
    const forms::TemporaryChange quiet(sendToDriver_, false);
    // Partners move quietly: their SliderChange returns early, and SendStrip sends the whole pair
    // once.
    for (controls::TSlider* partner : ChildrenOfType<controls::TSlider>(fader->Parent())) {
      if (partner != fader) partner->SetPosition(fader->Position());
    }
  }
  SendStrip(fader, linked);
}

win::WORD TMixerWindow::WordToSend(const controls::TSlider* fader) const {
  const int slot = fader->Number();
  // The slot's record from the last send or read gets the current position and the freshly encoded
  // word through ToSend, which picks the word sent.
  const win::WORD encoded = FaderWord(fader->Position());
  return ValidSlot(slot)
             ? faderWords_[static_cast<std::size_t>(slot)].ToSend(fader->Position(), encoded)
             : encoded;
}

void TMixerWindow::SendStrip(controls::TSlider* moved, bool linked) {
  const int slot = moved->Number();
  if (!ValidSlot(slot)) return;
  // The strip's two faders: the even channel is the pair's low word, the odd one its high word.
  std::array<controls::TSlider*, 2> sides{};
  for (controls::TSlider* each : ChildrenOfType<controls::TSlider>(moved->Parent())) {
    // Number / 2 finds the pair and Number % 2 its side: moving fader 5 fills sides[0] with fader
    // 4 and sides[1] with fader 5.
    if (each->Number() / 2 == slot / 2) sides[static_cast<std::size_t>(each->Number() % 2)] = each;
  }
  std::array<win::WORD, 2> words{};
  for (std::size_t side = 0; side < 2; ++side) {
    // Linked, or with the other fader missing, both words come from the moved fader.
    controls::TSlider* source = linked || !sides[side] ? moved : sides[side];
    words[side] = WordToSend(source);
  }
  // The records change only after a successful send, so a failed one leaves faderWords_ as the
  // driver last accepted.
  if (!SendFader(slot, driver::StereoValue(words[0], words[1]))) return;
  for (std::size_t side = 0; side < 2; ++side) {
    if (!sides[side]) continue;
    const auto channel = static_cast<std::size_t>(sides[side]->Number());
    faderWords_[channel] = {true, words[side], sides[side]->Position()};
  }
}

void TMixerWindow::chkLinkClick(TObject* Sender) {
  auto* box = dynamic_cast<forms::TCheckBox*>(Sender);
  // Unticking a box only unlinks; nothing moves or is sent.
  if (!box || !box->Checked()) return;
  const auto stripFaders = ChildrenOfType<controls::TSlider>(box->Parent());
  if (stripFaders.empty()) return;
  controls::TSlider* first = stripFaders.front();
  {
    const forms::TemporaryChange quiet(sendToDriver_, false);
    for (controls::TSlider* fader : stripFaders)
      fader->SetPosition(first->Position());
  }
  // A box ticked by the user sends the pair as the first fader's; one restored while the
  // window is shown only moves the faders, which are read from the driver afterwards.
  if (sendToDriver_) SendStrip(first, true);
}

void TMixerWindow::btnMuteClick(TObject* Sender) {
  auto* button = dynamic_cast<forms::TSpeedButton*>(Sender);
  if (!button || !button->Parent() || !sendToDriver_) return;
  // The strip's tag is its card (set in OnClone) and the button's tag its channel within the card:
  // tag 5 is pair 2, right side.
  const int card = button->Parent()->Tag();
  const int pair = button->Tag() / 2;
  // Rejects a card or channel outside the tables before muteWords_ is indexed.
  if (card < 0 || card >= cards_ || button->Tag() < 0 || button->Tag() >= kChannelsPerCard) return;
  std::array<win::WORD, 2> words{};
  std::array<forms::TSpeedButton*, 2> sides{};
  for (forms::TSpeedButton* each : ChildrenOfType<forms::TSpeedButton>(button->Parent())) {
    if (each->Tag() < 0 || each->Tag() / 2 != pair) continue;
    const auto side = static_cast<std::size_t>(each->Tag() % 2);
    const auto slot = static_cast<std::size_t>(ChannelSlot(card, each->Tag()));
    sides[side] = each;
    words[side] = muteWords_[slot].ToSend(each->Down(), driver::MuteWord(each->Down()));
  }
  // Both sides go in one stereo value; the records are updated only if the driver accepts it.
  if (!SendMute(PairSlot(card, pair), driver::StereoValue(words[0], words[1]))) return;
  for (std::size_t side = 0; side < 2; ++side) {
    if (!sides[side]) continue;
    const auto slot = static_cast<std::size_t>(ChannelSlot(card, sides[side]->Tag()));
    muteWords_[slot] = {true, words[side], sides[side]->Down()};
  }
}

void TMixerWindow::ShowMutes(int card, int pair, win::DWORD stereo) {
  for (forms::TPanel* strip : strips_) {
    if (strip->Tag() != card) continue;
    for (forms::TSpeedButton* button : ChildrenOfType<forms::TSpeedButton>(strip)) {
      if (button->Tag() < 0 || button->Tag() / 2 != pair) continue;
      const win::WORD word = driver::ChannelWord(stereo, button->Tag());
      button->SetDown(driver::IsMuted(word));
      // Only in-range cards and channels are recorded, since the slot indexes muteWords_.
      if (card >= 0 && card < cards_ && button->Tag() < kChannelsPerCard) {
        const auto slot = static_cast<std::size_t>(ChannelSlot(card, button->Tag()));
        muteWords_[slot] = {true, word, button->Down()};
      }
    }
  }
}

bool TMixerWindow::ReadMutes() {
  if (!muteBlock_.Ok()) return false;
  // The block is primed once, before the loop; every pair's GetMute then reads through it.
  muteBlock_.SetDword(0, driver::StereoValue(0, 0xFFFF));
  for (int card = 0; card < cards_; ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      // Stops at the first failure; pairs already shown keep their new state.
      if (!GetMute(PairSlot(card, pair), muteBlock_.Address())) return false;
      ShowMutes(card, pair, muteBlock_.Dword());
    }
  }
  return true;
}

// ================================================================ sections and height

void TMixerWindow::GrowWindow(int by) {
  if (forms::TWinControl* body = Body()) body->SetHeight(body->Height() + by);
  // The body, fixedHeight_ and the window change by the same amount; a negative value shrinks all
  // three.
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
    // A hidden body is shown and booked first, so the section has somewhere to appear.
    if (!body->Visible()) {
      body->SetVisible(true);
      fixedHeight_ += body->Height();
      SetHeight(Height() + body->Height());
      // With the control area hidden, the body fills the client area.
      if (pnChecks && !pnChecks->Visible()) body->SetAlign(forms::TAlign::alClient);
    }
    for (TControl* panel : section)
      panel->SetVisible(true);
    for (auto it = below; it != stack.end(); ++it)
      (*it)->SetTop((*it)->Top() + moveBy);
    GrowWindow(growBy);
    KeepRightClickable();
  } else {
    for (TControl* panel : section)
      panel->SetVisible(false);
    for (auto it = below; it != stack.end(); ++it)
      (*it)->SetTop((*it)->Top() - moveBy);
    GrowWindow(-growBy);
    // Hiding the last visible section also hides and unbooks the body.
    HideBodyIfEmpty();
  }
}

void TMixerWindow::ToggleSection(forms::TCheckBox* box, forms::TPanel* section) {
  app::UpdateSysMenuItem(box);
  const bool show = box->Checked();
  // A section already as asked (a box set while the window is built) is not booked twice.
  if (show == section->Visible()) return;
  const bool meters = section == pnMeters;
  if (show) {
    // The section's own height serves as both the move and the growth.
    ShowSection({section}, section->Height(), section->Height(), true);
    // Metering starts after the meters are shown and stops before they are hidden.
    if (meters) StartMetering();
  } else {
    if (meters) StopMetering();
    ShowSection({section}, section->Height(), section->Height(), false);
  }
}

void TMixerWindow::HideBodyIfEmpty() {
  forms::TWinControl* body = Body();
  if (!body || AnySectionVisible()) return;
  // Set back to alTop before hiding, so a later ShowSection can book its height.
  body->SetAlign(forms::TAlign::alTop);
  body->SetVisible(false);
  fixedHeight_ -= body->Height();
  SetHeight(Height() - body->Height());
  KeepRightClickable();
}

void TMixerWindow::KeepRightClickable() {
  forms::TWinControl* body = Body();
  const bool empty = !(body && body->Visible()) && !(pnChecks && pnChecks->Visible());
  // emptyFloor_ records whether the extra height is booked, so it is added or removed only once.
  if (empty == emptyFloor_) return;
  emptyFloor_ = empty;
  // Fully empty, the window keeps kEmptyClientHeight of client area; anything shown again takes it
  // back.
  const int by = empty ? kEmptyClientHeight : -kEmptyClientHeight;
  fixedHeight_ += by;
  SetHeight(Height() + by);
}

void TMixerWindow::ToggleControlArea() {
  if (!pnChecks) return;
  forms::TWinControl* body = Body();
  if (pnChecks->Visible()) {
    pnChecks->SetVisible(false);
    // fixedHeight_ moves before SetHeight, so the limits WMGetMinMaxInfo reports already allow the
    // new height.
    fixedHeight_ -= pnChecks->Height();
    SetHeight(Height() - pnChecks->Height());
    pnChecks->SetAlign(forms::TAlign::alNone);
    // The body then fills the space the control area left.
    if (body && body->Visible()) body->SetAlign(forms::TAlign::alClient);
  } else {
    if (body) body->SetAlign(forms::TAlign::alTop);
    fixedHeight_ += pnChecks->Height();
    SetHeight(Height() + pnChecks->Height());
    // Showing it again: the body returns to the top and the control area fills below it.
    pnChecks->SetAlign(forms::TAlign::alClient);
    pnChecks->SetVisible(true);
  }
  KeepRightClickable();
  app::UpdateSysMenuItem(pnChecks);
}

void TMixerWindow::SetHints(bool on) {
  SetShowHint(on);
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(Components(i));
    // Controls without a hint are left alone.
    if (control && !control->Hint().empty()) control->SetShowHint(on);
  }
  app::UpdateSysMenuItem(this);
}

// ================================================================ window messages

void TMixerWindow::WMGetMinMaxInfo(forms::TMessage& Message) {
  if (!ready_) {
    // Without ready_ the window's size is not held at all.
    DefaultHandler(Message);
    return;
  }
  const int widest = cards_ * kCardBlockWidth + kWidthBesideBlocks;
  // Height is held at fixedHeight_ as both minimum and maximum; width runs from kMinTrackWidth to
  // the width every card's block needs.
  app::LimitWindowSize(Message, {kMinTrackWidth, fixedHeight_}, {widest, fixedHeight_});
  Message.Result = 0;
}

void TMixerWindow::WMSysCommand(forms::TMessage& Message) {
  DefaultHandler(Message);
  // The low four bits of a WM_SYSCOMMAND wParam are the system's own, so they are masked before
  // comparing.
  const auto command = static_cast<win::UINT>(Message.WParam & 0xFFF0);
  if (command == app::kAboutCommand) {
    if (app::AboutBox) app::AboutBox->ShowModal();
    return;
  }
  forms::TComponent* object = app::SysMenuObject(this, command);
  if (object == this) {
    // The window's own menu item toggles hints; the control area's toggles it; a box on the
    // control area flips its check.
    SetHints(!ShowHint());
  } else if (object && object == pnChecks) {
    ToggleControlArea();
  } else if (auto* box = dynamic_cast<forms::TCheckBox*>(object);
             box && box->Parent() == pnChecks) {
    box->SetChecked(!box->Checked());
  }
}

}  // namespace mixer
