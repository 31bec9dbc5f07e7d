/*
 * Drives the simulated card through the mixer messages a program sends on waveIn and waveOut
 * handles. The tests cover device counts and capabilities, the one format that opens a handle, set
 * messages read back through their get messages, refusal codes and injected failures. They also
 * cover levels drawn from the test signal at the kernel's virtual time, monitor routes,
 * notification records posted to windows, card removal and the traffic log. Most tests use OpenIn
 * and OpenOut to get handles, then compare what the messages return with the driver's own
 * accessors. Direct setters such as SetOutputMute stand for changes made outside the program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/broadcast.h"
#include "platform/win/bytes.h"
#include "sim/signal.h"
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using win::waveInMessage;
using win::waveOutMessage;

class MixerTest : public SimTest {
 protected:
  // Every MixerTest starts from the default installation. Tests that need a log or a signal call
  // InstallDriver again with their own settings.
  void SetUp() override {
    SimTest::SetUp();
    InstallDriver();
  }
};

TEST_F(MixerTest, CardDevicesCarryTheMakersIdsAndNamesNumberedAcrossCards) {
  // Two cards of four stereo pairs give 8 input devices. Outputs have one more, device 0, whose
  // maker id is checked below not to be the card's.
  ASSERT_EQ(win::waveInGetNumDevs(), 8u);
  ASSERT_EQ(win::waveOutGetNumDevs(), 9u);
  win::WAVEOUTCAPSA other;
  ASSERT_EQ(win::waveOutGetDevCaps(0, &other, sizeof other), win::MMSYSERR_NOERROR);
  EXPECT_NE(other.wMid, win::MM_QUENLO);
  for (int card = 0; card < 2; ++card) {
    for (int pair = 0; pair < 4; ++pair) {
      // Names count channels across cards: for card 1, pair 2, the formula gives 1 x 8 + 2 x 2 + 1
      // = 13, so the name ends in "13-14".
      const std::string suffix =
          std::to_string(card * 8 + 2 * pair + 1) + "-" + std::to_string(card * 8 + 2 * pair + 2);
      win::WAVEINCAPSA in;
      ASSERT_EQ(win::waveInGetDevCaps(InDeviceId(card, pair), &in, sizeof in), 0u);
      EXPECT_EQ(in.wMid, win::MM_QUENLO);
      EXPECT_EQ(in.wPid, 19);
      EXPECT_EQ(in.ProductName(), "Orvix-M Record " + suffix);
      win::WAVEOUTCAPSA out;
      ASSERT_EQ(win::waveOutGetDevCaps(OutDeviceId(card, pair), &out, sizeof out), 0u);
      EXPECT_EQ(out.wMid, win::MM_QUENLO);
      EXPECT_EQ(out.wPid, 20);
      EXPECT_EQ(out.ProductName(), "Orvix-M Playback " + suffix);
    }
  }
}

TEST_F(MixerTest, OnlyTheControlFormatOpensAHandle) {
  win::WAVEFORMATEX audio = ControlFormat();
  // Clearing cbSize and the extra bytes turns the control format into a plain audio format, which
  // is refused. Replacing only the extra bytes is refused too.
  audio.cbSize = 0;
  audio.extra.clear();
  win::HWAVEOUT handle = 0;
  EXPECT_EQ(win::waveOutOpen(&handle, OutDeviceId(0, 0), &audio, 0, 0, 0), win::WAVERR_BADFORMAT);
  win::WAVEFORMATEX wrongTag = ControlFormat();
  wrongTag.extra = {'C', 'T', 'R', 'X'};
  EXPECT_EQ(win::waveOutOpen(&handle, OutDeviceId(0, 0), &wrongTag, 0, 0, 0),
            win::WAVERR_BADFORMAT);
  const win::WAVEFORMATEX control = ControlFormat();
  EXPECT_EQ(win::waveOutOpen(&handle, OutDeviceId(1, 3), &control, 0, 0, 0), 0u);
  EXPECT_EQ(win::waveOutClose(handle), 0u);
}

// Set messages take a stereo value; the matching get message hands the same value back
// through a 4-byte block (mutes come back normalised to 0xFFFF / 0).
TEST_F(MixerTest, EverySetMessageReadsBackThroughItsGetMessage) {
  struct Case {
    const char* what;
    bool input;
    UINT set;
    UINT get;
    DWORD sent;
    DWORD readBack;
  };
  const Case cases[] = {
      {"gain, left 100 right 31", true, MIX_IN_SET_GAIN, MIX_IN_GET_GAIN, 0x1F006400, 0x1F006400},
      {"input mute right only", true, MIX_IN_SET_MUTE, MIX_IN_GET_MUTE, 0xFFFF0000, 0xFFFF0000},
      {"input mute, any non-zero word", true, MIX_IN_SET_MUTE, MIX_IN_GET_MUTE, 0x00010000,
       0xFFFF0000},
      {"volume, linked at 64", false, WODM_SETVOLUME, WODM_GETVOLUME, 0x80008000, 0x80008000},
      {"output mute left only", false, MIX_OUT_SET_MUTE, MIX_OUT_GET_MUTE, 0x0000FFFF, 0x0000FFFF},
      {"monitor input pair 2 on record", false, MIX_OUT_SET_MONITOR, MIX_OUT_GET_MONITOR,
       0x00020001, 0x00020001},
      {"monitor input pair 1 from punch-in", false, MIX_OUT_SET_MONITOR, MIX_OUT_GET_MONITOR,
       0x00010100, 0x00010100},
      {"no monitoring", false, MIX_OUT_SET_MONITOR, MIX_OUT_GET_MONITOR, 0xFFFF0000, 0xFFFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh 4-byte block for each case means a get that writes nothing leaves zeros, not the
    // previous case's value.
    Block16 block(4);
    if (c.input) {
      const win::HWAVEIN h = OpenIn(1, 2);
      EXPECT_EQ(waveInMessage(h, c.set, c.sent, 0), 0u);
      EXPECT_EQ(waveInMessage(h, c.get, block.address(), 0), 0u);
      win::waveInClose(h);
    } else {
      const win::HWAVEOUT h = OpenOut(1, 2);
      EXPECT_EQ(waveOutMessage(h, c.set, c.sent, 0), 0u);
      EXPECT_EQ(waveOutMessage(h, c.get, block.address(), 0), 0u);
      win::waveOutClose(h);
    }
    EXPECT_EQ(block.Dword(), c.readBack);
  }
  // Card 1, pair 2 covers channels 4 and 5. The gain 0x1F006400 put 0x6400 on channel 4 (left) and
  // 0x1F00 on channel 5 (right), and the volume 0x80008000 left 0x8000 on channel 5.
  EXPECT_EQ(driver().InputGain(1, 4), 0x6400);
  EXPECT_EQ(driver().InputGain(1, 5), 0x1F00);
  EXPECT_EQ(driver().OutputVolume(1, 5), 0x8000);
  EXPECT_EQ(driver().InputGain(0, 4), CardMixer::kDefaultGain);  // the other card is untouched
}

TEST_F(MixerTest, TwoHandlesOnOnePairShareTheDeviceState) {
  const win::HWAVEOUT left = OpenOut(0, 1);
  const win::HWAVEOUT right = OpenOut(0, 1);
  // The two opens return distinct handles, but the state belongs to the pair. So a volume set
  // through one handle reads back, unchanged, through the other.
  EXPECT_NE(left, right);
  EXPECT_EQ(waveOutMessage(right, WODM_SETVOLUME, 0x12345678, 0), 0u);
  Block16 block(4);
  EXPECT_EQ(waveOutMessage(left, WODM_GETVOLUME, block.address(), 0), 0u);
  EXPECT_EQ(block.Dword(), 0x12345678u);
}

TEST_F(MixerTest, DevNodeIsTheCardsAndWhatARemovalNames) {
  Block16 block(4);
  for (int card = 0; card < 2; ++card) {
    const win::HWAVEOUT h = OpenOut(card, 0);
    EXPECT_EQ(waveOutMessage(h, MIX_GET_DEVNODE, block.address(), 0), 0u);
    // This is the same node that removal notices carry, as the removal tests check.
    EXPECT_EQ(block.Dword(), CardDevNode(card));
    win::waveOutClose(h);
  }
  EXPECT_NE(CardDevNode(0), CardDevNode(1));
}

TEST_F(MixerTest, BadRequestsAreRefusedWithTheirCodes) {
  const win::HWAVEOUT out = OpenOut(0, 0);
  const win::HWAVEIN in = OpenIn(0, 0);
  // A 2-byte block is too small for any 4-byte answer, which gives the INVALPARAM cases their
  // block.
  Block16 small(2);
  struct Case {
    const char* what;
    bool input;
    UINT message;
    win::DWORD_PTR p1;
    DWORD expected;
  };
  const Case cases[] = {
      {"input message on an output handle", false, MIX_IN_SET_GAIN, 0, win::MMSYSERR_NOTSUPPORTED},
      {"output message on an input handle", true, WODM_SETVOLUME, 0, win::MMSYSERR_NOTSUPPORTED},
      {"device node on an input handle", true, MIX_GET_DEVNODE, small.address(),
       win::MMSYSERR_NOTSUPPORTED},
      {"unknown code", false, win::DRV_USER + 99, 0, win::MMSYSERR_NOTSUPPORTED},
      {"block too small", false, WODM_GETVOLUME, small.address(), win::MMSYSERR_INVALPARAM},
      {"no block at all", true, MIX_IN_GET_LEVELS, 0x77770000, win::MMSYSERR_INVALPARAM},
      {"route to input pair 4", false, MIX_OUT_SET_MONITOR, 0x00040000, win::MMSYSERR_INVALPARAM},
      {"unregistering what was never registered", false, MIX_OUT_NOTIFY_REMOVE, small.address(),
       win::MMSYSERR_INVALPARAM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        c.input ? waveInMessage(in, c.message, c.p1, 0) : waveOutMessage(out, c.message, c.p1, 0),
        c.expected);
  }
  // The refused route to input pair 4 (pairs run 0 to 3) left the route at kNoMonitoring.
  EXPECT_EQ(driver().MonitorRoute(0, 0), kNoMonitoring);
}

TEST_F(MixerTest, InjectedFailureHitsOnlyTheNthMessage) {
  const win::HWAVEOUT h = OpenOut(0, 0);
  // The count starts at this call, so the first message succeeds and the second fails.
  driver().FailMixerMessage(2);
  EXPECT_EQ(waveOutMessage(h, MIX_OUT_METER_START, 0, 0), 0u);
  EXPECT_EQ(waveOutMessage(h, MIX_OUT_METER_STOP, 0, 0), win::MMSYSERR_ERROR);
  EXPECT_TRUE(driver().OutputMetering(0, 0));  // the failed stop did nothing
  EXPECT_EQ(waveOutMessage(h, MIX_OUT_METER_STOP, 0, 0), 0u);
  EXPECT_FALSE(driver().OutputMetering(0, 0));
}

// Levels come from the deterministic signal at the virtual time, and follow gain, volume,
// mute and metering.
TEST_F(MixerTest, LevelsFollowMeteringGainVolumeAndMute) {
  const win::HWAVEIN in = OpenIn(0, 1);
  Block16 levels(8);
  // The levels block holds two signed 32-bit values, left at offset 0 and right at offset 4.
  auto read = [&](UINT message, DWORD handle, bool input) {
    EXPECT_EQ(input ? waveInMessage(handle, message, levels.address(), 0)
                    : waveOutMessage(handle, message, levels.address(), 0),
              0u);
    return std::make_pair(static_cast<std::int32_t>(levels.Dword(0)),
                          static_cast<std::int32_t>(levels.Dword(4)));
  };
  // Virtual time 1234 fixes which sample of the deterministic signal each level is computed from.
  kernel().Advance(1234);
  EXPECT_EQ(read(MIX_IN_GET_LEVELS, in, true), std::make_pair(0, 0));  // metering not started
  ASSERT_EQ(waveInMessage(in, MIX_IN_METER_START, 0, 0), 0u);
  // With 0x8000 taken as unity, 0x40008000 leaves left at full and scales right by 0.5.
  ASSERT_EQ(waveInMessage(in, MIX_IN_SET_GAIN, 0x40008000, 0), 0u);  // left unity, right half
  const auto [left, right] = read(MIX_IN_GET_LEVELS, in, true);
  // Input pair 1 carries source channels 2 and 3, so the expected levels are those channels'
  // signal at time 1234.
  EXPECT_EQ(left, ToLevel(SourceSignal(TestSignal::Programme, 2, 1234)));
  EXPECT_EQ(right, ToLevel(SourceSignal(TestSignal::Programme, 3, 1234) * 0.5));
  // Only the left word is set, so only the left level drops to 0.
  ASSERT_EQ(waveInMessage(in, MIX_IN_SET_MUTE, 0x0000FFFF, 0), 0u);
  EXPECT_EQ(read(MIX_IN_GET_LEVELS, in, true).first, 0);
  kernel().Advance(500);
  EXPECT_NE(read(MIX_IN_GET_LEVELS, in, true).second, right);  // the signal moves on

  const win::HWAVEOUT out = OpenOut(0, 0);  // a pair that plays something
  ASSERT_EQ(waveOutMessage(out, MIX_OUT_METER_START, 0, 0), 0u);
  const auto full = read(MIX_OUT_GET_LEVELS, out, false);
  EXPECT_GT(full.first, 0);
  ASSERT_EQ(waveOutMessage(out, WODM_SETVOLUME, 0x00000000, 0), 0u);
  // A volume of 0 silences both sides while metering is on.
  EXPECT_EQ(read(MIX_OUT_GET_LEVELS, out, false), std::make_pair(0, 0));
  ASSERT_EQ(waveOutMessage(out, MIX_OUT_METER_STOP, 0, 0), 0u);
  ASSERT_EQ(waveOutMessage(out, WODM_SETVOLUME, 0xFFFFFFFF, 0), 0u);
  // Once metering is stopped, levels read 0 even at full volume.
  EXPECT_EQ(read(MIX_OUT_GET_LEVELS, out, false), std::make_pair(0, 0));
}

TEST_F(MixerTest, MonitoredInputIsHeardOnTheOutputAsItsRouteSays) {
  // Channel 0's input mute is cleared so that input pair 0 has a signal to add to the output when
  // it is monitored.
  driver().SetInputMute(0, 0, false);
  const win::HWAVEOUT out = OpenOut(0, 3);
  ASSERT_EQ(waveOutMessage(out, MIX_OUT_METER_START, 0, 0), 0u);
  kernel().Advance(777);
  // The output's own level, with no monitoring, is the baseline each route is compared with.
  const auto alone = driver().OutputLevels(0, 3);
  ASSERT_EQ(waveOutMessage(out, MIX_OUT_SET_MONITOR, 0x00000000, 0), 0u);  // input 1-2, always
  EXPECT_GT(driver().OutputLevels(0, 3).first, alone.first);
  // Input pair 0 is monitored only while it records, so until SetRecording the level matches the
  // baseline.
  ASSERT_EQ(waveOutMessage(out, MIX_OUT_SET_MONITOR, 0x00000001, 0), 0u);  // only on record
  EXPECT_EQ(driver().OutputLevels(0, 3), alone);
  driver().SetRecording(0, 0, true);
  EXPECT_GT(driver().OutputLevels(0, 3).first, alone.first);
  // Input pair 0 is monitored only from punch-in, so while it merely records, the level stays at
  // the baseline until SetPunchIn.
  ASSERT_EQ(waveOutMessage(out, MIX_OUT_SET_MONITOR, 0x00000100, 0), 0u);  // from punch-in
  EXPECT_EQ(driver().OutputLevels(0, 3), alone);
  driver().SetPunchIn(0, 0, true);
  EXPECT_GT(driver().OutputLevels(0, 3).first, alone.first);
}

// A window registers notification records that sit in a 224-byte array, one per card index and
// pair at offset 14 x (card x 4 + pair); the driver posts the record's message with its lParam.
class NotificationTest : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    // The window procedure answers 0 to everything. Only the window's handle matters, because the
    // records name it.
    window =
        win::CreateWindowHandle([](UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; });
  }

  DWORD RecordAddress(const Block16& array, int card, int pair) {
    // For example, card 1, pair 3 is slot 7, at 14 x 7 = 98 bytes, as checked below. Sixteen slots
    // fill the 224 bytes.
    return array.address() + static_cast<DWORD>(14 * (card * 4 + pair));
  }

  void FillRecord(Block16& array, int card, int pair, WORD mask, UINT message, DWORD lParam) {
    MixNotifyRecord record;
    record.eventMask = mask;
    record.window16 = win::WOWHandle16(window, win::WOW_TYPE_HWND);
    record.message = static_cast<WORD>(message);
    record.lParam = lParam;
    const auto bytes = record.Encode();
    // The encoded record is copied into its slot of the array, and the slot's address is what gets
    // registered.
    std::copy(bytes.begin(), bytes.end(), array.flat() + 14 * (card * 4 + pair));
  }

  win::HWND window = 0;
};

TEST_F(NotificationTest, EveryVolumeMuteAndRouteChangeIsPostedWhoeverMadeIt) {
  Block16 volumes(224), mutes(224), routes(224);
  const win::HWAVEOUT h = OpenOut(1, 3);
  // MAKELONG puts pair 3 in the low word and card 1 in the high word, giving 0x00010003.
  const DWORD lParam = static_cast<DWORD>(win::MAKELONG(3, 1));
  FillRecord(volumes, 1, 3, kEventVolumeChanged, UM_VOLUMECHANGED, lParam);
  FillRecord(mutes, 1, 3, kEventMuteChanged, UM_MUTECHANGED, lParam);
  FillRecord(routes, 1, 3, kEventMonitorChanged, UM_MONITORCHANGED, lParam);
  EXPECT_EQ(RecordAddress(volumes, 1, 3) - volumes.address(), 98u);
  for (Block16* array : {&volumes, &mutes, &routes})
    ASSERT_EQ(waveOutMessage(h, MIX_OUT_NOTIFY_ADD, RecordAddress(*array, 1, 3), 0), 0u);
  EXPECT_EQ(driver().RegistrationCount(), 3u);

  ASSERT_EQ(waveOutMessage(h, WODM_SETVOLUME, 0x80008000, 0), 0u);  // by the program
  // Channel 7 belongs to pair 3, so this is a mute change on the registered pair even though it
  // does not come through the handle.
  driver().SetOutputMute(1, 7, true);                               // elsewhere
  ASSERT_EQ(waveOutMessage(h, MIX_OUT_SET_MONITOR, 0x00020000, 0), 0u);
  // The volume set through the handle already left 0x8000 on channel 6, so this call changes
  // nothing and must post nothing.
  driver().SetOutputVolume(1, 6, 0x8000);  // unchanged: nothing to report
  driver().SetOutputMute(1, 0, true);      // another pair: not this record's

  const auto posted = TakePosted();
  // Exactly three posts, in the order the changes were made: one volume, one mute and one route.
  ASSERT_EQ(posted.size(), 3u);
  const UINT messages[] = {UM_VOLUMECHANGED, UM_MUTECHANGED, UM_MONITORCHANGED};
  const win::WPARAM bits[] = {kEventVolumeChanged, kEventMuteChanged, kEventMonitorChanged};
  for (std::size_t i = 0; i < posted.size(); ++i) {
    EXPECT_EQ(posted[i].hwnd, window);
    EXPECT_EQ(posted[i].message, messages[i]);
    EXPECT_EQ(posted[i].wParam, bits[i]);
    EXPECT_EQ(posted[i].lParam, 0x00010003);
  }

  ASSERT_EQ(waveOutMessage(h, MIX_OUT_NOTIFY_REMOVE, RecordAddress(volumes, 1, 3), 0), 0u);
  // With the volume record removed, a real volume change on the pair posts nothing.
  driver().SetOutputVolume(1, 6, 0x1000);
  EXPECT_TRUE(TakePosted().empty());
  win::waveOutClose(h);  // the handle's remaining records go with it
  EXPECT_EQ(driver().RegistrationCount(), 0u);
}

TEST_F(NotificationTest, RecordStatusOfAMonitoredInputFollowsTheTransport) {
  Block16 status(224);
  // The input handle opened on pair 2 registers a record placed in the array's card 0, pair 1
  // slot.
  const win::HWAVEIN monitored = OpenIn(0, 2, window);
  const DWORD panel = 0x0BADF00D;
  FillRecord(status, 0, 1, kEventRecordStatus, UM_RECSTATUS, panel);
  ASSERT_EQ(waveInMessage(monitored, MIX_IN_NOTIFY_ADD, RecordAddress(status, 0, 1), 0), 0u);

  driver().SetRecording(0, 2, true);
  driver().SetPunchIn(0, 2, true);
  driver().SetRecording(0, 1, true);  // another input pair
  driver().StopTransport(0);
  const auto posted = TakePosted();
  // Four posts are expected, in the order given, each with the record's lParam passed through
  // unchanged.
  const win::WPARAM expected[] = {kStatusRecording, kStatusRecording | kStatusPunchIn,
                                  kStatusRecording, 0};
  ASSERT_EQ(posted.size(), std::size(expected));
  for (std::size_t i = 0; i < posted.size(); ++i) {
    EXPECT_EQ(posted[i].message, UM_RECSTATUS);
    EXPECT_EQ(posted[i].wParam, expected[i]);
    EXPECT_EQ(posted[i].lParam, static_cast<win::LPARAM>(0x0BADF00D));
  }
  ASSERT_EQ(waveInMessage(monitored, MIX_IN_NOTIFY_REMOVE, RecordAddress(status, 0, 1), 0), 0u);
}

TEST_F(NotificationTest, NothingIsPostedToAWindowThatHasGone) {
  Block16 mutes(224);
  const win::HWAVEOUT h = OpenOut(0, 0);
  FillRecord(mutes, 0, 0, kEventMuteChanged, UM_MUTECHANGED, 0);
  ASSERT_EQ(waveOutMessage(h, MIX_OUT_NOTIFY_ADD, mutes.address(), 0), 0u);
  // The record still names the window, but the window no longer exists, so the mute change posts
  // nothing.
  win::DestroyWindowHandle(window);
  driver().SetOutputMute(0, 0, true);
  EXPECT_TRUE(TakePosted().empty());
}

TEST_F(MixerTest, RemovalIsAnnouncedAndARemovedCardAnswersNoMore) {
  const win::HWAVEOUT h = OpenOut(1, 0);
  std::vector<RemovalNotice> notices;
  driver().SetRemovalAnnouncer([&](const RemovalNotice& notice) {
    notices.push_back(notice);
    // The announcer is asked twice: at the first call the vector holds one notice, so it returns
    // false and vetoes the removal. At the second call it holds two notices and allows it.
    return notices.size() > 1;  // the first query is vetoed
  });
  EXPECT_FALSE(driver().AnnounceRemoval(1));
  EXPECT_EQ(win::waveOutGetNumDevs(), 9u);
  EXPECT_TRUE(driver().AnnounceRemoval(1));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].card, 1);
  EXPECT_EQ(notices[1].devNode, CardDevNode(1));
  // Removing card 1 takes its four output and four input devices: 9 becomes 5 and 8 becomes 4.
  EXPECT_EQ(win::waveOutGetNumDevs(), 5u);
  EXPECT_EQ(win::waveInGetNumDevs(), 4u);
  // The handle opened before the removal still exists but no longer reaches a card. It can still
  // be closed.
  EXPECT_EQ(waveOutMessage(h, MIX_OUT_METER_START, 0, 0), win::MMSYSERR_NODRIVER);
  EXPECT_EQ(win::waveOutClose(h), 0u);
}

// Without an announcer of its own the removal goes to the program's top-level windows as the
// system's device-change broadcast.
TEST_F(MixerTest, RemovalIsBroadcastToTheProgramsWindows) {
  std::vector<std::pair<win::WPARAM, win::DWORD>> seen;  // event, device node
  bool refuse = true;
  const win::HWND window = win::CreateWindowHandle(
      [&](UINT message, win::WPARAM wParam, win::LPARAM lParam) -> win::LRESULT {
        if (message != win::WM_DEVICECHANGE) return 0;
        const auto record = win::DevBroadcastDevnodeOf(lParam);
        seen.emplace_back(wParam, record ? record->dbcd_devnode : 0);
        // Only the query is refused, and only while refuse is set. Every other device-change event
        // is accepted with 1.
        return wParam == win::DBT_DEVICEQUERYREMOVE && refuse ? win::BROADCAST_QUERY_DENY : 1;
      });
  // Resetting both before and after makes this window the only recipient, and leaves no
  // registration behind for later tests.
  win::ResetBroadcastWindows();
  win::RegisterBroadcastWindow(window);
  EXPECT_FALSE(driver().AnnounceRemoval(0));
  EXPECT_FALSE(driver().Removed(0));
  refuse = false;
  EXPECT_TRUE(driver().AnnounceRemoval(0));
  EXPECT_TRUE(driver().Removed(0));
  // A vetoed query is followed by QUERYREMOVEFAILED, and a query that is accepted is followed by
  // REMOVECOMPLETE.
  const std::vector<std::pair<win::WPARAM, win::DWORD>> expected = {
      {win::DBT_DEVICEQUERYREMOVE, CardDevNode(0)},
      {win::DBT_DEVICEQUERYREMOVEFAILED, CardDevNode(0)},
      {win::DBT_DEVICEQUERYREMOVE, CardDevNode(0)},
      {win::DBT_DEVICEREMOVECOMPLETE, CardDevNode(0)}};
  EXPECT_EQ(seen, expected);
  win::ResetBroadcastWindows();
}

TEST_F(MixerTest, TrafficLogHasOneLinePerMixerMessage) {
  const auto logPath = stateDir() / "traffic.log";
  SimSettings settings;
  settings.logPath = logPath.string();
  // This installs again over the fixture's default installation, now with the traffic log turned
  // on.
  InstallDriver(settings);
  const win::HWAVEIN h = OpenIn(0, 0);
  ASSERT_EQ(waveInMessage(h, MIX_IN_SET_GAIN, 0x1F006400, 0), 0u);
  std::ifstream in(logPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  // The message's line is the second line. Its handle is copied from the line itself: the 10
  // characters at offset 21, just past "waveInMessage handle ", which are "0x" and eight hex
  // digits.
  EXPECT_EQ(lines[1], "waveInMessage handle " + std::string(lines[1].substr(21, 10)) +
                          " (card 0, pair 0) MIX_IN_SET_GAIN dwParam1=0x1F006400 "
                          "dwParam2=0x00000000 -> 0");
}

// Whoever debugs the program reads in the log what it asked and what it was answered: every
// mixer message, whatever its outcome, with both parameters as passed and the result.
TEST_F(MixerTest, TrafficLogShowsEveryMixerMessageWithItsParametersAndResult) {
  const auto logPath = stateDir() / "traffic.log";
  SimSettings settings;
  settings.logPath = logPath.string();
  // A full-scale signal makes both input levels 32767 at any time, so the logged levels are fixed.
  settings.signal = TestSignal::FullScale;
  InstallDriver(settings);
  const win::HWAVEIN in = OpenIn(0, 1);
  const win::HWAVEOUT out = OpenOut(0, 0);
  const win::HWAVEOUT removed = OpenOut(1, 2);
  // The 2-byte block is too small for the volume, and the word block has no record registered at
  // it. Both give refusals that carry their address in the log.
  Block16 word(4), levels(8), tiny(2), record(MixNotifyRecord::kSize);
  const win::HWND window =
      win::CreateWindowHandle([](UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; });
  MixNotifyRecord volume;
  volume.eventMask = kEventVolumeChanged;
  volume.window16 = win::WOWHandle16(window, win::WOW_TYPE_HWND);
  volume.message = UM_VOLUMECHANGED;
  volume.lParam = 0x00000000;
  const auto bytes = volume.Encode();
  std::copy(bytes.begin(), bytes.end(), record.flat());
  // The width is a minimum, so a value longer than the requested digits is printed whole, as the
  // 16-digit parameters below need.
  auto hex = [](unsigned long long value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, value);
    return std::string(text);
  };
  auto at = [](DWORD address) {
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", address);
    return std::string(text);
  };

  struct Case {
    bool input;
    DWORD handle;
    UINT message;
    win::DWORD_PTR p1;
    win::DWORD_PTR p2;
    std::string expected;  // the line from the card and pair on
    std::function<void()> before;
  };
  const std::string w = hex(word.address(), 8);
  // The cases run in order and build on one another: the gain set first is read back next, and the
  // record registered by MIX_OUT_NOTIFY_ADD makes the later WODM_SETVOLUME post one notification.
  const Case cases[] = {
      {true, in, MIX_IN_SET_GAIN, 0x80008000, 0,
       "(card 0, pair 1) MIX_IN_SET_GAIN dwParam1=0x80008000 dwParam2=0x00000000 -> 0", nullptr},
      {true, in, MIX_IN_GET_GAIN, word.address(), 0,
       "(card 0, pair 1) MIX_IN_GET_GAIN dwParam1=" + w +
           " dwParam2=0x00000000 -> 0, block = 0x80008000",
       nullptr},
      {true, in, MIX_IN_METER_START, 0, 0,
       "(card 0, pair 1) MIX_IN_METER_START dwParam1=0x00000000 dwParam2=0x00000000 -> 0", nullptr},
      {true, in, MIX_IN_GET_LEVELS, levels.address(), 0,
       "(card 0, pair 1) MIX_IN_GET_LEVELS dwParam1=" + hex(levels.address(), 8) +
           " dwParam2=0x00000000 -> 0, levels 32767 32767",
       nullptr},
      {true, in, MIX_IN_METER_STOP, 0, 0xABCDEF0123,
       "(card 0, pair 1) MIX_IN_METER_STOP dwParam1=0x00000000 dwParam2=0x000000ABCDEF0123 -> 0",
       nullptr},
      {true, in, MIX_IN_SET_MUTE, 0x100000000, 0,
       "(card 0, pair 1) MIX_IN_SET_MUTE dwParam1=0x0000000100000000 dwParam2=0x00000000 -> 11 "
       "MMSYSERR_INVALPARAM (dwParam1 wider than 32 bits)",
       nullptr},
      {false, out, MIX_OUT_NOTIFY_ADD, record.address(), 0,
       "(card 0, pair 0) MIX_OUT_NOTIFY_ADD dwParam1=" + hex(record.address(), 8) +
           " dwParam2=0x00000000 -> 0, mask 0x0100 window " + hex(volume.window16, 4) +
           " message 0x0468 lParam 0x00000000",
       nullptr},
      {false, out, WODM_SETVOLUME, 0x80008000, 0,
       "(card 0, pair 0) WODM_SETVOLUME dwParam1=0x80008000 dwParam2=0x00000000 -> 0, posts 1 "
       "notification(s)",
       nullptr},
      {false, out, WODM_GETVOLUME, tiny.address(), 0,
       "(card 0, pair 0) WODM_GETVOLUME dwParam1=" + hex(tiny.address(), 8) +
           " dwParam2=0x00000000 -> 11 MMSYSERR_INVALPARAM (block " + at(tiny.address()) +
           " too small or gone)",
       nullptr},
      {false, out, MIX_OUT_SET_MONITOR, 0x00040000, 0,
       "(card 0, pair 0) MIX_OUT_SET_MONITOR dwParam1=0x00040000 dwParam2=0x00000000 -> 11 "
       "MMSYSERR_INVALPARAM (the route names no input pair of the card)",
       nullptr},
      {false, out, MIX_OUT_NOTIFY_REMOVE, word.address(), 0,
       "(card 0, pair 0) MIX_OUT_NOTIFY_REMOVE dwParam1=" + w +
           " dwParam2=0x00000000 -> 11 MMSYSERR_INVALPARAM (no record registered at " +
           at(word.address()) + ")",
       nullptr},
      {false, out, MIX_IN_SET_GAIN, 0, 0,
       "(card 0, pair 0) MIX_IN_SET_GAIN dwParam1=0x00000000 dwParam2=0x00000000 -> 8 "
       "MMSYSERR_NOTSUPPORTED (not a message of a waveOut handle)",
       nullptr},
      {false, out, win::DRV_USER + 99, 0, 0,
       "(card 0, pair 0) 0x4063 dwParam1=0x00000000 dwParam2=0x00000000 -> 8 "
       "MMSYSERR_NOTSUPPORTED (not a message of a waveOut handle)",
       nullptr},
      {false, out, MIX_OUT_METER_START, 0, 0,
       "(card 0, pair 0) MIX_OUT_METER_START dwParam1=0x00000000 dwParam2=0x00000000 -> 1 "
       "MMSYSERR_ERROR (injected failure)",
       [this] { driver().FailMixerMessage(1); }},
      {false, removed, MIX_OUT_METER_START, 0, 0,
       "(card 1, pair 2) MIX_OUT_METER_START dwParam1=0x00000000 dwParam2=0x00000000 -> 6 "
       "MMSYSERR_NODRIVER (card removed)",
       [this] {
         // An announcer that always accepts removes card 1 without any broadcast. The handle
         // opened on it earlier is then answered with NODRIVER.
         driver().SetRemovalAnnouncer([](const RemovalNotice&) { return true; });
         ASSERT_TRUE(driver().AnnounceRemoval(1));
       }},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    if (c.input) {
      waveInMessage(c.handle, c.message, c.p1, c.p2);
    } else {
      waveOutMessage(c.handle, c.message, c.p1, c.p2);
    }
  }

  std::ifstream file(logPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    // Only lines for mixer messages contain "Message handle ", so lines the log holds for other
    // events are skipped.
    if (line.find("Message handle ") != std::string::npos) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Case& c = cases[i];
    const std::string start =
        std::string(c.input ? "waveIn" : "waveOut") + "Message handle " + hex(c.handle, 8) + " ";
    EXPECT_EQ(lines[i].substr(0, start.size()), start);
    // Taking the smaller of the two lengths keeps substr in range when a line is shorter than its
    // expected start. That line then fails the comparison instead of throwing.
    EXPECT_EQ(lines[i].substr(std::min(start.size(), lines[i].size())), c.expected);
  }
  win::DestroyWindowHandle(window);
}

}  // namespace
}  // namespace sim::testing
