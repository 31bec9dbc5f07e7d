/*
 * Tests how driver error codes become message boxes. CheckCardStates reads a state record (an
 * overall code and four card codes) and shows one box per error it selects. DriverErrorRequest
 * maps a card number and code to text, caption and style without showing anything. ShowDriverError
 * shows that request and returns how many boxes it showed. The services scope records boxes
 * instead of displaying them, and each test clears the recorder before a call. CardStateRecord is
 * also checked as a 20-byte little-endian encoding.
 */
#include "driver/DriverErrors.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/msgbox.h"
#include "support/services_scope.h"

namespace driver {
namespace {

using Box = win::MessageBoxRecorder::Box;

// The standard Win32 message-box icon flags: the stop icon for errors, the information icon for
// warnings.
constexpr win::UINT kStop = 0x10;
constexpr win::UINT kInfo = 0x40;
// The closing line of card and driver initialization failures.
const std::string kNoAudio = "No audio functions available at this device.";

class DriverErrorsTest : public ::testing::Test, protected testsupport::ServicesScope {};

// Builds the card prefix with the card number; the prefix ends in a space before "\r\n", and the
// expected texts must match it exactly.
std::string Card(int n, const std::string& text) {
  return "The hardware of Orvano card #" + std::to_string(n) + " could not be initialized. \r\n" +
         text;
}

// Each record is {overall, {card1..card4}}. An overall error different from card 1's is shown as
// card 0 before the cards. An overall equal to card 1's is shown only once, for card 1. The first
// card code of 0 ends the list.
TEST_F(DriverErrorsTest, StateRecordsGiveTheirMessagesInOrder) {
  const std::string k31 = "Card memory check failed.\r\n" + kNoAudio;
  const std::string k25 = "IRQ could not be occupied.\r\n" + kNoAudio;
  const std::string k22 = "The play counters of theOrvano does not run. \r\n" + kNoAudio;
  const std::string k30 = "Fpga could not be initialized.\r\n" + kNoAudio;
  const std::string k27 =
      "The Orvano driver could not be initialized. \r\nWrong version of the module orvdrv.VXD\r\n" +
      kNoAudio;
  const std::string kInit = "Orvano initialization error";
  struct Case {
    const char* name;
    CardStateRecord record;
    std::vector<Box> expected;
  };
  // In "an empty card ends the list", card 2 (-30) is shown, card 3 is 0, so card 4 (-31) is never
  // read. In "overall 0 and no card", card 1 is 0, so card 2's -25 is ignored. Overall -17 shows
  // nothing, and -27 shows one box without a card prefix, whatever the cards hold. Overall 2 with
  // all cards fine gives the undefined-code box.
  const Case cases[] = {
      {"all ready", {1, {1, 0, 0, 0}}, {}},
      {"overall repeats the first card", {-22, {-22, 0, 0, 0}}, {{0, Card(1, k22), kInit, kStop}}},
      {"overall and card differ",
       {-31, {-25, 0, 0, 0}},
       {{0, Card(0, k31), kInit, kStop}, {0, Card(1, k25), kInit, kStop}}},
      {"an empty card ends the list", {1, {1, -30, 0, -31}}, {{0, Card(2, k30), kInit, kStop}}},
      {"-17 is silent whatever the cards say", {-17, {-25, -31, 0, 0}}, {}},
      {"-27 alone", {-27, {-25, -31, 0, 0}}, {{0, k27, kInit, kStop}}},
      {"overall 0 and no card", {0, {0, -25, 0, 0}}, {}},
      {"every card",
       {1, {-25, -26, -28, -29}},
       {{0, Card(1, k25), kInit, kStop},
        {0, Card(2, "Hardware interrupt request lost on the way to the driver.\r\n" + kNoAudio),
         kInit, kStop},
        {0, Card(3, "DirectSound modul could not be initialized.\r\n" + kNoAudio), kInit, kStop},
        {0, Card(4, "Midi modul could not be initialized.\r\n" + kNoAudio), kInit, kStop}}},
      {"not ready but no error code",
       {2, {1, 0, 0, 0}},
       {{0, "Undefined ErrId", "Internal Error", kStop}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes().boxes.clear();
    CheckCardStates(c.record);
    EXPECT_EQ(boxes().boxes, c.expected);
  }
}

// Device-framed codes such as -5 leave the device name empty, hence the double space in "device
// could". Warnings -52 and -54 keep their %s and %d unfilled. Codes 5, -40, -9 and -62 have no
// entry and fall to "Undefined ErrId".
TEST_F(DriverErrorsTest, CodesComposeTheirTextsCaptionsAndStyles) {
  struct Case {
    std::int32_t card;
    std::int32_t code;
    MessageRequest expected;
  };
  const Case cases[] = {
      {0,
       -5,
       {"The device  could not be opened. \r\nIt is necessary to reinitialize the hardware to "
        "activate this device.\r\n"
        "At this time it is not possible because other devices of the card are busy.\r\nNo audio "
        "functions available at this device.",
        "Orvano Error", kStop}},
      {0,
       -54,
       {"The requested samplerate for the device \"%s\" of %d Hz can not be served.\r\nThe "
        "external clock is running at a samplerate of %d Hz.",
        "Orvano Warning", kInfo}},
      {0,
       -52,
       {"The requested samplerate for the device \"%s\" of %d Hz  does not match with the "
        "samplerate of the connected clock generator (%d Hz)",
        "Orvano Warning", kInfo}},
      {3, -2, {Card(3, "Error while reading the RBT file."), "Orvano Error", kStop}},
      {0,
       -6,
       {"The settings of the Orvano driver can not be modified at this time.\r\nPlease close all "
        "applications which use the Orvano.",
        "Orvano Error", kStop}},
      {0,
       -49,
       {FormatDeviceError("Error while I/O operation with kernel."), "Orvano Error", kStop}},
      {0,
       -57,
       {FormatDeviceError("Error while creating a kernel event object."),
        "Orvano initialization error", kStop}},
      {0, 5, {"Undefined ErrId", "Internal Error", kStop}},
      {0, -40, {"Undefined ErrId", "Internal Error", kStop}},
      {0, -9, {"Undefined ErrId", "Internal Error", kStop}},
      {0, -62, {"Undefined ErrId", "Internal Error", kStop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const MessageRequest r = DriverErrorRequest(c.card, c.code);
    EXPECT_EQ(r.text, c.expected.text);
    EXPECT_EQ(r.caption, c.expected.caption);
    EXPECT_EQ(r.style, c.expected.style);
    // Every composed text must fit the driver's 256-byte text buffer.
    EXPECT_LT(r.text.size(), 256u) << "fits the driver's 256-byte text buffer";
  }
}

// The whole vocabulary of driver errors, one row per code: each code's text, how it is composed
// (alone, after the card's number, inside the device frame, or unfilled), its caption and icon.
TEST_F(DriverErrorsTest, EveryCodeOfTheTableGivesItsTextCaptionAndStyle) {
  // How the loop assembles each row's expected text: kCard adds the card prefix, kDevice wraps the
  // text in the device frame, and kNone and kArgs keep it as it stands.
  enum Builder { kNone, kCard, kDevice, kArgs };
  const std::string kError = "Orvano Error";
  const std::string kInit = "Orvano initialization error";
  const std::string kWarning = "Orvano Warning";
  struct Row {
    std::int32_t code;
    Builder builder;
    std::string text;
    std::string caption;
    win::UINT style;
  };
  const Row rows[] = {
      {-1, kNone,
       "The Orvano driver could not be initialized. \r\nNot enough memory available.\r\nNo audio "
       "functions available at this device.",
       kError, kStop},
      {-2, kCard, "Error while reading the RBT file.", kError, kStop},
      {-3, kCard,
       "The matching .RBT file could not be found in the system directory of Windows.\r\nNo audio "
       "functions available at this device.",
       kError, kStop},
      {-4, kCard,
       "The Orvano driver could not be initialized. \r\nNo more timer resources available by "
       "Windows system.\r\nNo audio functions available at this device.",
       kError, kStop},
      {-5, kDevice,
       "It is necessary to reinitialize the hardware to activate this device.\r\nAt this time it "
       "is not possible because other devices of the card are busy.",
       kError, kStop},
      {-6, kNone,
       "The settings of the Orvano driver can not be modified at this time.\r\nPlease close all "
       "applications which use the Orvano.",
       kError, kStop},
      {-7, kNone,
       "The Orvano driver could not be initialized. \r\nError while reading the system "
       "registry.\r\nNo audio functions available at this device.",
       kError, kStop},
      {-8, kNone,
       "The Orvano driver could not be initialized. \r\nSorry, internal pointer error.\r\nNo audio "
       "functions available at this device.",
       kError, kStop},
      {-17, kNone,
       "The Orvano driver could not be initialized. \r\nThe module orvdrv.VXD not loaded.\r\nNo "
       "audio functions available at this device.",
       kInit, kStop},
      {-18, kNone,
       "The Orvano driver could not be initialized. \r\nCould not open Kernel Driver Device.\r\nNo "
       "audio functions available at this device.",
       kInit, kStop},
      {-19, kNone,
       "The Orvano driver could not be initialized. \r\nCould not open Kernel Audio Devices.\r\nNo "
       "audio functions available at this device.",
       kInit, kStop},
      {-20, kNone,
       "Error while creating a kernel event object.\r\nNo audio functions available at this "
       "device.",
       kInit, kStop},
      {-21, kCard,
       "The play counters of theOrvano could not be reseted. \r\nNo audio functions available at "
       "this device.",
       kInit, kStop},
      {-22, kCard,
       "The play counters of theOrvano does not run. \r\nNo audio functions available at this "
       "device.",
       kInit, kStop},
      {-23, kCard,
       "The record counters of theOrvano could not be reseted. \r\nNo audio functions available at "
       "this device.",
       kInit, kStop},
      {-24, kCard,
       "The record counters of theOrvano does not run. \r\nNo audio functions available at this "
       "device.",
       kInit, kStop},
      {-25, kCard, "IRQ could not be occupied.\r\nNo audio functions available at this device.",
       kInit, kStop},
      {-26, kCard,
       "Hardware interrupt request lost on the way to the driver.\r\nNo audio functions available "
       "at this device.",
       kInit, kStop},
      {-27, kNone,
       "The Orvano driver could not be initialized. \r\nWrong version of the module "
       "orvdrv.VXD\r\nNo audio functions available at this device.",
       kInit, kStop},
      {-28, kCard,
       "DirectSound modul could not be initialized.\r\nNo audio functions available at this "
       "device.",
       kInit, kStop},
      {-29, kCard,
       "Midi modul could not be initialized.\r\nNo audio functions available at this device.",
       kInit, kStop},
      {-30, kCard, "Fpga could not be initialized.\r\nNo audio functions available at this device.",
       kInit, kStop},
      {-31, kCard, "Card memory check failed.\r\nNo audio functions available at this device.",
       kInit, kStop},
      {-49, kDevice, "Error while I/O operation with kernel.", kError, kStop},
      {-51, kArgs,
       "The analog record and playback channels can work with the same sample rate only.", kError,
       kStop},
      {-52, kArgs,
       "The requested samplerate for the device \"%s\" of %d Hz  does not match with the "
       "samplerate of the connected clock generator (%d Hz)",
       kWarning, kInfo},
      {-53, kArgs,
       "The requested samplerate for the device \"%s\" of %d Hz can not be served.\r\nThe Orvano "
       "hardware could not regognize the external clock (No Lock).",
       kWarning, kInfo},
      {-54, kArgs,
       "The requested samplerate for the device \"%s\" of %d Hz can not be served.\r\nThe external "
       "clock is running at a samplerate of %d Hz.",
       kWarning, kInfo},
      {-55, kDevice, "Sorry, internal error: This error message (NoRwP) should never appear.",
       kError, kStop},
      {-56, kDevice, "Error while creating a thread.", kError, kStop},
      {-57, kDevice, "Error while creating a kernel event object.", kInit, kStop},
      {-58, kDevice, "Error while opening a kernel event object.", kInit, kStop},
      {-59, kDevice, "Error while waiting for event object.", kInit, kStop},
      {-60, kDevice, "Adat monitoring activ.", kError, kStop},
      {-61, kArgs, "Sorry, internal error: This error message (NoRwP) should never appear.", kError,
       kStop},
  };
  // Pins the row count, so a dropped row fails here instead of going unnoticed.
  ASSERT_EQ(std::size(rows), 35u);
  // Card 3 makes every kCard text start with "card #3".
  constexpr std::int32_t kCardNumber = 3;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    std::string text = row.text;
    if (row.builder == kCard) text = Card(kCardNumber, row.text);
    if (row.builder == kDevice) {
      // The device frame has an empty device name and ends with the no-audio line, which kDevice
      // rows do not carry themselves.
      text = "The device  could not be opened. \r\n" + row.text + "\r\n" + kNoAudio;
    }
    boxes().boxes.clear();
    // Every code of the table shows exactly one box, with no owner window.
    EXPECT_EQ(ShowDriverError(kCardNumber, row.code), 1);
    EXPECT_EQ(boxes().boxes, (std::vector<Box>{{0, text, row.caption, row.style}}));
  }
}

// Codes 1, 0 and -50 show nothing and return 0; any other code shows one box whose owner is 0.
TEST_F(DriverErrorsTest, SilentCodesShowNothingAndOthersOneBoxWithoutOwner) {
  for (std::int32_t code : {1, 0, -50})
    EXPECT_EQ(ShowDriverError(1, code), 0);
  EXPECT_TRUE(boxes().boxes.empty());
  EXPECT_EQ(ShowDriverError(2, -31), 1);
  ASSERT_EQ(boxes().boxes.size(), 1u);
  EXPECT_EQ(boxes().boxes[0].owner, 0u);
}

// Encode writes overall and then the four card codes as little-endian int32s. -31 is 0xFFFFFFE1,
// so byte 0 is 0xE1 and byte 3 is 0xFF. Card 4 starts at offset 4 + 3·4 = 16, and its lowest byte
// of 0x12345678 is 0x78.
TEST(CardStateRecordTest, RoundTripsItsTwentyLittleEndianBytes) {
  const CardStateRecord r{-31, {-25, 1, 0, 0x12345678}};
  const auto bytes = r.Encode();
  EXPECT_EQ(bytes[0], 0xE1);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[16], 0x78);
  const CardStateRecord back = CardStateRecord::Decode(bytes);
  EXPECT_EQ(back.overall, -31);
  EXPECT_EQ(back.cards, r.cards);
}

}  // namespace
}  // namespace driver
