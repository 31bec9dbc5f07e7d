// The command line: usage and version, and every other argument refused.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "program/command_line.h"

namespace program {
namespace {

// One argument list, the action the parser must choose for it, and the argument it must name as
// wrong; the empty case of `{""}` names the empty argument itself, so only the action tells it
// apart from a line with nothing wrong.
struct Case {
  std::vector<std::string_view> arguments;
  CommandLineAction action;
  std::string_view wrong;
};

TEST(CommandLineTest, EveryArgumentIsUnderstoodOrNamedAsWrong) {
  // The cases show that help wins over version in either order, that nothing after --help is
  // looked at (even a bogus option), while a word after --version is refused and named.
  const Case cases[] = {
      {{}, CommandLineAction::Run, ""},
      {{"--help"}, CommandLineAction::Help, ""},
      {{"-h"}, CommandLineAction::Help, ""},
      {{"--version"}, CommandLineAction::Version, ""},
      {{"--version", "--help"}, CommandLineAction::Help, ""},
      {{"--help", "--bogus"}, CommandLineAction::Help, ""},
      {{"--bogus"}, CommandLineAction::Wrong, "--bogus"},
      {{"--version", "extra"}, CommandLineAction::Wrong, "extra"},
      {{""}, CommandLineAction::Wrong, ""},
      // Qt's own options are not taken: the program reads none.
      {{"-platform", "offscreen"}, CommandLineAction::Wrong, "-platform"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(line.wrongArgument, c.wrong) << ::testing::PrintToString(c.arguments);
  }
}

TEST(CommandLineTest, UsageNamesBothOptionsAndVersionTheProgram) {
  // rfind with position 0 can only match at the start, so comparing with 0u checks that the text
  // begins with the usage line.
  EXPECT_EQ(UsageText().rfind("usage: orvano-manager [--help | --version]\n", 0), 0u);
  EXPECT_NE(UsageText().find("--version"), std::string::npos);
  EXPECT_EQ(VersionText().rfind("orvano-manager ", 0), 0u);
  // The version line ends with a newline, like the usage text.
  EXPECT_EQ(VersionText().back(), '\n');
}

}  // namespace
}  // namespace program
