// The program's global switches and counts as a test found them, put back when the test ends:
// the quit flag, whether driver calls are enabled, and the cards discovered. A test that runs
// start-up or discovers cards leaves the next one the program it found.
#pragma once

#include <cstdint>

namespace testsupport {

class ProgramGlobalsScope {
 public:
  ProgramGlobalsScope();
  ~ProgramGlobalsScope();
  ProgramGlobalsScope(const ProgramGlobalsScope&) = delete;
  ProgramGlobalsScope& operator=(const ProgramGlobalsScope&) = delete;

 private:
  bool quitFlag_;
  std::int32_t driverCallEnabled_;
  std::int32_t cardCount_;
  bool cardsFound_;
};

}  // namespace testsupport
