/*
 * Checks that ParseDriverCommand accepts a word, one space, an eight-digit uppercase hex value
 * after '$', one space and another after '#' (a single trailing space is allowed), and refuses any
 * other shape. It also checks that RecordSizeOf gives a byte size for five command words.
 */
#include "sim/command_line.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

TEST(DriverCommandLineTest, TheProgramsLinesParseAndOthersAreRefused) {
  struct Case {
    const char* line;
    std::optional<DriverCommand> expected;
  };
  const Case cases[] = {
      {"getstates $01270000 #012F0000", DriverCommand{"getstates", 0x01270000, 0x012F0000}},
      {"setconfig_onthefly $FFFF0000 #000F0000 ",
       DriverCommand{"setconfig_onthefly", 0xFFFF0000, 0x000F0000}},
      {"getconfig $0127000 #012F0000", std::nullopt},
      {"getconfig $0127000A0 #012F0000", std::nullopt},
      {"getconfig $0127abcd #012F0000", std::nullopt},
      {"getconfig #012F0000 $01270000", std::nullopt},
      {"getconfig  $01270000 #012F0000", std::nullopt},
      {"getconfig $01270000 #012F0000 extra", std::nullopt},
      {"$01270000 #012F0000", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string problem;
    EXPECT_EQ(ParseDriverCommand(c.line, &problem), c.expected);
    // A refused line must leave a reason in problem, and an accepted one must leave it empty.
    EXPECT_EQ(problem.empty(), c.expected.has_value());
  }
}

TEST(DriverCommandLineTest, RecordSizesOfTheFiveWords) {
  EXPECT_EQ(RecordSizeOf("getstates"), 20u);
  EXPECT_EQ(RecordSizeOf("reconfigurable"), 4u);
  EXPECT_EQ(RecordSizeOf("getconfig"), 880u);
  EXPECT_EQ(RecordSizeOf("setconfig"), 880u);
  EXPECT_EQ(RecordSizeOf("setconfig_onthefly"), 144u);
  // The word is matched by case, and an unknown word gives 0.
  EXPECT_EQ(RecordSizeOf("GETCONFIG"), 0u);
}

}  // namespace
}  // namespace sim
