// The program: the real-window platform, the card's driver, then the program's own start-up.
// On this machine the card's driver is the simulated one; this is the only place outside the
// tests that knows it.
#include <chrono>
#include <iostream>
#include <memory>

#include "app/startup.h"
#include "driver/DriverCall.h"
#include "platform/qt/platform.h"
#include "platform/win/broadcast.h"
#include "platform/win/shell.h"
#include "sim/control_channel.h"
#include "sim/driver.h"

int main(int argc, char** argv) {
  qtui::Platform platform(argc, argv);
  const auto cardDriver = sim::MakeDriverFromEnvironment();
  cardDriver->Install();
  // Changes made elsewhere (tools/orvano-sim) reach the simulated card through its control pipe.
  auto control = std::make_unique<sim::ControlChannel>(sim::ControlPath(sim::ProcessEnvironment()),
                                                       cardDriver, std::cerr);
  // A session end (and SIGTERM, SIGINT, SIGHUP) reaches the hidden main window, which ends the
  // program cleanly.
  win::InstallSessionEndSignals();

  const int exitCode = app::ProgramMain();

  win::UninstallSessionEndSignals();
  // Runs of the driver's entry that never answered are stopped before their blocks go.
  win::CurrentShellService()->StopRuns(std::chrono::seconds(2));
  driver::ReleaseAbandonedDriverCalls();
  control.reset();
  cardDriver->Uninstall();
  return exitCode;
}
