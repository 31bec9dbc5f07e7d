// One configuration command round trip as the program makes it: the record goes into 16-bit
// memory, the DLL runner starts the driver's entry on its own thread, the program waits for the
// done flag and copies the answer back. The wait spins on the acquire load (yielding) instead of
// sleeping a millisecond per look, so what is measured is the path itself: the runner's thread
// start, the simulated driver's work and the 16-bit memory traffic.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/win/shell.h"
#include "platform/win/wow16.h"
#include "sim/driver.h"
#include "support/services_scope.h"

namespace {

void BM_GetconfigRoundTrip(benchmark::State& state) {
  testsupport::ServicesScope machine(testsupport::ServicesOptions().WithDriver());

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

  if (!machine.StopRuns()) state.SkipWithError("a run of the driver did not end");
  const std::string errors = machine.simErrors().str();
  if (!errors.empty()) state.SkipWithError(errors.c_str());
}
BENCHMARK(BM_GetconfigRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The runner alone, for comparison: an entry that only stores the done flag. What the full
// round trip costs beyond this is the simulator's work and the record's copies.
void BM_RunnerStartOnly(benchmark::State& state) {
  testsupport::ServicesScope machine;
  machine.shell().RegisterEntry("empty.DLL", "Done", [](const win::DllRun& run) {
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
  if (!machine.StopRuns()) state.SkipWithError("a run did not end");
}
BENCHMARK(BM_RunnerStartOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
