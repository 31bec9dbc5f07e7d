#include "sim/config_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/win/bytes.h"

namespace sim {
namespace {

class ConfigStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("orvano-sim-store-" + std::to_string(::getpid()) + "-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void WriteFile(const std::vector<char>& bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / ConfigStore::kFileName, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<char> ReadFile() {
    std::ifstream in(dir / ConfigStore::kFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir;
  std::ostringstream errors;
};

TEST_F(ConfigStoreTest, DefaultsFillEveryReservedRangeWithNonZeroBytes) {
  const ConfigRecord record = DefaultConfigRecord();
  for (int card = 0; card < kMaxCards; ++card) {
    for (const auto& range : cardcfg::kReserved) {
      if (card == 0 && range.offset == cardcfg::kRemovalMark) continue;
      for (std::size_t i = 0; i < range.size; ++i) {
        EXPECT_NE(record[card * kCardConfigSize + range.offset + i], 0)
            << "card " << card << " offset " << range.offset + i;
      }
    }
  }
  EXPECT_EQ(win::GetLE32(record, cardcfg::kRemovalMark), 0u);
  // Card 0 is the master, the others its slaves.
  EXPECT_EQ(win::GetLE32(record, cardcfg::kMaster), 0xFFFFFFFFu);
  EXPECT_EQ(win::GetLE32(record, kCardConfigSize + cardcfg::kMaster), 0u);
  EXPECT_EQ(win::GetLE32(record, kCardConfigSize + cardcfg::kSyncChainA), 0xFFFFFFFFu);
  EXPECT_EQ(win::GetLE32Signed(record, cardcfg::kRestrictedDevIndex), -1);
  EXPECT_EQ(win::GetLE32(record, cardcfg::kPreload), 10u);
}

TEST_F(ConfigStoreTest, MissingFileIsCreatedWithTheDefaultsAndSavedRecordsComeBack) {
  ConfigStore store(dir, errors);
  EXPECT_EQ(store.Load(), DefaultConfigRecord());
  ASSERT_EQ(ReadFile().size(), ConfigStore::kHeaderSize + kDriverConfigRecordSize);
  ConfigRecord record{};
  record.fill(0x5A);
  ASSERT_TRUE(store.Save(record));
  EXPECT_EQ(ConfigStore(dir, errors).Load(), record);
  EXPECT_TRUE(errors.str().empty()) << errors.str();
  // Only the record file is left: the temporary file was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(ConfigStoreTest, DamagedOrShortFilesAreSetAsideAndReplacedByDefaults) {
  ConfigRecord saved{};
  saved.fill(0x11);
  ConfigStore(dir, errors).Save(saved);
  const std::vector<char> good = ReadFile();

  struct Case {
    const char* what;
    std::vector<char> bytes;
    const char* reason;
  };
  std::vector<char> flipped = good;
  flipped[ConfigStore::kHeaderSize + 100] ^= 1;
  std::vector<char> badMagic = good;
  badMagic[0] = 'X';
  std::vector<char> longer = good;
  longer.push_back(0);
  const Case cases[] = {
      {"empty", {}, "only 0 bytes"},
      {"short", std::vector<char>(good.begin(), good.begin() + 500), "only 500 bytes"},
      {"longer", longer, "more than a record"},
      {"bit flipped", flipped, "checksum mismatch"},
      {"foreign file", badMagic, "not a configuration file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    WriteFile(c.bytes);
    std::ostringstream report;
    EXPECT_EQ(ConfigStore(dir, report).Load(), DefaultConfigRecord());
    EXPECT_NE(report.str().find(c.reason), std::string::npos) << report.str();
    const auto aside = dir / (std::string(ConfigStore::kFileName) + ".damaged-1");
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(std::filesystem::file_size(aside), c.bytes.size());
    EXPECT_EQ(ConfigStore(dir, report).Load(), DefaultConfigRecord());  // replaced for good
  }
}

TEST_F(ConfigStoreTest, AnUnwritableDirectoryIsReportedAndTheRecordStillServed) {
  // A directory that cannot be made, whoever runs the test: its parent is a plain file.
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "plain-file") << "x";
  ConfigStore store(dir / "plain-file" / "state", errors);
  EXPECT_EQ(store.Load(), DefaultConfigRecord());
  EXPECT_NE(errors.str().find("could not be written"), std::string::npos);
}

}  // namespace
}  // namespace sim
