#include "sim/config_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "platform/win/bytes.h"
#include "support/permission_override.h"

namespace sim {
namespace {

using testsupport::SetPermissionOverride;

class ConfigStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("orvano-sim-store-" + std::to_string(::getpid()) + "-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(Elsewhere());
  }
  // A directory of the user's beside the state directory, where a record may be linked to.
  std::filesystem::path Elsewhere() const { return dir.string() + "-kept"; }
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

// A file that is out of reach is not damaged: it may hold the user's settings, so it is reported
// and kept as it is (never set aside, never replaced), and the defaults serve meanwhile.
TEST_F(ConfigStoreTest, AFileThatCannotBeReadIsReportedAndNeverReplaced) {
  struct Case {
    const char* what;
    std::function<bool(const std::filesystem::path& file)> make;  // false: cannot be shown here
    const char* reason;
  };
  const Case cases[] = {
      {"a directory in its place",
       [](const std::filesystem::path& file) { return std::filesystem::create_directory(file); },
       "it is a directory"},
      {"permission denied",
       [&](const std::filesystem::path& file) {
         ConfigRecord saved{};
         saved.fill(0x22);
         ConfigStore(dir, errors).Save(saved);
         std::filesystem::permissions(file, std::filesystem::perms::none);
         // Whoever may read anyway (a privileged test run) gives that up for the case.
         SetPermissionOverride(false);
         return ::faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS) != 0;
       },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / ConfigStore::kFileName;
    if (!c.make(file)) {
      SetPermissionOverride(true);
      std::cout << "Case \"" << c.what << "\" left out: this process reads anyway\n";
      continue;
    }
    const auto type = std::filesystem::status(file).type();
    std::ostringstream report;
    ConfigStore store(dir, report);
    EXPECT_EQ(store.Load(), DefaultConfigRecord());
    EXPECT_NE(report.str().find(c.reason), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("kept as it is"), std::string::npos) << report.str();
    EXPECT_FALSE(store.Save(DefaultConfigRecord()));
    SetPermissionOverride(true);
    EXPECT_EQ(std::filesystem::status(file).type(), type);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
        << "nothing set aside";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
}

// A damaged file that cannot be set aside is the only copy of what it holds: it is kept byte for
// byte, and no later save writes over it, even once the directory could be written again.
TEST_F(ConfigStoreTest, ADamagedFileThatCannotBeSetAsideIsKeptAndNeverSavedOver) {
  const std::vector<char> damaged(500, 'x');
  WriteFile(damaged);
  // Nothing can be renamed in a directory that cannot be written.
  std::filesystem::permissions(
      dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  SetPermissionOverride(false);
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0) {
    SetPermissionOverride(true);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "this process writes anyway";
  }
  std::ostringstream report;
  ConfigStore store(dir, report);
  EXPECT_EQ(store.Load(), DefaultConfigRecord());
  SetPermissionOverride(true);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  const std::string said = report.str();
  for (const char* part :
       {"is damaged (only 500 bytes)", "could not be set aside (Permission denied)",
        "kept as it is", "nothing is saved over it", "runs on the defaults"})
    EXPECT_NE(said.find(part), std::string::npos) << part << " in: " << said;
  EXPECT_EQ(said.find("replaced by the defaults"), std::string::npos) << said;

  // The directory can be written again (the user mended it); the settings dialog applies.
  ConfigRecord applied{};
  applied.fill(0x44);
  EXPECT_FALSE(store.Save(applied));
  EXPECT_EQ(ReadFile(), damaged);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
      << "nothing beside it either";

  // The next start sets it aside, whole.
  std::ostringstream later;
  EXPECT_EQ(ConfigStore(dir, later).Load(), DefaultConfigRecord());
  std::ifstream aside(dir / (std::string(ConfigStore::kFileName) + ".damaged-1"), std::ios::binary);
  EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(aside), {}), damaged) << later.str();
}

// The user keeps the record elsewhere and links it into the state directory: the link is
// followed to read, to save (the temporary file beside the file it ends at) and to set a damaged
// record aside, and it stays a link.
TEST_F(ConfigStoreTest, ARecordThatIsALinkIsFollowedAndTheLinkStays) {
  const auto kept = Elsewhere() / ConfigStore::kFileName;
  const auto link = dir / ConfigStore::kFileName;
  struct Case {
    const char* what;
    std::filesystem::path linkTo;
  };
  const Case cases[] = {
      {"absolute link", kept},
      {"relative link",
       std::filesystem::path("..") / Elsewhere().filename() / ConfigStore::kFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(Elsewhere());
    ConfigRecord before{};
    before.fill(0x21);
    ASSERT_TRUE(ConfigStore(Elsewhere(), errors).Save(before));
    ASSERT_TRUE(ConfigStore(dir, errors).Save(before));  // makes the directory
    std::filesystem::remove(link);
    std::filesystem::create_symlink(c.linkTo, link);

    ConfigStore store(dir, errors);
    EXPECT_EQ(store.Load(), before);
    ConfigRecord after{};
    after.fill(0x42);
    EXPECT_TRUE(store.Save(after)) << errors.str();
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link was replaced by a file";
    EXPECT_EQ(std::filesystem::read_symlink(link), c.linkTo);
    EXPECT_EQ(ConfigStore(Elsewhere(), errors).Load(), after);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Elsewhere()), {}), 1)
        << "a temporary file was left beside the record";

    // Damaged where it is kept: set aside there, and the defaults written there, through the link.
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << "damaged";
    std::ostringstream report;
    EXPECT_EQ(ConfigStore(dir, report).Load(), DefaultConfigRecord());
    EXPECT_NE(report.str().find(std::string(ConfigStore::kFileName) + ".damaged-1 and"),
              std::string::npos)
        << report.str();
    std::ifstream aside(kept.string() + ".damaged-1", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "damaged");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ConfigStore(Elsewhere(), errors).Load(), DefaultConfigRecord());
  }
  EXPECT_TRUE(errors.str().empty()) << errors.str();
}

// A link followed into a directory that others can write, or one that never ends, is read and
// written as little as the record in such a directory would be.
TEST_F(ConfigStoreTest, ALinkIntoADirectoryOthersCanWriteIsNeitherReadNorWritten) {
  ConfigRecord theirs{};
  theirs.fill(0x66);
  ASSERT_TRUE(ConfigStore(Elsewhere(), errors).Save(theirs));
  ASSERT_TRUE(ConfigStore(dir, errors).Save(DefaultConfigRecord()));
  const auto link = dir / ConfigStore::kFileName;
  std::filesystem::remove(link);
  std::filesystem::create_symlink(Elsewhere() / ConfigStore::kFileName, link);
  std::filesystem::permissions(Elsewhere(), std::filesystem::perms::all);
  std::ifstream in(Elsewhere() / ConfigStore::kFileName, std::ios::binary);
  const std::string bytesBefore(std::istreambuf_iterator<char>(in), {});

  std::ostringstream report;
  ConfigStore store(dir, report);
  EXPECT_EQ(store.Load(), DefaultConfigRecord()) << "their record was taken";
  EXPECT_NE(report.str().find("is open to other users (mode 0777)"), std::string::npos)
      << report.str();
  ConfigRecord mine{};
  mine.fill(0x12);
  EXPECT_FALSE(store.Save(mine));
  std::ifstream again(Elsewhere() / ConfigStore::kFileName, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), bytesBefore);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Elsewhere()), {}), 1);

  // A link to itself ends nowhere: reported, and the link stays.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(ConfigStore::kFileName, link);
  std::ostringstream loop;
  ConfigStore looped(dir, loop);
  EXPECT_EQ(looped.Load(), DefaultConfigRecord());
  EXPECT_NE(loop.str().find("too many levels of symbolic links"), std::string::npos) << loop.str();
  EXPECT_FALSE(looped.Save(mine));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(ConfigStoreTest, AnUnwritableDirectoryIsReportedAndTheRecordStillServed) {
  // A directory that cannot be made, whoever runs the test: its parent is a plain file.
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "plain-file") << "x";
  ConfigStore store(dir / "plain-file" / "state", errors);
  EXPECT_EQ(store.Load(), DefaultConfigRecord());
  EXPECT_NE(errors.str().find("could not be written"), std::string::npos);
}

// The record's directory is the user's alone; a temporary file of the record is made new, never
// written through whatever lies under its name.
TEST_F(ConfigStoreTest, ALinkInPlaceOfTheTemporaryFileIsNeverWrittenThrough) {
  ConfigStore store(dir, errors);
  store.Load();
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << std::oct << st.st_mode;

  // A private file of the user's, and a link to it where the next save puts its temporary file
  // (as someone who can write the directory, or a copy with this process's number, leaves it).
  const auto victim = dir.parent_path() / (dir.filename().string() + "-private");
  std::ofstream(victim) << "the user's own";
  auto temporary = dir / ConfigStore::kFileName;
  temporary += ".tmp-" + std::to_string(::getpid());
  std::filesystem::create_symlink(victim, temporary);
  ConfigRecord record{};
  record.fill(0x3C);
  EXPECT_TRUE(store.Save(record)) << errors.str();
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own");
  EXPECT_EQ(ConfigStore(dir, errors).Load(), record);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
  std::filesystem::remove(victim);

  // What cannot be replaced under the name (a directory) stays, and the save is reported.
  std::filesystem::create_directory(temporary);
  std::ostringstream report;
  ConfigStore blocked(dir, report);
  blocked.Load();
  EXPECT_FALSE(blocked.Save(record));
  EXPECT_NE(report.str().find("could not be written"), std::string::npos) << report.str();
  EXPECT_TRUE(std::filesystem::is_directory(temporary));
}

// A directory that someone else can write (another user's, or one open to everyone) may hold a
// record, or links, of theirs: it is reported, neither read nor written, and the defaults serve.
TEST_F(ConfigStoreTest, ADirectoryOthersCanWriteIsNeverReadOrWritten) {
  constexpr uid_t kOther = 4242;  // made up: a user who is not the test's
  struct Case {
    const char* what;
    std::function<bool()> make;  // false: cannot be shown here
    const char* reason;
  };
  const Case cases[] = {
      {"another user's directory",
       [&] { return ::getuid() == 0 && ::chown(dir.c_str(), kOther, kOther) == 0; },
       "belongs to another user (uid 4242)"},
      {"open to everyone",
       [&] {
         std::filesystem::permissions(dir, std::filesystem::perms::all);
         return true;
       },
       "is open to other users (mode 0777)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    ConfigRecord planted{};
    planted.fill(0x77);
    ASSERT_TRUE(ConfigStore(dir, errors).Save(planted));
    if (!c.make()) {
      std::cout << "Case \"" << c.what << "\" left out: files of another user need root\n";
      continue;
    }
    const std::vector<char> before = ReadFile();
    std::ostringstream report;
    ConfigStore store(dir, report);
    EXPECT_EQ(store.Load(), DefaultConfigRecord()) << "the planted record was taken";
    EXPECT_NE(report.str().find(c.reason), std::string::npos) << report.str();
    ConfigRecord mine{};
    mine.fill(0x12);
    EXPECT_FALSE(store.Save(mine));
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  }
}

// A writer killed while it saved leaves its temporary file; the next start removes it, but never
// one of a writer that still runs, nor anything else.
TEST_F(ConfigStoreTest, TemporaryFilesOfKilledWritersGoAtTheNextStart) {
  const pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const pid_t running = ::getppid();  // whoever started the test: alive while it runs
  std::filesystem::create_directories(dir);
  auto temporaryOf = [&](const std::string& writer) {
    return dir / (std::string(ConfigStore::kFileName) + ".tmp-" + writer);
  };
  const std::filesystem::path stale = temporaryOf(std::to_string(dead));
  const std::vector<std::filesystem::path> kept = {
      temporaryOf(std::to_string(running)),
      temporaryOf("12x"),
      dir / "settings.tmp-1",
  };
  std::ofstream(stale) << "half a record";
  for (const auto& file : kept)
    std::ofstream(file) << "not the simulator's to remove";
  ConfigStore store(dir, errors);
  EXPECT_EQ(store.Load(), DefaultConfigRecord());
  EXPECT_FALSE(std::filesystem::exists(stale));
  for (const auto& file : kept)
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

}  // namespace
}  // namespace sim
