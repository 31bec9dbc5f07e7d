// A fresh machine for one test or benchmark: every Windows service of the platform replaced by a
// new instance (test doubles where time or the outside world is involved) for as long as the
// scope lives, and the defaults put back when it ends. Optionally the simulated card driver,
// with a state directory of its own that goes with the scope.
//
//   testsupport::ServicesScope machine(testsupport::ServicesOptions().WithDriver());
//   machine.driver().SetInputGain(0, 3, 0x8000);
//   machine.kernel().Advance(100);
//
// What it installs: an empty message queue bound to the calling thread, no broadcast windows,
// no icons, fresh 16-bit memory, a shell without modules, no wave devices, a kernel and
// multimedia timers on virtual clocks (or the real ones), a registry in memory, a recording
// tray, message-box recorder and window-position recorder, a fresh system-menu model.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/win/kernel.h"
#include "platform/win/mmtimer.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "platform/win/shell.h"
#include "platform/win/tray.h"
#include "platform/win/wave.h"
#include "platform/win/winpos.h"
#include "platform/win/wow16.h"
#include "sim/driver.h"

namespace testsupport {

// Virtual clocks move only when the test moves them, so what depends on time is known in
// advance; real ones are for code that waits on another thread (DriverCall waiting for the DLL
// runner would time out on a virtual clock before the runner's thread has even started).
enum class Clock { Virtual, Real };

struct ServicesOptions {
  Clock kernel = Clock::Virtual;
  Clock timers = Clock::Virtual;
  // The simulated driver, installed by the scope's constructor; none when empty.
  std::optional<sim::SimSettings> driver;

  ServicesOptions& WithKernel(Clock clock) {
    kernel = clock;
    return *this;
  }
  ServicesOptions& WithTimers(Clock clock) {
    timers = clock;
    return *this;
  }
  ServicesOptions& WithDriver(sim::SimSettings settings = {}) {
    driver = std::move(settings);
    return *this;
  }
};

class ServicesScope {
 public:
  explicit ServicesScope(ServicesOptions options = {});
  ~ServicesScope();
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;

  // The installed doubles.
  win::Wow16Memory& memory() { return *memory_; }
  win::ShellService& shell() { return *shell_; }
  win::WaveService& wave() { return *wave_; }
  win::MemoryRegistry& registry() { return *registry_; }
  win::TrayRecorder& tray() { return *tray_; }
  win::MessageBoxRecorder& boxes() { return *boxes_; }
  win::WindowPosRecorder& windowPos() { return *windowPos_; }
  // The virtual clocks; std::logic_error while the real one is installed.
  win::VirtualKernel& kernel();
  win::VirtualTimers& timers();
  // Switches the kernel's clock; a virtual one starts afresh at 0.
  void SetKernelClock(Clock clock);

  // Installs the simulated driver into the scope's shell and wave devices. A driver installed
  // before is uninstalled first and the machine gets a fresh set of wave devices, so device
  // ids start again at 0 and devices a test added beside the old driver are gone.
  sim::Driver& InstallDriver(sim::SimSettings settings = {});
  void UninstallDriver();
  bool HasDriver() const { return driver_ != nullptr; }
  // std::logic_error when none is installed.
  sim::Driver& driver();
  // Where the driver keeps its configuration; removed with everything in it at the end.
  const std::filesystem::path& stateDir() const { return stateDir_; }
  // What the driver reported (its standard error).
  std::ostringstream& simErrors() { return simErrors_; }

  // A machine without any wave device (an installed driver is uninstalled first).
  win::WaveService& FreshWaveDevices();

  // Asks the DLL runs still under way to stop and waits for them; false when one did not end
  // in time. The destructor does the same, but cannot fail a test.
  bool StopRuns(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::shared_ptr<win::Wow16Memory> memory_ = std::make_shared<win::Wow16Memory>();
  std::shared_ptr<win::ShellService> shell_ = std::make_shared<win::ShellService>();
  std::shared_ptr<win::WaveService> wave_ = std::make_shared<win::WaveService>();
  std::shared_ptr<win::MemoryRegistry> registry_ = std::make_shared<win::MemoryRegistry>();
  std::shared_ptr<win::TrayRecorder> tray_ = std::make_shared<win::TrayRecorder>();
  std::shared_ptr<win::MessageBoxRecorder> boxes_ = std::make_shared<win::MessageBoxRecorder>();
  std::shared_ptr<win::WindowPosRecorder> windowPos_ = std::make_shared<win::WindowPosRecorder>();
  std::shared_ptr<win::VirtualKernel> kernel_;  // empty: the real clock
  std::shared_ptr<win::VirtualTimers> timers_;  // empty: the real timers
  std::filesystem::path stateDir_;
  std::ostringstream simErrors_;
  std::shared_ptr<sim::Driver> driver_;
};

}  // namespace testsupport
