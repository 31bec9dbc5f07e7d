/*
 * Tests how ShellService answers ShellExecute for rundll.exe: it looks up an entry registered
 * under a module and function name, runs it on a thread of its own and passes it the rest of the
 * command line. The fixture installs its own service and registers one entry that records each
 * command line and calling thread under a mutex and wakes waiters, so tests wait on a count
 * instead of sleeping. Launches() keeps every call, refused ones too, and failures can be injected
 * before a run starts. TearDown asks outstanding runs to stop before unhooking the service.
 */
#include "platform/win/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace win {
namespace {

using namespace std::chrono_literals;

class ShellTest : public ::testing::Test {
 protected:
  // The free ShellExecute calls here reach this fixture's service only after SetShellService; the
  // lifetime test skips that step and calls the member instead.
  void SetUp() override {
    SetShellService(shell);
    // The entry runs on a run thread, so all three vectors are touched only under the mutex, and
    // notify_all wakes WaitForRunCount.
    shell->RegisterEntry("orvdrv.DRV", "DriverConfig", [this](const DllRun& run) {
      std::lock_guard lock(mutex);
      runs.push_back(run.commandLine);
      threads.push_back(std::this_thread::get_id());
      ran.notify_all();
    });
  }
  void TearDown() override {
    // Stopping runs here lets a test that leaves a blocked run end instead of hanging; the
    // expectation fails if they outlast ten seconds.
    EXPECT_TRUE(shell->StopRuns(10s));
    SetShellService(nullptr);
  }
  // The predicate form also counts runs that finished before the wait began and ignores spurious
  // wakeups; it gives false if fewer than n runs arrive within ten seconds.
  bool WaitForRunCount(std::size_t n) {
    std::unique_lock lock(mutex);
    return ran.wait_for(lock, 10s, [&] { return runs.size() >= n; });
  }

  std::shared_ptr<ShellService> shell = std::make_shared<ShellService>();
  std::mutex mutex;
  std::condition_variable ran;
  std::vector<std::string> runs;
  std::vector<std::thread::id> threads;
};

TEST_F(ShellTest, RunnerCallsTheEntryOnAThreadOfItsOwnWithTheRestOfTheLine) {
  const HINSTANCE result =
      ShellExecute(0, nullptr, "rundll.exe",
                   "orvdrv.DRV,DriverConfig getstates $01270000 #012F0000", "", SW_SHOWDEFAULT);
  // In the Windows convention a result above 32 means success, whatever its exact value.
  EXPECT_GT(result, 32u);
  ASSERT_TRUE(WaitForRunCount(1));
  std::lock_guard lock(mutex);
  EXPECT_EQ(runs[0], "getstates $01270000 #012F0000");
  EXPECT_NE(threads[0], std::this_thread::get_id());
}

TEST_F(ShellTest, LaunchResultsFollowTheWindowsCodes) {
  struct Case {
    const char* operation;
    const char* file;
    const char* parameters;
    HINSTANCE expected;  // 33 stands for any success
  };
  // Program and module names match regardless of case and with a directory in front, but the
  // function name must match exactly; only a null, "open" or empty operation is accepted; a
  // missing comma, function name or parameter string counts as a bad format.
  const Case cases[] = {
      {nullptr, "rundll.exe", "orvdrv.DRV,DriverConfig x", 33},
      {"open", "RUNDLL.EXE", "ORVDRV.drv,DriverConfig x", 33},
      {"", "C:\\WINDOWS\\rundll.exe", "C:\\WINDOWS\\SYSTEM\\orvdrv.DRV,DriverConfig", 33},
      {"print", "rundll.exe", "orvdrv.DRV,DriverConfig x", SE_ERR_NOASSOC},
      {nullptr, "notepad.exe", "orvdrv.DRV,DriverConfig x", ERROR_FILE_NOT_FOUND},
      {nullptr, nullptr, nullptr, ERROR_FILE_NOT_FOUND},
      {nullptr, "rundll.exe", "other.DRV,DriverConfig x", ERROR_FILE_NOT_FOUND},
      {nullptr, "rundll.exe", "orvdrv.DRV DriverConfig x", ERROR_BAD_FORMAT},
      {nullptr, "rundll.exe", "orvdrv.DRV,", ERROR_BAD_FORMAT},
      {nullptr, "rundll.exe", "orvdrv.DRV,driverconfig x", ERROR_BAD_FORMAT},
      {nullptr, "rundll.exe", nullptr, ERROR_BAD_FORMAT},
  };
  std::size_t successes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters ? c.parameters : "(null)");
    const HINSTANCE result = ShellExecute(0, c.operation, c.file, c.parameters, "", SW_SHOW);
    if (c.expected == 33) {
      EXPECT_GT(result, 32u);
      ++successes;
    } else {
      EXPECT_EQ(result, c.expected);
    }
  }
  // Only the three accepted cases start runs, yet Launches() holds all eleven cases.
  EXPECT_TRUE(WaitForRunCount(successes));
  EXPECT_EQ(shell->Launches().size(), std::size(cases));
}

TEST_F(ShellTest, InjectedLaunchFailuresStartNothing) {
  // Only the next launch fails with this code and starts nothing; the one after it goes through.
  shell->FailNextLaunches(1, SE_ERR_OOM);
  EXPECT_EQ(ShellExecute(0, nullptr, "rundll.exe", "orvdrv.DRV,DriverConfig a", "", 10),
            SE_ERR_OOM);
  EXPECT_GT(ShellExecute(0, nullptr, "rundll.exe", "orvdrv.DRV,DriverConfig b", "", 10), 32u);
  shell->SetLaunchFault([](const ShellLaunch& launch) -> HINSTANCE {
    return launch.parameters.ends_with("c") ? ERROR_PATH_NOT_FOUND : 33;
  });
  EXPECT_EQ(ShellExecute(0, nullptr, "rundll.exe", "orvdrv.DRV,DriverConfig c", "", 10),
            ERROR_PATH_NOT_FOUND);
  ASSERT_TRUE(WaitForRunCount(1));
  EXPECT_TRUE(shell->WaitForRuns(10s));
  std::lock_guard lock(mutex);
  EXPECT_EQ(runs, (std::vector<std::string>{"b"}));
  const auto launches = shell->Launches();
  ASSERT_EQ(launches.size(), 3u);
  // A refused launch is still recorded with its file, show command and, for a null operation, no
  // operation at all.
  EXPECT_EQ(launches[0].result, SE_ERR_OOM);
  EXPECT_EQ(launches[0].file, "rundll.exe");
  EXPECT_EQ(launches[0].showCmd, 10);
  EXPECT_FALSE(launches[0].operation.has_value());
}

// A run that waits for an answer that never comes must not keep the program from ending.
TEST_F(ShellTest, BlockedRunsEndWhenAskedToStop) {
  // The wait's predicate is never true, so the entry returns only once its stop token is asked to
  // stop.
  shell->RegisterEntry("slow.DLL", "Wait", [](const DllRun& run) {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    cv.wait(lock, run.stop, [] { return false; });
  });
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(ShellExecute(0, nullptr, "rundll.exe", "slow.DLL,Wait", "", 10), 32u);
  EXPECT_EQ(shell->OutstandingRuns(), 3u);
  // With three runs still blocked, a 1 ms wait gives false; StopRuns then asks each to stop and
  // gives true once all have ended.
  EXPECT_FALSE(shell->WaitForRuns(1ms));
  EXPECT_TRUE(shell->StopRuns(10s));
  EXPECT_EQ(shell->OutstandingRuns(), 0u);
}

TEST(ShellLifetimeTest, AShellEndsWhileARunIsStillWaiting) {
  auto shell = std::make_shared<ShellService>();
  std::promise<void> started;
  shell->RegisterEntry("slow.DLL", "Wait", [&started](const DllRun& run) {
    started.set_value();
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    cv.wait(lock, run.stop, [] { return false; });
  });
  EXPECT_GT(shell->ShellExecute(0, nullptr, "rundll.exe", "slow.DLL,Wait", "", 10), 32u);
  // Waiting here makes sure the run is inside its entry before the last reference is dropped.
  started.get_future().wait();
  shell.reset();  // asks the run to stop and joins it
}

TEST_F(ShellTest, AnEntryThatThrowsDoesNotTakeTheProgramDown) {
  shell->RegisterEntry("bad.DLL", "Throw", [](const DllRun&) { throw std::runtime_error("x"); });
  EXPECT_GT(ShellExecute(0, nullptr, "rundll.exe", "bad.DLL,Throw", "", 10), 32u);
  EXPECT_TRUE(shell->WaitForRuns(10s));
  // A throwing entry still counts as finished for WaitForRuns, and the module is then removed by a
  // name spelled in another case.
  shell->UnregisterModule("BAD.dll");
  EXPECT_FALSE(shell->HasModule("bad.DLL"));
}

}  // namespace
}  // namespace win
