#include "sim/printable.h"

#include <cstdio>
#include <cstring>

namespace sim {

std::string Printable(std::string_view text, std::size_t limit) {
  std::string shown;
  std::size_t used = 0;
  for (; used < text.size(); ++used) {
    const auto byte = static_cast<unsigned char>(text[used]);
    char piece[8] = {static_cast<char>(byte), 0};
    if (byte < 0x20 || byte >= 0x7F) std::snprintf(piece, sizeof piece, "\\x%02X", byte);
    // Counted as shown: a line of escaped bytes is cut as short as a line of letters.
    if (shown.size() + std::strlen(piece) > limit) break;
    shown += piece;
  }
  if (used < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes)";
  return shown;
}

}  // namespace sim
