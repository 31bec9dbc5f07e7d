// The Analog Outputs window: volumes, the driver's change notices, and input monitoring with
// punch-in, against the simulated driver.
#include "mixer/Aout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appbase/FormUtils.h"
#include "mixer/mixer_fixture.h"
#include "platform/win/wow16.h"

namespace mixer {
namespace {

using driver::MIX_IN_NOTIFY_ADD;
using driver::MIX_IN_NOTIFY_REMOVE;
using driver::MIX_OUT_NOTIFY_ADD;
using driver::MIX_OUT_NOTIFY_REMOVE;
using driver::MIX_OUT_SET_MONITOR;
using driver::WODM_SETVOLUME;

class AoutTest : public testing::WindowTest<TfrmAnalogOut> {
 protected:
  // The route panel's button of that role; for input buttons, of that input pair.
  forms::TSpeedButton* RouteButton(int card, int pair, RouteButtonRole role, int input = -1) {
    // Searches one pair's route panel for a button of the role. With input below zero any Tag
    // matches, and a missing panel or button gives nullptr.
    forms::TPanel* panel = window->RoutePanel(card, pair);
    for (int i = 0; panel && i < panel->ControlCount(); ++i) {
      auto* b = dynamic_cast<forms::TSpeedButton*>(panel->Controls(i));
      if (b && RoleOf(b) == role && (input < 0 || b->Tag() == input)) return b;
    }
    return nullptr;
  }
  // Delivers UM_RECSTATUS as the driver would, with the status bits in wParam and the pair's
  // RecStatusId in lParam. SendMessage handles it before returning.
  void RecStatus(int card, int pair, win::WPARAM bits) {
    win::SendMessage(window->Handle(), driver::UM_RECSTATUS, bits,
                     static_cast<win::LPARAM>(TfrmAnalogOut::RecStatusId(card, pair)));
  }
  // The routes sent with MIX_OUT_SET_MONITOR since the last call.
  std::vector<win::DWORD> RoutesSent() {
    // Drains every recorded send, so other kinds are discarded too. Only MIX_OUT_SET_MONITOR
    // routes are kept, in order.
    std::vector<win::DWORD> routes;
    for (const Sent& s : TakeSent()) {
      if (s.message == MIX_OUT_SET_MONITOR) routes.push_back(s.param1);
    }
    return routes;
  }
};

TEST_F(AoutTest, CreationRegistersThreeChangeNoticesPerPairAndNumbersTheRoutePanels) {
  Open(2);
  ASSERT_TRUE(window->Ready());
  EXPECT_EQ(window->Caption(), "Orvano Analog Outputs");
  EXPECT_EQ(window->FixedHeight(), Frame() + 570);
  // Volume, mute and route notices for every card and pair, in that order, each a record of
  // its array at card × 4 + pair naming this window.
  std::vector<Sent> adds;
  for (const auto& m : driver().ReceivedMessages()) {
    if (m.message == MIX_OUT_NOTIFY_ADD) adds.push_back({m.message, m.handle, m.param1});
  }
  // Two cards × four pairs × three notices give 24 adds, matching the driver's 24 registrations
  // below.
  ASSERT_EQ(adds.size(), 2u * 4 * 3);
  const win::WORD window16 = win::WOWHandle16(window->Handle(), win::WOW_TYPE_HWND);
  const win::UINT messages[] = {driver::UM_VOLUMECHANGED, driver::UM_MUTECHANGED,
                                driver::UM_MONITORCHANGED};
  const win::WORD masks[] = {0x0100, 0x0200, 0x0400};
  // Adds come card by card, pair by pair, and within a pair as volume, mute, route. For example n
  // = 13 is card 1, pair 0, the mute notice.
  for (std::size_t n = 0; n < adds.size(); ++n) {
    const int card = static_cast<int>(n / 12);
    const int pair = static_cast<int>(n / 3 % 4);
    SCOPED_TRACE(n);
    EXPECT_EQ(adds[n].handle, window->ControlHandle(PairSlot(card, pair)));
    std::vector<std::uint8_t> bytes(driver::MixNotifyRecord::kSize);
    // The add's param1 is a 16-bit address. The record is copied out of that memory and decoded.
    ASSERT_TRUE(win::WOWReadVDM(adds[n].param1, bytes));
    const auto record = driver::MixNotifyRecord::ReadFrom(bytes);
    EXPECT_EQ(record.eventMask, masks[n % 3]);
    EXPECT_EQ(record.message, messages[n % 3]);
    EXPECT_EQ(record.window16, window16);
    // The record's lParam holds the pair in its low word and the card in its high word, the layout
    // the change messages bring back.
    EXPECT_EQ(record.lParam,
              win::MAKELONG(static_cast<win::WORD>(pair), static_cast<win::WORD>(card)));
    // Records of one array lie 14 bytes apart, by card × 4 + pair.
    if (n >= 3) {
      // n and n − 3 are the same notice kind on consecutive slots of card × 4 + pair, so their
      // records are neighbours in one array. Card 0 pair 3 to card 1 pair 0 is consecutive too.
      EXPECT_EQ(adds[n].param1 - adds[n - 3].param1, 14u);
    }
  }
  EXPECT_EQ(driver().RegistrationCount(), 24u);
  // Card index 1's route panels count its inputs on.
  std::vector<std::string> captions;
  for (int input = 0; input < 4; ++input)
    captions.push_back(RouteButton(1, 2, RouteButtonRole::Input, input)->Caption());
  // Card 1's input pairs number on from card 0's eight inputs, 9-10 through 15-16.
  EXPECT_EQ(captions, (std::vector<std::string>{"IN 9-10", "IN 11-12", "IN 13-14", "IN 15-16"}));
  EXPECT_EQ(RouteButton(1, 0, RouteButtonRole::Input, 0)->Hint(), "Monitor IN 9-10 (On/Off)");
  EXPECT_EQ(RouteButton(0, 1, RouteButtonRole::Input, 1)->Hint(), "Monitor IN 3-4 (On/Off)");
  EXPECT_EQ(RouteButton(0, 0, RouteButtonRole::OnRec)->Hint(), "Monitor while Recording (On/Off)");
  EXPECT_EQ(RouteButton(0, 0, RouteButtonRole::OnPunch)->Hint(),
            "Monitor starts at PunchIn (On/Off)");
  // The named btnOnPunch is card 0 pair 0's OnPunch button.
  EXPECT_EQ(RouteButton(0, 0, RouteButtonRole::OnPunch), window->btnOnPunch);
  EXPECT_FALSE(window->btnOnPunch->Visible()) << "only in punch-in mode";
  for (int slot = 0; slot < 16; ++slot)
    EXPECT_TRUE(window->Meter(slot)->Hint().empty()) << "the meters show no hints";

  // Every notice is unregistered when the window goes, on the handle it was added on.
  CloseAndFree();
  // Only Free, not Close, leaves no registrations and no open handles.
  EXPECT_EQ(driver().RegistrationCount(), 0u);
  EXPECT_EQ(wave().OpenHandleCount(), 0u);
}

TEST_F(AoutTest, VolumesReadBackAndLinkedMovesSendBothWords) {
  InstallCards(1);
  driver().SetOutputVolume(0, 0, 0xFFFF);
  driver().SetOutputVolume(0, 1, 0x0800);
  driver().SetOutputVolume(0, 2, 0x0000);
  driver().SetOutputVolume(0, 3, 0x8000);
  Open(1);
  // A position is volume >> 9: 0xFFFF gives 127, 0x0800 gives 4 and 0x8000 gives 64. A volume of 0
  // is also shown at 4, the same as 0x0800.
  EXPECT_EQ(Fader(0)->Position(), 127);
  EXPECT_EQ(Fader(1)->Position(), 4);
  EXPECT_EQ(Fader(2)->Position(), 4);
  EXPECT_EQ(Fader(3)->Position(), 64);
  EXPECT_TRUE(TakeSent(WODM_SETVOLUME).empty()) << "values read are not sent back";
  // 64 << 9 is 0x8000. Fader 0 is linked, so both words of pair 0's volume carry it.
  UserDrag(Fader(0), 64);
  EXPECT_EQ(TakeSent(WODM_SETVOLUME),
            (std::vector<Sent>{{WODM_SETVOLUME, window->ControlHandle(0), 0x80008000}}));
}

TEST_F(AoutTest, AVolumeChangedElsewhereMovesTheFadersAndNothingGoesBackEvenWhileDragging) {
  Open(1);
  controls::TSlider* fader = Fader(2);
  // The knob is held so the notices arrive mid-drag. They still move the fader, and nothing goes
  // out, since no value came from the user.
  fader->KnobMouseDown(fader->Knob(), forms::TMouseButton::mbLeft, {}, 5, 5);  // the user holds it
  TakeSent();
  driver().SetOutputVolume(0, 2, 0x2000);  // another program
  driver().SetOutputVolume(0, 5, 0x4000);
  forms::Application->ProcessMessages();
  // 0x2000 >> 9 is 16 and 0x4000 >> 9 is 32. Fader 5 is the right channel of pair 2, moved by its
  // own notice.
  EXPECT_EQ(fader->Position(), 0x2000 >> 9);
  EXPECT_EQ(Fader(5)->Position(), 0x4000 >> 9);
  EXPECT_TRUE(TakeSent(WODM_SETVOLUME).empty());
  // Releases the knob so no drag is held when the window is closed.
  fader->KnobMouseUp(fader->Knob(), forms::TMouseButton::mbLeft, {}, 5, 5);
}

TEST_F(AoutTest, MuteNoticesUpdateOnlyTheirPairAndGarbageIsIgnored) {
  Open(2);
  driver().SetOutputMute(1, 4, true);
  driver().SetOutputMute(1, 5, true);
  // Channels 4 and 5 are card 1's pair 2, hence MAKELONG(2, 1). Only those two buttons go down.
  forms::Application->ProcessMessages();  // UM_MUTECHANGED 0x00010002
  for (int card = 0; card < 2; ++card) {
    for (int channel = 0; channel < 8; ++channel) {
      EXPECT_EQ(MuteButton(card, channel)->Down(), card == 1 && (channel == 4 || channel == 5))
          << card << " " << channel;
    }
  }
  TakeSent();
  // Cards and pairs the window does not have, from a driver that answers garbage.
  for (win::LPARAM lParam : {0x00020000, 0x00010004, 0x7FFF7FFF}) {
    win::SendMessage(window->Handle(), driver::UM_MUTECHANGED, 0, lParam);
    win::SendMessage(window->Handle(), driver::UM_MONITORCHANGED, 0, lParam);
  }
  for (win::LPARAM id : {0, 9, 100})
    win::SendMessage(window->Handle(), driver::UM_RECSTATUS, 4, id);
  EXPECT_TRUE(TakeSent().empty()) << "nothing read or sent for them";
}

TEST_F(AoutTest, HidingAllThreeSectionsHidesTheBodyAndPunchModeGrowsTheMonitoring) {
  Open(2);
  auto command = [this](forms::TComponent* object) {
    win::SendMessage(window->Handle(), win::WM_SYSCOMMAND, app::SysMenuCommand(object), 0);
  };
  auto onPunchShown = [this] {
    int shown = 0;
    for (int card = 0; card < 2; ++card) {
      for (int pair = 0; pair < 4; ++pair)
        shown += RouteButton(card, pair, RouteButtonRole::OnPunch)->Visible() ? 1 : 0;
    }
    return shown;
  };
  const int full = window->FixedHeight();
  const int metersTop = window->pnMeters->Top();
  // Punch mode adds a 17-pixel row to every route panel, 84 to 101, and pushes the meters and the
  // window height down by the same.
  window->chkPunchMode->Toggle();
  EXPECT_EQ(onPunchShown(), 8);
  EXPECT_EQ(window->Height(), full + 17);
  EXPECT_EQ(window->pnMeters->Top(), metersTop + 17);
  EXPECT_EQ(window->RoutePanel(1, 3)->Height(), 84 + 17);

  // Hiding monitoring disables the punch box and hides its header. The meters rise 86 and the
  // height loses 86 + 20 against full, even with punch mode still on.
  window->chkPlaybackSel->Toggle();
  EXPECT_FALSE(window->chkPunchMode->Enabled());
  EXPECT_FALSE(window->pnMonHeader->Visible());
  EXPECT_EQ(window->pnMeters->Top(), metersTop - 86);
  EXPECT_EQ(window->Height(), full - 86 - 20);
  // With the section hidden, turning punch mode off hides the OnPunch buttons and shrinks the
  // panels to 84.
  command(window->chkPunchMode);  // the menu's item works while the box is disabled
  EXPECT_FALSE(window->chkPunchMode->Checked());
  EXPECT_EQ(onPunchShown(), 0);
  EXPECT_EQ(window->RoutePanel(1, 3)->Height(), 84);
  EXPECT_EQ(window->Height(), full - 86 - 20) << "the hidden section changes no height";
  // With the meters and faders hidden too no section is left, so pnGround goes and only the frame
  // and control area remain.
  window->chkPeakMeter->Toggle();
  window->chkSlider->Toggle();
  EXPECT_FALSE(window->pnGround->Visible());
  EXPECT_EQ(window->Height(), Frame() + window->ControlArea()->Height());
  EXPECT_EQ(window->FixedHeight(), window->Height());

  // Monitoring alone keeps the body.
  window->chkPlaybackSel->Toggle();
  EXPECT_TRUE(window->pnGround->Visible());
  EXPECT_TRUE(window->RoutePanel(1, 0)->Showing());
  EXPECT_EQ(window->Height(), full - 185 - 180) << "all but the meters and the faders";
  // The meters shown and hidden again with monitoring on: the body stays for the monitoring.
  window->chkPeakMeter->Toggle();
  window->chkPeakMeter->Toggle();
  EXPECT_TRUE(window->pnGround->Visible());
  EXPECT_TRUE(window->RoutePanel(1, 0)->Showing());
  EXPECT_EQ(window->Height(), full - 185 - 180);
  // Punch mode is off by now, so bringing back the meters and faders restores exactly full.
  for (auto* box : {window->chkPeakMeter, window->chkSlider})
    box->Toggle();
  EXPECT_EQ(window->Height(), full);
  EXPECT_EQ(window->pnMeters->Top(), metersTop);
  EXPECT_EQ(window->FixedHeight(), full);
}

TEST_F(AoutTest, ReopenedWithPunchModeAndMonitoringHiddenStateAndHeightComeBack) {
  Open(1);
  const int full = window->FixedHeight();
  // Punch mode is ticked before monitoring is hidden, so it is stored checked and comes back
  // checked but disabled.
  window->chkPunchMode->Toggle();
  window->chkPlaybackSel->Toggle();
  const int height = window->Height();
  EXPECT_EQ(height, full - 86 - 20);
  CloseAndFree();

  Open(1);
  EXPECT_TRUE(window->chkPunchMode->Checked());
  EXPECT_FALSE(window->chkPunchMode->Enabled());
  EXPECT_FALSE(window->chkPlaybackSel->Checked());
  EXPECT_FALSE(window->pnPlaybackSel->Visible());
  EXPECT_EQ(window->Height(), height);
  EXPECT_EQ(window->FixedHeight(), height);
  window->chkPlaybackSel->Toggle();
  // With punch mode on, monitoring comes back with the 17-pixel OnPunch row.
  EXPECT_EQ(window->Height(), full + 17) << "monitoring back, with the OnPunch row";
  EXPECT_TRUE(window->btnOnPunch->Showing());
}

// ---------------------------------------------------------------- monitoring and punch-in

// What one output pair's monitoring is, as the window and the driver show it.
struct PairState {
  // The route the window holds for the pair, as StoredRoute reports it.
  win::DWORD stored;
  // Whether both of the pair's monitoring handles, MonitorHandle 0 and 1, are open.
  bool handlesOpen;
  // Whether exactly one registration exists beyond the change notices made at opening.
  bool registered;
  bool metersShowInput;
  forms::TColor pressed;  // colour of the pressed buttons
};

// In the cases, a route holds the input pair's Tag in its high word (0xFFFF for none) and arming
// flags in its low word: 0x0001 on record, 0x0100 on punch-in. A live state clears the flag in
// StoredRoute without sending, and a cleared status restores it, again without a send.
TEST_F(AoutTest, MonitoringStatesAndTheirTransitions) {
  // Output pair 1-2 of card 0, input pair 5-6 (Tag 2).
  using Step = std::function<void()>;
  const Step in56 = [this] { UserClick(RouteButton(0, 0, RouteButtonRole::Input, 2)); };
  const Step in12 = [this] { UserClick(RouteButton(0, 0, RouteButtonRole::Input, 0)); };
  const Step onRec = [this] { UserClick(RouteButton(0, 0, RouteButtonRole::OnRec)); };
  // OnPunch buttons only show in punch mode, so the box is ticked before the click.
  const Step onPunch = [this] {
    window->chkPunchMode->SetChecked(true);
    UserClick(RouteButton(0, 0, RouteButtonRole::OnPunch));
  };
  const Step recording = [this] { RecStatus(0, 0, driver::kStatusRecording); };
  const Step punchedIn = [this] { RecStatus(0, 0, driver::kStatusPunchIn); };
  const Step statusClear = [this] { RecStatus(0, 0, 0); };
  // A status carrying the ignored bit beside recording must leave the armed state as it was.
  const Step ignoredStatus = [this] {
    RecStatus(0, 0, driver::kStatusIgnored | driver::kStatusRecording);
  };
  struct Case {
    const char* name;
    std::vector<Step> before;
    Step action;
    std::vector<win::DWORD> sent;  // routes sent by the action
    PairState after;
  };
  const Case cases[] = {
      {"off to always", {}, in56, {0x00020000}, {0x00020000, true, false, true, forms::clBlue}},
      {"always to off",
       {in56},
       in56,
       {0xFFFF0000},
       {0xFFFF0000, false, false, false, forms::clBlue}},
      {"always to armed on record",
       {in56},
       onRec,
       {0x00020001},
       {0x00020001, true, true, false, forms::clRed}},
      {"armed on record to recording",
       {in56, onRec},
       recording,
       {},
       {0x00020000, true, true, true, kLiveColor}},
      {"recording back to armed",
       {in56, onRec, recording},
       statusClear,
       {},
       {0x00020001, true, true, false, forms::clRed}},
      {"armed on record to armed on punch-in",
       {in56, onRec},
       onPunch,
       {0x00020100},
       {0x00020100, true, true, false, forms::clPurple}},
      {"armed on punch-in to punched in",
       {in56, onPunch},
       punchedIn,
       {},
       {0x00020000, true, true, true, kLiveColor}},
      {"punched in back to armed",
       {in56, onPunch, punchedIn},
       statusClear,
       {},
       {0x00020100, true, true, false, forms::clPurple}},
      {"a status the window ignores",
       {in56, onRec},
       ignoredStatus,
       {},
       {0x00020001, true, true, false, forms::clRed}},
      {"armed on record, input released: flag only",
       {in56, onRec},
       in56,
       {0xFFFF0001},
       {0xFFFF0001, false, false, false, forms::clRed}},
      {"a status for an always-monitored pair",
       {in56},
       recording,
       {},
       {0x00020000, true, false, true, forms::clBlue}},
      // A route the user picks while recording ends the live state: the card waits again.
      {"recording, the user picks another input",
       {in56, onRec, recording},
       in12,
       {0x00000001},
       {0x00000001, true, true, false, forms::clRed}},
      {"armed on punch-in, the user picks another input",
       {in56, onPunch},
       in12,
       {0x00000100},
       {0x00000100, true, true, false, forms::clPurple}},
      {"punched in, the user picks another input",
       {in56, onPunch, punchedIn},
       in12,
       {0x00000100},
       {0x00000100, true, true, false, forms::clPurple}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallCards(1);
    Open(1);
    // The change notices' registrations are taken as the baseline, so only what the steps add is
    // counted.
    const std::size_t changeNotices = driver().RegistrationCount();
    for (const Step& step : c.before)
      step();
    // Drains what the setup steps sent, so only the action's routes are compared.
    TakeSent();
    c.action();
    EXPECT_EQ(RoutesSent(), c.sent);
    EXPECT_EQ(window->StoredRoute(0, 0), c.after.stored);
    EXPECT_EQ(window->MonitorHandle(0) != 0, c.after.handlesOpen);
    EXPECT_EQ(window->MonitorHandle(1) != 0, c.after.handlesOpen);
    EXPECT_EQ(driver().RegistrationCount() - changeNotices, c.after.registered ? 1u : 0u);
    EXPECT_EQ(window->MetersShowInput(0, 0), c.after.metersShowInput);
    // Only when the action sent a route must the card hold the last one sent. Status changes leave
    // the card's route alone.
    if (!c.sent.empty()) {
      EXPECT_EQ(driver().MonitorRoute(0, 0), c.sent.back()) << "the card's";
    }
    forms::TPanel* panel = window->RoutePanel(0, 0);
    // Every button in the pair's panel is checked: pressed ones in the state's colour, the rest in
    // clBtnText.
    for (int i = 0; i < panel->ControlCount(); ++i) {
      auto* b = dynamic_cast<forms::TSpeedButton*>(panel->Controls(i));
      EXPECT_EQ(b->Font().Color, b->Down() ? c.after.pressed : forms::clBtnText) << b->Caption();
    }
    // After every action, whichever path it took, both flags must be back at these values.
    EXPECT_TRUE(window->SendsToDriver());
    EXPECT_FALSE(window->FollowingRecStatus());
    CloseAndFree();
    UninstallDriver();
  }
}

TEST_F(AoutTest, TheMetersFollowTheMonitoredInput) {
  Open(1);
  // Monitoring input pair 2 on output pair 0 moves that pair's metering to the input, starting the
  // driver's metering of input pair 2.
  UserClick(RouteButton(0, 0, RouteButtonRole::Input, 2));  // IN 5-6 on output pair 1-2
  ASSERT_TRUE(driver().InputMetering(0, 2)) << "metering started at the new source";
  TakeSent();
  timers().Advance(100);
  forms::Application->ProcessMessages();
  // Meters 0 and 1 now read input pair 2, while meter 2 goes on reading output pair 1.
  EXPECT_EQ(window->Meter(0)->Level(), driver().InputLevels(0, 2).first);
  EXPECT_EQ(window->Meter(1)->Level(), driver().InputLevels(0, 2).second);
  EXPECT_EQ(window->Meter(2)->Level(), driver().OutputLevels(0, 1).first) << "other pairs: output";
  // Releasing the input stops input pair 2's metering and restarts output pair 0's.
  UserClick(RouteButton(0, 0, RouteButtonRole::Input, 2));
  EXPECT_FALSE(driver().InputMetering(0, 2));
  EXPECT_TRUE(driver().OutputMetering(0, 0));
}

TEST_F(AoutTest, HintsFollowTheArmedFlag) {
  Open(1);
  // The input button with Tag 1 is IN 3-4. Its hint follows whichever arming flag the pair holds.
  auto* in34 = RouteButton(0, 2, RouteButtonRole::Input, 1);
  UserClick(RouteButton(0, 2, RouteButtonRole::OnRec));
  EXPECT_EQ(in34->Hint(), "Monitor IN 3-4 while Record (On/Off)");
  window->chkPunchMode->SetChecked(true);
  UserClick(RouteButton(0, 2, RouteButtonRole::OnPunch));
  EXPECT_EQ(in34->Hint(), "Monitor IN 3-4 at Punch In (On/Off)");
  // OnRec and OnPunch act as one group: pressing OnPunch lifts OnRec, and pressing OnPunch again
  // leaves neither, so the plain hint comes back.
  EXPECT_FALSE(RouteButton(0, 2, RouteButtonRole::OnRec)->Down()) << "one group";
  UserClick(RouteButton(0, 2, RouteButtonRole::OnPunch));
  EXPECT_EQ(in34->Hint(), "Monitor IN 3-4 (On/Off)");
}

TEST_F(AoutTest, RoutesChangedElsewhereAreShownAndNotSentBack) {
  Open(2);
  // The driver's change arrives as a posted notice that ProcessMessages delivers. The window shows
  // the route and opens handles for it without sending it back.
  driver().SetMonitorRoute(1, 3, 0x00010001);  // IN 11-12 on output pair 7-8 of card 1, OnRec
  forms::Application->ProcessMessages();
  EXPECT_TRUE(RouteButton(1, 3, RouteButtonRole::Input, 1)->Down());
  EXPECT_TRUE(RouteButton(1, 3, RouteButtonRole::OnRec)->Down());
  EXPECT_EQ(window->StoredRoute(1, 3), 0x00010001u);
  EXPECT_NE(window->MonitorHandle(PairSlot(1, 3)), 0u) << "handles follow the driver's route";
  EXPECT_TRUE(RoutesSent().empty());
  EXPECT_EQ(RouteButton(1, 3, RouteButtonRole::Input, 1)->Font().Color, forms::clRed);

  // Clearing the route on the card lifts every input button and closes the pair's handles.
  driver().SetMonitorRoute(1, 3, driver::kNoMonitoring);
  forms::Application->ProcessMessages();
  for (int input = 0; input < 4; ++input)
    EXPECT_FALSE(RouteButton(1, 3, RouteButtonRole::Input, input)->Down());
  EXPECT_EQ(window->MonitorHandle(PairSlot(1, 3)), 0u);
  EXPECT_TRUE(RoutesSent().empty());
}

TEST_F(AoutTest, ShowingReadsRoutesThenMutesThenVolumes) {
  InstallCards(2);
  Open(2);
  // Runs of one message collapse, so this checks only the order of kinds.
  std::vector<win::UINT> kinds;
  for (const Sent& s : TakeSent()) {
    if (kinds.empty() || kinds.back() != s.message) kinds.push_back(s.message);
  }
  EXPECT_EQ(kinds, (std::vector<win::UINT>{MIX_OUT_NOTIFY_ADD, driver::MIX_OUT_GET_MONITOR,
                                           driver::MIX_OUT_GET_MUTE, driver::WODM_GETVOLUME,
                                           driver::MIX_OUT_METER_START}));
}

TEST_F(AoutTest, RecordStatusOfEveryOutputPairComesThroughTheDriver) {
  Open(2);
  // Output pair k of each card monitors input pair k on record.
  for (int card = 0; card < 2; ++card) {
    for (int pair = 0; pair < 4; ++pair) {
      // Each pair gets its input and then OnRec, two route sends per pair, 16 over the eight
      // pairs.
      UserClick(RouteButton(card, pair, RouteButtonRole::Input, pair));
      UserClick(RouteButton(card, pair, RouteButtonRole::OnRec));
    }
  }
  for (int card = 0; card < 2; ++card) {
    for (int pair = 0; pair < 4; ++pair) {
      SCOPED_TRACE(std::to_string(card) + "/" + std::to_string(pair));
      // Record status is per pair. Only the recording pair goes live, showing its input on the
      // meters in kLiveColor, while every other pair stays armed in red.
      driver().SetRecording(card, pair, true);  // the card starts recording that input
      forms::Application->ProcessMessages();
      for (int c = 0; c < 2; ++c) {
        for (int p = 0; p < 4; ++p) {
          const bool live = c == card && p == pair;
          EXPECT_EQ(window->RecordLive(c, p), live) << c << "/" << p;
          EXPECT_EQ(window->MetersShowInput(c, p), live) << c << "/" << p;
          EXPECT_EQ(RouteButton(c, p, RouteButtonRole::Input, p)->Font().Color,
                    live ? kLiveColor : forms::clRed);
        }
      }
      // Each pair leaves the live state before the next one starts recording.
      driver().SetRecording(card, pair, false);
      forms::Application->ProcessMessages();
      EXPECT_FALSE(window->RecordLive(card, pair));
    }
  }
  EXPECT_TRUE(RoutesSent().size() == 16u) << "the clicks only; the status is never sent back";
}

TEST_F(AoutTest, ClosingUnregistersRecordStatusAndGoingClosesTheMonitoringHandles) {
  Open(2);
  const std::size_t changeNotices = driver().RegistrationCount();
  const std::size_t handles = wave().OpenHandleCount();
  // The two armed pairs, one on record and one on punch-in, each register for record status, and
  // the always-monitored pair does not. The three monitored pairs open two handles each, six in
  // all.
  UserClick(RouteButton(1, 3, RouteButtonRole::Input, 1));
  UserClick(RouteButton(1, 3, RouteButtonRole::OnRec));
  UserClick(RouteButton(0, 1, RouteButtonRole::Input, 2));
  window->chkPunchMode->Toggle();
  UserClick(RouteButton(0, 1, RouteButtonRole::OnPunch));
  UserClick(RouteButton(0, 2, RouteButtonRole::Input, 0));  // always: no record status
  ASSERT_EQ(driver().RegistrationCount(), changeNotices + 2);
  ASSERT_EQ(wave().OpenHandleCount(), handles + 6);
  // Close gives up only the record-status registrations. The change notices and handles stay until
  // Free.
  window->Close();
  EXPECT_EQ(driver().RegistrationCount(), changeNotices) << "record status asked no more";
  forms::TComponent::Free(window);
  window = nullptr;
  EXPECT_EQ(driver().RegistrationCount(), 0u);
  EXPECT_EQ(wave().OpenHandleCount(), 0u);
  // The card goes on monitoring as the user left it.
  EXPECT_EQ(driver().MonitorRoute(1, 3), 0x00010001u);
}

TEST_F(AoutTest, FailedReadsLeaveWhatTheWindowShows) {
  // A sine moves every level between polls, so a kept level can be told from a fresh one.
  sim::SimSettings settings;
  settings.signal = sim::TestSignal::Sine;  // every level moves from one poll to the next
  InstallCards(1, settings);
  driver().SetOutputVolume(0, 4, 0x8000);  // half: the sine's peak does not clip
  {
    SCOPED_TRACE("the first route read");
    // One card's twelve notice adds come first, then the route reads, so message 14 is the second
    // pair's route.
    driver().FailMixerMessage(12 + 2);  // after the twelve notices, the second pair's route
    Open(1);
    EXPECT_FALSE(window->Ready());
    EXPECT_FALSE(window->pnGround->Enabled());
    EXPECT_TRUE(TakeSent(driver::MIX_OUT_GET_MUTE).empty()) << "the mutes are not read";
    CloseAndFree();
  }
  Open(1);
  ASSERT_TRUE(window->Ready());
  {
    SCOPED_TRACE("a volume");
    const int shown = Fader(2)->Position();
    // The pair before reads differently, so a failed read taken as good would show its value.
    driver().SetOutputVolume(0, 0, 0x4000);
    driver().SetOutputVolume(0, 1, 0x4000);
    driver().SetOutputVolume(0, 2, 0x2000);
    driver().SetOutputVolume(0, 3, 0x2000);
    // Checks the shown position differs from pair 0's, so a kept value cannot pass for a wrongly
    // taken one.
    ASSERT_NE(shown, 0x4000 >> 9);
    // The notice makes the window read each fader in turn. The third read fails, so fader 2 keeps
    // its position while faders 0 and 3 take the new values.
    driver().FailMixerMessage(3);  // the third fader's read, at the notice
    win::SendMessage(window->Handle(), driver::UM_VOLUMECHANGED, 0, 0);
    EXPECT_EQ(Fader(0)->Position(), 0x4000 >> 9);
    EXPECT_EQ(Fader(2)->Position(), shown) << "stays where it was";
    EXPECT_EQ(Fader(3)->Position(), 0x2000 >> 9);
  }
  {
    SCOPED_TRACE("a level");
    // A first poll fills the meters, so the level taken as before is a real read.
    timers().Advance(100);
    forms::Application->ProcessMessages();
    const int before = window->Meter(4)->Level();
    // Pair 2's levels are the third read of the next poll, and meter 4 is its left channel.
    driver().FailMixerMessage(3);  // the third pair's levels at the next poll
    kernel().Advance(300);         // the signal moves on
    timers().Advance(100);
    forms::Application->ProcessMessages();
    ASSERT_NE(driver().OutputLevels(0, 2).first, before);
    EXPECT_EQ(window->Meter(4)->Level(), before) << "kept";
    EXPECT_EQ(window->Meter(2)->Level(), driver().OutputLevels(0, 1).first) << "read";
    EXPECT_EQ(window->Meter(6)->Level(), driver().OutputLevels(0, 3).first) << "read";
  }
}

TEST_F(AoutTest, MonitoringHandlesThatCannotOpenLeaveTheWindowAndTheCardAgreeing) {
  InstallCards(1);
  driver().SetMonitorRoute(0, 0, 0x00030000);
  driver().SetMonitorRoute(0, 1, 0x00000000);
  // Opens happen pair by pair as routes are read, so the one failing open belongs to pair 1-2.
  driver().FailOpens(win::WaveDirection::In, 1);  // the first pair's monitoring handles
  Open(1);
  ASSERT_TRUE(window->Ready()) << "the window finishes showing";
  EXPECT_TRUE(window->SendsToDriver());
  EXPECT_TRUE(window->Metering());
  // Pair 1-2 monitors IN 7-8 on the card and shows it, without handles of its own.
  EXPECT_EQ(window->StoredRoute(0, 0), 0x00030000u);
  EXPECT_TRUE(RouteButton(0, 0, RouteButtonRole::Input, 3)->Down());
  EXPECT_EQ(window->MonitorHandle(0), 0u);
  EXPECT_EQ(driver().MonitorRoute(0, 0), 0x00030000u);
  // Pair 3-4 monitors input 1-2 as the driver said.
  EXPECT_TRUE(RouteButton(0, 1, RouteButtonRole::Input, 0)->Down());
  EXPECT_NE(window->MonitorHandle(2), 0u);
  EXPECT_TRUE(window->MetersShowInput(0, 1));
  EXPECT_TRUE(RoutesSent().empty()) << "what was read is not sent back";
  timers().Advance(100);
  forms::Application->ProcessMessages();
  // With no handle for the input it should meter, nothing is read for it and meter 0 stays at 0.
  EXPECT_EQ(window->Meter(0)->Level(), 0) << "nothing read for the input it cannot meter";
  EXPECT_EQ(window->Meter(2)->Level(), driver().InputLevels(0, 0).first);

  // The user's click: sent, shown pressed, no record status asked for.
  const std::size_t notices = driver().RegistrationCount();
  // The next input open fails too, and here that is pair 5-6's when the click opens its
  // monitoring.
  driver().FailOpens(win::WaveDirection::In, 1);
  auto* in34 = RouteButton(0, 2, RouteButtonRole::Input, 1);
  UserClick(RouteButton(0, 2, RouteButtonRole::OnRec));
  TakeSent();
  UserClick(in34);
  EXPECT_EQ(RoutesSent(), (std::vector<win::DWORD>{0x00010001}));
  EXPECT_TRUE(in34->Down());
  EXPECT_EQ(in34->Font().Color, forms::clRed);
  EXPECT_EQ(window->StoredRoute(0, 2), 0x00010001u);
  EXPECT_EQ(driver().MonitorRoute(0, 2), 0x00010001u);
  EXPECT_EQ(window->MonitorHandle(4), 0u);
  EXPECT_EQ(driver().RegistrationCount(), notices);
  // Clicked again, monitoring ends on the card and in the window alike.
  for (int pair : {2, 0}) {
    SCOPED_TRACE(pair);
    // Pair 2's pressed button is input 1 (IN 3-4) and pair 0's is input 3 (IN 7-8). A second click
    // on each ends that pair's monitoring.
    forms::TSpeedButton* pressed = RouteButton(0, pair, RouteButtonRole::Input, pair == 2 ? 1 : 3);
    UserClick(pressed);
    EXPECT_FALSE(pressed->Down());
    EXPECT_FALSE(driver::RouteHasInput(driver().MonitorRoute(0, pair)));
    EXPECT_FALSE(driver::RouteHasInput(window->StoredRoute(0, pair)));
  }
  EXPECT_EQ(wave().OpenHandleCount(), 8u + 2u) << "the outputs and pair 3-4's monitoring";
}

}  // namespace
}  // namespace mixer
