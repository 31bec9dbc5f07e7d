// One configuration command round trip as the program makes it: the record goes into 16-bit
// memory, the DLL runner starts the driver's entry on its own thread, the program waits for the
// done flag and copies the answer back. The wait spins on the acquire load (yielding) instead of
// sleeping a millisecond per look, so what is measured is the path itself: the runner's thread
// start, the simulated driver's work and the 16-bit memory traffic.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win/shell.h"
#include "platform/win/wave.h"
#include "platform/win/wow16.h"
#include "sim/driver.h"

namespace {

void BM_GetconfigRoundTrip(benchmark::State& state) {
  auto memory = std::make_shared<win::Wow16Memory>();
  auto shell = std::make_shared<win::ShellService>();
  win::SetWow16Memory(memory);
  win::SetShellService(shell);
  win::SetWaveService(std::make_shared<win::WaveService>());
  const auto stateDir =
      std::filesystem::temp_directory_path() / ("orvano-sim-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(stateDir);
  std::ostringstream errors;
  auto driver = std::make_shared<sim::Driver>(sim::SimSettings{}, stateDir, errors);
  driver->Install();

  std::array<win::BYTE, sim::kDriverConfigRecordSize> record{};
  char line[96];
  for (auto _ : state) {
    const win::DWORD flag = win::WOWGlobalAllocLock16(win::GMEM_ZEROINIT, 4, nullptr);
    const void* flatFlag = win::WOWGetVDMPointer(flag, 4, win::TRUE);
    const win::DWORD data = win::WOWGlobalAllocLock16(win::GMEM_ZEROINIT, 880, nullptr);
    auto* flatData = static_cast<win::BYTE*>(win::WOWGetVDMPointer(data, 880, win::TRUE));
    std::memcpy(flatData, record.data(), record.size());
    std::snprintf(line, sizeof line, "orvdrv.DRV,DriverConfig getconfig $%08X #%08X", data, flag);
    if (win::ShellExecute(0, nullptr, "rundll.exe", line, "", win::SW_SHOWDEFAULT) <= 32) {
      state.SkipWithError("the runner did not start");
      break;
    }
    while (win::LoadAcquire32(flatFlag) == 0)
      std::this_thread::yield();
    std::memcpy(record.data(), flatData, record.size());
    win::WOWGlobalUnlockFree16(data);
    win::WOWGlobalUnlockFree16(flag);
    benchmark::DoNotOptimize(record);
  }

  shell->StopRuns(std::chrono::seconds(10));
  driver->Uninstall();
  win::SetWow16Memory(nullptr);
  win::SetShellService(nullptr);
  win::SetWaveService(nullptr);
  std::filesystem::remove_all(stateDir);
  if (!errors.str().empty()) state.SkipWithError(errors.str().c_str());
}
BENCHMARK(BM_GetconfigRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The runner alone, for comparison: an entry that only stores the done flag. What the full
// round trip costs beyond this is the simulator's work and the record's copies.
void BM_RunnerStartOnly(benchmark::State& state) {
  auto memory = std::make_shared<win::Wow16Memory>();
  auto shell = std::make_shared<win::ShellService>();
  win::SetWow16Memory(memory);
  win::SetShellService(shell);
  shell->RegisterEntry("empty.DLL", "Done", [](const win::DllRun& run) {
    win::WOWStoreRelease32(static_cast<win::DWORD>(std::stoul(run.commandLine, nullptr, 16)), 1);
  });
  char line[64];
  for (auto _ : state) {
    const win::DWORD flag = win::WOWGlobalAllocLock16(win::GMEM_ZEROINIT, 4, nullptr);
    const void* flatFlag = win::WOWGetVDMPointer(flag, 4, win::TRUE);
    std::snprintf(line, sizeof line, "empty.DLL,Done %08X", flag);
    win::ShellExecute(0, nullptr, "rundll.exe", line, "", win::SW_SHOWDEFAULT);
    while (win::LoadAcquire32(flatFlag) == 0)
      std::this_thread::yield();
    win::WOWGlobalUnlockFree16(flag);
  }
  shell->StopRuns(std::chrono::seconds(10));
  win::SetWow16Memory(nullptr);
  win::SetShellService(nullptr);
}
BENCHMARK(BM_RunnerStartOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
