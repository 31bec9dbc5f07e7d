// The program's world for a test: the headless backend and application object on fresh
// platform services (a recording tray, a registry in memory, ...), into which a test installs
// the simulated driver. The kernel's clock is the real one: start-up's driver calls wait for
// the runner's thread.
#pragma once

#include <gtest/gtest.h>

#include "support/headless_scope.h"
#include "support/program_globals.h"

namespace app::testing {

class AppTest : public ::testing::Test, protected testsupport::HeadlessScope {
 protected:
  AppTest() : HeadlessScope(testsupport::ServicesOptions().WithKernel(testsupport::Clock::Real)) {}

  void TearDown() override { EXPECT_TRUE(StopRuns()); }

 private:
  testsupport::ProgramGlobalsScope globals_;
};

}  // namespace app::testing
