// ShellExecute and the DLL runner "rundll.exe".
//
// The runner loads a 16-bit module by name and calls one of its entries with the rest of its
// command line: ShellExecute(0, "open", "rundll.exe", "orvdrv.DRV,DriverConfig getstates ...",
// "", SW_SHOWDEFAULT). Modules are registered here by name (the installed driver registers its
// module); each run gets a thread of its own, as the runner's own process would, and the call
// returns as soon as the run has started.
//
// Lifetime: a run's thread holds everything it uses, so the program may end while a run is
// still going or waiting; each run receives a stop token that asks it to end early, and
// StopRuns / WaitForRuns let tests and shutdown join the runs that are still outstanding.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace win {

using HINSTANCE = std::uintptr_t;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// ShellExecute's failures: values of 32 and below. Success is any value above 32.
constexpr HINSTANCE SE_ERR_OUTOFMEMORY = 0;
constexpr HINSTANCE ERROR_FILE_NOT_FOUND = 2;
constexpr HINSTANCE ERROR_PATH_NOT_FOUND = 3;
constexpr HINSTANCE ERROR_BAD_FORMAT = 11;
constexpr HINSTANCE SE_ERR_FNF = 2;
constexpr HINSTANCE SE_ERR_PNF = 3;
constexpr HINSTANCE SE_ERR_ACCESSDENIED = 5;
constexpr HINSTANCE SE_ERR_OOM = 8;
constexpr HINSTANCE SE_ERR_SHARE = 26;
constexpr HINSTANCE SE_ERR_NOASSOC = 31;
constexpr HINSTANCE SE_ERR_DLLNOTFOUND = 32;

// The name of the DLL runner, as ShellExecute is asked for it.
inline constexpr char kDllRunnerName[] = "rundll.exe";

// What an entry of a 16-bit module receives from the runner.
struct DllRun {
  HWND hwnd = 0;
  std::string commandLine;  // everything after "module,entry" and the blanks that follow
  int showCmd = 0;
  std::stop_token stop;  // set when the program asks the run to end early
};
using DllEntry = std::function<void(const DllRun&)>;

// One ShellExecute call as the shell saw it (absent strings are empty, a missing verb nullopt).
struct ShellLaunch {
  HWND hwnd = 0;
  std::optional<std::string> operation;
  std::string file;
  std::string parameters;
  std::string directory;
  int showCmd = 0;
  HINSTANCE result = 0;
};

class ShellService {
 public:
  ShellService();
  virtual ~ShellService();  // asks outstanding runs to stop and waits a little for them
  ShellService(const ShellService&) = delete;
  ShellService& operator=(const ShellService&) = delete;

  // Adds (or replaces) an entry of a module. Module names compare without regard to case, as
  // file names do; entry names are exact.
  void RegisterEntry(const std::string& module, const std::string& entry, DllEntry function);
  void UnregisterModule(const std::string& module);
  bool HasModule(const std::string& module) const;

  // Above 32: the run has started. ERROR_FILE_NOT_FOUND for a file other than the runner or an
  // unknown module, ERROR_BAD_FORMAT for a runner command line without "module,entry" or with
  // an unknown entry, SE_ERR_NOASSOC for a verb other than "open", SE_ERR_OOM when no thread
  // can be started, or an injected fault.
  virtual HINSTANCE ShellExecute(HWND hwnd, const char* operation, const char* file,
                                 const char* parameters, const char* directory, int showCmd);

  // --- faults and inspection for tests ---
  // Called for every launch before anything starts; a value of 32 or below fails the launch
  // with that value, anything above 32 lets it go on.
  void SetLaunchFault(std::function<HINSTANCE(const ShellLaunch&)> fault);
  // The next `count` launches fail with `code` (32 or below).
  void FailNextLaunches(std::size_t count, HINSTANCE code);
  // The most recent launches (at most kLaunchHistory), oldest first.
  static constexpr std::size_t kLaunchHistory = 256;
  std::vector<ShellLaunch> Launches() const;
  void ClearLaunches();

  std::size_t OutstandingRuns() const;
  // Waits until no run is outstanding or the timeout passes; true when none is left.
  bool WaitForRuns(std::chrono::milliseconds timeout);
  // Asks every outstanding run to stop, then waits as WaitForRuns.
  bool StopRuns(std::chrono::milliseconds timeout);

 private:
  struct Runs;
  HINSTANCE Launch(HWND hwnd, const std::string& parameters, int showCmd);

  mutable std::mutex mutex_;
  std::map<std::string, std::map<std::string, DllEntry>> modules_;  // by lower-case name
  std::function<HINSTANCE(const ShellLaunch&)> launchFault_;
  std::size_t failNext_ = 0;
  HINSTANCE failNextCode_ = 0;
  std::vector<ShellLaunch> launches_;
  HINSTANCE nextInstance_ = 0x1000;
  std::shared_ptr<Runs> runs_;
};

void SetShellService(std::shared_ptr<ShellService> service);  // empty: a fresh shell, no modules
std::shared_ptr<ShellService> CurrentShellService();

// On the current shell. Null strings are absent (a null verb is the default action).
HINSTANCE ShellExecute(HWND hwnd, const char* lpOperation, const char* lpFile,
                       const char* lpParameters, const char* lpDirectory, int nShowCmd);

}  // namespace win
