/*
 * Tests the control handles the driver opens on card wave devices: the fixed control format,
 * single opens through the device tables, closing arrays of handles, and opening whole channel
 * ranges on the simulated cards. A single open looks up the system device id in WaveInDeviceId or
 * WaveOutDeviceId at a table index (card * 4 + pair) and opens that device with ControlFormat. A
 * missing entry or a refused open leaves the handle 0, with the Try form returning the error and
 * the Open forms raising EAbort. Closing zeroes each entry whose close succeeds, so a failed close
 * can be retried. Range opens fill the caller's array from its start and stop at the first
 * failure.
 */
#include "driver/ControlHandles.h"

#include <gtest/gtest.h>

#include "doubles/fake_wave_device.h"
#include "driver/CardDiscovery.h"
#include "driver/MixerMessages.h"
#include "platform/win/messages.h"
#include "platform/win/sysutils.h"
#include "sim/sim_fixture.h"
#include "support/services_scope.h"

namespace driver {
namespace {

using testing::FakeWaveDevice;
using win::WaveDirection;

TEST(ControlFormatTest, IsStereoPcmWithTheFourExtraBytesAndATerminator) {
  const win::WAVEFORMATEX format = ControlFormat();
  const std::vector<win::BYTE> expected = {0x01, 0x00,              // PCM
                                           0x02, 0x00,              // 2 channels
                                           0x44, 0xAC, 0x00, 0x00,  // 44100 Hz
                                           0x10, 0xB1, 0x02, 0x00,  // 176400 bytes per second
                                           0x04, 0x00,              // block align 4
                                           0x10, 0x00,              // 16 bit
                                           0x04, 0x00,              // cbSize 4
                                           'C',  'T',  'R',  'L'};
  // Encode writes only cbSize extra bytes: the 18 header bytes plus "CTRL", 22 in all, with no
  // terminator.
  EXPECT_EQ(format.Encode(), expected);
  ASSERT_EQ(format.extra.size(), 5u);
  EXPECT_EQ(format.extra[4], 0);  // the terminator, not counted in cbSize
}

// One fake card device per direction at table index 5 (card 1, pair 1), recording its opens.
class OpenControlHandleTest : public ::testing::Test, protected testsupport::ServicesScope {
 protected:
  void SetUp() override {
    // This foreign record device takes record id 0, so the card's record device is id 1 while its
    // playback device is id 0, which the table entries below match.
    wave().InstallDevice(std::make_shared<FakeWaveDevice>(WaveDirection::In, 1, 1, "other"));
    wave().InstallDevice(in);
    wave().InstallDevice(out);
    WaveInDeviceId.fill(-1);
    WaveOutDeviceId.fill(-1);
    WaveInDeviceId[5] = 1;
    WaveOutDeviceId[5] = 0;
  }
  std::shared_ptr<FakeWaveDevice> in =
      FakeWaveDevice::Card(WaveDirection::In, "Orvix-M Record 11-12");
  std::shared_ptr<FakeWaveDevice> out =
      FakeWaveDevice::Card(WaveDirection::Out, "Orvix-M Playback 11-12");
};

TEST_F(OpenControlHandleTest, OpensTheTablesDeviceWithTheControlFormat) {
  struct Case {
    WaveDirection direction;
    win::HWND window;
    win::DWORD flags;
  };
  // The flags are CALLBACK_WINDOW exactly when a window is given, and the callback field carries
  // that window, or 0 without one.
  for (const Case c :
       {Case{WaveDirection::In, 0x1234, win::CALLBACK_WINDOW}, Case{WaveDirection::In, 0, 0},
        Case{WaveDirection::Out, 0x4321, win::CALLBACK_WINDOW}, Case{WaveDirection::Out, 0, 0}}) {
    win::DWORD handle = 0;
    if (c.direction == WaveDirection::In)
      OpenInControlHandle(c.window, 5, handle);
    else
      OpenOutControlHandle(c.window, 5, handle);
    EXPECT_NE(handle, 0u);
    const auto& log = c.direction == WaveDirection::In ? in->log : out->log;
    ASSERT_FALSE(log->opens.empty());
    const win::WaveOpenParams& params = log->opens.back();
    EXPECT_EQ(params.deviceId, c.direction == WaveDirection::In ? 1u : 0u);
    EXPECT_EQ(params.format.Encode(), ControlFormat().Encode());
    EXPECT_EQ(params.callback, c.window);
    EXPECT_EQ(params.instance, 0u);
    EXPECT_EQ(params.flags, c.flags);
    // The caller receives the same handle the open was made with.
    EXPECT_EQ(params.handle, handle);
  }
}

TEST_F(OpenControlHandleTest, ATableEntryWithoutDeviceFailsWithoutAskingTheSystem) {
  // Entries 0 and 15 lie in range but hold -1; 16, -1 and 1000 lie outside the sixteen-entry
  // table, and none of them reaches a device.
  for (const std::int32_t index : {0, 15, 16, -1, 1000}) {
    win::DWORD handle = 0xDEAD;
    EXPECT_THROW(OpenInControlHandle(0, index, handle), win::EAbort) << index;
    EXPECT_EQ(handle, 0u);
    // The Try form reports MMSYSERR_BADDEVICEID instead of throwing.
    EXPECT_EQ(TryOpenControlHandle(WaveDirection::Out, 0, index, handle),
              win::MMSYSERR_BADDEVICEID);
  }
  EXPECT_TRUE(in->log->opens.empty());
  EXPECT_TRUE(out->log->opens.empty());
}

TEST_F(OpenControlHandleTest, AnOpenTheDeviceRefusesRaisesTheSilentAbort) {
  out->openResult = win::MMSYSERR_ALLOCATED;
  win::DWORD handle = 0xDEAD;
  // The device's refusal code comes back unchanged, and the handle is zeroed.
  EXPECT_EQ(TryOpenControlHandle(WaveDirection::Out, 0, 5, handle), win::MMSYSERR_ALLOCATED);
  EXPECT_EQ(handle, 0u);
  handle = 0xDEAD;
  try {
    OpenOutControlHandle(0, 5, handle);
    ADD_FAILURE() << "no abort";
  } catch (const win::EAbort& e) {
    // EAbort carries the generic abort text, not the device's error.
    EXPECT_EQ(e.Message(), "Operation aborted");
  }
  EXPECT_EQ(handle, 0u);
}

TEST_F(OpenControlHandleTest, AHandleThatDoesNotCloseKeepsItsEntry) {
  *in->closeFailures = 1;
  std::array<win::DWORD, 5> handles{};
  WaveInDeviceId[4] = 1;
  OpenInControlHandle(0, 4, handles[1]);
  OpenInControlHandle(0, 4, handles[3]);
  OpenInControlHandle(0, 4, handles[4]);
  // Slots 0 and 2 stay zero, so the close can be seen to skip them.
  const std::array<win::DWORD, 5> opened = handles;

  // Only the first four entries: the fifth is not touched; the zeros are skipped.
  CloseControlHandles(WaveDirection::In, 4, handles);
  EXPECT_EQ(in->log->closes, 2);
  // Two closes were tried, on slots 1 and 3: the failed one keeps its handle and the successful
  // one is zeroed.
  EXPECT_EQ(handles, (std::array<win::DWORD, 5>{0, opened[1], 0, 0, opened[4]}));
  // Tried again, it closes; a count past the array's end stops at the end.
  CloseControlHandles(WaveDirection::In, 99, handles);
  EXPECT_EQ(handles, (std::array<win::DWORD, 5>{}));
  // Two more closes, on slots 1 and 4, bring the total to four.
  EXPECT_EQ(in->log->closes, 4);
  EXPECT_EQ(wave().OpenHandleCount(), 0u);
}

// ---------------------------------------------------------------- ranges, on the simulated card

class OpenControlHandlesTest : public sim::testing::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    InstallDriver();  // two cards
    DiscoverCards();
    ASSERT_EQ(CardCount, 2);
  }
};

TEST_F(OpenControlHandlesTest, FillsTheArrayCardByCardOneHandlePerChannel) {
  std::array<win::DWORD, 32> handles{};
  // Channels 0 to 7 of cards 0 and 1 give 2 * 8 = 16 handles, in slots 0 to 15.
  OpenControlHandles(0, WaveDirection::In, 0, 7, 0, 1, handles);
  for (std::size_t k = 0; k < 16; ++k)
    EXPECT_NE(handles[k], 0u) << k;
  for (std::size_t k = 16; k < 32; ++k)
    EXPECT_EQ(handles[k], 0u) << k;
  EXPECT_EQ(wave().OpenHandleCount(), 16u);
  // Which device each slot is on: a gain set on slot k lands on card k div 8, pair (k mod 8)
  // div 2; entry 9 is card 1, channel 1 (table index 4).
  for (std::size_t k = 0; k < 16; ++k) {
    const auto gain = static_cast<win::WORD>(0x1000 + 0x100 * k);
    ASSERT_TRUE(MixInSetGain(handles[k], StereoValue(gain, gain))) << k;
    const int card = static_cast<int>(k / 8);
    const int channel = static_cast<int>(k % 8);
    // Both channels of a pair share one device, so the gain is read at the pair's even channel.
    EXPECT_EQ(driver().InputGain(card, channel - channel % 2), gain) << k;
  }
  // Slots 8 and 9 both set card 1 pair 0; slot 9 writes last, so its value 0x1000 + 0x900 remains.
  EXPECT_EQ(driver().InputGain(1, 0), 0x1000 + 0x100 * 9);
  CloseControlHandles(WaveDirection::In, handles.size(), handles);
  EXPECT_EQ(handles, (std::array<win::DWORD, 32>{}));
  EXPECT_EQ(wave().OpenHandleCount(), 0u);
}

TEST_F(OpenControlHandlesTest, SubRangesFillTheArrayFromItsStart) {
  // Monitoring: channels 4 and 5 of card 1, with a callback window.
  const win::HWND window = win::CreateWindowHandle(
      [](win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; });
  std::array<win::DWORD, 3> handles{};
  // Channels 4 and 5 of card 1 form pair 2 (table index 6) and land in slots 0 and 1.
  OpenControlHandles(window, WaveDirection::In, 4, 5, 1, 1, handles);
  EXPECT_NE(handles[0], 0u);
  EXPECT_NE(handles[1], 0u);
  EXPECT_NE(handles[0], handles[1]);  // two handles on the same device
  EXPECT_EQ(handles[2], 0u);
  ASSERT_TRUE(MixInSetMute(handles[1], ComposeMuteStereo(true, false)));
  // The left half of the mute, sent on channel 5's handle, shows up on channel 4, the pair's even
  // channel.
  EXPECT_TRUE(driver().InputMuted(1, 4));
  CloseControlHandles(WaveDirection::In, 2, handles);
  win::DestroyWindowHandle(window);
}

TEST_F(OpenControlHandlesTest, AnEmptyRangeOpensNothing) {
  std::array<win::DWORD, 4> handles{1, 2, 3, 4};
  // First channel 3 above last channel 2, then first card 1 above last card 0: both ranges are
  // empty.
  OpenControlHandles(0, WaveDirection::Out, 3, 2, 0, 1, handles);
  OpenControlHandles(0, WaveDirection::Out, 0, 7, 1, 0, handles);
  // An empty range neither writes to the array nor raises.
  EXPECT_EQ(handles, (std::array<win::DWORD, 4>{1, 2, 3, 4}));
  EXPECT_EQ(wave().OpenHandleCount(), 0u);
}

TEST_F(OpenControlHandlesTest, TheFirstFailedOpenAbortsAndKeepsTheHandlesBeforeIt) {
  // Card 2 is not installed: the open of its first channel fails.
  std::array<win::DWORD, 24> handles{};
  // Cards 0 to 2 need 24 slots; cards 0 and 1 fill slots 0 to 15 before card 2's first open fails.
  EXPECT_THROW(OpenControlHandles(0, WaveDirection::Out, 0, 7, 0, 2, handles), win::EAbort);
  for (std::size_t k = 0; k < 24; ++k)
    EXPECT_EQ(handles[k] != 0, k < 16) << k;
  // The caller owns the handles left behind and has to close them.
  CloseControlHandles(WaveDirection::Out, handles.size(), handles);
  EXPECT_EQ(wave().OpenHandleCount(), 0u);
}

TEST_F(OpenControlHandlesTest, ARangeOutsideTheCardsOrTheArrayOpensNothing) {
  struct Case {
    std::int32_t firstChannel, lastChannel, firstCard, lastCard;
    std::size_t slots;
  };
  const Case cases[] = {
      {0, 8, 0, 0, 32},   // channel 8 would be the next card's first
      {-1, 1, 0, 0, 32},  //
      {0, 7, 0, 4, 64},   // card 4 has no place in the tables
      {0, 7, -1, 0, 32},  //
      {0, 7, 0, 1, 15},   // 16 handles into 15 slots
  };
  for (const Case& c : cases) {
    std::vector<win::DWORD> handles(c.slots);
    // The ranges are checked before any open: channels 0 to 7, cards 0 to 3, and channels times
    // cards handles must fit in the array.
    EXPECT_THROW(OpenControlHandles(0, WaveDirection::In, c.firstChannel, c.lastChannel,
                                    c.firstCard, c.lastCard, handles),
                 win::ERangeError);
    EXPECT_EQ(wave().OpenHandleCount(), 0u);
  }
}

}  // namespace
}  // namespace driver
