/*
 * Turns text into a 32-bit integer. StrToInt raises EConvertError on bad text, and StrToIntDef
 * falls back to a given value; both go through the single parser ParseInt.
 */
#include "platform/win/sysutils.h"

#include <cctype>
#include <limits>
#include <optional>

namespace win {
namespace {

std::optional<std::int32_t> ParseInt(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ')
    ++i;
  bool negative = false;
  // Only blanks (' ') are skipped around the number. The sign comes before any "$" or "0x" prefix,
  // so "-$10" gives -16.
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < n && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Nothing after the sign and prefix, as in "", "-" or "$", is not a number.
  if (i >= n) return std::nullopt;
  std::int64_t value = 0;
  bool digits = false;
  // A blank ends the digits, and only blanks may follow them: "12 3" fails, while " 12 " gives 12.
  for (; i < n && text[i] != ' '; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Hex values may use all 32 bits (as "$FFFFFFFF" = -1); decimals must fit a signed 32 bits.
    const std::int64_t limit = base == 16 ? 0xFFFFFFFFll : (negative ? 2147483648ll : 2147483647ll);
    if (value > limit) return std::nullopt;
    digits = true;
  }
  while (i < n && text[i] == ' ')
    ++i;
  if (!digits || i != n) return std::nullopt;
  if (negative) value = -value;
  // The result is masked to 32 bits, so "$FFFFFFFF" gives -1 and "-2147483648" gives the lowest
  // int32.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFFll));
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
  if (auto v = ParseInt(text)) return *v;
  throw EConvertError("'" + text + "' is not a valid integer value");
}

std::int32_t StrToIntDef(const std::string& text, std::int32_t fallback) {
  return ParseInt(text).value_or(fallback);
}

}  // namespace win
