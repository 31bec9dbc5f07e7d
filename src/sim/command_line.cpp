/*
 * Splits the runner's command line into its word and two addresses, and maps a command word to the
 * size of the record it moves.
 */
#include "sim/command_line.h"

namespace sim {
namespace {

// Reads exactly eight digits, most significant first, four bits per digit: "0001A000" ends as
// 0x0001A000.
std::optional<DWORD> ParseAddress(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  DWORD value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;  // lower-case digits are not what the program writes
    }
    value = (value << 4) | static_cast<DWORD>(digit);
  }
  return value;
}

}  // namespace

std::optional<DriverCommand> ParseDriverCommand(std::string_view line, std::string* problem) {
  auto fail = [&](const char* why) -> std::optional<DriverCommand> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  // Trailing blanks and a CR or LF are dropped so a line read with its ending still parses;
  // leading blanks are not, so a leading space fails as "no command word".
  while (!line.empty() &&
         (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' || line.back() == '\n'))
    line.remove_suffix(1);
  const auto blank1 = line.find(' ');
  if (blank1 == std::string_view::npos || blank1 == 0) return fail("no command word");
  DriverCommand command;
  command.word = std::string(line.substr(0, blank1));
  const std::string_view rest = line.substr(blank1 + 1);
  // "$" + 8 digits + " " + "#" + 8 digits
  if (rest.size() != 19 || rest[0] != '$' || rest[9] != ' ' || rest[10] != '#')
    return fail("expected \"$XXXXXXXX #YYYYYYYY\" after the command word");
  // With the length fixed at 19, the data address is at offsets 1 to 8 and the done flag at 11 to
  // 18.
  const auto data = ParseAddress(rest.substr(1, 8));
  const auto done = ParseAddress(rest.substr(11, 8));
  if (!data || !done) return fail("an address is not eight upper-case hexadecimal digits");
  command.dataBlock = *data;
  command.doneFlag = *done;
  return command;
}

std::size_t RecordSizeOf(std::string_view word) {
  if (word == "getstates") return kCardStateRecordSize;
  if (word == "reconfigurable") return kReconfigurableSize;
  // getconfig and setconfig move the same whole record.
  if (word == "getconfig" || word == "setconfig") return kDriverConfigRecordSize;
  if (word == "setconfig_onthefly") return kOnTheFlyBlockSize;
  return 0;
}

}  // namespace sim
