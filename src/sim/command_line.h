// The command line that the DLL runner hands to DriverConfig:
// "<word> $XXXXXXXX #YYYYYYYY", the 16:16 addresses of the data block and the done flag as
// exactly eight upper-case hexadecimal digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/records.h"

namespace sim {

struct DriverCommand {
  std::string word;
  DWORD dataBlock = 0;
  DWORD doneFlag = 0;
  bool operator==(const DriverCommand&) const = default;
};

// nullopt, with the reason in *problem, for a line of another form. Trailing blanks are allowed.
std::optional<DriverCommand> ParseDriverCommand(std::string_view line, std::string* problem);

// The record size of a command word; 0 for a word the driver does not know.
std::size_t RecordSizeOf(std::string_view word);

}  // namespace sim
