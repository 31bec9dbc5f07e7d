// The record travelling to the simulated driver and back through the command channel.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "driver/DriverCall.h"
#include "settings/DriverConfig.h"
#include "sim/sim_fixture.h"

namespace settings {
namespace {

// The runner answers on its own thread in real time; the call's wait must be real too.
class ConfigTransferTest : public sim::testing::SimTest {
 protected:
  ConfigTransferTest()
      : SimTest(testsupport::ServicesOptions().WithKernel(testsupport::Clock::Real)) {}
};

// Bytes of a card slice that the program never interprets.
constexpr std::pair<std::size_t, std::size_t> kReserved[] = {{0, 4},   {4, 4},    {12, 16}, {32, 4},
                                                             {56, 20}, {100, 12}, {216, 4}};

TEST_F(ConfigTransferTest, GetconfigFillsTheWholeRecord) {
  InstallDriver();
  DriverConfigRecord record;
  ASSERT_TRUE(GetConfig(1, record));
  const sim::ConfigRecord expected = driver().Config();
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), record.Bytes().begin()));
  EXPECT_EQ(record.Card(0).Mode(), SyncMode::Master);
  EXPECT_EQ(record.Card(1).Mode(), SyncMode::Slave);
}

TEST_F(ConfigTransferTest, NothingTravelsWhileTheChannelIsDisabled) {
  InstallDriver();
  DriverConfigRecord record;
  record.Card(2).SetLatency(77);
  const DriverConfigRecord before = record;
  EXPECT_FALSE(GetConfig(0, record));
  EXPECT_EQ(record, before);
  EXPECT_FALSE(SetConfig(0, record));
  EXPECT_FALSE(Reconfigurable(0));
}

TEST_F(ConfigTransferTest, EditedFieldsReachTheDriverAndEverythingElseComesBackUnchanged) {
  InstallDriver();
  DriverConfigRecord record;
  ASSERT_TRUE(GetConfig(1, record));
  // Unknown values in reserved bytes and in filter bits without a box must survive.
  for (int card = 0; card < 4; ++card) {
    for (const auto& [offset, size] : kReserved) {
      if (card == 0 && offset == 0) continue;  // the removal mark, see below
      for (std::size_t i = 0; i < size; ++i)
        record.Card(card).Bytes()[offset + i] = static_cast<std::uint8_t>(0x30 + card * 16 + i);
    }
  }
  ASSERT_TRUE(SetConfig(1, record));
  DriverConfigRecord fetched;
  ASSERT_TRUE(GetConfig(1, fetched));
  EXPECT_EQ(fetched, record);

  // The dialog's edits: a mode, a flag, numbers, filter bits.
  fetched.Card(1).SetMode(SyncMode::Autonomous);
  fetched.Card(1).SetMsgRate(false);
  fetched.Card(1).SetLatency(42);
  fetched.Card(1).SetRestrictedRate(48000);
  fetched.Card(1).MidiPort(2).SetCmdFilterOn(CmdFilterWordOfPosition(0), 15, true);
  fetched.Card(1).MidiPort(2).SetSysDataFilterOn(13, true);
  const DriverConfigRecord edited = fetched;
  ASSERT_TRUE(Reconfigurable(1));
  ASSERT_TRUE(SetConfig(1, fetched));
  const sim::ConfigRecord stored = driver().Config();
  EXPECT_TRUE(std::equal(stored.begin(), stored.end(), edited.Bytes().begin()));
}

TEST_F(ConfigTransferTest, ReconfigurableIsFalseWhenTheDriverRefuses) {
  InstallDriver();
  EXPECT_TRUE(Reconfigurable(1));
  driver().SetRefuseReconfiguration(true);
  EXPECT_FALSE(Reconfigurable(1));
}

TEST_F(ConfigTransferTest, TheRemovalMarkTravelsWithSetconfig) {
  sim::SimSettings settings;
  settings.logPath = (stateDir() / "traffic.log").string();
  InstallDriver(settings);
  DriverConfigRecord record;
  ASSERT_TRUE(GetConfig(1, record));
  EXPECT_FALSE(record.RemovalMark());
  record.SetRemovalMark(true);
  ASSERT_TRUE(SetConfig(1, record));
  std::ifstream log(stateDir() / "traffic.log");
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("removal mark set"), std::string::npos) << text;
}

TEST_F(ConfigTransferTest, OnTheFlyCarriesTheGigaSamplerValues) {
  InstallDriver();
  OnTheFlyBlock block;
  block.SetKerning(2);
  block.SetPreload(25);
  ASSERT_TRUE(SetConfigOnTheFly(1, block));
  EXPECT_EQ(driver().OnTheFly(), std::make_pair(std::int32_t{2}, std::int32_t{25}));
}

}  // namespace
}  // namespace settings
