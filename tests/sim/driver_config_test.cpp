/*
 * Exercises the simulated driver's configuration commands, which the program sends as rundll
 * command lines that give the address of a data block and of a done flag. Most tests go through
 * Call, which runs one command and hands back the block. The flag and ordering tests build the
 * line with CommandLine and launch it through ShellExecute, so they can watch the flag themselves.
 * The checks cover the card-state and configuration records, the record file and its survival
 * across a driver restart, refused sizes and values, late or missing answers, and the traffic log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/win/bytes.h"
#include "sim/config_store.h"
#include "sim_fixture.h"

namespace sim::testing {
namespace {

// A fixed seed gives the same bytes on every run, and each byte is the low 8 bits of a 32-bit
// draw, so a failing comparison can be repeated exactly.
std::vector<BYTE> RandomRecord(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<BYTE> record(size);
  for (BYTE& b : record)
    b = static_cast<BYTE>(random());
  return record;
}

using DriverConfigTest = SimTest;

// The record holds five little-endian signed 32-bit fields: -31 is 0xFFFFFFE1, stored as E1 FF FF
// FF, and -25 is stored as E7 FF FF FF. The 0xEE fill means any byte the driver leaves unwritten
// fails the comparison.
TEST_F(DriverConfigTest, GetstatesAnswersTheConfiguredStates) {
  SimSettings settings;
  settings.states = CardStates{-31, -25, 0, 0, 0};
  InstallDriver(settings);
  std::vector<BYTE> record(kCardStateRecordSize, 0xEE);
  ASSERT_TRUE(Call("getstates", record));
  const std::vector<BYTE> expected = {0xE1, 0xFF, 0xFF, 0xFF, 0xE7, 0xFF, 0xFF, 0xFF, 0, 0,
                                      0,    0,    0,    0,    0,    0,    0,    0,    0, 0};
  EXPECT_EQ(record, expected);
}

TEST_F(DriverConfigTest, StatesDefaultToReadyForTheCardsPresent) {
  SimSettings settings;
  settings.cards = 3;
  InstallDriver(settings);
  std::vector<BYTE> record(kCardStateRecordSize);
  ASSERT_TRUE(Call("getstates", record));
  // Each field is read as a signed little-endian value at offset 4 x i. With three cards, fields 0
  // through 3 must read 1 and field 4 must read 0.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(win::GetLE32Signed(record, 4 * i), i <= 3 ? 1 : 0) << "field " << i;
}

TEST_F(DriverConfigTest, ReconfigurableAnswersNonZeroUnlessRefused) {
  InstallDriver();
  std::vector<BYTE> answer(4, 0);
  ASSERT_TRUE(Call("reconfigurable", answer));
  EXPECT_EQ(answer, (std::vector<BYTE>{1, 0, 0, 0}));
  driver().SetRefuseReconfiguration(true);
  // Refilling with 0xAA shows that a refusal writes zeros into the block and does not just leave
  // it as it was.
  answer = {0xAA, 0xAA, 0xAA, 0xAA};
  ASSERT_TRUE(Call("reconfigurable", answer));
  EXPECT_EQ(answer, (std::vector<BYTE>{0, 0, 0, 0}));
}

TEST_F(DriverConfigTest, FirstGetconfigDeliversTheDefaultsAndCreatesTheFile) {
  InstallDriver();
  std::vector<BYTE> record(kDriverConfigRecordSize);
  ASSERT_TRUE(Call("getconfig", record));
  const ConfigRecord defaults = DefaultConfigRecord();
  EXPECT_EQ(record, std::vector<BYTE>(defaults.begin(), defaults.end()));
  EXPECT_TRUE(std::filesystem::exists(driver().ConfigPath()));
}

// A record path with a directory in its place: the driver answers at once with the defaults
// (the program's bounded wait is never reached) and leaves the directory alone.
TEST_F(DriverConfigTest, GetconfigAnswersWhenTheRecordCannotBeRead) {
  InstallDriver();
  // A directory at the record's path makes the read fail without any file being created, so the
  // answer can only come from the defaults.
  std::filesystem::create_directories(driver().ConfigPath());
  std::vector<BYTE> record(kDriverConfigRecordSize);
  ASSERT_TRUE(Call("getconfig", record));
  const ConfigRecord defaults = DefaultConfigRecord();
  EXPECT_EQ(record, std::vector<BYTE>(defaults.begin(), defaults.end()));
  EXPECT_TRUE(std::filesystem::is_directory(driver().ConfigPath()));
  EXPECT_NE(simErrors().str().find("it is a directory"), std::string::npos) << simErrors().str();
}

// Whatever the program sends back comes back byte for byte, reserved bytes included, and
// survives a restart of the driver.
TEST_F(DriverConfigTest, SetconfigRoundTripsTheWholeRecordByteExact) {
  InstallDriver();
  std::vector<BYTE> sent = RandomRecord(kDriverConfigRecordSize, 7);
  // A random first DWORD could be taken as a removal mark, and a mark is not stored as sent (see
  // RemovalMarkIsTakenButNotKept), so the round trip would then not compare equal.
  win::PutLE32(sent, 0, 0);  // no removal
  std::vector<BYTE> echo = sent;
  ASSERT_TRUE(Call("setconfig", echo));
  EXPECT_EQ(echo, sent);  // setconfig leaves the block as the program wrote it
  std::vector<BYTE> got(kDriverConfigRecordSize);
  ASSERT_TRUE(Call("getconfig", got));
  EXPECT_EQ(got, sent);

  // The new Driver shares only the state directory with the installed one, so the record it holds
  // can only come from the stored file.
  Driver restarted(SimSettings{}, stateDir(), simErrors());
  const ConfigRecord stored = restarted.Config();
  EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.end()), sent);
}

TEST_F(DriverConfigTest, RemovalMarkIsTakenButNotKept) {
  InstallDriver();
  std::vector<BYTE> record(kDriverConfigRecordSize);
  ASSERT_TRUE(Call("getconfig", record));
  // All ones in the first DWORD is taken as the removal mark. The next getconfig reads 0 there,
  // and bytes 4 onwards come back as they were sent.
  win::PutLE32(record, 0, 0xFFFFFFFF);
  ASSERT_TRUE(Call("setconfig", record));
  std::vector<BYTE> got(kDriverConfigRecordSize);
  ASSERT_TRUE(Call("getconfig", got));
  EXPECT_EQ(win::GetLE32(got, 0), 0u);
  EXPECT_TRUE(std::equal(got.begin() + 4, got.end(), record.begin() + 4));
}

TEST_F(DriverConfigTest, OnTheFlyTakesTheTwoGigaSamplerValues) {
  InstallDriver();
  std::vector<BYTE> block(kOnTheFlyBlockSize, 0);
  win::PutLE32(block, kOnTheFlyKerningOffset, 3);
  win::PutLE32(block, kOnTheFlyPreloadOffset, 50);
  const std::vector<BYTE> sent = block;
  ASSERT_TRUE(Call("setconfig_onthefly", block));
  EXPECT_EQ(block, sent);
  EXPECT_EQ(driver().OnTheFly(), std::make_pair(3, 50));

  win::PutLE32(block, kOnTheFlyPreloadOffset, 51);  // out of range: refused, still answered
  ASSERT_TRUE(Call("setconfig_onthefly", block));
  EXPECT_EQ(driver().OnTheFly(), std::make_pair(3, 50));
}

TEST_F(DriverConfigTest, UnknownWordIsAnsweredWithTheBlockUntouched) {
  InstallDriver();
  std::vector<BYTE> record = {1, 2, 3, 4};
  ASSERT_TRUE(Call("getsomething", record));
  EXPECT_EQ(record, (std::vector<BYTE>{1, 2, 3, 4}));
}

TEST_F(DriverConfigTest, BlockSmallerThanTheRecordTransfersNothing) {
  InstallDriver();
  std::vector<BYTE> record(100, 0x55);  // getconfig needs 880 bytes
  // Call still succeeds because the command is answered. Only the record transfer is skipped, so
  // the 0x55 fill stays.
  ASSERT_TRUE(Call("getconfig", record));
  EXPECT_EQ(record, std::vector<BYTE>(100, 0x55));
}

TEST_F(DriverConfigTest, MalformedCommandLinesAreReportedAndNeverAnswered) {
  InstallDriver();
  const char* lines[] = {
      "orvdrv.DRV,DriverConfig getconfig $0127000 #012F0000",   // seven digits
      "orvdrv.DRV,DriverConfig getconfig $0127abcd #012F0000",  // lower case
      "orvdrv.DRV,DriverConfig getconfig #012F0000 $01270000",  // swapped
      "orvdrv.DRV,DriverConfig",                                // nothing at all
  };
  for (const char* line : lines) {
    // A result above 32 means the run was launched. The driver cannot read these lines, so it
    // reports the failure and sets no flag, and WaitForRuns shows that every run still ended.
    EXPECT_GT(win::ShellExecute(0, nullptr, "rundll.exe", line, "", 10), 32u);
  }
  ASSERT_TRUE(shell().WaitForRuns(std::chrono::seconds(10)));
  EXPECT_NE(simErrors().str().find("cannot read"), std::string::npos);
}

TEST_F(DriverConfigTest, NeverAnsweringLeavesTheFlagClearUntilTheRunIsStopped) {
  InstallDriver();
  driver().SetNeverAnswer(true);
  Block16 flag(4), data(4);
  const auto line = CommandLine("reconfigurable", data.address(), flag.address());
  ASSERT_GT(win::ShellExecute(0, nullptr, "rundll.exe", line.c_str(), "", 10), 32u);
  // The run is still waiting after 20 ms because no answer comes. StopRuns ends it, and the flag
  // and block both stay at 0.
  EXPECT_FALSE(shell().WaitForRuns(std::chrono::milliseconds(20)));
  EXPECT_TRUE(shell().StopRuns(std::chrono::seconds(10)));
  EXPECT_EQ(win::LoadAcquire32(flag.flat()), 0u);
  EXPECT_EQ(data.Dword(), 0u);
}

TEST_F(DriverConfigTest, LateAnswerStillArrives) {
  SimSettings settings;
  settings.answerDelayMs = 5;
  InstallDriver(settings);
  std::vector<BYTE> answer(4, 0);
  ASSERT_TRUE(Call("reconfigurable", answer));
  EXPECT_EQ(answer[0], 1);
}

// The program reads the data block as soon as it sees the done flag. Every byte must be there
// by then; ThreadSanitizer reports a block written after (or unordered with) the flag.
TEST_F(DriverConfigTest, DoneFlagIsNeverSeenBeforeTheBlockIsComplete) {
  InstallDriver();
  std::vector<BYTE> sent = RandomRecord(kDriverConfigRecordSize, 11);
  win::PutLE32(sent, 0, 0);
  ASSERT_TRUE(Call("setconfig", sent));
  for (int round = 0; round < 100; ++round) {
    Block16 flag(4), data(kDriverConfigRecordSize);
    const auto line = CommandLine("getconfig", data.address(), flag.address());
    ASSERT_GT(win::ShellExecute(0, nullptr, "rundll.exe", line.c_str(), "", 10), 32u);
    // The acquire load pairs with the driver's store of the flag. A fresh flag and block each
    // round mean a flag left set by an earlier round cannot end this loop early.
    while (win::LoadAcquire32(flag.flat()) == 0)
      std::this_thread::yield();
    ASSERT_EQ(data.Bytes(), sent) << "round " << round;
  }
}

TEST_F(DriverConfigTest, TrafficLogHasOneLinePerCommand) {
  const auto logPath = stateDir() / "traffic.log";
  SimSettings settings;
  settings.logPath = logPath.string();
  InstallDriver(settings);
  // Fixing the next selector makes the logged addresses predictable, so the whole line can be
  // compared as text.
  memory().SetNextSelector(0x0127);
  std::vector<BYTE> answer(4, 0);
  ASSERT_TRUE(Call("reconfigurable", answer));
  std::ifstream in(logPath);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line,
            "DriverConfig reconfigurable $012F0000 #01270000 -> answered 1 (may be reconfigured)");
}

}  // namespace
}  // namespace sim::testing

namespace sim::testing {
namespace {

// Faults named in the simulator's settings take effect once it is installed.
TEST_F(SimTest, FaultsFromTheSettingsTakeEffectOnInstallation) {
  // The counts start at installation. The test's second allocation returns 0 while the first and
  // third succeed, and the first mixer message fails with MMSYSERR_ERROR while the repeat
  // succeeds.
  SimSettings settings;
  settings.failAllocation = 2;
  settings.failMixerMessage = 1;
  InstallDriver(settings);
  EXPECT_NE(win::WOWGlobalAllocLock16(win::GMEM_ZEROINIT, 4, nullptr), 0u);
  EXPECT_EQ(win::WOWGlobalAllocLock16(win::GMEM_ZEROINIT, 4, nullptr), 0u);
  EXPECT_NE(win::WOWGlobalAllocLock16(win::GMEM_ZEROINIT, 4, nullptr), 0u);
  const win::HWAVEOUT h = OpenOut(0, 0);
  EXPECT_EQ(win::waveOutMessage(h, MIX_OUT_METER_START, 0, 0), win::MMSYSERR_ERROR);
  EXPECT_EQ(win::waveOutMessage(h, MIX_OUT_METER_START, 0, 0), win::MMSYSERR_NOERROR);
}

}  // namespace
}  // namespace sim::testing
