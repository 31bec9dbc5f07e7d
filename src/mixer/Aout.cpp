#include "mixer/Aout.h"

#include <string>

#include "appbase/AppMessages.h"
#include "appbase/FormUtils.h"
#include "driver/CardDiscovery.h"
#include "driver/ControlHandles.h"
#include "platform/win/sysutils.h"

namespace mixer {

TfrmAnalogOut* frmAnalogOut = nullptr;

namespace {

std::vector<forms::TSpeedButton*> ButtonsOf(const forms::TWinControl* panel) {
  std::vector<forms::TSpeedButton*> buttons;
  for (int i = 0; i < panel->ControlCount(); ++i) {
    if (auto* b = dynamic_cast<forms::TSpeedButton*>(panel->Controls(i))) buttons.push_back(b);
  }
  return buttons;
}

void SetFontColor(forms::TControl* control, forms::TColor color) {
  forms::TFont font = control->Font();
  if (font.Color == color) return;
  font.Color = color;
  control->SetFont(font);
}

constexpr win::DWORD WithFlags(win::DWORD route, bool onRec, bool onPunch) {
  return (route & 0xFFFF0000u) | (onRec ? 0x01u : 0u) | (onPunch ? 0x0100u : 0u);
}

}  // namespace

RouteButtonRole RoleOf(const forms::TSpeedButton* button) {
  switch (button ? button->NumGlyphs : 0) {
    case 1:
      return RouteButtonRole::Input;
    case 2:
      return RouteButtonRole::OnRec;
    case 3:
      return RouteButtonRole::OnPunch;
    default:
      return RouteButtonRole::None;
  }
}

TfrmAnalogOut::TfrmAnalogOut(forms::TComponent* owner) : TMixerWindow(owner) {
  storedRoutes_.fill(driver::kNoMonitoring);
  LoadDesign("TFRMANALOGOUT");
}

TfrmAnalogOut::~TfrmAnalogOut() {
  if (frmAnalogOut == this) frmAnalogOut = nullptr;
}

void TfrmAnalogOut::Publish(forms::Publisher& p) {
  p.Field("pnGround", pnGround);
  p.Field("pnMonHeader", pnMonHeader);
  p.Field("pnPlaybackSel", pnPlaybackSel);
  p.Field("pnMeters", pnMeters);
  p.Field("pnSliders", pnSliders);
  p.Field("pnNumbers", pnNumbers);
  p.Field("btnOnPunch", btnOnPunch);
  p.Field("chkPlaybackSel", chkPlaybackSel);
  p.Field("chkPunchMode", chkPunchMode);
  p.Field("chkPeakMeter", chkPeakMeter);
  p.Field("chkSlider", chkSlider);
  p.Handler("FormCreate", &TfrmAnalogOut::FormCreate);
  p.Handler("chkPlaybackSelClick", &TfrmAnalogOut::chkPlaybackSelClick);
  p.Handler("chkPunchModeClick", &TfrmAnalogOut::chkPunchModeClick);
  p.Handler("chkPeakMeterClick", &TfrmAnalogOut::chkPeakMeterClick);
  p.Handler("chkSliderClick", &TfrmAnalogOut::chkSliderClick);
  p.Handler("MonButtonClick", &TfrmAnalogOut::MonButtonClick);
  p.Handler("btnInpMonOnRecClick", &TfrmAnalogOut::btnInpMonOnRecClick);
  p.Handler("btnInpMonOnPunchClick", &TfrmAnalogOut::btnInpMonOnPunchClick);
  p.Message(driver::UM_RECSTATUS, &TfrmAnalogOut::UMRecStatus);
  p.Message(driver::UM_VOLUMECHANGED, &TfrmAnalogOut::UMVolumeChanged);
  p.Message(driver::UM_MUTECHANGED, &TfrmAnalogOut::UMMuteChanged);
  p.Message(driver::UM_MONITORCHANGED, &TfrmAnalogOut::UMMonitorChanged);
  PublishCommon(p);
}

// ================================================================ creation and going

void TfrmAnalogOut::FormCreate(forms::TObject*) {
  SetWindowIcon();
  OpenHandles();
  SetCountersAndFixedHeight();
  CopyCardBlocks();
  LinkFaders();
  volumeBlock_ = driver::SharedBlock(driver::SharedBlock::kStereoSize);
  routeBlock_ = driver::SharedBlock(driver::SharedBlock::kStereoSize);
  bool blocks = AllocateCommonBlocks() && volumeBlock_.Ok() && routeBlock_.Ok();
  for (driver::SharedBlock& array : notifyArrays_) {
    array = driver::SharedBlock(driver::kNotifyArraySize);
    blocks = blocks && array.Ok();
  }
  FillMeterTable();
  SetControlHints();
  CollectRoutePanels();
  ready_ = blocks;
  if (ready_) RegisterChangeNotifications();
  SetTimerPeriods();
  RouteActivation();
}

void TfrmAnalogOut::RegisterChangeNotifications() {
  struct Change {
    std::size_t array;
    win::WORD mask;
    win::UINT message;
  };
  constexpr Change kChanges[] = {
      {1, driver::kEventVolumeChanged, driver::UM_VOLUMECHANGED},
      {2, driver::kEventMuteChanged, driver::UM_MUTECHANGED},
      {3, driver::kEventMonitorChanged, driver::UM_MONITORCHANGED},
  };
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      for (const Change& change : kChanges) {
        const auto record = driver::MixNotifyRecord::For(
            change.mask, Handle(), change.message,
            win::MAKELONG(static_cast<win::WORD>(pair), static_cast<win::WORD>(card)));
        const win::DWORD address =
            driver::PutNotifyRecord(notifyArrays_[change.array], card, pair, record);
        driver::MixOutNotifyAdd(ControlHandle(PairSlot(card, pair)), address);
      }
    }
  }
}

void TfrmAnalogOut::BeforeClosing() {
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      if (monitorHandles_[static_cast<std::size_t>(PairSlot(card, pair))] != 0)
        UnregisterRecStatus(card, pair);
    }
  }
}

void TfrmAnalogOut::BeforeDestroying() {
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      for (std::size_t array = 1; array <= 3; ++array) {
        if (!notifyArrays_[array].Ok()) continue;
        driver::MixOutNotifyRemove(
            ControlHandle(PairSlot(card, pair)),
            notifyArrays_[array].AddressAt(driver::NotifyRecordOffset(card, pair)));
      }
    }
  }
}

void TfrmAnalogOut::CloseHandles() {
  driver::CloseControlHandles(win::WaveDirection::In,
                              static_cast<std::size_t>(Cards() * kChannelsPerCard),
                              monitorHandles_);
  TMixerWindow::CloseHandles();
  volumeBlock_.Release();
  routeBlock_.Release();
  for (driver::SharedBlock& array : notifyArrays_)
    array.Release();
}

// ================================================================ card blocks

std::vector<forms::TWinControl*> TfrmAnalogOut::CardBlockPanels() const {
  return {pnPlaybackSel, pnMeters, pnSliders, pnNumbers};
}

void TfrmAnalogOut::CloneRules(forms::TControl* copy, int card) {
  auto* button = dynamic_cast<forms::TSpeedButton*>(copy);
  if (!button || button->Caption().find("IN") == std::string::npos) return;
  const int first = card * kChannelsPerCard + 2 * button->Tag() + 1;
  button->SetCaption("IN " + std::to_string(first) + "-" + std::to_string(first + 1));
}

void TfrmAnalogOut::CollectRoutePanels() {
  routePanels_.fill(nullptr);
  if (!pnPlaybackSel) return;
  for (int i = 0; i < pnPlaybackSel->ControlCount(); ++i) {
    auto* panel = dynamic_cast<forms::TPanel*>(pnPlaybackSel->Controls(i));
    if (!panel) continue;
    const int pair = PairOf(panel);
    if (ValidPair(panel->Tag(), pair))
      routePanels_[static_cast<std::size_t>(Index(panel->Tag(), pair))] = panel;
  }
}

int TfrmAnalogOut::PairOf(forms::TPanel* panel) {
  for (forms::TSpeedButton* button : ButtonsOf(panel)) {
    if (RoleOf(button) == RouteButtonRole::Input) return button->GroupIndex() - 1;
  }
  return -1;
}

bool TfrmAnalogOut::ValidPair(int card, int pair) const {
  return card >= 0 && card < Cards() && pair >= 0 && pair < kPairsPerCard;
}

forms::TPanel* TfrmAnalogOut::RoutePanel(int card, int pair) const {
  return PairState<forms::TPanel*>(routePanels_, card, pair, nullptr);
}

win::DWORD TfrmAnalogOut::StoredRoute(int card, int pair) const {
  return PairState(storedRoutes_, card, pair, driver::kNoMonitoring);
}
bool TfrmAnalogOut::OnRecArmed(int card, int pair) const {
  return PairState(onRecArmed_, card, pair, false);
}
bool TfrmAnalogOut::OnPunchArmed(int card, int pair) const {
  return PairState(onPunchArmed_, card, pair, false);
}
bool TfrmAnalogOut::RecordLive(int card, int pair) const {
  return PairState(recordLive_, card, pair, false);
}
bool TfrmAnalogOut::PunchLive(int card, int pair) const {
  return PairState(punchLive_, card, pair, false);
}
win::DWORD TfrmAnalogOut::MonitorHandle(int slot) const {
  return slot >= 0 && slot < kSlots ? monitorHandles_[static_cast<std::size_t>(slot)] : 0;
}

bool TfrmAnalogOut::MetersShowInput(int card, int pair) const {
  const win::DWORD route = StoredRoute(card, pair);
  return driver::RouteHasInput(route) && (route & 0xFFFF) == 0;
}

// ================================================================ faders, mutes, metering

win::WORD TfrmAnalogOut::FaderWord(int position) const {
  return driver::VolumeWord(position);
}

bool TfrmAnalogOut::SendFader(int slot, win::DWORD stereo) {
  return driver::WodmSetVolume(ControlHandle(slot), stereo);
}

bool TfrmAnalogOut::SendMute(int slot, win::DWORD stereo) {
  return driver::MixOutSetMute(ControlHandle(slot), stereo);
}

bool TfrmAnalogOut::GetMute(int slot, win::DWORD block) {
  return driver::MixOutGetMute(ControlHandle(slot), block);
}

void TfrmAnalogOut::RefreshSliders() {
  if (!driver::CardsFound) return;
  ReadFaderValues(
      [](win::DWORD handle, win::DWORD block) { return driver::WodmGetVolume(handle, block); },
      volumeBlock_, [](win::WORD word) { return driver::VolumePosition(word); });
}

void TfrmAnalogOut::StartSourceMetering(int card, int pair) {
  const auto slot = static_cast<std::size_t>(PairSlot(card, pair));
  if (MetersShowInput(card, pair)) {
    driver::MixInMeterStart(monitorHandles_[slot]);
  } else {
    driver::MixOutMeterStart(ControlHandle(static_cast<int>(slot)));
  }
}

void TfrmAnalogOut::StopSourceMetering(int card, int pair) {
  const auto slot = static_cast<std::size_t>(PairSlot(card, pair));
  if (MetersShowInput(card, pair)) {
    driver::MixInMeterStop(monitorHandles_[slot]);
  } else {
    driver::MixOutMeterStop(ControlHandle(static_cast<int>(slot)));
  }
}

bool TfrmAnalogOut::StartDriverMetering() {
  // Every pair at its source; a pair that does not start only stays dark.
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair)
      StartSourceMetering(card, pair);
  }
  return true;
}

void TfrmAnalogOut::StopDriverMetering() {
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair)
      StopSourceMetering(card, pair);
  }
}

bool TfrmAnalogOut::GetLevels(int card, int pair, win::DWORD block) {
  const auto slot = static_cast<std::size_t>(PairSlot(card, pair));
  if (MetersShowInput(card, pair)) return driver::MixInGetLevels(monitorHandles_[slot], block);
  return driver::MixOutGetLevels(ControlHandle(static_cast<int>(slot)), block);
}

// ================================================================ showing and the driver's notices

bool TfrmAnalogOut::FirstRead() {
  return ReadMonitorRoutes() && ReadMutes();
}

bool TfrmAnalogOut::ReadMonitorRoutes() {
  storedRoutes_.fill(driver::kNoMonitoring);
  if (!routeBlock_.Ok()) return false;
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      if (!driver::MixOutGetMonitor(ControlHandle(PairSlot(card, pair)), routeBlock_.Address()))
        return false;
      if (forms::TPanel* panel = RoutePanel(card, pair))
        ShowMonitorRoute(panel, routeBlock_.Dword());
    }
  }
  return true;
}

void TfrmAnalogOut::ShowMonitorRoute(forms::TPanel* panel, win::DWORD route) {
  const int card = panel->Tag();
  const int pair = PairOf(panel);
  if (!ValidPair(card, pair)) return;
  // The buttons follow the driver; their click handlers must send nothing back.
  faderGuard_ = false;
  struct GuardBack {
    bool& guard;
    ~GuardBack() { guard = true; }
  } guardBack{faderGuard_};
  const win::WORD input = driver::RouteInputPair(route);
  for (forms::TSpeedButton* button : ButtonsOf(panel)) {
    switch (RoleOf(button)) {
      case RouteButtonRole::Input:
        SetInputHint(button, card, pair);
        if (input == button->Tag()) {
          button->SetDown(true);
          MonButtonClick(button);
        } else if (input == driver::kNoInputPair) {
          button->SetDown(false);
          MonButtonClick(button);
        }
        break;
      case RouteButtonRole::OnRec:
        button->SetHint("Monitor while Recording (On/Off)");
        if (driver::RouteOnRec(route)) {
          button->SetDown(true);
          btnInpMonOnRecClick(button);
        }
        break;
      case RouteButtonRole::OnPunch:
        button->SetHint("Monitor starts at PunchIn (On/Off)");
        if (driver::RouteOnPunch(route)) {
          button->SetDown(true);
          btnInpMonOnPunchClick(button);
        }
        break;
      case RouteButtonRole::None:
        break;
    }
  }
}

void TfrmAnalogOut::UMVolumeChanged(forms::TMessage&) {
  RefreshSliders();
}

void TfrmAnalogOut::UMMuteChanged(forms::TMessage& Message) {
  // The card and pair come from the driver: anything outside the installed ones is ignored.
  const int card = win::HIWORD(static_cast<win::DWORD>(Message.LParam));
  const int pair = win::LOWORD(static_cast<win::DWORD>(Message.LParam));
  if (!ValidPair(card, pair) || !muteBlock_.Ok()) return;
  if (GetMute(PairSlot(card, pair), muteBlock_.Address()))
    ShowMutes(card, pair, muteBlock_.Dword());
}

void TfrmAnalogOut::UMMonitorChanged(forms::TMessage& Message) {
  const int card = win::HIWORD(static_cast<win::DWORD>(Message.LParam));
  const int pair = win::LOWORD(static_cast<win::DWORD>(Message.LParam));
  forms::TPanel* panel = RoutePanel(card, pair);
  if (!panel || !routeBlock_.Ok()) return;
  if (driver::MixOutGetMonitor(ControlHandle(PairSlot(card, pair)), routeBlock_.Address()))
    ShowMonitorRoute(panel, routeBlock_.Dword());
}

void TfrmAnalogOut::UMRecStatus(forms::TMessage& Message) {
  notifyGuard_ = true;
  struct GuardOff {
    bool& guard;
    ~GuardOff() { guard = false; }
  } guardOff{notifyGuard_};
  if (Message.WParam & driver::kStatusIgnored) return;
  // The record names its pair by the identifier the window handed out; one the window never
  // gave is ignored.
  const auto id = static_cast<win::DWORD>(Message.LParam);
  if (id == 0 || id > static_cast<win::DWORD>(Cards() * kPairsPerCard)) return;
  const int card = static_cast<int>(id - 1) / kPairsPerCard;
  const int pair = static_cast<int>(id - 1) % kPairsPerCard;
  forms::TPanel* panel = RoutePanel(card, pair);
  if (!panel) return;
  const auto i = static_cast<std::size_t>(Index(card, pair));
  const win::DWORD stored = storedRoutes_[i];
  if (onRecArmed_[i] || recordLive_[i]) {
    recordLive_[i] = (Message.WParam & driver::kStatusRecording) != 0;
    const win::DWORD route = (stored & ~0xFFu) | (recordLive_[i] ? 0u : 1u);
    ApplyMonitorRoute(card, pair, route, panel);
  } else if (onPunchArmed_[i] || punchLive_[i]) {
    punchLive_[i] = (Message.WParam & driver::kStatusPunchIn) != 0;
    const win::DWORD route = (stored & ~0xFF00u) | (punchLive_[i] ? 0u : 0x100u);
    ApplyMonitorRoute(card, pair, route, panel);
  }
  ColourPressed(panel);
}

// ================================================================ the route of one output pair

void TfrmAnalogOut::UnregisterRecStatus(int card, int pair) {
  if (!notifyArrays_[0].Ok()) return;
  driver::MixInNotifyRemove(monitorHandles_[static_cast<std::size_t>(PairSlot(card, pair))],
                            notifyArrays_[0].AddressAt(driver::NotifyRecordOffset(card, pair)));
}

void TfrmAnalogOut::ApplyMonitorRoute(int card, int pair, win::DWORD route, forms::TPanel* panel) {
  if (!ValidPair(card, pair)) return;
  (void)panel;  // the record names the pair by its identifier, which leads back to the panel
  const auto i = static_cast<std::size_t>(Index(card, pair));
  const int slot = PairSlot(card, pair);
  const bool following = !faderGuard_ || notifyGuard_;
  if (!following) {
    recordLive_[i] = false;
    punchLive_[i] = false;
    driver::MixOutSetMonitor(ControlHandle(slot), route);
  }
  if (storedRoutes_[i] == route) return;
  if (!notifyGuard_) UnregisterRecStatus(card, pair);
  if (Metering()) StopSourceMetering(card, pair);
  const std::span<win::DWORD> monitorSlots(monitorHandles_.data() + slot, 2);
  if (!notifyGuard_ && driver::RouteHasInput(storedRoutes_[i]))
    driver::CloseControlHandles(win::WaveDirection::In, 2, monitorSlots);
  storedRoutes_[i] = route;
  const int input = driver::RouteInputPair(route);
  // An input pair the card does not have (a route read from the driver) opens nothing.
  const bool validInput = input >= 0 && input < kPairsPerCard;
  if (!notifyGuard_ && validInput) {
    try {
      driver::OpenControlHandles(Handle(), win::WaveDirection::In, 2 * input, 2 * input + 1, card,
                                 card, monitorSlots);
    } catch (const win::EAbort&) {
      // Without its handles the pair cannot monitor: it keeps its flags but no input, shows its
      // input buttons released, and asks for no record status. The rest of the window goes on,
      // its showing included, with its guards as they were.
      driver::CloseControlHandles(win::WaveDirection::In, 2, monitorSlots);
      storedRoutes_[i] = (route & 0xFFFF) | (static_cast<win::DWORD>(driver::kNoInputPair) << 16);
      if (forms::TPanel* shown = RoutePanel(card, pair)) {
        for (forms::TSpeedButton* button : ButtonsOf(shown)) {
          if (RoleOf(button) != RouteButtonRole::Input) continue;
          button->SetDown(false);
          SetFontColor(button, forms::clBtnText);
        }
      }
      if (Metering()) StartSourceMetering(card, pair);
      return;
    }
  }
  if (Metering()) StartSourceMetering(card, pair);
  if (!notifyGuard_ && validInput && (route & 0xFFFF) != 0 && notifyArrays_[0].Ok()) {
    const auto record = driver::MixNotifyRecord::For(driver::kEventRecordStatus, Handle(),
                                                     driver::UM_RECSTATUS, RecStatusId(card, pair));
    const win::DWORD address = driver::PutNotifyRecord(notifyArrays_[0], card, pair, record);
    driver::MixInNotifyAdd(monitorHandles_[static_cast<std::size_t>(slot)], address);
  }
}

forms::TColor TfrmAnalogOut::PressedColor(int card, int pair) const {
  if (RecordLive(card, pair) || PunchLive(card, pair)) return kLiveColor;
  if (OnRecArmed(card, pair)) return forms::clRed;
  if (OnPunchArmed(card, pair)) return forms::clPurple;
  return forms::clBlue;
}

void TfrmAnalogOut::ColourPressed(forms::TPanel* panel) {
  const int card = panel->Tag();
  const int pair = PairOf(panel);
  for (forms::TSpeedButton* button : ButtonsOf(panel)) {
    if (button->Down() && RoleOf(button) != RouteButtonRole::None)
      SetFontColor(button, PressedColor(card, pair));
  }
}

void TfrmAnalogOut::SetInputHint(forms::TSpeedButton* button, int card, int pair) {
  const int first = card * kChannelsPerCard + 2 * button->Tag() + 1;
  std::string hint = "Monitor IN " + std::to_string(first) + "-" + std::to_string(first + 1);
  if (OnRecArmed(card, pair)) {
    hint += " while Record (On/Off)";
  } else if (OnPunchArmed(card, pair)) {
    hint += " at Punch In (On/Off)";
  } else {
    hint += " (On/Off)";
  }
  button->SetHint(hint);
}

void TfrmAnalogOut::MonButtonClick(forms::TObject* Sender) {
  auto* button = dynamic_cast<forms::TSpeedButton*>(Sender);
  auto* panel = button ? dynamic_cast<forms::TPanel*>(button->Parent()) : nullptr;
  if (!panel) return;
  const int card = panel->Tag();
  const int pair = button->GroupIndex() - 1;
  if (!ValidPair(card, pair)) return;
  for (forms::TSpeedButton* each : ButtonsOf(panel)) {
    if (RoleOf(each) == RouteButtonRole::Input) SetFontColor(each, forms::clBtnText);
  }
  const win::WORD input =
      button->Down() ? static_cast<win::WORD>(button->Tag()) : driver::kNoInputPair;
  if (button->Down()) SetFontColor(button, PressedColor(card, pair));
  const auto i = static_cast<std::size_t>(Index(card, pair));
  const win::DWORD route =
      WithFlags(static_cast<win::DWORD>(input) << 16, onRecArmed_[i], onPunchArmed_[i]);
  ApplyMonitorRoute(card, pair, route, panel);
}

void TfrmAnalogOut::btnInpMonOnRecClick(forms::TObject* Sender) {
  FlagButtonClick(dynamic_cast<forms::TSpeedButton*>(Sender), RouteButtonRole::OnRec);
}

void TfrmAnalogOut::btnInpMonOnPunchClick(forms::TObject* Sender) {
  FlagButtonClick(dynamic_cast<forms::TSpeedButton*>(Sender), RouteButtonRole::OnPunch);
}

void TfrmAnalogOut::FlagButtonClick(forms::TSpeedButton* button, RouteButtonRole role) {
  auto* panel = button ? dynamic_cast<forms::TPanel*>(button->Parent()) : nullptr;
  if (!panel) return;
  const int card = panel->Tag();
  const int pair = button->Tag();
  if (!ValidPair(card, pair)) return;
  const bool onRec = role == RouteButtonRole::OnRec;
  const bool down = button->Down();
  SetFontColor(button, down ? (onRec ? forms::clRed : forms::clPurple) : forms::clBtnText);
  const auto i = static_cast<std::size_t>(Index(card, pair));
  onRecArmed_[i] = onRec && down;
  onPunchArmed_[i] = !onRec && down;
  win::DWORD route = WithFlags(driver::kNoMonitoring, onRecArmed_[i], onPunchArmed_[i]);
  const RouteButtonRole other = onRec ? RouteButtonRole::OnPunch : RouteButtonRole::OnRec;
  for (forms::TSpeedButton* each : ButtonsOf(panel)) {
    const RouteButtonRole role2 = RoleOf(each);
    if (role2 == RouteButtonRole::Input) {
      if (each->Down()) {
        route = (route & 0xFFFF) | (static_cast<win::DWORD>(each->Tag() & 0xFFFF) << 16);
        SetFontColor(each, PressedColor(card, pair));
      }
      SetInputHint(each, card, pair);
    } else if (role2 == other) {
      SetFontColor(each, forms::clBtnText);
    }
  }
  ApplyMonitorRoute(card, pair, route, panel);
}

// ================================================================ sections

std::vector<forms::TControl*> TfrmAnalogOut::SectionStack() const {
  return {pnPlaybackSel, pnMeters, pnSliders, pnNumbers};
}

bool TfrmAnalogOut::AnySectionVisible() const {
  return pnPlaybackSel->Visible() || pnMeters->Visible() || pnSliders->Visible();
}

void TfrmAnalogOut::chkPeakMeterClick(forms::TObject*) {
  ToggleSection(chkPeakMeter, pnMeters);
}

void TfrmAnalogOut::chkSliderClick(forms::TObject*) {
  ToggleSection(chkSlider, pnSliders);
}

void TfrmAnalogOut::chkPlaybackSelClick(forms::TObject*) {
  app::UpdateSysMenuItem(chkPlaybackSel);
  const bool show = chkPlaybackSel->Checked();
  chkPunchMode->SetEnabled(show);
  if (show == pnPlaybackSel->Visible()) return;
  // The heading goes with the route panels; the rows below move by the panels' height only.
  ShowSection({pnMonHeader, pnPlaybackSel}, pnPlaybackSel->Height(),
              pnPlaybackSel->Height() + pnMonHeader->Height(), show);
}

void TfrmAnalogOut::chkPunchModeClick(forms::TObject*) {
  app::UpdateSysMenuItem(chkPunchMode);
  const bool on = chkPunchMode->Checked();
  if (on == punchModeShown_) return;
  punchModeShown_ = on;
  const int by = on ? kOnPunchHeight : -kOnPunchHeight;
  pnPlaybackSel->SetHeight(pnPlaybackSel->Height() + by);
  if (pnPlaybackSel->Visible()) {
    for (forms::TControl* below :
         {static_cast<forms::TControl*>(pnMeters), static_cast<forms::TControl*>(pnSliders),
          static_cast<forms::TControl*>(pnNumbers)})
      below->SetTop(below->Top() + by);
    GrowWindow(by);
  }
  for (forms::TPanel* panel : routePanels_) {
    if (!panel) continue;
    panel->SetHeight(panel->Height() + by);
    for (forms::TSpeedButton* button : ButtonsOf(panel)) {
      if (RoleOf(button) == RouteButtonRole::OnPunch) button->SetVisible(on);
    }
  }
}

}  // namespace mixer
