#include "support/services_scope.h"

#include <unistd.h>

#include <atomic>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/win/broadcast.h"
#include "platform/win/icons.h"
#include "platform/win/messages.h"
#include "platform/win/sysmenu.h"

namespace testsupport {
namespace {

// Unique per process and scope: other builds may run the same tests at the same time, and one
// process may open several scopes one after the other (a benchmark's runs).
// In memory where the system has a place for it: a driver writes its record to disk on every
// setconfig, and some tests apply thousands of them.
std::filesystem::path NewStateDirectory() {
  static std::atomic<unsigned> serial{0};
  std::error_code error;
  const std::filesystem::path shm = "/dev/shm";
  const std::filesystem::path parent =
      std::filesystem::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0
          ? shm
          : std::filesystem::temp_directory_path();
  return parent /
         ("orvano-services-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
}

}  // namespace

ServicesScope::ServicesScope(ServicesOptions options) : stateDir_(NewStateDirectory()) {
  win::ResetMessageQueue();
  win::BindUiThread();
  win::ResetBroadcastWindows();
  win::ResetIcons();
  win::SetWow16Memory(memory_);
  win::SetShellService(shell_);
  win::SetWaveService(wave_);
  win::SetRegistryService(registry_);
  win::SetTrayService(tray_);
  win::SetMessageBoxService(boxes_);
  win::SetWindowPosService(windowPos_);
  win::SetSystemMenuService(nullptr);
  SetKernelClock(options.kernel);
  if (options.timers == Clock::Virtual) timers_ = std::make_shared<win::VirtualTimers>();
  win::SetTimerService(timers_);
  // A directory left behind by an earlier process of the same number.
  std::error_code ignored;
  std::filesystem::remove_all(stateDir_, ignored);
  if (options.driver) InstallDriver(std::move(*options.driver));
}

ServicesScope::~ServicesScope() {
  if (!StopRuns())
    std::cerr << "ServicesScope: a DLL run was still under way at the end of the scope\n";
  UninstallDriver();
  win::SetTimerService(nullptr);
  win::SetKernelService(nullptr);
  win::SetSystemMenuService(nullptr);
  win::SetWindowPosService(nullptr);
  win::SetMessageBoxService(nullptr);
  win::SetTrayService(nullptr);
  win::SetRegistryService(nullptr);
  win::SetWaveService(nullptr);
  win::SetShellService(nullptr);
  win::SetWow16Memory(nullptr);
  win::ResetIcons();
  win::ResetBroadcastWindows();
  win::ResetMessageQueue();
  std::error_code ignored;
  std::filesystem::remove_all(stateDir_, ignored);
}

win::VirtualKernel& ServicesScope::kernel() {
  if (!kernel_) throw std::logic_error("ServicesScope: the kernel runs on the real clock");
  return *kernel_;
}

win::VirtualTimers& ServicesScope::timers() {
  if (!timers_) throw std::logic_error("ServicesScope: the multimedia timers are the real ones");
  return *timers_;
}

void ServicesScope::SetKernelClock(Clock clock) {
  kernel_ = clock == Clock::Virtual ? std::make_shared<win::VirtualKernel>() : nullptr;
  win::SetKernelService(kernel_);
}

sim::Driver& ServicesScope::InstallDriver(sim::SimSettings settings) {
  if (driver_) FreshWaveDevices();
  // The traffic log is opened when the driver is made, and may be asked for in this directory.
  std::filesystem::create_directories(stateDir_);
  driver_ = std::make_shared<sim::Driver>(std::move(settings), stateDir_, simErrors_);
  driver_->Install();
  driver_->KeepReceivedMessages(true);  // tests read what windows sent
  return *driver_;
}

void ServicesScope::UninstallDriver() {
  if (driver_) driver_->Uninstall();
  driver_.reset();
}

sim::Driver& ServicesScope::driver() {
  if (!driver_) throw std::logic_error("ServicesScope: no simulated driver is installed");
  return *driver_;
}

win::WaveService& ServicesScope::FreshWaveDevices() {
  UninstallDriver();
  wave_ = std::make_shared<win::WaveService>();
  win::SetWaveService(wave_);
  return *wave_;
}

bool ServicesScope::StopRuns(std::chrono::milliseconds timeout) {
  return shell_->StopRuns(timeout);
}

}  // namespace testsupport
