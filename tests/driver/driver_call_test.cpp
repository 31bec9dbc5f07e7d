/*
 * Tests DriverCall, which sends a command word plus the addresses of a data block and a done flag
 * to the DriverConfig entry by launching rundll.exe, then waits for the flag to be set. FakeDriver
 * registers that entry with the shell service, parses each command line, and copies the block in
 * or out of 16-bit memory. It then sets the flag unless told to stay silent. The fixture runs on
 * the real clock; tests that count waits or reach the timeout switch to the virtual one. Teardown
 * stops outstanding runs first, and only then releases calls that a timeout left abandoned.
 */
#include "driver/DriverCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/win/kernel.h"
#include "platform/win/shell.h"
#include "platform/win/wow16.h"
#include "support/services_scope.h"

namespace driver {
namespace {

// A stand-in for the driver's configuration entry: keeps the last record it was given and
// answers reads with a stored one, as the contract asks (block first, then the flag).
class FakeDriver {
 public:
  // Each launch naming this entry runs Serve on the runner's thread, and the lambda captures this,
  // so the object must live as long as any run can still arrive.
  explicit FakeDriver(win::ShellService& shell) {
    shell.RegisterEntry("orvdrv.DRV", "DriverConfig",
                        [this](const win::DllRun& run) { Serve(run); });
  }

  // Copied and resized to the block's size, so a shorter answer is zero-padded and a longer one
  // cut.
  std::vector<std::uint8_t> answer;    // what getconfig / getstates / reconfigurable return
  std::vector<std::uint8_t> received;  // what setconfig carried
  std::vector<std::string> commandLines;
  // Atomic because the test thread writes it while Serve reads it on the runner's thread.
  std::atomic<bool> silent{false};  // never sets the done flag
  std::mutex mutex;

 private:
  // The command line holds three words: the command, then the data and flag addresses, each behind
  // a one-character prefix; substr(1) drops the prefix and the rest parses as hex, so "$000F0000"
  // gives 0x000F0000.
  void Serve(const win::DllRun& run) {
    std::istringstream in(run.commandLine);
    std::string word, data, flag;
    in >> word >> data >> flag;
    const auto dataAddress = static_cast<win::DWORD>(std::stoul(data.substr(1), nullptr, 16));
    const auto flagAddress = static_cast<win::DWORD>(std::stoul(flag.substr(1), nullptr, 16));
    // The length comes from the allocated block itself, so the data moved always fills the whole
    // block; an unknown address gives 0 bytes.
    const auto size = win::CurrentWow16Memory()->BlockSize(dataAddress).value_or(0);
    std::lock_guard lock(mutex);
    commandLines.push_back(run.commandLine);
    // Set commands copy the block out into received; every other word overwrites the block with
    // answer.
    if (word == "setconfig" || word == "setconfig_onthefly") {
      received.assign(size, 0);
      win::WOWReadVDM(dataAddress, received);
    } else {
      std::vector<std::uint8_t> out = answer;
      out.resize(size);
      win::WOWWriteVDM(dataAddress, out);
    }
    // This store is what DriverCall waits for; when silent, the caller runs into its timeout
    // instead.
    if (!silent) win::WOWStoreRelease32(flagAddress, 1);
  }
};

// The real clock by default: the runner answers on its own thread in real time.
class DriverCallTest : public ::testing::Test, protected testsupport::ServicesScope {
 protected:
  DriverCallTest()
      : ServicesScope(testsupport::ServicesOptions().WithKernel(testsupport::Clock::Real)) {}
  // Runs are stopped before abandoned calls are released, so no Serve can still write to blocks
  // being freed.
  ~DriverCallTest() override {
    EXPECT_TRUE(StopRuns(std::chrono::seconds(5)));
    ReleaseAbandonedDriverCalls();
  }
  // Byte i is seed + 7·i mod 256, so seed 3 gives 3, 10, 17, …; different seeds make sent and
  // returned data tell apart.
  static std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
      v[i] = static_cast<std::uint8_t>(seed + i * 7);
    return v;
  }
  FakeDriver fake{shell()};
};

TEST_F(DriverCallTest, RecordsTravelWholeInBothDirections) {
  for (std::size_t size : {4u, 20u, 144u, 880u}) {
    SCOPED_TRACE(size);
    fake.answer = Pattern(size, 3);
    // Filled with 0xEE so any byte the call fails to overwrite shows up as a mismatch.
    std::vector<std::uint8_t> record(size, 0xEE);
    ASSERT_TRUE(DriverCall(1, kGetConfig, record));
    EXPECT_EQ(record, fake.answer);
    const auto sent = Pattern(size, 99);
    record = sent;
    ASSERT_TRUE(DriverCall(1, kSetConfig, record));
    EXPECT_EQ(fake.received, sent);
    // A set command must leave the caller's record as it was.
    EXPECT_EQ(record, sent);
  }
  EXPECT_EQ(memory().LiveBlockCount(), 0u) << "both blocks are freed within the call";
}

TEST_F(DriverCallTest, CommandLinesNameEntryWordAndBothAddressesInEightUpperCaseHexDigits) {
  const std::regex form(
      R"(^orvdrv\.DRV,DriverConfig (getstates|reconfigurable|getconfig|setconfig|setconfig_onthefly) \$[0-9A-F]{8} #[0-9A-F]{8}$)");
  struct Case {
    std::uint32_t command;
    const char* word;
    win::WORD selector;
  };
  for (const Case& c :
       {Case{kGetStates, "getstates", 0x0107}, Case{kReconfigurable, "reconfigurable", 0x000F},
        Case{kGetConfig, "getconfig", 0x2227}, Case{kSetConfig, "setconfig", 0x0FFF},
        Case{kSetConfigOnTheFly, "setconfig_onthefly", 0x1007}}) {
    // A different selector per case changes the printed address, exercising the eight-digit zero
    // padding.
    memory().SetNextSelector(c.selector);
    std::vector<std::uint8_t> record(4);
    ASSERT_TRUE(DriverCall(1, c.command, record));
    const win::ShellLaunch launch = shell().Launches().back();
    EXPECT_EQ(launch.hwnd, 0u);
    EXPECT_FALSE(launch.operation.has_value()) << "the default action";
    EXPECT_EQ(launch.file, "rundll.exe");
    EXPECT_EQ(launch.directory, "");
    EXPECT_EQ(launch.showCmd, win::SW_SHOWDEFAULT);
    const std::string line = launch.parameters;
    EXPECT_TRUE(std::regex_match(line, form)) << line;
    EXPECT_NE(line.find(std::string(" ") + c.word + " "), std::string::npos) << line;
    EXPECT_LT(line.size(), 256u);
  }
  // Both values are padded to eight uppercase hex digits, so a flag at 0x1 prints as 00000001.
  EXPECT_EQ(DriverConfigCommandLine("getconfig", 0x000F0000, 0x00170000),
            "orvdrv.DRV,DriverConfig getconfig $000F0000 #00170000");
  EXPECT_EQ(DriverConfigCommandLine("setconfig", 0xABCDEF01, 0x1),
            "orvdrv.DRV,DriverConfig setconfig $ABCDEF01 #00000001");
}

// In each case the call must fail early: false returned, record unchanged, no command line, no
// Sleep, and no block left alive.
TEST_F(DriverCallTest, NothingReachesTheDriverAndTheRecordStaysWhenTheCallCannotGoOut) {
  struct Case {
    const char* name;
    std::int32_t enabled;
    std::uint32_t command;
    std::function<void()> fault;
  };
  const Case cases[] = {
      {"not enabled", 0, kGetStates, [] {}},
      {"code below the table", 1, 0x4000, [] {}},
      {"code above the table", 1, 0x4006, [] {}},
      {"launch fails", 1, kGetStates, [this] { shell().FailNextLaunches(1, win::SE_ERR_OOM); }},
      {"flag not allocated", 1, kGetConfig, [this] { memory().FailNthAllocation(1); }},
      {"block not allocated", 1, kGetConfig, [this] { memory().FailNthAllocation(2); }},
      {"block not translated", 1, kGetConfig, [this] { memory().SetTranslationFault(true); }},
  };
  // On the virtual clock, SleepCount counts waits without any real delay.
  SetKernelClock(testsupport::Clock::Virtual);
  fake.answer = Pattern(20, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = fake.commandLines.size();
    c.fault();
    const auto original = Pattern(20, 200);
    auto record = original;
    EXPECT_FALSE(DriverCall(c.enabled, c.command, record));
    EXPECT_EQ(record, original);
    EXPECT_EQ(fake.commandLines.size(), before);
    EXPECT_EQ(kernel().SleepCount(), 0u) << "no waiting for a command that never went out";
    EXPECT_EQ(memory().LiveBlockCount(), 0u);
    // Cleared every round so the translation fault cannot leak into the next case.
    memory().SetTranslationFault(false);
  }
}

TEST_F(DriverCallTest, DriverThatNeverAnswersEndsInTheBoundAndKeepsItsBlocksUntilDone) {
  SetKernelClock(testsupport::Clock::Virtual);
  fake.silent = true;
  const auto original = Pattern(880, 5);
  auto record = original;
  EXPECT_FALSE(DriverCall(1, kGetConfig, record));
  EXPECT_EQ(record, original);
  // Virtual time has run at least to the bound before the call gives up.
  EXPECT_GE(kernel().Now(), kDriverCallTimeoutMs);
  EXPECT_EQ(AbandonedDriverCalls(), 1u);
  EXPECT_EQ(memory().LiveBlockCount(), 2u) << "a late answer must not land in reused memory";
  // Waits until Serve has finished, so the last command line belongs to this call.
  ASSERT_TRUE(shell().WaitForRuns(std::chrono::seconds(5)));

  // The late driver finally marks its command done: the next call lets the blocks go.
  const std::string line = fake.commandLines.back();
  // The flag address is the hex text after '#'.
  const auto flag =
      static_cast<win::DWORD>(std::stoul(line.substr(line.find('#') + 1), nullptr, 16));
  win::WOWStoreRelease32(flag, 1);
  SetKernelClock(testsupport::Clock::Real);
  fake.silent = false;
  std::vector<std::uint8_t> states(20);
  // A new call first lets go of abandoned calls whose flag is now set, freeing their two blocks.
  EXPECT_TRUE(DriverCall(1, kGetStates, states));
  EXPECT_EQ(AbandonedDriverCalls(), 0u);
  EXPECT_EQ(memory().LiveBlockCount(), 0u);
}

}  // namespace
}  // namespace driver
