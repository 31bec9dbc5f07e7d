// One copy per configuration directory: the lock, the hand-over, and a copy that died.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/win/messages.h"
#include "program/single_instance.h"

namespace program {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    char pattern[] = "/tmp/orvano-instance-XXXXXX";
    root_ = ::mkdtemp(pattern);
    // The locks go to a runtime directory of the test's own, which goes with it.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = runtime;
    fs::create_directories(root_ / "run");
    ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  }
  ~SingleInstanceTest() override {
    if (savedRuntime_) {
      ::setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    fs::remove_all(root_);
  }
  std::optional<std::string> savedRuntime_;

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
