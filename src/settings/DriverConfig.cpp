/*
 * Index checks that raise ERangeError, the mapping from a dialog command position to its
 * cmdFilters word, per-card slicing of the 880-byte record, and the four driver transfers, each
 * handing the record's or block's own bytes to driver::DriverCall. A card slice is a view, so
 * writing through it changes the record in place.
 */
#include "settings/DriverConfig.h"

#include <algorithm>

#include "driver/DriverCall.h"

namespace settings {

namespace detail {

// For count 4 and index 4 the message reads "Card index 4 is outside 0..3".
void ThrowIndexError(const char* what, int index, int count) {
  throw win::ERangeError(std::string(what) + " " + win::IntToStr(index) + " is outside 0.." +
                         win::IntToStr(count - 1));
}

}  // namespace detail

// Position 0 gives word 1 and position 3 gives word 5, from kCmdFilterWordOfPosition.
int CmdFilterWordOfPosition(int position) {
  detail::CheckIndex("command position", position, kCmdFilterWords);
  return kCmdFilterWordOfPosition[static_cast<std::size_t>(position)];
}

DriverConfigRecord::DriverConfigRecord(std::span<const std::uint8_t, kSize> bytes) {
  std::ranges::copy(bytes, bytes_.begin());
}

// Card 2 spans bytes 440..659; an index outside 0..3 throws before any slicing.
CardConfig DriverConfigRecord::Card(int card) {
  detail::CheckIndex("Card index", card, kMaxCards);
  return CardConfig(std::span(bytes_)
                        .subspan(layout::kCardConfigSize * static_cast<std::size_t>(card))
                        .first<layout::kCardConfigSize>());
}

ConstCardConfig DriverConfigRecord::Card(int card) const {
  detail::CheckIndex("Card index", card, kMaxCards);
  return ConstCardConfig(std::span(bytes_)
                             .subspan(layout::kCardConfigSize * static_cast<std::size_t>(card))
                             .first<layout::kCardConfigSize>());
}

bool GetConfig(std::int32_t enabled, DriverConfigRecord& record) {
  return driver::DriverCall(enabled, driver::kGetConfig, record.Bytes());
}

bool SetConfig(std::int32_t enabled, DriverConfigRecord& record) {
  return driver::DriverCall(enabled, driver::kSetConfig, record.Bytes());
}

bool SetConfigOnTheFly(std::int32_t enabled, OnTheFlyBlock& block) {
  return driver::DriverCall(enabled, driver::kSetConfigOnTheFly, block.Bytes());
}

// A zero answer and a failed call both give false.
bool Reconfigurable(std::int32_t enabled) {
  // The answer is a dword that starts at 0; non-zero means a new configuration is accepted now.
  std::array<std::uint8_t, 4> answer{};
  return driver::DriverCall(enabled, driver::kReconfigurable, answer) &&
         win::GetLE32(answer, 0) != 0;
}

}  // namespace settings
