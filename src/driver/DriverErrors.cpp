/*
 * Turns the driver's state codes into message boxes. One constant table maps each code to a text,
 * a caption, an icon style and a builder that decides whether the text gets the card number, the
 * device wording or nothing added. DriverErrorRequest looks a code up and composes the text, and
 * ShowDriverError filters out the codes that are not errors and shows the result. CheckCardStates
 * walks a decoded getstates record, and CardStateRecord converts that record to and from its 20
 * little-endian bytes.
 */
#include "driver/DriverErrors.h"

#include "platform/win/msgbox.h"

namespace driver {
namespace {

// Chooses how DriverErrorRequest composes a table text: None keeps it as it is, Card goes through
// FormatCardError, Device through FormatDeviceError and Args through FormatDeviceArgs.
enum class Builder { None, Card, Device, Args };

struct ErrorEntry {
  std::int32_t code;
  Builder builder;
  const char* text;
  const char* caption;
  win::UINT style;
};

constexpr char kError[] = "Orvano Error";
constexpr char kInit[] = "Orvano initialization error";
constexpr char kWarning[] = "Orvano Warning";
constexpr win::UINT kStop = win::MB_OK | win::MB_ICONHAND;
constexpr win::UINT kInfo = win::MB_OK | win::MB_ICONASTERISK;

// Searched linearly by code, and the first match wins; a code absent from the table, such as -9,
// gives the "Undefined ErrId" request instead.
constexpr ErrorEntry kErrors[] = {
    {-1, Builder::None,
     "The Orvano driver could not be initialized. \r\nNot enough memory available.\r\nNo audio "
     "functions available at this device.",
     kError, kStop},
    {-2, Builder::Card, "Error while reading the RBT file.", kError, kStop},
    {-3, Builder::Card,
     "The matching .RBT file could not be found in the system directory of Windows.\r\nNo audio "
     "functions available at this device.",
     kError, kStop},
    {-4, Builder::Card,
     "The Orvano driver could not be initialized. \r\nNo more timer resources available by Windows "
     "system.\r\nNo audio functions available at this device.",
     kError, kStop},
    {-5, Builder::Device,
     "It is necessary to reinitialize the hardware to activate this device.\r\nAt this time it is "
     "not possible because other devices of the card are busy.",
     kError, kStop},
    {-6, Builder::None,
     "The settings of the Orvano driver can not be modified at this time.\r\nPlease close all "
     "applications which use the Orvano.",
     kError, kStop},
    {-7, Builder::None,
     "The Orvano driver could not be initialized. \r\nError while reading the system "
     "registry.\r\nNo audio functions available at this device.",
     kError, kStop},
    {-8, Builder::None,
     "The Orvano driver could not be initialized. \r\nSorry, internal pointer error.\r\nNo audio "
     "functions available at this device.",
     kError, kStop},
    {-17, Builder::None,
     "The Orvano driver could not be initialized. \r\nThe module orvdrv.VXD not loaded.\r\nNo "
     "audio functions available at this device.",
     kInit, kStop},
    {-18, Builder::None,
     "The Orvano driver could not be initialized. \r\nCould not open Kernel Driver Device.\r\nNo "
     "audio functions available at this device.",
     kInit, kStop},
    {-19, Builder::None,
     "The Orvano driver could not be initialized. \r\nCould not open Kernel Audio Devices.\r\nNo "
     "audio functions available at this device.",
     kInit, kStop},
    {-20, Builder::None,
     "Error while creating a kernel event object.\r\nNo audio functions available at this device.",
     kInit, kStop},
    {-21, Builder::Card,
     "The play counters of theOrvano could not be reseted. \r\nNo audio functions available at "
     "this device.",
     kInit, kStop},
    {-22, Builder::Card,
     "The play counters of theOrvano does not run. \r\nNo audio functions available at this "
     "device.",
     kInit, kStop},
    {-23, Builder::Card,
     "The record counters of theOrvano could not be reseted. \r\nNo audio functions available at "
     "this device.",
     kInit, kStop},
    {-24, Builder::Card,
     "The record counters of theOrvano does not run. \r\nNo audio functions available at this "
     "device.",
     kInit, kStop},
    {-25, Builder::Card,
     "IRQ could not be occupied.\r\nNo audio functions available at this device.", kInit, kStop},
    {-26, Builder::Card,
     "Hardware interrupt request lost on the way to the driver.\r\nNo audio functions available at "
     "this device.",
     kInit, kStop},
    {-27, Builder::None,
     "The Orvano driver could not be initialized. \r\nWrong version of the module orvdrv.VXD\r\nNo "
     "audio functions available at this device.",
     kInit, kStop},
    {-28, Builder::Card,
     "DirectSound modul could not be initialized.\r\nNo audio functions available at this device.",
     kInit, kStop},
    {-29, Builder::Card,
     "Midi modul could not be initialized.\r\nNo audio functions available at this device.", kInit,
     kStop},
    {-30, Builder::Card,
     "Fpga could not be initialized.\r\nNo audio functions available at this device.", kInit,
     kStop},
    {-31, Builder::Card,
     "Card memory check failed.\r\nNo audio functions available at this device.", kInit, kStop},
    {-49, Builder::Device, "Error while I/O operation with kernel.", kError, kStop},
    {-51, Builder::Args,
     "The analog record and playback channels can work with the same sample rate only.", kError,
     kStop},
    {-52, Builder::Args,
     "The requested samplerate for the device \"%s\" of %d Hz  does not match with the samplerate "
     "of the connected clock generator (%d Hz)",
     kWarning, kInfo},
    {-53, Builder::Args,
     "The requested samplerate for the device \"%s\" of %d Hz can not be served.\r\nThe Orvano "
     "hardware could not regognize the external clock (No Lock).",
     kWarning, kInfo},
    {-54, Builder::Args,
     "The requested samplerate for the device \"%s\" of %d Hz can not be served.\r\nThe external "
     "clock is running at a samplerate of %d Hz.",
     kWarning, kInfo},
    {-55, Builder::Device, "Sorry, internal error: This error message (NoRwP) should never appear.",
     kError, kStop},
    {-56, Builder::Device, "Error while creating a thread.", kError, kStop},
    {-57, Builder::Device, "Error while creating a kernel event object.", kInit, kStop},
    {-58, Builder::Device, "Error while opening a kernel event object.", kInit, kStop},
    {-59, Builder::Device, "Error while waiting for event object.", kInit, kStop},
    {-60, Builder::Device, "Adat monitoring activ.", kError, kStop},
    {-61, Builder::Args, "Sorry, internal error: This error message (NoRwP) should never appear.",
     kError, kStop},
};

// Writes v least significant byte first, whatever the host's byte order: -2 becomes 0xFFFFFFFE and
// so the bytes FE FF FF FF.
void PutInt32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// Reverses PutInt32: FE FF FF FF assembles to 0xFFFFFFFE, which casts back to -2.
std::int32_t GetInt32(const std::uint8_t* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace

// Layout: overall sits at offset 0 and cards[i] at 4 + 4 × i, so five 32-bit fields fill the 20
// bytes.
std::array<std::uint8_t, CardStateRecord::kSize> CardStateRecord::Encode() const {
  std::array<std::uint8_t, kSize> bytes{};
  PutInt32(bytes.data(), overall);
  for (std::size_t i = 0; i < cards.size(); ++i)
    PutInt32(bytes.data() + 4 + 4 * i, cards[i]);
  return bytes;
}

// The fixed extent means the caller hands over exactly kSize bytes, and the fields are read back
// at the same offsets Encode writes.
CardStateRecord CardStateRecord::Decode(std::span<const std::uint8_t, kSize> bytes) {
  CardStateRecord r;
  r.overall = GetInt32(bytes.data());
  for (std::size_t i = 0; i < r.cards.size(); ++i)
    r.cards[i] = GetInt32(bytes.data() + 4 + 4 * i);
  return r;
}

// For card 2 and the IRQ entry, the text starts "The hardware of Orvano card #2 could not be
// initialized." and the table text follows on a new line.
std::string FormatCardError(std::int32_t card, const std::string& text) {
  return "The hardware of Orvano card #" + std::to_string(card) +
         " could not be initialized. \r\n" + text;
}

std::string FormatDeviceError(const std::string& text) {
  // The message names no device, so two blanks follow the word "device".
  return "The device  could not be opened. \r\n" + text +
         "\r\nNo audio functions available at this device.";
}

// Returns the table text unchanged.
std::string FormatDeviceArgs(const std::string& text) {
  return text;
}

// Only Card entries use the card number. The switch covers all four Builder values, so text is
// always set before the return.
MessageRequest DriverErrorRequest(std::int32_t card, std::int32_t code) {
  for (const ErrorEntry& e : kErrors) {
    if (e.code != code) continue;
    std::string text;
    switch (e.builder) {
      case Builder::None:
        text = e.text;
        break;
      case Builder::Card:
        text = FormatCardError(card, e.text);
        break;
      case Builder::Device:
        text = FormatDeviceError(e.text);
        break;
      case Builder::Args:
        text = FormatDeviceArgs(e.text);
        break;
    }
    return MessageRequest{text, e.caption, e.style};
  }
  // An unknown code still produces a box with the stop icon rather than no message at all.
  return MessageRequest{"Undefined ErrId", "Internal Error", kStop};
}

void ShowMessageRequest(const MessageRequest& request) {
  win::MessageBox(0, request.text, request.caption, request.style);
}

int ShowDriverError(std::int32_t card, std::int32_t code) {
  // 1 means ready and 0 means no card, and -50 is passed over; none of the three counts as an
  // error here.
  if (code == 1 || code == 0 || code == -50) return 0;
  ShowMessageRequest(DriverErrorRequest(card, code));
  return 1;
}

void CheckCardStates(const CardStateRecord& states) {
  const std::int32_t overall = states.overall;
  // -27 is reported once, as card 0, and ends the check, so no card state is looked at.
  if (overall == -27) {
    ShowDriverError(0, -27);
    return;
  }
  // -17 returns before anything is shown, whether overall or per card.
  if (overall == -17) return;
  // An overall state equal to the first card's is left to the loop, so the same error is not shown
  // twice; when it is shown here it carries card 0.
  if (overall != 1 && overall != states.cards[0]) ShowDriverError(0, overall);
  // Cards are numbered from 1 in the messages. For example, with overall -2 and cards {-2, 1, 0,
  // -3}, the overall state repeats card 1's and is skipped. Card 1 then shows the RBT error, card
  // 2's state 1 shows nothing, and the 0 stops the loop, so the -3 after it is never seen.
  for (std::size_t n = 0; n < states.cards.size(); ++n) {
    if (states.cards[n] == 0) break;
    ShowDriverError(static_cast<std::int32_t>(n + 1), states.cards[n]);
  }
}

}  // namespace driver
