// The program's world for a test: the headless backend and application object, the simulated
// driver installed into fresh platform services, a recording tray and a registry in memory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/headless/headless.h"
#include "platform/win/icons.h"
#include "platform/win/kernel.h"
#include "platform/win/registry.h"
#include "platform/win/shell.h"
#include "platform/win/tray.h"
#include "platform/win/wave.h"
#include "platform/win/wow16.h"
#include "sim/driver.h"

namespace app::testing {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetWow16Memory(memory);
    win::SetShellService(shell);
    win::SetWaveService(wave);
    win::SetTrayService(tray);
    win::SetRegistryService(registry);
    stateDir = std::filesystem::temp_directory_path() /
               ("orvano-app-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(stateDir);
  }

  void TearDown() override {
    EXPECT_TRUE(shell->StopRuns(std::chrono::seconds(10)));
    if (driver) driver->Uninstall();
    driver.reset();
    win::SetWow16Memory(nullptr);
    win::SetShellService(nullptr);
    win::SetWaveService(nullptr);
    win::SetTrayService(nullptr);
    win::SetRegistryService(nullptr);
    std::filesystem::remove_all(stateDir);
  }

  void Install(sim::SimSettings settings = {}) {
    driver = std::make_shared<sim::Driver>(std::move(settings), stateDir, simErrors);
    driver->Install();
  }

  headless::Environment env;
  std::shared_ptr<win::Wow16Memory> memory = std::make_shared<win::Wow16Memory>();
  std::shared_ptr<win::ShellService> shell = std::make_shared<win::ShellService>();
  std::shared_ptr<win::WaveService> wave = std::make_shared<win::WaveService>();
  std::shared_ptr<win::TrayRecorder> tray = std::make_shared<win::TrayRecorder>();
  std::shared_ptr<win::MemoryRegistry> registry = std::make_shared<win::MemoryRegistry>();
  std::shared_ptr<sim::Driver> driver;
  std::filesystem::path stateDir;
  std::ostringstream simErrors;
};

}  // namespace app::testing
