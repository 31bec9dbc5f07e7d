// Text from outside (a line of the control pipe, a setting's name or value, a line of the
// settings file) as a message shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

// How much of such a text a message shows, in characters.
inline constexpr std::size_t kQuotedBytes = 80;

// Printable ASCII as it is and every other byte as \xNN, so that the text cannot move a
// terminal's cursor, change its colours or clear it; at most `limit` characters of that, followed
// by "... (<n> bytes)" when the text is cut, so that a huge line is never echoed whole.
std::string Printable(std::string_view text, std::size_t limit = kQuotedBytes);

}  // namespace sim
