/*
 * Tests the mixer side of the driver protocol. First come the pure encodings: fader positions to
 * gain and volume words, two channel words into one stereo dword, mute buttons, monitor routes and
 * message codes. Next are SharedBlock, a zero-filled fixed block of 16-bit memory, and the 14-byte
 * notification records placed in an array of them. Last come round trips on the simulator with two
 * cards: a test composes a value and sends it through a control handle for one card and channel.
 * It checks what the simulated driver stored, then reads the answer back from a SharedBlock whose
 * address went with a get message. Handles are opened in SetUp and closed in TearDown.
 */
#include "driver/MixerMessages.h"

#include <gtest/gtest.h>

#include "driver/CardDiscovery.h"
#include "driver/ControlHandles.h"
#include "platform/win/messages.h"
#include "platform/win/sysutils.h"
#include "platform/win/wow16.h"
#include "sim/sim_fixture.h"
#include "support/services_scope.h"

namespace driver {
namespace {

using win::WaveDirection;

// ---------------------------------------------------------------- encodings

TEST(MixerEncodingTest, GainWordsArePositionTimes256AndReadBackFromTheHighByte) {
  // GainWord is position × 256, clamped to 0..0xFF00: 31 gives 0x1F00 and 164 gives 0xA400. 256
  // would give 0x10000, which would wrap.
  struct Case {
    int position;
    win::WORD word;
  };
  for (const Case c : {Case{31, 0x1F00}, Case{100, 0x6400}, Case{128, 0x8000}, Case{164, 0xA400}})
    EXPECT_EQ(GainWord(c.position), c.word) << c.position;
  // A position past a byte must not wrap into a low gain.
  EXPECT_EQ(GainWord(256), 0xFF00);
  EXPECT_EQ(GainWord(-5), 0x0000);
  // GainPosition reads only the high byte, so 0xA4FF gives 164 and 0x00FF gives 0.
  struct Back {
    win::WORD word;
    int position;
  };
  // 0x1000 reads as 16, below the fader's minimum: the fader clamps it, not the decoding.
  for (const Back b : {Back{0x1000, 16}, Back{0x1F00, 31}, Back{0xA4FF, 164}, Back{0x00FF, 0}})
    EXPECT_EQ(GainPosition(b.word), b.position) << std::hex << b.word;
}

// VolumeWord is position × 512, clamped to 0..0xFE00: 4 gives 0x0800. VolumePosition divides by
// 512 with a floor of 4, so 0x0A00 gives 5, 0x07FF gives 3 and reads as 4, and 0xFFFF gives 127.
TEST(MixerEncodingTest, VolumeWordsArePositionTimes512AndReadBackAtLeastFour) {
  struct Case {
    int position;
    win::WORD word;
  };
  for (const Case c : {Case{4, 0x0800}, Case{64, 0x8000}, Case{127, 0xFE00}})
    EXPECT_EQ(VolumeWord(c.position), c.word) << c.position;
  EXPECT_EQ(VolumeWord(128), 0xFE00);  // 128 × 512 would wrap to 0, silence
  EXPECT_EQ(VolumeWord(-1), 0x0000);
  struct Back {
    win::WORD word;
    int position;
  };
  for (const Back b : {Back{0x0000, 4}, Back{0x07FF, 4}, Back{0x0600, 4}, Back{0x0800, 4},
                       Back{0x0A00, 5}, Back{0xFE00, 127}, Back{0xFFFF, 127}})
    EXPECT_EQ(VolumePosition(b.word), b.position) << std::hex << b.word;
}

// The stereo dword is right << 16 | left: GainWord(100) = 0x6400 sits in the low word and
// GainWord(31) = 0x1F00 in the high word.
TEST(MixerEncodingTest, StereoValuesPutTheLeftChannelLow) {
  // The left input fader moved to 100 while the right one stands at 31.
  EXPECT_EQ(ComposeFaderStereo(GainWord(100), GainWord(31)), 0x1F006400u);
  EXPECT_EQ(ComposeFaderStereo(VolumeWord(127), VolumeWord(4)), 0x0800FE00u);
  EXPECT_EQ(StereoValue(0x1234, 0xABCD), 0xABCD1234u);
  EXPECT_EQ(LeftWord(0xABCD1234u), 0x1234);
  EXPECT_EQ(RightWord(0xABCD1234u), 0xABCD);
  EXPECT_EQ(ChannelWord(0xABCD1234u, 6), 0x1234);  // even channel: left
  EXPECT_EQ(ChannelWord(0xABCD1234u, 7), 0xABCD);
}

// Each muted side fills its half with 0xFFFF; reading back, any non-zero word counts as muted.
TEST(MixerEncodingTest, MuteValuesComeFromTheTwoButtons) {
  EXPECT_EQ(ComposeMuteStereo(false, true), 0xFFFF0000u);  // only the right channel
  EXPECT_EQ(ComposeMuteStereo(true, false), 0x0000FFFFu);
  EXPECT_EQ(ComposeMuteStereo(true, true), 0xFFFFFFFFu);
  EXPECT_EQ(ComposeMuteStereo(false, false), 0u);
  EXPECT_TRUE(IsMuted(0x0001));
  EXPECT_TRUE(IsMuted(0xFFFF));
  EXPECT_FALSE(IsMuted(0));
}

// The route holds the input pair in the high word (0xFFFF for none) and the conditions in the low
// word: 1 in the low byte for OnRec, 1 in the next byte for OnPunch, 0 for Always. So pair 3
// OnPunch gives 0x00030100. Pairs outside -1..3 throw.
TEST(MixerEncodingTest, MonitorRoutes) {
  struct Case {
    int pair;
    MonitorCondition condition;
    win::DWORD route;
  };
  const Case cases[] = {
      {2, MonitorCondition::OnRec, 0x00020001},  {-1, MonitorCondition::Always, 0xFFFF0000},
      {0, MonitorCondition::Always, 0x00000000}, {3, MonitorCondition::OnPunch, 0x00030100},
      {-1, MonitorCondition::OnRec, 0xFFFF0001},  // a flag without an input is still sent
  };
  for (const Case& c : cases) {
    const win::DWORD route = MakeMonitorRoute(c.pair, c.condition);
    EXPECT_EQ(route, c.route) << c.pair;
    EXPECT_EQ(RouteHasInput(route), c.pair >= 0);
    EXPECT_EQ(RouteInputPair(route), c.pair >= 0 ? c.pair : 0xFFFF);
    EXPECT_EQ(RouteOnRec(route), c.condition == MonitorCondition::OnRec);
    EXPECT_EQ(RouteOnPunch(route), c.condition == MonitorCondition::OnPunch);
  }
  // Any non-zero flag byte counts when read back.
  EXPECT_TRUE(RouteOnRec(0x00010080));
  EXPECT_TRUE(RouteOnPunch(0x00017F00));
  EXPECT_THROW(MakeMonitorRoute(4, MonitorCondition::Always), win::ERangeError);
  EXPECT_THROW(MakeMonitorRoute(-2, MonitorCondition::Always), win::ERangeError);
}

// Pins every message constant to its numeric value.
TEST(MixerEncodingTest, TheDriverMessageCodes) {
  const std::pair<win::UINT, win::UINT> codes[] = {
      {WODM_GETVOLUME, 0x0010},     {WODM_SETVOLUME, 0x0011},        {MIX_OUT_GET_MUTE, 0x4001},
      {MIX_OUT_SET_MUTE, 0x4002},   {MIX_OUT_METER_START, 0x4007},   {MIX_OUT_METER_STOP, 0x4008},
      {MIX_OUT_GET_LEVELS, 0x4009}, {MIX_OUT_GET_MONITOR, 0x400A},   {MIX_OUT_SET_MONITOR, 0x400B},
      {MIX_OUT_NOTIFY_ADD, 0x400F}, {MIX_OUT_NOTIFY_REMOVE, 0x4010}, {MIX_GET_DEVNODE, 0x4011},
      {MIX_IN_GET_GAIN, 0x4032},    {MIX_IN_SET_GAIN, 0x4033},       {MIX_IN_METER_START, 0x4038},
      {MIX_IN_METER_STOP, 0x4039},  {MIX_IN_GET_LEVELS, 0x403A},     {MIX_IN_GET_MUTE, 0x4042},
      {MIX_IN_SET_MUTE, 0x4043},    {MIX_IN_NOTIFY_ADD, 0x4044},     {MIX_IN_NOTIFY_REMOVE, 0x4045},
      {UM_RECSTATUS, 0x467},        {UM_VOLUMECHANGED, 0x468},       {UM_MUTECHANGED, 0x469},
      {UM_MONITORCHANGED, 0x46A}};
  for (const auto& [code, value] : codes)
    EXPECT_EQ(code, value);
}

// ---------------------------------------------------------------- shared blocks and records

class SharedBlockTest : public ::testing::Test, protected testsupport::ServicesScope {};

// The fault predicate never fails, so every allocation succeeds. A levels block is 8 bytes at
// offset 0, fixed once. Dword(5) would read bytes 5..8 and AddressAt(8) points past the end, so
// both throw. 0x80000001 read as a signed peak is -2147483647.
TEST_F(SharedBlockTest, IsZeroFilledFixedAndReleasedByUnfixAndFree) {
  memory().SetAllocationFault([](std::uint64_t, win::DWORD) { return false; });
  {
    SharedBlock block(SharedBlock::kLevelsSize);
    ASSERT_TRUE(block.Ok());
    EXPECT_NE(block.Address(), 0u);
    EXPECT_EQ(win::OffsetOf(block.Address()), 0);
    EXPECT_EQ(memory().FixCount(block.Address()), 1);
    EXPECT_EQ(memory().BlockSize(block.Address()), 8u);
    for (const std::uint8_t b : block.Bytes())
      EXPECT_EQ(b, 0);
    block.SetDword(4, 0x80000001u);
    EXPECT_EQ(ReadPeakLevels(block), (PeakLevels{0, -2147483647}));
    EXPECT_EQ(block.AddressAt(4), block.Address() + 4);
    EXPECT_THROW(block.Dword(5), win::ERangeError);
    EXPECT_THROW(block.AddressAt(8), win::ERangeError);

    // The moved-from block gives up its address, so only one block stays alive, and leaving the
    // scope frees it.
    SharedBlock moved = std::move(block);
    EXPECT_FALSE(block.Ok());
    EXPECT_EQ(block.Address(), 0u);
    EXPECT_EQ(moved.Dword(4), 0x80000001u);
    EXPECT_EQ(memory().LiveBlockCount(), 1u);
  }
  EXPECT_EQ(memory().LiveBlockCount(), 0u);
}

// The first block's only allocation fails. The second is allocated but cannot be fixed, so it is
// freed at once; that makes two allocations in all and no live block.
TEST_F(SharedBlockTest, AFailedBlockIsUnusableAndHoldsNoMemory) {
  memory().FailNthAllocation(1);
  SharedBlock notAllocated(4);
  EXPECT_FALSE(notAllocated.Ok());
  EXPECT_EQ(notAllocated.Address(), 0u);
  EXPECT_TRUE(notAllocated.Bytes().empty());
  EXPECT_THROW(notAllocated.Dword(), win::ERangeError);

  memory().SetTranslationFault(true);
  SharedBlock notFixed(4);
  memory().SetTranslationFault(false);
  EXPECT_FALSE(notFixed.Ok());
  EXPECT_EQ(notFixed.Address(), 0u);
  // The allocation that could not be fixed was given back at once.
  EXPECT_EQ(memory().AllocationCount(), 2u);
  EXPECT_EQ(memory().LiveBlockCount(), 0u);
  notFixed.Release();  // nothing to release, twice
  EXPECT_EQ(memory().LiveBlockCount(), 0u);
}

// The offset is (card × 4 + pair) × 14: (1, 3) is 7 × 14 = 98, and (3, 3) is 15 × 14 = 210. The
// array holds 16 records, 224 bytes. A card or pair outside 0..3 throws.
TEST_F(SharedBlockTest, NotificationRecordsLieAt14BytesPerCardPair) {
  EXPECT_EQ(NotifyRecordOffset(1, 3), 98u);
  EXPECT_EQ(NotifyRecordOffset(0, 0), 0u);
  EXPECT_EQ(NotifyRecordOffset(3, 3), 210u);
  EXPECT_EQ(kNotifyArraySize, 224u);
  EXPECT_THROW(NotifyRecordOffset(4, 0), win::ERangeError);
  EXPECT_THROW(NotifyRecordOffset(0, 4), win::ERangeError);
  EXPECT_THROW(NotifyRecordOffset(-1, 0), win::ERangeError);
}

// The record is little-endian: bytes 0–1 hold the event, 2–3 the window 0x1234, 4–5 the message
// 0x469, and 6–9 the lParam MAKELONG(3, 1) = 0x00010003. Bytes 10–13 are left as they were.
TEST_F(SharedBlockTest, ARecordIsWrittenInPlaceAndItsLastFourBytesAreNotTouched) {
  SharedBlock array(kNotifyArraySize);
  ASSERT_TRUE(array.Ok());
  // Pre-fills bytes 108..111, so the test can see they survive the write.
  array.SetDword(98 + 10, 0xA5A5A5A5);  // what the four unwritten bytes hold
  const MixNotifyRecord record{kEventMuteChanged, 0x1234, UM_MUTECHANGED,
                               static_cast<win::DWORD>(win::MAKELONG(3, 1))};
  const win::DWORD address = PutNotifyRecord(array, 1, 3, record);
  EXPECT_EQ(address, array.Address() + 98);
  const std::vector<std::uint8_t> expected = {0x00, 0x02, 0x34, 0x12, 0x69, 0x04, 0x03,
                                              0x00, 0x01, 0x00, 0xA5, 0xA5, 0xA5, 0xA5};
  const auto bytes = array.Bytes().subspan(98, 14);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
  EXPECT_EQ(MixNotifyRecord::ReadFrom(bytes), record);
  // Nothing else in the array changed.
  for (std::size_t i = 0; i < 224; ++i)
    EXPECT_EQ(array.Bytes()[i], i < 98 || i >= 112 ? 0 : array.Bytes()[i]) << i;

  // Record (0, 1) starts at 14 and needs 28 bytes, more than this block has.
  SharedBlock small(14);
  EXPECT_THROW(PutNotifyRecord(small, 0, 1, record), win::ERangeError);
  // WriteTo needs room for all 14 bytes, and 13 is one short.
  std::array<std::uint8_t, 13> tooShort{};
  EXPECT_THROW(record.WriteTo(tooShort), win::ERangeError);
}

// ---------------------------------------------------------------- round trips on the simulator

class MixerRoundTripTest : public sim::testing::SimTest {
 protected:
  // The handle arrays have 16 slots, one per card and channel, indexed by Slot. The blocks are
  // created only after SimTest::SetUp has run.
  void SetUp() override {
    SimTest::SetUp();
    InstallDriver();  // two cards
    DiscoverCards();
    ASSERT_EQ(CardCount, 2);
    OpenControlHandles(0, WaveDirection::In, 0, 7, 0, 1, in);
    OpenControlHandles(0, WaveDirection::Out, 0, 7, 0, 1, out);
    // In the fixture's fresh 16-bit memory.
    stereo = SharedBlock(SharedBlock::kStereoSize);
    levels = SharedBlock(SharedBlock::kLevelsSize);
    notify = SharedBlock(kNotifyArraySize);
    ASSERT_TRUE(stereo.Ok() && levels.Ok() && notify.Ok());
  }
  // Handles are closed first, then the blocks, and the base fixture is torn down last.
  void TearDown() override {
    CloseControlHandles(WaveDirection::In, in.size(), in);
    CloseControlHandles(WaveDirection::Out, out.size(), out);
    stereo.Release();
    levels.Release();
    notify.Release();
    SimTest::TearDown();
  }
  // Eight channels per card: card 1, channel 5 is slot 13.
  static std::size_t Slot(int card, int channel) {
    return static_cast<std::size_t>(card * 8 + channel);
  }

  std::array<win::DWORD, 16> in{};
  std::array<win::DWORD, 16> out{};
  SharedBlock stereo;
  SharedBlock levels;
  SharedBlock notify;
};

// A message on channel 5 sets its whole pair: 0x1F00 goes to channel 4 and 0x6400 to channel 5. A
// read on channel 4 answers with the same pair.
TEST_F(MixerRoundTripTest, InputGainOfThePairOfTheMovedFader) {
  // The right fader of card 1, pair 2 (channel 5) moved: sent on its own slot.
  ASSERT_TRUE(MixInSetGain(in[Slot(1, 5)], ComposeFaderStereo(GainWord(31), GainWord(100))));
  EXPECT_EQ(driver().InputGain(1, 4), 0x1F00);
  EXPECT_EQ(driver().InputGain(1, 5), 0x6400);
  ASSERT_TRUE(MixInGetGain(in[Slot(1, 4)], stereo.Address()));
  EXPECT_EQ(GainPosition(ChannelWord(stereo.Dword(), 4)), 31);
  EXPECT_EQ(GainPosition(ChannelWord(stereo.Dword(), 5)), 100);
}

TEST_F(MixerRoundTripTest, OutputVolume) {
  ASSERT_TRUE(WodmSetVolume(out[Slot(0, 2)], ComposeFaderStereo(VolumeWord(4), VolumeWord(127))));
  EXPECT_EQ(driver().OutputVolume(0, 2), 0x0800);
  EXPECT_EQ(driver().OutputVolume(0, 3), 0xFE00);
  // 0xFFFF is above VolumeWord(127), but VolumePosition caps it at 127.
  driver().SetOutputVolume(0, 3, 0xFFFF);
  ASSERT_TRUE(WodmGetVolume(out[Slot(0, 3)], stereo.Address()));
  EXPECT_EQ(VolumePosition(LeftWord(stereo.Dword())), 4);
  EXPECT_EQ(VolumePosition(RightWord(stereo.Dword())), 127);
}

TEST_F(MixerRoundTripTest, MutesOfBothDirections) {
  ASSERT_TRUE(MixInSetMute(in[Slot(1, 2)], ComposeMuteStereo(false, true)));
  EXPECT_FALSE(driver().InputMuted(1, 2));
  EXPECT_TRUE(driver().InputMuted(1, 3));
  // Set low 0, high 0xFFFF before reading: the answer must replace both.
  stereo.SetDword(0, 0xFFFF0000);
  driver().SetInputMute(1, 2, true);
  driver().SetInputMute(1, 3, false);
  ASSERT_TRUE(MixInGetMute(in[Slot(1, 2)], stereo.Address()));
  EXPECT_TRUE(IsMuted(LeftWord(stereo.Dword())));
  EXPECT_FALSE(IsMuted(RightWord(stereo.Dword())));

  ASSERT_TRUE(MixOutSetMute(out[Slot(0, 6)], ComposeMuteStereo(true, false)));
  EXPECT_TRUE(driver().OutputMuted(0, 6));
  EXPECT_FALSE(driver().OutputMuted(0, 7));
  ASSERT_TRUE(MixOutGetMute(out[Slot(0, 6)], stereo.Address()));
  EXPECT_EQ(stereo.Dword(), 0x0000FFFFu);
}

// Metering on card 1, channel 6 is pair 3. Advancing the virtual clock 250 ms gives the meter
// non-zero input levels.
TEST_F(MixerRoundTripTest, MeteringAndLevels) {
  ASSERT_TRUE(MixInMeterStart(in[Slot(1, 6)]));
  EXPECT_TRUE(driver().InputMetering(1, 3));
  kernel().Advance(250);
  ASSERT_TRUE(MixInGetLevels(in[Slot(1, 6)], levels.Address()));
  const sim::Levels expectedIn = driver().InputLevels(1, 3);
  EXPECT_EQ(ReadPeakLevels(levels), (PeakLevels{expectedIn.first, expectedIn.second}));
  EXPECT_NE(expectedIn.first, 0);
  ASSERT_TRUE(MixInMeterStop(in[Slot(1, 6)]));
  EXPECT_FALSE(driver().InputMetering(1, 3));

  ASSERT_TRUE(MixOutMeterStart(out[Slot(0, 0)]));
  EXPECT_TRUE(driver().OutputMetering(0, 0));
  ASSERT_TRUE(MixOutGetLevels(out[Slot(0, 0)], levels.Address()));
  const sim::Levels expectedOut = driver().OutputLevels(0, 0);
  EXPECT_EQ(ReadPeakLevels(levels), (PeakLevels{expectedOut.first, expectedOut.second}));
  ASSERT_TRUE(MixOutMeterStop(out[Slot(0, 0)]));
  EXPECT_FALSE(driver().OutputMetering(0, 0));
}

// Channel 2 of card 1 belongs to output pair 1, so the route is stored for (1, 1). A route naming
// pair 5 is refused and leaves the old route in place.
TEST_F(MixerRoundTripTest, MonitorRoute) {
  const win::DWORD route = MakeMonitorRoute(2, MonitorCondition::OnRec);
  ASSERT_TRUE(MixOutSetMonitor(out[Slot(1, 2)], route));
  EXPECT_EQ(driver().MonitorRoute(1, 1), 0x00020001u);
  ASSERT_TRUE(MixOutGetMonitor(out[Slot(1, 2)], stereo.Address()));
  EXPECT_EQ(stereo.Dword(), route);
  // A route naming no input pair of the card is refused.
  EXPECT_FALSE(MixOutSetMonitor(out[Slot(1, 2)], 0x00050000));
  EXPECT_EQ(driver().MonitorRoute(1, 1), route);
  ASSERT_TRUE(MixOutSetMonitor(out[Slot(1, 2)], kNoMonitoring));
  EXPECT_EQ(driver().MonitorRoute(1, 1), kNoMonitoring);
}

TEST_F(MixerRoundTripTest, DeviceNode) {
  ASSERT_TRUE(MixGetDevNode(out[Slot(1, 0)], stereo.Address()));
  EXPECT_EQ(stereo.Dword(), sim::CardDevNode(1));
}

// Each record is registered on the left channel of its output pair. A real change posts one
// message, with the event as wParam and MAKELONG(pair, card) as lParam. After removal, a further
// change posts nothing. Steps 1 and 2 give different values, so the second call is a real change
// too.
TEST_F(MixerRoundTripTest, OutputNotificationsArePostedUntilRemoved) {
  const win::HWND window = win::CreateWindowHandle(
      [](win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; });
  struct Case {
    win::WORD event;
    win::UINT message;
    int card;
    int pair;
  };
  const Case cases[] = {{kEventVolumeChanged, UM_VOLUMECHANGED, 1, 3},
                        {kEventMuteChanged, UM_MUTECHANGED, 0, 1},
                        {kEventMonitorChanged, UM_MONITORCHANGED, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SharedBlock array(kNotifyArraySize);
    const auto lParam = static_cast<win::DWORD>(
        win::MAKELONG(static_cast<win::WORD>(c.pair), static_cast<win::WORD>(c.card)));
    const win::DWORD record = PutNotifyRecord(
        array, c.card, c.pair, MixNotifyRecord::For(c.event, window, c.message, lParam));
    const win::DWORD pairSlot = out[Slot(c.card, 2 * c.pair)];
    ASSERT_TRUE(MixOutNotifyAdd(pairSlot, record));
    auto change = [&](int step) {
      if (c.event == kEventVolumeChanged)
        driver().SetOutputVolume(c.card, 2 * c.pair, static_cast<win::WORD>(0x1000 * step));
      else if (c.event == kEventMuteChanged)
        driver().SetOutputMute(c.card, 2 * c.pair + 1, step % 2 == 1);
      else
        driver().SetMonitorRoute(c.card, c.pair, static_cast<win::DWORD>(step % 4) << 16);
    };
    // Drains anything posted earlier, so only this change is counted.
    TakePosted();
    change(1);
    const auto posted = TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, window);
    EXPECT_EQ(posted[0].message, c.message);
    EXPECT_EQ(posted[0].wParam, c.event);
    // The dword lParam comes back sign-extended through LONG.
    EXPECT_EQ(posted[0].lParam, static_cast<win::LPARAM>(static_cast<win::LONG>(lParam)));
    ASSERT_TRUE(MixOutNotifyRemove(pairSlot, record));
    change(2);
    EXPECT_TRUE(TakePosted().empty());
    // Removing again: the driver knows the record no more.
    EXPECT_FALSE(MixOutNotifyRemove(pairSlot, record));
  }
  // Every add was matched by a remove, so the simulated driver holds no registration.
  EXPECT_EQ(driver().RegistrationCount(), 0u);
  win::DestroyWindowHandle(window);
}

// Starting the recording and then punching in posts twice, and the status flags add up: the second
// wParam carries both. The panel value comes back unchanged as lParam. After removal, stopping the
// transport posts nothing.
TEST_F(MixerRoundTripTest, RecordStatusNotificationOnTheMonitoredInput) {
  const win::HWND window = win::CreateWindowHandle(
      [](win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; });
  const win::DWORD panel = 0x00C0FFEE;  // identifies the route panel in the window
  const win::DWORD record = PutNotifyRecord(
      notify, 0, 1, MixNotifyRecord::For(kEventRecordStatus, window, UM_RECSTATUS, panel));
  const win::DWORD inputSlot = in[Slot(0, 4)];  // input pair 2 monitored on output pair 1
  ASSERT_TRUE(MixInNotifyAdd(inputSlot, record));
  TakePosted();
  driver().SetRecording(0, 2, true);
  driver().SetPunchIn(0, 2, true);
  const auto posted = TakePosted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].message, UM_RECSTATUS);
  EXPECT_EQ(posted[0].wParam, kStatusRecording);
  EXPECT_EQ(posted[1].wParam, kStatusRecording | kStatusPunchIn);
  EXPECT_EQ(posted[1].lParam, static_cast<win::LPARAM>(panel));
  ASSERT_TRUE(MixInNotifyRemove(inputSlot, record));
  driver().StopTransport(0);
  EXPECT_TRUE(TakePosted().empty());
  win::DestroyWindowHandle(window);
}

// A failed get must not write its block, so the value put there beforehand stays.
TEST_F(MixerRoundTripTest, AFailureIsReportedAndTheBlockIsNotAnAnswer) {
  stereo.SetDword(0, 0x12345678);
  driver().FailMixerMessage(1);
  EXPECT_FALSE(MixInGetGain(in[Slot(0, 0)], stereo.Address()));
  EXPECT_EQ(stereo.Dword(), 0x12345678u);
  // Messages the device does not know, on the wrong direction, or on a closed handle.
  EXPECT_FALSE(MixInGetGain(out[Slot(0, 0)], stereo.Address()));
  const win::DWORD closed = in[Slot(0, 1)];
  CloseControlHandles(WaveDirection::In, 1, std::span(in).subspan(1, 1));
  EXPECT_FALSE(MixInSetGain(closed, 0));
  EXPECT_FALSE(MixInSetGain(0, 0));
  // A block too small for the answer.
  SharedBlock tiny(2);
  EXPECT_FALSE(MixOutGetLevels(out[Slot(0, 0)], tiny.Address()));
}

}  // namespace
}  // namespace driver
