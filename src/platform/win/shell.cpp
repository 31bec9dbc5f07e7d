/*
 * Implements ShellExecute for a single program, the DLL runner, whose modules and entries are
 * registered in memory. ShellExecute records each call as a ShellLaunch and applies any injected
 * fault. It then checks the verb and file and hands the parameters to Launch, which parses
 * "module,entry rest", looks the entry up and starts a jthread for it. Run threads share the Runs
 * block with the service, so a run can mark itself done even after the service has gone. The free
 * functions reach the current service through an immortal slot.
 */
#include "platform/win/shell.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <list>
#include <system_error>
#include <thread>

#include "platform/win/service_slot.h"

namespace win {
namespace {

ServiceSlot<ShellService>& Slot() {
  return ImmortalSlot<ShellService>([] { return std::make_shared<ShellService>(); });
}

// Bytes go through unsigned char because std::tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The file name without its directory, so "C:\WINDOWS\rundll.exe" names the runner too.
std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

struct RunnerCommand {
  std::string module;
  std::string entry;
  std::string rest;
};

// "module,entry rest": blanks around the pieces are skipped, the rest is passed as it is.
std::optional<RunnerCommand> ParseRunnerCommand(const std::string& line) {
  // "  a.dll , Go  x y " yields module "a.dll", entry "Go" and rest "x y "; the first comma ends
  // the module and the first blank ends the entry.
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i]))
    ++i;
  const std::size_t comma = line.find(',', i);
  if (comma == std::string::npos) return std::nullopt;
  RunnerCommand command;
  command.module = line.substr(i, comma - i);
  while (!command.module.empty() && IsBlank(command.module.back()))
    command.module.pop_back();
  std::size_t j = comma + 1;
  while (j < line.size() && IsBlank(line[j]))
    ++j;
  std::size_t k = j;
  while (k < line.size() && !IsBlank(line[k]))
    ++k;
  command.entry = line.substr(j, k - j);
  while (k < line.size() && IsBlank(line[k]))
    ++k;
  command.rest = line.substr(k);
  if (command.module.empty() || command.entry.empty()) return std::nullopt;
  return command;
}

constexpr auto kStopWaitOnDestruction = std::chrono::seconds(2);

}  // namespace

// Outstanding runs, shared with the run threads so that a thread outliving the shell still has
// somewhere to report its end.
struct ShellService::Runs {
  struct Run {
    std::jthread thread;
    bool done = false;
  };
  std::mutex mutex;
  std::condition_variable ended;
  // Each Run is owned both by this list and by its own thread's closure, so erasing it here never
  // frees what a running thread uses.
  std::list<std::shared_ptr<Run>> list;

  // Joins runs that have ended. Caller holds the mutex; an ended run only returns after
  // marking itself done, so joining it waits for nothing.
  void ReapLocked() {
    for (auto it = list.begin(); it != list.end();) {
      if ((*it)->done) {
        if ((*it)->thread.joinable()) (*it)->thread.join();
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::size_t OutstandingLocked() const {
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& run) { return !run->done; }));
  }
};

ShellService::ShellService() : runs_(std::make_shared<Runs>()) {}

// A detached thread that outlives the service needs no joining; its closure still holds its Run
// and the Runs block.
ShellService::~ShellService() {
  StopRuns(kStopWaitOnDestruction);
  // A run that ignores its stop token is left to finish on its own: it holds what it uses.
  std::lock_guard lock(runs_->mutex);
  runs_->ReapLocked();
  for (auto& run : runs_->list)
    run->thread.detach();
}

void ShellService::RegisterEntry(const std::string& module, const std::string& entry,
                                 DllEntry function) {
  std::lock_guard lock(mutex_);
  modules_[Lower(module)][entry] = std::move(function);
}

// Runs that have already started keep the copy of their entry that Launch took.
void ShellService::UnregisterModule(const std::string& module) {
  std::lock_guard lock(mutex_);
  modules_.erase(Lower(module));
}

bool ShellService::HasModule(const std::string& module) const {
  std::lock_guard lock(mutex_);
  return modules_.contains(Lower(module));
}

HINSTANCE ShellService::ShellExecute(HWND hwnd, const char* operation, const char* file,
                                     const char* parameters, const char* directory, int showCmd) {
  ShellLaunch launch;
  launch.hwnd = hwnd;
  if (operation) launch.operation = operation;
  launch.file = file ? file : "";
  launch.parameters = parameters ? parameters : "";
  launch.directory = directory ? directory : "";
  launch.showCmd = showCmd;

  HINSTANCE result = 0;
  // The fault is copied under the lock and called outside it, so a fault may call back into this
  // shell without deadlocking on mutex_.
  std::function<HINSTANCE(const ShellLaunch&)> fault;
  {
    std::lock_guard lock(mutex_);
    fault = launchFault_;
    // A pending FailNextLaunches count wins over the SetLaunchFault function and is used up one
    // launch at a time.
    if (failNext_ > 0) {
      --failNext_;
      result = failNextCode_;
      fault = [result](const ShellLaunch&) { return result; };
    }
  }
  // Without a fault, 33 is the smallest success value and lets the checks below run.
  const HINSTANCE injected = fault ? fault(launch) : 33;
  if (injected <= 32) {
    result = injected;
  } else if (launch.operation && !launch.operation->empty() && Lower(*launch.operation) != "open") {
    result = SE_ERR_NOASSOC;
  } else if (Lower(BaseName(launch.file)) != kDllRunnerName) {
    result = ERROR_FILE_NOT_FOUND;
  } else {
    result = Launch(hwnd, launch.parameters, showCmd);
  }

  // Failed launches are recorded too; once kLaunchHistory entries are held, the oldest is dropped
  // first.
  launch.result = result;
  std::lock_guard lock(mutex_);
  if (launches_.size() == kLaunchHistory) launches_.erase(launches_.begin());
  launches_.push_back(std::move(launch));
  return result;
}

HINSTANCE ShellService::Launch(HWND hwnd, const std::string& parameters, int showCmd) {
  const auto command = ParseRunnerCommand(parameters);
  if (!command) return ERROR_BAD_FORMAT;
  DllEntry entry;
  HINSTANCE instance;
  {
    std::lock_guard lock(mutex_);
    // The module part also loses its directory and case: "C:\X\A.DLL" finds "a.dll".
    auto module = modules_.find(Lower(BaseName(command->module)));
    if (module == modules_.end()) return ERROR_FILE_NOT_FOUND;
    auto found = module->second.find(command->entry);
    if (found == module->second.end()) return ERROR_BAD_FORMAT;
    entry = found->second;
    // Instances count up from 0x1000, and a counter that wraps below that restarts there, so a
    // success is always above 32.
    instance = nextInstance_++;
    if (nextInstance_ < 0x1000) nextInstance_ = 0x1000;
  }

  auto runs = runs_;
  auto run = std::make_shared<Runs::Run>();
  // Runs::mutex is held until the Run is in the list, so a thread that ends at once waits on it
  // and cannot mark itself done before it is listed.
  std::lock_guard lock(runs->mutex);
  runs->ReapLocked();
  try {
    run->thread = std::jthread([runs, run, entry = std::move(entry), hwnd, showCmd,
                                rest = command->rest](std::stop_token stop) {
      // Exceptions are caught so that a failing entry still marks its run done and never ends the
      // process through std::terminate.
      try {
        entry(DllRun{hwnd, rest, showCmd, std::move(stop)});
      } catch (const std::exception& e) {
        std::fprintf(stderr, "rundll: the entry failed: %s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "rundll: the entry failed\n");
      }
      {
        std::lock_guard lock(runs->mutex);
        run->done = true;
      }
      runs->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return SE_ERR_OOM;
  }
  runs->list.push_back(run);
  return instance;
}

void ShellService::SetLaunchFault(std::function<HINSTANCE(const ShellLaunch&)> fault) {
  std::lock_guard lock(mutex_);
  launchFault_ = std::move(fault);
}

void ShellService::FailNextLaunches(std::size_t count, HINSTANCE code) {
  std::lock_guard lock(mutex_);
  failNext_ = count;
  // The code is capped at 32 so it always fails: 40 becomes 32. A count of 0 ends the failures.
  failNextCode_ = std::min<HINSTANCE>(code, 32);
}

std::vector<ShellLaunch> ShellService::Launches() const {
  std::lock_guard lock(mutex_);
  return launches_;
}

void ShellService::ClearLaunches() {
  std::lock_guard lock(mutex_);
  launches_.clear();
}

std::size_t ShellService::OutstandingRuns() const {
  std::lock_guard lock(runs_->mutex);
  return runs_->OutstandingLocked();
}

bool ShellService::WaitForRuns(std::chrono::milliseconds timeout) {
  std::unique_lock lock(runs_->mutex);
  const bool none =
      runs_->ended.wait_for(lock, timeout, [&] { return runs_->OutstandingLocked() == 0; });
  // Ended runs are joined whether or not the wait timed out.
  runs_->ReapLocked();
  return none;
}

bool ShellService::StopRuns(std::chrono::milliseconds timeout) {
  {
    std::lock_guard lock(runs_->mutex);
    for (auto& run : runs_->list)
      run->thread.request_stop();
  }
  return WaitForRuns(timeout);
}

void SetShellService(std::shared_ptr<ShellService> service) {
  Slot().Set(std::move(service));
}
std::shared_ptr<ShellService> CurrentShellService() {
  return Slot().Get();
}

HINSTANCE ShellExecute(HWND hwnd, const char* lpOperation, const char* lpFile,
                       const char* lpParameters, const char* lpDirectory, int nShowCmd) {
  // The shared pointer from Get keeps the service alive for the whole call, even if another thread
  // replaces it.
  return Slot().Get()->ShellExecute(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
}

}  // namespace win
