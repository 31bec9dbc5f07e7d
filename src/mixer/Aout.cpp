/*
 * The Analog Outputs window: output volume faders, mutes and meters, plus a route panel per output
 * pair that picks which input pair of the same card is monitored, and whether monitoring waits for
 * recording or punch-in. FormCreate allocates the volume, route and notification blocks and
 * registers the pairs' change notifications; the driver then posts UM_* messages whose handlers
 * re-read the changed value and show it. Every route change, from a click, a driver read or a
 * record-status notice, goes through ApplyMonitorRoute. ApplyMonitorRoute sends the route to the
 * card, opens the wave-in monitor handles of the chosen input, moves the meter source and
 * registers record-status notices. The flags sendToDriver_ and followingRecStatus_ decide which of
 * those steps run. Teardown runs in order: BeforeClosing removes record-status notices,
 * BeforeDestroying removes the change notifications, and CloseHandles closes handles before
 * releasing the blocks.
 */
#include "mixer/Aout.h"

#include <string>

#include "appbase/AppMessages.h"
#include "appbase/FormUtils.h"
#include "driver/CardDiscovery.h"
#include "driver/ControlHandles.h"
#include "platform/forms/temporary_change.h"
#include "platform/win/sysutils.h"

namespace mixer {

TfrmAnalogOut* frmAnalogOut = nullptr;

namespace {

using forms::ChildrenOfType;
using forms::ForEachChildOfType;

// Sets the font only when the colour differs, so repainting an already coloured button does
// nothing.
void SetFontColor(forms::TControl* control, forms::TColor color) {
  forms::TFont font = control->Font();
  if (font.Color == color) return;
  font.Color = color;
  control->SetFont(font);
}

}  // namespace

// A route button's role is told by its glyph count: 1 for an input button, 2 for OnRec and 3 for
// OnPunch; a null button or any other count has no role.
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
  LoadDesign("TFRMANALOGOUT");
}

TfrmAnalogOut::~TfrmAnalogOut() {
  if (frmAnalogOut == this) frmAnalogOut = nullptr;
}

void TfrmAnalogOut::Publish(forms::Publisher& p) {
  p.Field("pnGround", pnGround);
  p.Field("pnMonHeader", pnMonHeader);
  p.Field("pnPlaybackSel", pnPlaybackSel);
  p.Field("btnOnPunch", btnOnPunch);
  p.Field("chkPlaybackSel", chkPlaybackSel);
  p.Field("chkPunchMode", chkPunchMode);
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
  // Each notification array is still allocated after an earlier failure, because the allocation
  // happens before the && test; blocks stays false once any block failed.
  bool blocks = AllocateCommonBlocks() && volumeBlock_.Ok() && routeBlock_.Ok();
  for (driver::SharedBlock& array : notifyArrays_) {
    array = driver::SharedBlock(driver::kNotifyArraySize);
    blocks = blocks && array.Ok();
  }
  FillMeterTable();
  SetControlHints();
  // Runs after CopyCardBlocks, so the route panels cloned for the other cards are mapped as well.
  CollectRoutePanels();
  ready_ = blocks;
  // Registration needs every array usable, because PutNotifyRecord writes into them and the driver
  // keeps their addresses.
  if (ready_) RegisterChangeNotifications();
  SetTimerPeriods();
  RouteActivation();
}

// For each installed pair, writes three records (volume, mute, route) into three separate arrays
// at that pair's offset, and registers each one on the pair's output control handle. Each record's
// lParam is MAKELONG(pair, card), so card 1, pair 2 gives 0x00010002: the pair sits in the low
// word and the card in the high word, as the UM_* handlers decode them.
void TfrmAnalogOut::RegisterChangeNotifications() {
  struct Change {
    Notices array;
    win::WORD mask;
    win::UINT message;
  };
  constexpr Change kChanges[] = {
      {Notices::Volume, driver::kEventVolumeChanged, driver::UM_VOLUMECHANGED},
      {Notices::Mute, driver::kEventMuteChanged, driver::UM_MUTECHANGED},
      {Notices::Route, driver::kEventMonitorChanged, driver::UM_MONITORCHANGED},
  };
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      for (const Change& change : kChanges) {
        const auto record = driver::MixNotifyRecord::For(
            change.mask, Handle(), change.message,
            static_cast<win::DWORD>(
                win::MAKELONG(static_cast<win::WORD>(pair), static_cast<win::WORD>(card))));
        const win::DWORD address =
            driver::PutNotifyRecord(NoticeArray(change.array), card, pair, record);
        driver::MixOutNotifyAdd(ControlHandle(PairSlot(card, pair)), address);
      }
    }
  }
}

// Removes record-status notices only for pairs whose first monitor handle is open, since those
// notices were registered on that handle.
void TfrmAnalogOut::BeforeClosing() {
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      if (Pair(card, pair)->monitorHandles[0] != 0) UnregisterRecStatus(card, pair);
    }
  }
}

// Removes each pair's volume, mute and route notifications by the same address PutNotifyRecord
// returned, AddressAt of the pair's record offset. Arrays that never allocated are skipped,
// because nothing was registered in them.
void TfrmAnalogOut::BeforeDestroying() {
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      for (Notices which : {Notices::Volume, Notices::Mute, Notices::Route}) {
        const driver::SharedBlock& array = NoticeArray(which);
        if (!array.Ok()) continue;
        driver::MixOutNotifyRemove(ControlHandle(PairSlot(card, pair)),
                                   array.AddressAt(driver::NotifyRecordOffset(card, pair)));
      }
    }
  }
}

// The monitor handles on the wave-in side are closed before the base's handles, and the shared
// blocks are released last, after all the handles are closed.
void TfrmAnalogOut::CloseHandles() {
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair)
      driver::CloseControlHandles(win::WaveDirection::In, 2, Pair(card, pair)->monitorHandles);
  }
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

// Relabels a cloned "IN" button for its card: its first channel is card × kChannelsPerCard + 2 ×
// Tag + 1, so on card 0 a button with Tag 2 reads "IN 5-6".
void TfrmAnalogOut::CloneRules(forms::TControl* copy, int card) {
  auto* button = dynamic_cast<forms::TSpeedButton*>(copy);
  if (!button || button->Caption().find("IN") == std::string::npos) return;
  const int first = card * kChannelsPerCard + 2 * button->Tag() + 1;
  button->SetCaption("IN " + std::to_string(first) + "-" + std::to_string(first + 1));
}

// Clears every pair's panel first. Each panel in pnPlaybackSel is then mapped by its Tag (the
// card) and the pair of its input button; a panel whose card or pair is not installed maps to
// nothing.
void TfrmAnalogOut::CollectRoutePanels() {
  for (OutputPair& pair : pairs_)
    pair.panel = nullptr;
  ForEachChildOfType<forms::TPanel>(pnPlaybackSel, [this](forms::TPanel* panel) {
    if (OutputPair* pair = Pair(panel->Tag(), PairOf(panel))) pair->panel = panel;
  });
}

// The pair is GroupIndex − 1 of the panel's first input button; a panel without one gives −1,
// which ValidPair rejects.
int TfrmAnalogOut::PairOf(forms::TPanel* panel) {
  for (forms::TSpeedButton* button : ChildrenOfType<forms::TSpeedButton>(panel)) {
    if (RoleOf(button) == RouteButtonRole::Input) return button->GroupIndex() - 1;
  }
  return -1;
}

bool TfrmAnalogOut::ValidPair(int card, int pair) const {
  return card >= 0 && card < Cards() && pair >= 0 && pair < kPairsPerCard;
}

// Gives null for any card or pair outside the installed ones. The accessors below use this to fall
// back to kNoMonitoring or false.
TfrmAnalogOut::OutputPair* TfrmAnalogOut::Pair(int card, int pair) {
  return ValidPair(card, pair) ? &pairs_[static_cast<std::size_t>(Index(card, pair))] : nullptr;
}

const TfrmAnalogOut::OutputPair* TfrmAnalogOut::Pair(int card, int pair) const {
  return ValidPair(card, pair) ? &pairs_[static_cast<std::size_t>(Index(card, pair))] : nullptr;
}

forms::TPanel* TfrmAnalogOut::RoutePanel(int card, int pair) const {
  const OutputPair* p = Pair(card, pair);
  return p ? p->panel : nullptr;
}
win::DWORD TfrmAnalogOut::StoredRoute(int card, int pair) const {
  const OutputPair* p = Pair(card, pair);
  return p ? p->storedRoute : driver::kNoMonitoring;
}
bool TfrmAnalogOut::OnRecArmed(int card, int pair) const {
  const OutputPair* p = Pair(card, pair);
  return p && p->onRecArmed;
}
bool TfrmAnalogOut::OnPunchArmed(int card, int pair) const {
  const OutputPair* p = Pair(card, pair);
  return p && p->onPunchArmed;
}
bool TfrmAnalogOut::RecordLive(int card, int pair) const {
  const OutputPair* p = Pair(card, pair);
  return p && p->recordLive;
}
bool TfrmAnalogOut::PunchLive(int card, int pair) const {
  const OutputPair* p = Pair(card, pair);
  return p && p->punchLive;
}
// Splits a slot into card = slot / kChannelsPerCard, pair = remainder / 2 and side = slot % 2. The
// slot >= 0 test is needed because C++ division truncates toward zero: slot −1 would otherwise
// land on card 0, pair 0.
win::DWORD TfrmAnalogOut::MonitorHandle(int slot) const {
  const OutputPair* p = Pair(slot / kChannelsPerCard, slot % kChannelsPerCard / 2);
  return slot >= 0 && p ? p->monitorHandles[static_cast<std::size_t>(slot % 2)] : 0;
}

// Meters follow the monitored input only while it is heard unconditionally. Route 0x00020000
// (input 2, no flag) meters the input, while 0x00020001 (OnRec armed) meters the output.
bool TfrmAnalogOut::MetersShowInput(int card, int pair) const {
  const win::DWORD route = StoredRoute(card, pair);
  return driver::RouteHasInput(route) && !driver::RouteConditional(route);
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

// Start and stop choose their source through MetersShowInput, which reads storedRoute. So a stop
// must run under the same stored route as its start, and ApplyMonitorRoute stops before it changes
// the route and starts after.
void TfrmAnalogOut::StartSourceMetering(int card, int pair) {
  if (MetersShowInput(card, pair)) {
    driver::MixInMeterStart(Pair(card, pair)->monitorHandles[0]);
  } else {
    driver::MixOutMeterStart(ControlHandle(PairSlot(card, pair)));
  }
}

void TfrmAnalogOut::StopSourceMetering(int card, int pair) {
  if (MetersShowInput(card, pair)) {
    driver::MixInMeterStop(Pair(card, pair)->monitorHandles[0]);
  } else {
    driver::MixOutMeterStop(ControlHandle(PairSlot(card, pair)));
  }
}

// Always true: a failure at one pair does not stop the window from metering the others.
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
  if (MetersShowInput(card, pair))
    return driver::MixInGetLevels(Pair(card, pair)->monitorHandles[0], block);
  return driver::MixOutGetLevels(ControlHandle(PairSlot(card, pair)), block);
}

// ================================================================ showing and the driver's notices

bool TfrmAnalogOut::FirstRead() {
  // Routes are read before mutes; if a route read fails, the mutes are not read and the result is
  // false.
  return ReadMonitorRoutes() && ReadMutes();
}

// Every stored route is reset to kNoMonitoring first, so that a route the driver reports counts as
// a change in ApplyMonitorRoute and opens its handles. Reading stops at the first pair the driver
// does not answer, and that pair and the ones after it keep kNoMonitoring.
bool TfrmAnalogOut::ReadMonitorRoutes() {
  for (OutputPair& pair : pairs_)
    pair.storedRoute = driver::kNoMonitoring;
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

// Pushes a route into the panel's buttons and runs their click handlers, which update storedRoute,
// the handles and metering without sending to the card. An input button whose Tag matches the
// route's input is pressed. When the route has no input, every input button is released. Other
// input buttons are left as they are.
void TfrmAnalogOut::ShowMonitorRoute(forms::TPanel* panel, win::DWORD route) {
  const int card = panel->Tag();
  const int pair = PairOf(panel);
  if (!ValidPair(card, pair)) return;
  // The buttons follow the driver; their click handlers must send nothing back.
  const forms::TemporaryChange quiet(sendToDriver_, false);
  const win::WORD input = driver::RouteInputPair(route);
  for (forms::TSpeedButton* button : ChildrenOfType<forms::TSpeedButton>(panel)) {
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
      // A condition the driver no longer has is released too, so that the window never keeps
      // a pair armed that the card monitors unconditionally.
      case RouteButtonRole::OnRec:
        button->SetHint("Monitor while Recording (On/Off)");
        // Acts only when the route has the flag or the button is down. For example, a pressed
        // OnRec button with route 0x00010000 is released, and its handler disarms OnRec.
        if (driver::RouteOnRec(route) || button->Down()) {
          button->SetDown(driver::RouteOnRec(route));
          btnInpMonOnRecClick(button);
        }
        break;
      case RouteButtonRole::OnPunch:
        button->SetHint("Monitor starts at PunchIn (On/Off)");
        if (driver::RouteOnPunch(route) || button->Down()) {
          button->SetDown(driver::RouteOnPunch(route));
          btnInpMonOnPunchClick(button);
        }
        break;
      case RouteButtonRole::None:
        break;
    }
  }
}

// Re-reads every fader rather than only the pair named in lParam.
void TfrmAnalogOut::UMVolumeChanged(forms::TMessage&) {
  RefreshSliders();
}

void TfrmAnalogOut::UMMuteChanged(forms::TMessage& Message) {
  // The card and pair come from the driver: anything outside the installed ones is ignored.
  const int card = win::HIWORD(static_cast<win::DWORD>(Message.LParam));
  const int pair = win::LOWORD(static_cast<win::DWORD>(Message.LParam));
  // muteBlock_ comes from the base's common blocks and may be unusable.
  if (!ValidPair(card, pair) || !muteBlock_.Ok()) return;
  if (GetMute(PairSlot(card, pair), muteBlock_.Address()))
    ShowMutes(card, pair, muteBlock_.Dword());
}

void TfrmAnalogOut::UMMonitorChanged(forms::TMessage& Message) {
  const int card = win::HIWORD(static_cast<win::DWORD>(Message.LParam));
  const int pair = win::LOWORD(static_cast<win::DWORD>(Message.LParam));
  // RoutePanel is null both for a pair that is not installed and for one without a panel, and
  // either way the notice is ignored.
  forms::TPanel* panel = RoutePanel(card, pair);
  if (!panel || !routeBlock_.Ok()) return;
  if (driver::MixOutGetMonitor(ControlHandle(PairSlot(card, pair)), routeBlock_.Address()))
    ShowMonitorRoute(panel, routeBlock_.Dword());
}

void TfrmAnalogOut::UMRecStatus(forms::TMessage& Message) {
  // Held for the whole handler: while it is set, ApplyMonitorRoute sends nothing to the card and
  // leaves record-status registrations and monitor handles alone. It only updates storedRoute and
  // the meter source.
  const forms::TemporaryChange following(followingRecStatus_, true);
  if (Message.WParam & driver::kStatusIgnored) return;
  // The record names its pair by the identifier the window handed out; one the window never
  // gave is ignored.
  const auto id = static_cast<win::DWORD>(Message.LParam);
  if (id == 0 || id > static_cast<win::DWORD>(Cards() * kPairsPerCard)) return;
  // Ids count from 1: id − 1 divided by kPairsPerCard gives the card, and the remainder gives the
  // pair, so id 1 is card 0, pair 0.
  const int card = static_cast<int>(id - 1) / kPairsPerCard;
  const int pair = static_cast<int>(id - 1) % kPairsPerCard;
  OutputPair* p = Pair(card, pair);
  if (!p || !p->panel) return;
  // OnRec is checked first. While recording is live, the stored route loses its OnRec flag, so
  // MetersShowInput switches the meters to the input. For example, 0x00010001 with wParam 0x04
  // becomes 0x00010000, and a later status without bit 0x04 sets the flag back.
  if (p->onRecArmed || p->recordLive) {
    p->recordLive = (Message.WParam & driver::kStatusRecording) != 0;
    ApplyMonitorRoute(card, pair, driver::RouteWithOnRec(p->storedRoute, !p->recordLive), p->panel);
  } else if (p->onPunchArmed || p->punchLive) {
    p->punchLive = (Message.WParam & driver::kStatusPunchIn) != 0;
    ApplyMonitorRoute(card, pair, driver::RouteWithOnPunch(p->storedRoute, !p->punchLive),
                      p->panel);
  }
  ColourPressed(p->panel);
}

// ================================================================ the route of one output pair

void TfrmAnalogOut::RegisterRecStatus(int card, int pair) {
  const driver::SharedBlock& array = NoticeArray(Notices::RecordStatus);
  if (!array.Ok()) return;
  const auto record = driver::MixNotifyRecord::For(driver::kEventRecordStatus, Handle(),
                                                   driver::UM_RECSTATUS, RecStatusId(card, pair));
  const win::DWORD address = driver::PutNotifyRecord(array, card, pair, record);
  driver::MixInNotifyAdd(Pair(card, pair)->monitorHandles[0], address);
}

// Unregisters by the address the record was put at, the same offset PutNotifyRecord used.
void TfrmAnalogOut::UnregisterRecStatus(int card, int pair) {
  const driver::SharedBlock& array = NoticeArray(Notices::RecordStatus);
  if (!array.Ok()) return;
  driver::MixInNotifyRemove(Pair(card, pair)->monitorHandles[0],
                            array.AddressAt(driver::NotifyRecordOffset(card, pair)));
}

// Opens the two wave-in control handles of channels 2 × input and 2 × input + 1 on the same card,
// so input 3 opens channels 6 and 7. An EAbort closes whatever did open and gives false.
bool TfrmAnalogOut::OpenMonitorHandles(int card, OutputPair& pair, int input) {
  try {
    driver::OpenControlHandles(Handle(), win::WaveDirection::In, 2 * input, 2 * input + 1, card,
                               card, pair.monitorHandles);
    return true;
  } catch (const win::EAbort&) {
    // The card monitors as the route says (the driver's, or the one just sent); only this window
    // cannot meter that input or hear its record status. The buttons go on showing the route,
    // so window and card agree, and a click on the input button still turns it off.
    driver::CloseControlHandles(win::WaveDirection::In, 2, pair.monitorHandles);
    return false;
  }
}

// The route is sent, and the live flags cleared, before the unchanged-route test, so a click that
// repeats the stored route still reaches the card. After that, the order matters: record status is
// unregistered before its handle closes, metering stops under the old route and restarts under the
// new one, and the monitor handles are swapped in between.
void TfrmAnalogOut::ApplyMonitorRoute(int card, int pair, win::DWORD route, forms::TPanel* panel) {
  OutputPair* p = Pair(card, pair);
  if (!p) return;
  (void)panel;  // the record names the pair by its identifier, which leads back to the panel
  if (sendToDriver_ && !followingRecStatus_) {
    p->recordLive = false;
    p->punchLive = false;
    driver::MixOutSetMonitor(ControlHandle(PairSlot(card, pair)), route);
  }
  if (p->storedRoute == route) return;
  if (!followingRecStatus_) UnregisterRecStatus(card, pair);
  if (Metering()) StopSourceMetering(card, pair);
  if (!followingRecStatus_ && driver::RouteHasInput(p->storedRoute))
    driver::CloseControlHandles(win::WaveDirection::In, 2, p->monitorHandles);
  p->storedRoute = route;
  const int input = driver::RouteInputPair(route);
  // An input pair the card does not have (a route read from the driver) opens nothing.
  const bool validInput = input < kPairsPerCard;
  // While following record status, the old handles were neither closed nor reopened. The route
  // then keeps its input pair, so the handles already open still match it.
  const bool opened = !followingRecStatus_ && validInput && OpenMonitorHandles(card, *p, input);
  if (Metering()) StartSourceMetering(card, pair);
  // Record status is registered only for a conditional route on opened handles, because only such
  // a route waits for the recording or punch-in notices.
  if (opened && driver::RouteConditional(route)) RegisterRecStatus(card, pair);
}

// Live recording or punch-in wins over armed OnRec (red), which wins over armed OnPunch (purple);
// otherwise the colour is blue.
forms::TColor TfrmAnalogOut::PressedColor(int card, int pair) const {
  if (RecordLive(card, pair) || PunchLive(card, pair)) return kLiveColor;
  if (OnRecArmed(card, pair)) return forms::clRed;
  if (OnPunchArmed(card, pair)) return forms::clPurple;
  return forms::clBlue;
}

// Colours only the pressed buttons that have a role; released ones keep the colour they were last
// given.
void TfrmAnalogOut::ColourPressed(forms::TPanel* panel) {
  const int card = panel->Tag();
  const int pair = PairOf(panel);
  ForEachChildOfType<forms::TSpeedButton>(panel, [&](forms::TSpeedButton* button) {
    if (button->Down() && RoleOf(button) != RouteButtonRole::None)
      SetFontColor(button, PressedColor(card, pair));
  });
}

// For example, card 0, a button with Tag 1, and OnRec armed gives "Monitor IN 3-4 while Record
// (On/Off)".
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
  // The pair comes from the input button's GroupIndex − 1, the same rule PairOf uses.
  const int pair = button->GroupIndex() - 1;
  const OutputPair* p = Pair(card, pair);
  if (!p) return;
  // All input buttons drop back to the normal text colour; ColourPressed recolours the pressed one
  // afterwards.
  ForEachChildOfType<forms::TSpeedButton>(panel, [](forms::TSpeedButton* each) {
    if (RoleOf(each) == RouteButtonRole::Input) SetFontColor(each, forms::clBtnText);
  });
  // A released button means no input at all, and its route keeps the pair's armed condition flags.
  const win::WORD input =
      button->Down() ? static_cast<win::WORD>(button->Tag()) : driver::kNoInputPair;
  ApplyMonitorRoute(card, pair, driver::EncodeMonitorRoute(input, p->onRecArmed, p->onPunchArmed),
                    panel);
  // Coloured once the route took effect: a user's route ends a live recording's dark red.
  ColourPressed(panel);
}

void TfrmAnalogOut::btnInpMonOnRecClick(forms::TObject* Sender) {
  FlagButtonClick(dynamic_cast<forms::TSpeedButton*>(Sender), RouteButtonRole::OnRec);
}

void TfrmAnalogOut::btnInpMonOnPunchClick(forms::TObject* Sender) {
  FlagButtonClick(dynamic_cast<forms::TSpeedButton*>(Sender), RouteButtonRole::OnPunch);
}

// Unlike input buttons, a flag button's Tag is its pair. Arming one condition disarms the other,
// so at most one flag byte is ever encoded. The input comes from whichever input button of the
// panel is down, and every input hint is refreshed to name the new condition.
void TfrmAnalogOut::FlagButtonClick(forms::TSpeedButton* button, RouteButtonRole role) {
  auto* panel = button ? dynamic_cast<forms::TPanel*>(button->Parent()) : nullptr;
  if (!panel) return;
  const int card = panel->Tag();
  const int pair = button->Tag();
  OutputPair* p = Pair(card, pair);
  if (!p) return;
  const bool onRec = role == RouteButtonRole::OnRec;
  const bool down = button->Down();
  if (!down) SetFontColor(button, forms::clBtnText);
  p->onRecArmed = onRec && down;
  p->onPunchArmed = !onRec && down;
  win::WORD input = driver::kNoInputPair;
  for (forms::TSpeedButton* each : ChildrenOfType<forms::TSpeedButton>(panel)) {
    const RouteButtonRole eachRole = RoleOf(each);
    if (eachRole == RouteButtonRole::Input) {
      if (each->Down()) input = static_cast<win::WORD>(each->Tag());
      SetInputHint(each, card, pair);
    } else if (eachRole != role && eachRole != RouteButtonRole::None) {
      SetFontColor(each, forms::clBtnText);
    }
  }
  ApplyMonitorRoute(card, pair, driver::EncodeMonitorRoute(input, p->onRecArmed, p->onPunchArmed),
                    panel);
  ColourPressed(panel);
}

// ================================================================ sections

std::vector<forms::TControl*> TfrmAnalogOut::SectionStack() const {
  return {pnPlaybackSel, pnMeters, pnSliders, pnNumbers};
}

// pnNumbers is left out, so the window counts as empty when only the number row shows.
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
  // Punch mode can be changed only while the route panels are shown.
  chkPunchMode->SetEnabled(show);
  if (show == pnPlaybackSel->Visible()) return;
  // The heading goes with the route panels; the rows below move by the panels' height only.
  ShowSection({pnMonHeader, pnPlaybackSel}, pnPlaybackSel->Height(),
              pnPlaybackSel->Height() + pnMonHeader->Height(), show);
}

void TfrmAnalogOut::chkPunchModeClick(forms::TObject*) {
  app::UpdateSysMenuItem(chkPunchMode);
  const bool on = chkPunchMode->Checked();
  // Guards against resizing twice for the same state, since the height is applied relatively.
  if (on == punchModeShown_) return;
  punchModeShown_ = on;
  const int by = on ? kOnPunchHeight : -kOnPunchHeight;
  pnPlaybackSel->SetHeight(pnPlaybackSel->Height() + by);
  // The rows below and the window move only while the route panels are visible, because a hidden
  // section takes no room.
  if (pnPlaybackSel->Visible()) {
    for (forms::TControl* below : SectionStack()) {
      if (below != pnPlaybackSel) below->SetTop(below->Top() + by);
    }
    GrowWindow(by);
  }
  // Each pair panel is resized and its OnPunch button shown or hidden even while the section is
  // hidden, so the panels are already right when it is shown again.
  for (const OutputPair& pair : pairs_) {
    if (!pair.panel) continue;
    pair.panel->SetHeight(pair.panel->Height() + by);
    ForEachChildOfType<forms::TSpeedButton>(pair.panel, [on](forms::TSpeedButton* button) {
      if (RoleOf(button) == RouteButtonRole::OnPunch) button->SetVisible(on);
    });
  }
}

}  // namespace mixer
