// One running copy of the program per user and configuration directory.
//
// The first start holds a lock on a file of the user's (see LockFileIn) for as long as it runs
// and writes its process id into it, which it clears when it lets the lock go; the system lets the
// lock go when the process ends, however it ends, so a copy that died blocks nobody. A later start
// finds the lock held and asks the holder to show its control window (SIGUSR1), then ends. Keyed to
// the directory, so copies with configuration directories of their own (tests) run side by side.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/win/types.h"

namespace program {

enum class ClaimOutcome {
  First,          // this is the one copy: it holds the lock until it is destroyed
  OtherCopyRuns,  // another copy holds it; Holder() names it
  Unguarded,      // the lock could not be taken at all (Error() says why): run without one
};

class InstanceLock {
 public:
  // Tries once to become the one copy for the directory, which is made when missing.
  explicit InstanceLock(const std::filesystem::path& directory);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  ClaimOutcome Outcome() const { return outcome_; }
  // OtherCopyRuns: the running copy's process id; 0 while it has not written it yet.
  pid_t Holder() const;
  const std::string& Error() const { return error_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  ClaimOutcome outcome_ = ClaimOutcome::Unguarded;
  std::string error_;
};

// The lock file of the copy that writes a configuration directory, named after the user and the
// directory, in a directory of the user's that nobody else can write: the session's runtime
// directory ($XDG_RUNTIME_DIR), else "orvano" in the user's state directory
// ($XDG_STATE_HOME, else ~/.local/state), made 0700, else a directory of the user's own in the
// temporary directory ("orvano-<uid>", 0700, checked for owner and mode). Made when missing;
// empty when there is none.
std::filesystem::path LockFileIn(const std::filesystem::path& directory);

// What a start does: become the one copy, or hand over to the running one. A copy that is
// starting holds its lock a moment before its process id is written, and one that is ending
// lets it go: both are waited for, up to `patience`.
struct StartDecision {
  ClaimOutcome outcome = ClaimOutcome::Unguarded;
  std::unique_ptr<InstanceLock> lock;  // First: keep it while the program runs
  std::string message;                 // what to tell the user, if anything
};
StartDecision ClaimOrHandOver(const std::filesystem::path& directory,
                              std::chrono::milliseconds patience = std::chrono::seconds(5));

// The request to show the control window, sent by a later start. BlockShowRequests must run
// before the process makes its first thread, so that the request waits for the watcher instead
// of ending the process (the signal's default action).
void BlockShowRequests();
// Whether the process runs the same program file as this one.
bool RunsThisProgram(pid_t process);
// Sends the request to `holder` if it runs this program (a stale number may name any process).
bool SendShowRequest(pid_t holder);

// Waits for show requests on a thread of its own and runs `show` for each on the
// user-interface thread (through a hidden window of the message queue). Make and destroy it on
// the user-interface thread.
class ShowRequestWatcher {
 public:
  explicit ShowRequestWatcher(std::function<void()> show);
  ~ShowRequestWatcher();
  ShowRequestWatcher(const ShowRequestWatcher&) = delete;
  ShowRequestWatcher& operator=(const ShowRequestWatcher&) = delete;

 private:
  void Watch();

  std::function<void()> show_;
  win::HWND window_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
};

}  // namespace program
