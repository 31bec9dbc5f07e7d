// One copy per configuration directory: the lock, the hand-over, and a copy that died.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/messages.h"
#include "program/single_instance.h"

namespace program {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A process that has nothing to do with the program, whose number a lock file may hold; it is
// ended by the show request's signal (the default action), which is how a test sees it sent.
class Bystander {
 public:
  Bystander() {
    pid_ = ::fork();
    if (pid_ == 0) {
      // The test may block the request's signal, and the mask is inherited.
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Bystander() {
    if (pid_ > 0 && Alive()) ::kill(pid_, SIGKILL);
    if (pid_ > 0 && !reaped_) ::waitpid(pid_, nullptr, 0);
  }
  Bystander(const Bystander&) = delete;
  Bystander& operator=(const Bystander&) = delete;
  pid_t Pid() const { return pid_; }
  bool Alive() {
    if (reaped_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    reaped_ = true;
    return false;
  }
  // Until it has become the other program: before, it still runs the test's.
  void WaitUntilStarted() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::error_code ec;
    while (fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec).filename() != "sleep" &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
    }
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    char pattern[] = "/tmp/orvano-instance-XXXXXX";
    root_ = ::mkdtemp(pattern);
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_STATE_HOME", "HOME", "TMPDIR"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    // The locks go to a runtime directory of the test's own, which goes with it.
    fs::create_directories(root_ / "run");
    ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    // Where a start without a runtime directory turns: the test's own as well.
    ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    fs::create_directories(root_ / "tmp");
    fs::permissions(root_ / "tmp", fs::perms::all | fs::perms::sticky_bit);
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  }
  ~SingleInstanceTest() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    fs::remove_all(root_);
  }
  std::map<std::string, std::optional<std::string>> saved_;

  // As another user would leave it: a lock file (0666, naming `holder`) whose lock they hold
  // through the returned descriptor.
  static int PlantHeldLock(const fs::path& file, uid_t owner, pid_t holder) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    ::fchmod(fd, 0666);
    const std::string text = std::to_string(holder) + "\n";
    if (::fchown(fd, owner, owner) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_;
};

TEST_F(SingleInstanceTest, TheFirstHoldsTheDirectoryAndALaterClaimFindsItsProcess) {
  const fs::path config = root_ / "config" / "orvano";
  InstanceLock first(config);
  ASSERT_EQ(first.Outcome(), ClaimOutcome::First) << first.Error();
  EXPECT_EQ(Read(LockFileIn(config)), std::to_string(::getpid()) + "\n");

  InstanceLock second(config);
  EXPECT_EQ(second.Outcome(), ClaimOutcome::OtherCopyRuns);
  EXPECT_EQ(second.Holder(), ::getpid());

  // Another configuration directory is another copy's.
  InstanceLock beside(root_ / "other");
  EXPECT_EQ(beside.Outcome(), ClaimOutcome::First) << beside.Error();
}

TEST_F(SingleInstanceTest, ALockLetGoOrLeftByACopyThatDiedBlocksNobody) {
  {
    InstanceLock ended(root_);
    ASSERT_EQ(ended.Outcome(), ClaimOutcome::First);
  }
  {
    InstanceLock again(root_);
    EXPECT_EQ(again.Outcome(), ClaimOutcome::First);
  }

  // A copy killed while it holds the lock: the lock goes with the process, its number stays.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock held(root_ / "killed");
    if (held.Outcome() != ClaimOutcome::First) ::_exit(1);
    ::raise(SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(Read(LockFileIn(root_ / "killed")), std::to_string(child) + "\n");
  const StartDecision next = ClaimOrHandOver(root_ / "killed", 0ms);
  EXPECT_EQ(next.outcome, ClaimOutcome::First) << next.message;
  EXPECT_TRUE(next.message.empty()) << next.message;
  EXPECT_EQ(Read(LockFileIn(root_ / "killed")), std::to_string(::getpid()) + "\n");
}

// The lock is keyed to the configuration directory but lies outside it, so a directory that
// cannot be written (or made) still has its guard, and nothing is added to it.
TEST_F(SingleInstanceTest, TheLockIsKeyedToTheDirectoryButLiesOutsideIt) {
  EXPECT_EQ(LockFileIn(root_ / "a"), LockFileIn(root_ / "x" / ".." / "a"));
  EXPECT_NE(LockFileIn(root_ / "a"), LockFileIn(root_ / "b"));
  EXPECT_NE(LockFileIn(root_ / "a").parent_path(), root_ / "a");
  std::ofstream(root_ / "a-file") << "not a directory";
  const StartDecision start = ClaimOrHandOver(root_ / "a-file" / "orvano", 0ms);
  EXPECT_EQ(start.outcome, ClaimOutcome::First) << start.message;
  EXPECT_TRUE(start.message.empty()) << start.message;
  EXPECT_FALSE(fs::exists(root_ / "a-file" / "orvano"));
}

TEST_F(SingleInstanceTest, AHolderThatNeverNamesItselfMakesTheLaterStartGiveWay) {
  // Locked, but the number not yet (or never) written.
  InstanceLock first(root_);
  ASSERT_EQ(first.Outcome(), ClaimOutcome::First);
  fs::resize_file(LockFileIn(root_), 0);
  const auto before = std::chrono::steady_clock::now();
  const StartDecision start = ClaimOrHandOver(root_, 200ms);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 200ms);
  EXPECT_EQ(start.outcome, ClaimOutcome::OtherCopyRuns);
  EXPECT_NE(start.message.find("cannot be reached"), std::string::npos) << start.message;
}

// Without the session's runtime directory (su, ssh, cron, a cleared environment) the lock goes
// to a directory of the user's that nobody else can write, never into the shared temporary
// directory, where another user could make the file first.
TEST_F(SingleInstanceTest, WithoutARuntimeDirectoryTheLockStaysInADirectoryOfTheUsersOwn) {
  std::ofstream(root_ / "a-file") << "not a directory";
  fs::create_directories(root_ / "open-run");
  fs::permissions(root_ / "open-run", fs::perms::all);
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;  // "" unsets
    fs::path directory;
    bool strict;  // its own directory in a shared place: nobody else may even read it
  };
  const std::string uid = std::to_string(::getuid());
  const Case cases[] = {
      {"the state directory", {{"XDG_RUNTIME_DIR", ""}}, root_ / "state" / "orvano", false},
      {"the home's state directory",
       {{"XDG_RUNTIME_DIR", ""}, {"XDG_STATE_HOME", ""}},
       root_ / "home" / ".local" / "state" / "orvano",
       false},
      {"a runtime directory open to everyone is passed over",
       {{"XDG_RUNTIME_DIR", (root_ / "open-run").string()}},
       root_ / "state" / "orvano",
       false},
      {"no state directory can be made: one of the user's own in the temporary directory",
       {{"XDG_RUNTIME_DIR", ""}, {"XDG_STATE_HOME", (root_ / "a-file" / "state").string()}},
       root_ / "tmp" / ("orvano-" + uid),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, value] : c.environment) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    const fs::path config = root_ / "config";
    EXPECT_EQ(LockFileIn(config).parent_path(), c.directory);
    {
      InstanceLock first(config);
      ASSERT_EQ(first.Outcome(), ClaimOutcome::First) << first.Error();
      EXPECT_EQ(first.File().parent_path(), c.directory);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(c.directory.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_mode & (c.strict ? 077 : 022), 0u) << std::oct << st.st_mode;
    ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
  }
}

// Another user gets in first: a lock file of theirs whose lock they hold, naming a process of
// their choice. The start neither hands over to that process (signalling it) nor gives way; in
// the user's own directories no one else can make the file, and where a file or directory is
// not the user's, the start says so and runs without the guard.
TEST_F(SingleInstanceTest, AnotherUsersLockOrDirectoryIsNeverTrusted) {
  constexpr uid_t kOther = 4242;  // made up: a user who is not the test's
  if (::getuid() != 0) GTEST_SKIP() << "planting another user's files needs root";
  const fs::path config = root_ / "config";
  const std::string name = LockFileIn(config).filename().string();
  const fs::path ownTemporary = root_ / "tmp" / ("orvano-" + std::to_string(::getuid()));
  struct Case {
    const char* what;
    std::function<fs::path()> plant;  // the lock file's place, made ready
    bool stateDirectoryUsable;
    const char* saying;  // in the message; nullptr: the start is the first copy, silently
  };
  const Case cases[] = {
      {"a lock file in the shared temporary directory", [&] { return root_ / "tmp" / name; }, true,
       nullptr},
      {"the lock file in the user's directory made by another user",
       [&] {
         fs::create_directories(root_ / "state" / "orvano");
         fs::permissions(root_ / "state" / "orvano", fs::perms::owner_all);
         return root_ / "state" / "orvano" / name;
       },
       true, "belongs to another user (uid 4242)"},
      {"the temporary directory's orvano-<uid> made by another user",
       [&] {
         fs::create_directories(ownTemporary);
         fs::permissions(ownTemporary, fs::perms::all);
         [[maybe_unused]] const int r = ::chown(ownTemporary.c_str(), kOther, kOther);
         return ownTemporary / name;
       },
       false, "belongs to another user (uid 4242)"},
      {"orvano-<uid> of the user's but open to everyone",
       [&] {
         fs::create_directories(ownTemporary);
         fs::permissions(ownTemporary, fs::perms::all);
         return ownTemporary / name;
       },
       false, "is open to other users (mode 0777)"},
      {"orvano-<uid> a link to another user's directory",
       [&] {
         fs::create_directories(root_ / "theirs");
         [[maybe_unused]] const int r = ::chown((root_ / "theirs").c_str(), kOther, kOther);
         fs::create_directory_symlink(root_ / "theirs", ownTemporary);
         return root_ / "theirs" / name;
       },
       false, "is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_STATE_HOME",
             (c.stateDirectoryUsable ? root_ / "state" : root_ / "no-state" / "state").c_str(), 1);
    if (!c.stateDirectoryUsable) std::ofstream(root_ / "no-state") << "not a directory";
    Bystander bystander;
    bystander.WaitUntilStarted();
    const int held = PlantHeldLock(c.plant(), kOther, bystander.Pid());
    ASSERT_GE(held, 0);

    const StartDecision start = ClaimOrHandOver(config, 200ms);
    if (c.saying) {
      EXPECT_EQ(start.outcome, ClaimOutcome::Unguarded);
      EXPECT_NE(start.message.find(c.saying), std::string::npos) << start.message;
    } else {
      EXPECT_EQ(start.outcome, ClaimOutcome::First) << start.message;
      EXPECT_TRUE(start.message.empty()) << start.message;
    }
    std::this_thread::sleep_for(50ms);  // a signal sent would have ended it by now
    EXPECT_TRUE(bystander.Alive()) << "the process named in another user's file was signalled";
    ::close(held);
    for (const fs::path& planted : {root_ / "tmp" / name, root_ / "state", root_ / "no-state",
                                    root_ / "theirs", ownTemporary}) {
      std::error_code ec;
      fs::remove_all(planted, ec);
    }
  }
}

// The number in the file can be stale: a copy that took the lock has not written its own yet,
// and a copy that ended left it. A later start signals only a copy of this program, and a copy
// that lets the lock go clears its number.
TEST_F(SingleInstanceTest, AStaleNumberNeverGetsAnotherProcessSignalled) {
  {
    InstanceLock ended(root_);
    ASSERT_EQ(ended.Outcome(), ClaimOutcome::First);
  }
  EXPECT_EQ(Read(LockFileIn(root_)), "") << "the number of a copy that ended stays behind";

  Bystander bystander;
  bystander.WaitUntilStarted();
  InstanceLock first(root_);
  ASSERT_EQ(first.Outcome(), ClaimOutcome::First);
  std::ofstream(LockFileIn(root_)) << bystander.Pid() << "\n";
  EXPECT_FALSE(RunsThisProgram(bystander.Pid()));
  EXPECT_TRUE(RunsThisProgram(::getpid()));
  const StartDecision start = ClaimOrHandOver(root_, 200ms);
  EXPECT_EQ(start.outcome, ClaimOutcome::OtherCopyRuns);
  EXPECT_NE(start.message.find("cannot be reached"), std::string::npos) << start.message;
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(bystander.Alive()) << "a process that is not the holder was signalled";
}

// A later start's request reaches the running copy's loop, as often as it is made; the watcher
// stops cleanly whether or not a request came.
TEST_F(SingleInstanceTest, ShowRequestsRunOnTheLoopOfTheRunningCopy) {
  win::ResetMessageQueue();
  BlockShowRequests();
  int shown = 0;
  {
    ShowRequestWatcher watcher([&] { ++shown; });
    InstanceLock first(root_);
    ASSERT_EQ(first.Outcome(), ClaimOutcome::First);
    for (int request = 1; request <= 2; ++request) {
      const StartDecision later = ClaimOrHandOver(root_, 2s);
      ASSERT_EQ(later.outcome, ClaimOutcome::OtherCopyRuns);
      EXPECT_TRUE(later.message.empty()) << later.message;
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while (shown < request && std::chrono::steady_clock::now() < deadline) {
        win::WaitMessage(100ms);
        while (auto message = win::PeekMessage())
          win::DispatchMessage(*message);
      }
      EXPECT_EQ(shown, request);
    }
  }
  {
    ShowRequestWatcher unused([] {});
  }
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace program
