// The driver's state codes turned into message boxes: which states are reported, each code's
// text, caption and icon, and the texts composed with the card number.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/win/types.h"

namespace driver {

// The answer to getstates: the driver's overall state, then one state per card; 1 = ready, a
// negative value = an error code, 0 = no such card (ends the list).
struct CardStateRecord {
  std::int32_t overall = 0;
  std::array<std::int32_t, 4> cards{};

  static constexpr std::size_t kSize = 20;
  std::array<std::uint8_t, kSize> Encode() const;
  static CardStateRecord Decode(std::span<const std::uint8_t, kSize> bytes);
};

struct MessageRequest {
  std::string text;
  std::string caption;
  win::UINT style = 0;
};

// Shows a message for the overall state (unless it repeats the first card's) and for every
// card up to the first empty field; -27 alone and -17 not at all.
void CheckCardStates(const CardStateRecord& states);
// 1 when a message box was shown; codes 1, 0 and -50 show none.
int ShowDriverError(std::int32_t card, std::int32_t code);
std::string FormatCardError(std::int32_t card, const std::string& text);
std::string FormatDeviceError(const std::string& text);
std::string FormatDeviceArgs(const std::string& text);
// A modal message box with no owner window.
void ShowMessageRequest(const MessageRequest& request);

// The request ShowDriverError would show for a code (texts composed as the table says).
MessageRequest DriverErrorRequest(std::int32_t card, std::int32_t code);

}  // namespace driver
