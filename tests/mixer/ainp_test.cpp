// The Analog Inputs window and the behaviour both mixer windows share, against the simulated
// driver.
#include "mixer/Ainp.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "appbase/AppMessages.h"
#include "appbase/FormUtils.h"
#include "mixer/mixer_fixture.h"
#include "platform/win/sysmenu.h"

namespace mixer {
namespace {

using driver::MIX_IN_GET_GAIN;
using driver::MIX_IN_GET_MUTE;
using driver::MIX_IN_METER_START;
using driver::MIX_IN_METER_STOP;
using driver::MIX_IN_SET_GAIN;
using driver::MIX_IN_SET_MUTE;

using AinpTest = testing::WindowTest<TfrmAnalogInp>;

// Two cards give sixteen slots, 0 to 15. Slot 16 is past the end, so Meter returns nullptr and
// ControlHandle returns 0 there.
TEST_F(AinpTest, CreationGivesEveryCardItsBlockAndIdentities) {
  Open(2);
  ASSERT_TRUE(window->Ready());
  EXPECT_EQ(window->Caption(), "Orvano Analog Inputs");
  EXPECT_EQ(window->FixedHeight(), Frame() + 464);
  // Meters by tag, faders by number, strips by card, one handle per channel.
  for (int slot = 0; slot < 16; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_NE(window->Meter(slot), nullptr);
    EXPECT_EQ(window->Meter(slot)->Tag(), slot);
    ASSERT_NE(Fader(slot), nullptr);
    // A fader's parent strip carries the card index as its Tag: slot 9 sits on card 9 / 8 = 1.
    EXPECT_EQ(Fader(slot)->Parent()->Tag(), slot / 8);
    EXPECT_NE(window->ControlHandle(slot), 0u);
  }
  EXPECT_EQ(window->Meter(16), nullptr);
  EXPECT_EQ(window->ControlHandle(16), 0u);
  // The second card's block lies 320 pixels to the right of the first's.
  EXPECT_EQ(window->Meter(9)->Parent()->Left(), window->Meter(1)->Parent()->Left() + 320);
  // The meter panel is one card's 315 pixels plus 320 for each further card, so two cards give
  // 635.
  EXPECT_EQ(window->pnMeters->Width(), 315 + 320);
  for (auto* panel : {window->pnMeters, window->pnSliders, window->pnNumbers})
    EXPECT_EQ(panel->Left(), 6) << panel->Name() << ": copies widen, never move, their panel";
  EXPECT_EQ(window->pnSliders->Top(), 194);
  EXPECT_EQ(window->pnNumbers->Top(), 374);
  // A copied fader keeps its offset inside its strip. Only the strip is shifted, by the card's 320
  // pixels.
  EXPECT_EQ(Fader(9)->Left(), Fader(1)->Left());
  EXPECT_EQ(Fader(9)->Parent()->Left(), Fader(1)->Parent()->Left() + 320);
  // Channel numbers count on across the cards.
  std::vector<std::string> numbers;
  // Each number label's Tag must equal its caption read as an integer, so a label renumbered on
  // one side only fails here.
  for (int i = 0; i < window->pnNumbers->ControlCount(); ++i) {
    auto* label = dynamic_cast<forms::TLabel*>(window->pnNumbers->Controls(i));
    EXPECT_EQ(label->Tag(), std::stoi(label->Caption()));
    numbers.push_back(label->Caption());
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                               "11", "12", "13", "14", "15", "16"}));
  // Link boxes named on, hinted by their faders; mute buttons hinted by their channel.
  for (const char* name : {"chkLink12", "chkLink78", "chkLink910", "chkLink1516"})
    EXPECT_NE(Find<forms::TCheckBox>(name), nullptr) << name;
  // A box is named after the two channel numbers of its pair, so pair 9-10 is chkLink910. The
  // fader with slot 8, channel 9, answers that box.
  EXPECT_EQ(Find<forms::TCheckBox>("chkLink910")->Hint(), "Link/Unlink Fader 9-10");
  EXPECT_EQ(Fader(8)->LinkCheck(), Find<forms::TCheckBox>("chkLink910"));
  // MuteButton takes a card index and a channel within the card: (1, 2) is channel 8 + 2 + 1 = 11.
  EXPECT_EQ(MuteButton(1, 2)->Hint(), "Mute Channel 11 On/Off");
  EXPECT_EQ(MuteButton(0, 2)->Hint(), "Mute Channel 3 On/Off");
  EXPECT_EQ(window->chkPeakMeter->Hint(), "Show/Hide Level Meter Section");
  EXPECT_EQ(window->chkGainSlider->Hint(), "Show/Hide Fader Section");
  EXPECT_EQ(Find<forms::TScrollBox>("ScrollBox")->HorzScrollBar.Increment, 80);
}

TEST_F(AinpTest, SizeLimitsFollowTheCardsAndHoldTheHeight) {
  struct Case {
    int cards;
    int widest;
  };
  // The widest width grows by 320 per card from 347: 347, 667 and 1307 for one, two and four
  // cards.
  for (const Case c : {Case{1, 347}, Case{2, 667}, Case{4, 1307}}) {
    SCOPED_TRACE(c.cards);
    Open(c.cards);
    const int fixed = window->FixedHeight();
    // A drag below the limits is held at a width of 112, and one above them at the card count's
    // widest. The height is held at FixedHeight whatever is asked.
    EXPECT_EQ(DragTo(50, 100), std::make_pair(112, fixed));
    EXPECT_EQ(DragTo(5000, 900), std::make_pair(c.widest, fixed));
    EXPECT_EQ(DragTo(200, fixed), std::make_pair(200, fixed));
    // One link box per pair of every card, each under a name of its own (copies of copies would
    // add more).
    std::set<std::string> links;
    // Link boxes are told apart from the other check boxes by a Tag of -1 and by a parent other
    // than the control area, whose section boxes are left out.
    for (int i = 0; i < window->ComponentCount(); ++i) {
      auto* box = dynamic_cast<forms::TCheckBox*>(window->Components(i));
      if (box && box->Tag() == -1 && box->Parent() != window->ControlArea())
        links.insert(box->Name());
    }
    // Eight channels per card make four pairs, so four names per card. A repeated name collapses
    // in the set and makes the count come short.
    EXPECT_EQ(links.size(), static_cast<std::size_t>(4 * c.cards));
    // Each case frees its window and driver, so the next card count starts afresh.
    CloseAndFree();
    UninstallDriver();
  }
}

TEST_F(AinpTest, ShowingReadsMutesAndGainsWithoutSendingThemBack) {
  InstallCards(1);
  // A fader position is gain / 256: 0xA400 shows as 164 and 0x1F00 as 31. 0x1000 would be 16,
  // below the travel, so it is shown at 31.
  driver().SetInputGain(0, 0, 0xA400);  // the top
  driver().SetInputGain(0, 1, 0x1F00);  // the bottom
  driver().SetInputGain(0, 2, 0x1000);  // below the fader's travel
  driver().SetInputGain(0, 3, 0x6400);
  driver().SetInputMute(0, 3, true);
  Open(1);
  EXPECT_EQ(Fader(0)->Position(), 164);
  EXPECT_EQ(Fader(1)->Position(), 31);
  EXPECT_EQ(Fader(2)->Position(), 31);
  EXPECT_EQ(Fader(3)->Position(), 100);
  EXPECT_FALSE(MuteButton(0, 2)->Down());
  EXPECT_TRUE(MuteButton(0, 3)->Down());
  const auto sent = TakeSent();
  std::vector<win::UINT> kinds;
  for (const auto& s : sent) {
    // Runs of one message collapse into one entry, so the check is on the order of kinds, not on
    // how many of each were sent.
    if (kinds.empty() || kinds.back() != s.message) kinds.push_back(s.message);
  }
  EXPECT_EQ(kinds, (std::vector<win::UINT>{MIX_IN_GET_MUTE, MIX_IN_GET_GAIN, MIX_IN_METER_START}))
      << "reads only: nothing read is echoed to the driver";
  EXPECT_TRUE(window->Metering());
  EXPECT_NE(window->TickTimer(), 0u);
  EXPECT_NE(window->PollTimer(), 0u);
}

TEST_F(AinpTest, FaderMovesSendTheStripsStereoValueOnTheMovedFadersHandle) {
  struct Case {
    const char* name;
    int number;
    bool linked;
    int position;
    win::DWORD stereo;
  };
  // A stereo word holds the left (even) channel in its low word and the right in its high word,
  // each as position × 256. Unlinked right at 164 gives 0xA400 over the left's untouched 0x1F00,
  // which is 0xA4001F00.
  const Case cases[] = {
      {"linked left", 0, true, 100, 0x64006400},
      {"unlinked left", 2, false, 100, 0x1F006400},
      {"unlinked right", 3, false, 164, 0xA4001F00},
      {"linked right of the second card", 9, true, 50, 0x32003200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallCards(2);
    // Both faders of the strip at the bottom.
    driver().SetInputGain(c.number / 8, c.number % 8 & ~1, 0x1F00);
    driver().SetInputGain(c.number / 8, c.number % 8 | 1, 0x1F00);
    Open(2);
    // Scrolls four strips per card, so card 1's faders are in view before the drag.
    UserScroll(c.number / 8 * 4);  // the card's strips into view
    controls::TSlider* fader = Fader(c.number);
    // The box is toggled only when its state differs from the case's, so the link state is set
    // through the user's path.
    if (fader->LinkCheck()->Checked() != c.linked) fader->LinkCheck()->Toggle();
    TakeSent();
    UserDrag(fader, c.position);
    EXPECT_EQ(TakeSent(),
              (std::vector<Sent>{{MIX_IN_SET_GAIN, window->ControlHandle(c.number), c.stereo}}));
    EXPECT_EQ(driver().InputGain(c.number / 8, c.number % 8), c.position * 256);
    // number ^ 1 is the other channel of the pair. Unlinked, it stays at 31, where the gain of
    // 0x1F00 put it.
    EXPECT_EQ(Fader(c.number ^ 1)->Position(), c.linked ? c.position : 31) << "the partner";
    CloseAndFree();
    UninstallDriver();
  }
}

TEST_F(AinpTest, TickingALinkBoxMovesTheRightFaderToTheLeftOne) {
  InstallCards(1);
  // 0x7880 lies between fader steps, 0x78 being 120, while 0x2800 shows as 40.
  driver().SetInputGain(0, 2, 0x7880);
  driver().SetInputGain(0, 3, 0x2800);
  Open(1);
  EXPECT_EQ(Fader(3)->Position(), 40) << "linked faders show what the driver holds";
  auto* box = Find<forms::TCheckBox>("chkLink34");
  TakeSent();
  box->Toggle();
  EXPECT_TRUE(TakeSent().empty()) << "unticking changes nothing else";
  // Ticking again copies the left fader's position, 120, to the right fader. It sends the left's
  // exact gain for both channels, so the driver's right channel becomes 0x7880, not 120 × 256.
  box->Toggle();
  EXPECT_EQ(Fader(3)->Position(), 120);
  // The left channel's own word for both: what it holds is not rounded to the fader's step.
  EXPECT_EQ(TakeSent(MIX_IN_SET_GAIN),
            (std::vector<Sent>{{MIX_IN_SET_GAIN, window->ControlHandle(2), 0x78807880}}));
  EXPECT_EQ(driver().InputGain(0, 3), 0x7880);
}

TEST_F(AinpTest, MuteButtonsSendThePairsMuteValueOnThePairsSlot) {
  Open(2);
  // In a mute value the low word is the left channel and the high word the right. Channel 11 is
  // the left of card 1's pair 1, so 0x0000FFFF; channel 4 is the right of card 0's pair 1, so
  // 0xFFFF0000.
  forms::TSpeedButton* channel11 = MuteButton(1, 2);  // card index 1, left of pair 1
  forms::TSpeedButton* channel4 = MuteButton(0, 3);
  TakeSent();
  UserClick(channel11);
  UserClick(channel4);
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{
                            {MIX_IN_SET_MUTE, window->ControlHandle(PairSlot(1, 1)), 0x0000FFFF},
                            {MIX_IN_SET_MUTE, window->ControlHandle(PairSlot(0, 1)), 0xFFFF0000},
                        }));
  EXPECT_TRUE(driver().InputMuted(1, 2));
  EXPECT_FALSE(driver().InputMuted(1, 3));
  // Shown from a value, only that pair's buttons change and no click is sent.
  window->ShowMutes(1, 1, 0xFFFF0000);
  EXPECT_FALSE(channel11->Down());
  EXPECT_TRUE(MuteButton(1, 3)->Down());
  EXPECT_TRUE(channel4->Down());
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(AinpTest, SectionsMoveTheRowsBelowAndFixTheHeight) {
  Open(1);
  const int full = window->Height();
  const int meters = window->pnMeters->Height();
  const int sliders = window->pnSliders->Height();
  const int body = window->grpInput->Height();
  const int slidersTop = window->pnSliders->Top();
  const int numbersTop = window->pnNumbers->Top();

  // Hiding the meters moves the rows below up by exactly the meter panel's height, and the new
  // height becomes the only one allowed.
  window->chkPeakMeter->SetChecked(false);
  EXPECT_FALSE(window->Metering()) << "hiding the meters stops them";
  EXPECT_EQ(window->TickTimer(), 0u);
  EXPECT_EQ(window->PollTimer(), 0u);
  EXPECT_EQ(window->pnSliders->Top(), slidersTop - meters);
  EXPECT_EQ(window->pnNumbers->Top(), numbersTop - meters);
  EXPECT_EQ(window->Height(), full - meters);
  EXPECT_EQ(window->FixedHeight(), window->Height());

  // With both sections hidden the body is hidden too, leaving only the frame and the control area.
  window->chkGainSlider->SetChecked(false);
  EXPECT_FALSE(window->grpInput->Visible()) << "no section left: the body goes";
  EXPECT_EQ(window->Height(), Frame() + window->ControlArea()->Height());
  EXPECT_EQ(window->FixedHeight(), window->Height());

  // Showing the faders alone restores the body without the meters. Showing the meters then brings
  // every top and height back.
  window->chkGainSlider->SetChecked(true);
  EXPECT_TRUE(window->grpInput->Visible());
  EXPECT_EQ(window->Height(), full - meters);
  EXPECT_EQ(window->grpInput->Height(), body - meters);
  window->chkPeakMeter->SetChecked(true);
  EXPECT_TRUE(window->Metering());
  EXPECT_EQ(window->Height(), full);
  EXPECT_EQ(window->FixedHeight(), full);
  EXPECT_EQ(window->pnSliders->Top(), slidersTop);
  EXPECT_EQ(window->pnNumbers->Top(), numbersTop);
  EXPECT_EQ(window->grpInput->Height(), body);
  (void)sliders;
}

TEST_F(AinpTest, StateComesBackWhenTheWindowOpensAgain) {
  Open(2);
  window->chkPeakMeter->SetChecked(false);
  Find<forms::TCheckBox>("chkLink910")->SetChecked(false);
  window->ToggleControlArea();
  const int height = window->Height();
  EXPECT_EQ(height, Frame() + window->grpInput->Height());
  window->SetBounds(33, 44, 400, height);
  CloseAndFree();

  // Each of the second card's link boxes must be stored under the window's caption. The "?"
  // default shows a value that is missing.
  win::TRegIniFile stored("software\\quenlo\\Orvano");
  for (const char* name : {"chkLink910", "chkLink1112", "chkLink1314", "chkLink1516"})
    EXPECT_NE(stored.ReadString("Orvano Analog Inputs", name, "?"), "?") << name;
  EXPECT_EQ(stored.ReadString("Orvano Analog Inputs", "chkLink910", "?"), "0");

  Open(2);
  EXPECT_FALSE(window->chkPeakMeter->Checked());
  EXPECT_FALSE(window->pnMeters->Visible());
  EXPECT_FALSE(window->Metering());
  EXPECT_FALSE(Find<forms::TCheckBox>("chkLink910")->Checked());
  EXPECT_TRUE(Find<forms::TCheckBox>("chkLink12")->Checked());
  EXPECT_FALSE(window->ControlArea()->Visible());
  EXPECT_EQ(window->Height(), height) << "the height of the sections shown, nothing more";
  EXPECT_EQ(window->FixedHeight(), height);
  EXPECT_EQ(window->Left(), 33);
  EXPECT_EQ(window->Width(), 400);
  // The system menu ends with the section boxes, the control area, hints and about.
  std::vector<std::string> items;
  // Only items with text are kept, so separators do not count among the last five.
  for (const auto& item : win::GetMenuItems(win::GetSystemMenu(window->Handle(), win::FALSE))) {
    if (!item.text.empty()) items.push_back(item.text);
  }
  ASSERT_GE(items.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(items.end() - 5, items.end()),
            (std::vector<std::string>{"&Level Meter", "&Fader", " Show Window Control Area",
                                      " Show Hints", " About..."}));
}

TEST_F(AinpTest, SystemMenuItemsWorkTheSectionsControlAreaAndHints) {
  Open(1);
  // Sends the system-menu command bound to a component as WM_SYSCOMMAND, the same path a menu
  // click takes.
  auto command = [&](forms::TComponent* object) {
    win::SendMessage(window->Handle(), win::WM_SYSCOMMAND, app::SysMenuCommand(object), 0);
  };
  command(window->chkGainSlider);
  EXPECT_FALSE(window->chkGainSlider->Checked());
  EXPECT_FALSE(window->pnSliders->Visible());
  command(window->ControlArea());
  EXPECT_FALSE(window->ControlArea()->Visible());
  // The window itself is the hints item's component. The command flips ShowHint, and the mute
  // buttons follow it.
  const bool hints = window->ShowHint();
  command(window);
  EXPECT_NE(window->ShowHint(), hints);
  EXPECT_EQ(MuteButton(0, 0)->ShowHint(), window->ShowHint());
}

TEST_F(AinpTest, MeteringThatFailsToStartStaysDarkAndTheBoxRetriesIt) {
  Open(1);
  window->chkPeakMeter->SetChecked(false);
  TakeSent();
  // Starts go out pair by pair. The first two succeed and the third is sent and fails, three in
  // all.
  driver().FailMixerMessage(3);  // the third pair does not start
  window->chkPeakMeter->SetChecked(true);
  EXPECT_FALSE(window->Metering());
  EXPECT_EQ(window->TickTimer(), 0u);
  EXPECT_EQ(window->PollTimer(), 0u);
  EXPECT_EQ(TakeSent(MIX_IN_METER_START).size(), 3u) << "the first failure ends the attempt";
  // With neither timer running, time passing lights nothing, so every meter of the card stays at
  // LitIndex 0.
  timers().Advance(1000);
  forms::Application->ProcessMessages();
  for (int slot = 0; slot < 8; ++slot)
    EXPECT_EQ(window->Meter(slot)->LitIndex(), 0) << slot;

  // The failure was set for one message only, so unticking and ticking again starts all four
  // pairs.
  window->chkPeakMeter->SetChecked(false);
  window->chkPeakMeter->SetChecked(true);
  EXPECT_TRUE(window->Metering());
  EXPECT_EQ(TakeSent(MIX_IN_METER_START).size(), 4u);
}

TEST_F(AinpTest, TimersDriveTheMetersAtTheirPeriods) {
  Open(1);
  // Ticks every 40 ms and polls every 100 ms, so a 100 ms advance makes exactly one poll: one
  // level read per pair, in pair order.
  EXPECT_EQ(timers().DelayOf(window->TickTimer()), 40u);
  EXPECT_EQ(timers().DelayOf(window->PollTimer()), 100u);
  TakeSent();
  timers().Advance(100);
  forms::Application->ProcessMessages();
  const auto polls = TakeSent(driver::MIX_IN_GET_LEVELS);
  ASSERT_EQ(polls.size(), 4u);
  for (int pair = 0; pair < 4; ++pair) {
    EXPECT_EQ(polls[static_cast<std::size_t>(pair)].handle,
              window->ControlHandle(PairSlot(0, pair)));
    const auto levels = driver().InputLevels(0, pair);
    // Pair p feeds meters 2p and 2p + 1, left and right.
    EXPECT_EQ(window->Meter(2 * pair)->Level(), levels.first) << pair;
    EXPECT_EQ(window->Meter(2 * pair + 1)->Level(), levels.second) << pair;
  }
}

TEST_F(AinpTest, ClosingKillsBothTimersAndTellsTheOwner) {
  Open(1);
  const win::UINT tick = window->TickTimer();
  const win::UINT poll = window->PollTimer();
  ASSERT_TRUE(timers().IsActive(tick));
  // Close stops both timers and the driver's metering of every pair before any message is
  // processed.
  window->Close();
  EXPECT_FALSE(timers().IsActive(tick));
  EXPECT_FALSE(timers().IsActive(poll));
  EXPECT_FALSE(window->Metering());
  for (int pair = 0; pair < 4; ++pair)
    EXPECT_FALSE(driver().InputMetering(0, pair));
  // The notice names the window and arrives after its close handling.
  EXPECT_TRUE(owner->closedNotices.empty());
  forms::Application->ProcessMessages();
  EXPECT_EQ(owner->closedNotices,
            (std::vector<win::LPARAM>{static_cast<win::LPARAM>(
                reinterpret_cast<std::intptr_t>(static_cast<forms::TForm*>(window)))}));
  forms::TComponent::Free(window);
  window = nullptr;
  EXPECT_EQ(wave().OpenHandleCount(), 0u) << "every control handle closed";
}

TEST_F(AinpTest, AFailedFirstReadLeavesTheWindowOpenNotReadyAndUnlimited) {
  InstallCards(1);
  // Mutes are read first, one per pair, so the second mixer message is the second pair's mute.
  driver().FailMixerMessage(2);  // the second pair's mute
  Open(1);
  EXPECT_TRUE(window->Visible());
  EXPECT_FALSE(window->Ready());
  EXPECT_FALSE(window->Metering());
  const int fixed = window->FixedHeight();
  // While not ready, the window accepts a width and height outside the limits a ready window holds
  // to.
  window->SetBounds(0, 0, 900, fixed + 200);
  EXPECT_EQ(window->Width(), 900);
  EXPECT_EQ(window->Height(), fixed + 200);
  // Nothing was restored, so nothing is stored over the user's state.
  win::TRegIniFile stored("software\\quenlo\\Orvano");
  // A width the close must not overwrite, since the window restored nothing from the store.
  stored.WriteString("Orvano Analog Inputs", "Width", "333");
  CloseAndFree();
  EXPECT_EQ(
      win::TRegIniFile("software\\quenlo\\Orvano").ReadString("Orvano Analog Inputs", "Width", "?"),
      "333");
}

}  // namespace
}  // namespace mixer
