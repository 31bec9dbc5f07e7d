#include "program/single_instance.h"

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <system_error>

#include "platform/win/messages.h"
#include "platform/win/private_dir.h"

namespace program {

namespace fs = std::filesystem;

namespace {

constexpr int kShowSignal = SIGUSR1;
constexpr win::UINT kShowRequest = win::WM_USER;

std::string ErrnoText(int error) {
  return std::system_category().message(error);
}

sigset_t ShowSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, kShowSignal);
  return set;
}

}  // namespace

namespace {

// Where the lock files go: a directory of the user's that nobody else can write, so that no one
// else can make the lock file first, hold its lock and name a process of their choice in it.
// Empty, with the reasons, when there is none.
fs::path LockDirectory(std::string& problems) {
  auto note = [&problems](const std::string& problem) {
    problems += (problems.empty() ? "" : "; ") + problem;
  };
  // The session's runtime directory, which the login made for the user alone.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    const std::string problem = win::PrivateDirectoryProblem(runtime, true);
    if (problem.empty()) return runtime;
    note(problem);
  }
  // Without one (su, ssh, cron, a cleared environment): the user's state directory.
  fs::path state;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
    state = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    state = fs::path(home) / ".local" / "state";
  } else if (const passwd* user = ::getpwuid(::getuid());
             user && user->pw_dir && user->pw_dir[0] == '/') {
    state = fs::path(user->pw_dir) / ".local" / "state";
  }
  if (!state.empty()) {
    fs::path directory = state / "orvano";
    const std::string problem = win::MakePrivateDirectory(directory);
    if (problem.empty()) return directory;
    note(problem);
  }
  // Where even that cannot be written: a directory of the user's own in the temporary
  // directory, never the shared directory itself.
  fs::path directory = win::PrivateTemporaryDirectoryName("orvano");
  const std::string problem = win::MakePrivateDirectory(directory, true);
  if (problem.empty()) return directory;
  note(problem);
  return {};
}

fs::path LockFileName(const fs::path& directory) {
  // The key the simulator's control pipe is named with too, so that each configuration
  // directory has its own of both.
  return "orvano-manager-" + std::to_string(::getuid()) + "-" + win::DirectoryKey(directory) +
         ".lock";
}

// The program a process runs, as the system names it; a program replaced on disk since it
// started is named as it was.
std::string ProgramOf(const std::string& process) {
  std::error_code ec;
  std::string program = fs::read_symlink("/proc/" + process + "/exe", ec).string();
  if (ec) return {};
  constexpr std::string_view kDeleted = " (deleted)";
  if (program.ends_with(kDeleted)) program.resize(program.size() - kDeleted.size());
  return program;
}

}  // namespace

fs::path LockFileIn(const fs::path& directory) {
  // Keyed to the configuration directory, but kept outside it, where the user keeps runtime or
  // state files: a configuration directory that cannot be written neither loses the guard nor
  // collects lock files, and other programs' tools that read it find only what they expect there.
  std::string problems;
  const fs::path base = LockDirectory(problems);
  return base.empty() ? fs::path() : base / LockFileName(directory);
}

InstanceLock::InstanceLock(const fs::path& directory) {
  std::string problems;
  const fs::path base = LockDirectory(problems);
  if (base.empty()) {
    error_ = "no directory of this user's own for the lock file (" + problems + ")";
    return;
  }
  file_ = base / LockFileName(directory);
  // Not followed through a link, and used only when it is the user's own: whoever else made it
  // could hold its lock and name any process in it.
  fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    error_ = "cannot open " + file_.string() + ": " + ErrnoText(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    error_ = S_ISREG(st.st_mode)
                 ? "the lock file " + file_.string() + " belongs to another user (uid " +
                       std::to_string(st.st_uid) + ") and is not used"
                 : file_.string() + " is not a regular file and is not used";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      outcome_ = ClaimOutcome::OtherCopyRuns;
    } else {
      error_ = "cannot lock " + file_.string() + ": " + ErrnoText(error);
    }
    return;
  }
  // The file's content only names the holder; a copy that died left its number behind, which
  // is replaced here.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) != 0 ||
      ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds all the same; a later start only cannot reach this copy.
    error_ = "cannot write " + file_.string() + ": " + ErrnoText(errno);
  }
  outcome_ = ClaimOutcome::First;
}

InstanceLock::~InstanceLock() {
  // The number goes first: a start that finds the file between a copy's end and the next
  // copy's number must not take a process that has nothing to do with the lock any more for
  // the holder. Closing lets the lock go; the file stays, so that the next start's lock is on
  // the same file as any start running beside it.
  if (fd_ >= 0 && outcome_ == ClaimOutcome::First) {
    [[maybe_unused]] const int cleared = ::ftruncate(fd_, 0);
  }
  if (fd_ >= 0) ::close(fd_);
}

pid_t InstanceLock::Holder() const {
  if (fd_ < 0) return 0;
  char text[32] = {};
  const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\n' || value <= 0) return 0;
  return static_cast<pid_t>(value);
}

StartDecision ClaimOrHandOver(const fs::path& directory, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  StartDecision decision;
  for (;;) {
    auto lock = std::make_unique<InstanceLock>(directory);
    decision.outcome = lock->Outcome();
    switch (lock->Outcome()) {
      case ClaimOutcome::First:
        if (!lock->Error().empty()) decision.message = lock->Error();
        decision.lock = std::move(lock);
        return decision;
      case ClaimOutcome::Unguarded:
        decision.message = lock->Error() + "; running without a guard against a second copy";
        return decision;
      case ClaimOutcome::OtherCopyRuns:
        if (const pid_t holder = lock->Holder(); holder > 0 && SendShowRequest(holder)) {
          return decision;
        }
        break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // Held, but by nobody who answers: the copy is stuck, and a second one would write over
      // its settings. This start gives way.
      decision.message = "another copy holds " + LockFileIn(directory).string() +
                         " but cannot be reached; this one ends";
      return decision;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void BlockShowRequests() {
  const sigset_t set = ShowSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool RunsThisProgram(pid_t process) {
  if (process <= 0) return false;
  const std::string mine = ProgramOf("self");
  return !mine.empty() && ProgramOf(std::to_string(process)) == mine;
}

bool SendShowRequest(pid_t holder) {
  // The number in the lock file may be stale (a copy that was killed, or one that took the lock
  // and has not written its own yet): the signal, which ends a process that does not expect it,
  // goes only to a copy of this program.
  return RunsThisProgram(holder) && ::kill(holder, kShowSignal) == 0;
}

ShowRequestWatcher::ShowRequestWatcher(std::function<void()> show) : show_(std::move(show)) {
  window_ = win::CreateWindowHandle([this](win::UINT message, win::WPARAM, win::LPARAM) {
    if (message == kShowRequest && show_) show_();
    return win::LRESULT{0};
  });
  thread_ = std::thread([this] { Watch(); });
}

ShowRequestWatcher::~ShowRequestWatcher() {
  stopping_.store(true);
  // Aimed at the watcher alone: its sigwait takes it and sees that it is to stop.
  ::pthread_kill(thread_.native_handle(), kShowSignal);
  thread_.join();
  win::DestroyWindowHandle(window_);
}

void ShowRequestWatcher::Watch() {
  const sigset_t set = ShowSignalSet();
  // Blocked here in any case, so that sigwait takes it even when the program forgot to.
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  for (;;) {
    int signal = 0;
    if (::sigwait(&set, &signal) != 0) continue;
    if (stopping_.load()) return;
    win::PostMessage(window_, kShowRequest, 0, 0);
  }
}

}  // namespace program
