// The program's command line: it takes no arguments of its own beyond asking for its usage or
// its version, which it answers without a display.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace program {

enum class CommandLineAction { Run, Help, Version, Wrong };

struct CommandLine {
  CommandLineAction action = CommandLineAction::Run;
  std::string wrongArgument;  // the first argument not understood, for Wrong
};

// The arguments after the program's name.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

std::string UsageText();
std::string VersionText();

// The exit statuses: a second start that hands over to the running copy ends with kExitOk as
// well; a start that ends on a driver error (no icon was ever shown) with kExitFailure.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

}  // namespace program
