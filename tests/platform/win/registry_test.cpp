/*
 * Tests the registry layer that keeps Windows-style settings in a REGEDIT4 or Version 5 text file.
 * FileRegistry loads the file into a tree in memory and replaces the file on each change or each
 * committed RegistryUpdate, through a temporary file and under a lock on the file's directory.
 * TRegIniFile reads and writes sections as subkeys of one base key, on top of any registry
 * service. ParseRegedit4 and FormatRegedit4 convert between text and a RegistryTree plus a layout,
 * which carries comments, line endings and format across saves. MemoryRegistry holds a tree in
 * memory, can refuse chosen writes and records each write.
 */
#include "platform/win/registry.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <thread>

#include "platform/win/regedit4.h"
#include "platform/win/regfile.h"
#include "platform/win/sysutils.h"
#include "support/permission_override.h"

namespace win {

// Failures name the value, not its bytes in memory.
void PrintTo(const RegValue& value, std::ostream* out) {
  // gtest finds this overload in namespace win and uses it in failure messages: strings and dwords
  // are shown by kind, anything else as its type number followed by its bytes in hex.
  if (value.IsString()) {
    *out << "REG_SZ " << ::testing::PrintToString(value.text);
  } else if (value.IsDword()) {
    *out << "REG_DWORD " << value.number;
  } else {
    *out << "type " << value.type << " bytes";
    // std::dec after each byte puts the stream back to decimal, so later output is not printed in
    // hex.
    for (BYTE b : value.bytes)
      *out << ' ' << std::hex << static_cast<int>(b) << std::dec;
  }
}

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The base key every TRegIniFile here opens; a section S lives at kKey\\S.
constexpr const char* kKey = "software\\quenlo\\Orvano";

std::string ReadFile(const fs::path& file) {
  // Binary mode, so line endings are compared exactly as they are on disk.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
  // Truncates any earlier content and writes the text as is; binary, so \n is not turned into
  // \r\n.
  std::ofstream(file, std::ios::binary) << text;
}

// The bytes of a text as Windows' registry editor exports it: UTF-16LE after a byte order mark.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  // Each UTF-16 code unit goes out low byte first; characters beyond U+FFFF are already split into
  // surrogate pairs in the u"" string.
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

using testsupport::SetPermissionOverride;

class RegistryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own directory from mkdtemp. The registry file sits in a subdirectory that
    // does not exist yet, so tests can see whether anything creates it.
    std::string pattern = (fs::path(::testing::TempDir()) / "orvreg.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "orvano" / "registry.reg";
  }
  void TearDown() override {
    // Restores the rights a case may have taken away from the subdirectory, so remove_all can
    // delete everything; errors go into ignored_ instead of throwing during teardown.
    fs::permissions(dir_ / "orvano", fs::perms::owner_all, fs::perm_options::add, ignored_);
    fs::remove_all(dir_, ignored_);
  }

  // Each call makes a new FileRegistry on the same path, which reads the file afresh as a separate
  // run or a second copy of the program would.
  std::shared_ptr<FileRegistry> Open() { return std::make_shared<FileRegistry>(file_); }
  // Appends to the file's name, for example registry.reg plus .damaged-1.
  fs::path Sibling(const std::string& suffix) const {
    fs::path path = file_;
    path += suffix;
    return path;
  }

  fs::path dir_;
  fs::path file_;
  std::error_code ignored_;
};

// Values written by one run are read back by the next with their type and their exact text.
TEST_F(RegistryFileTest, ValuesOfEveryTypeSurviveTheFile) {
  struct Case {
    const char* ident;
    RegValue value;
  };
  // Covers the edges of each encoding: empty text, quotes and backslashes that need escaping, line
  // breaks, non-ASCII UTF-8, a name that needs escapes, dword extremes, empty and multi-line byte
  // lists, and raw bytes under the string and dword types, which must stay bytes.
  const std::vector<Case> cases = {
      {"empty", RegValue::String("")},
      {"plain", RegValue::String("Orvano Analog Inputs")},
      {"escapes", RegValue::String(R"(C:\dir\"quoted" \\ end\)")},
      {"lines", RegValue::String("one\ntwo\r\nthree")},
      {"umlauts", RegValue::String("Ger\xC3\xA4t \xE2\x82\xAC")},
      {"Na\"me\\", RegValue::String("odd name")},
      {"zero", RegValue::Dword(0)},
      {"answer", RegValue::Dword(42)},
      {"all bits", RegValue::Dword(0xFFFFFFFF)},
      {"sign bit", RegValue::Dword(0x80000000)},
      {"no bytes", RegValue::Bytes(REG_BINARY, {})},
      {"long list over lines", RegValue::Bytes(REG_BINARY, std::vector<BYTE>(300, 0xA5))},
      {"expandable", RegValue::Bytes(REG_EXPAND_SZ, {'%', 0, 'T', 0, 0, 0})},
      {"several texts", RegValue::Bytes(REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0})},
      {"none", RegValue::Bytes(REG_NONE, {0xFF})},
      {"64-bit", RegValue::Bytes(0xb, {1, 2, 3, 4, 5, 6, 7, 8})},
      {"a text as bytes", RegValue::Bytes(REG_SZ, {'x', 0})},
      {"a number as bytes", RegValue::Bytes(REG_DWORD, {1, 2, 3})},
  };
  {
    // The first registry goes out of scope here, so the second one reads only what reached the
    // file.
    auto registry = Open();
    for (const auto& c : cases)
      registry->SetValue(std::string(kKey) + "\\Orvano", c.ident, c.value);
  }
  auto again = Open();
  // A clean round trip reports no load problems.
  EXPECT_TRUE(again->LoadProblems().empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    EXPECT_EQ(again->QueryValue(std::string(kKey) + "\\Orvano", c.ident), c.value);
  }
}

TEST_F(RegistryFileTest, FileIsARegedit4FileInTreeOrder) {
  {
    TRegIniFile ini(kKey, Open());
    ini.WriteInteger("Orvano", "Top", 42);
    ini.WriteBool("Orvano", "chkAnalogInputs", true);
    ini.WriteString("Orvano Analog Inputs", "path", "a\\b \"c\"");
    ini.WriteInteger("Orvano", "Left", -1);
  }
  // Each ancestor key gets its own empty section before its children, and keys follow tree order
  // rather than write order. Values keep the order they were first written in, dwords take eight
  // hex digits (-1 as ffffffff), the boolean is the string 1, and backslash and quote are escaped.
  EXPECT_EQ(ReadFile(file_),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\software\\quenlo]\n"
            "\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano]\n"
            "\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n"
            "\"Top\"=dword:0000002a\n"
            "\"chkAnalogInputs\"=\"1\"\n"
            "\"Left\"=dword:ffffffff\n"
            "\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano Analog Inputs]\n"
            "\"path\"=\"a\\\\b \\\"c\\\"\"\n"
            "\n");
  const Regedit4Parse parsed = ParseRegedit4(ReadFile(file_));
  EXPECT_TRUE(parsed.problems.empty());
  const RegValue* top = parsed.tree.FindValue("software\\quenlo\\Orvano\\Orvano", "Top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(*top, RegValue::Dword(42));
  // Formatting the parsed tree reproduces the file byte for byte.
  EXPECT_EQ(FormatRegedit4(parsed.tree), ReadFile(file_));
}

TEST_F(RegistryFileTest, OpeningAndReadingWriteNothing) {
  TRegIniFile ini(kKey, Open());
  // Neither a read that falls back to its default nor ValueExists creates the file.
  EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 7), 7);
  EXPECT_FALSE(ini.ValueExists("Orvano", "Top"));
  EXPECT_FALSE(fs::exists(file_));
}

// The ways a write can fail: each raises the registry exception naming the value, leaves the
// previous file byte for byte and the values in memory as they were, and leaves no stray file.
TEST_F(RegistryFileTest, FailedWriteRaisesAndKeepsFileAndMemory) {
  struct Case {
    const char* name;
    // Makes writing fail; returns false when this process cannot be stopped that way.
    std::function<bool(const fs::path& dir, const fs::path& file)> block;
    std::function<void(const fs::path& dir)> unblock;
  };
  const std::vector<Case> cases = {
      {"directory not writable",
       [](const fs::path& dir, const fs::path&) {
         // Read and search only: the existing file can still be read, but no new entry, such as
         // the temporary file, can be made in the directory.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
         // A privileged process (CI runs as root) would write anyway: it gives up the
         // capabilities that override file permissions for the length of the case.
         SetPermissionOverride(false);
         // AT_EACCESS checks the effective rights. If writing is still allowed, the case is
         // skipped.
         return ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) != 0;
       },
       [](const fs::path& dir) {
         SetPermissionOverride(true);
         fs::permissions(dir, fs::perms::owner_all);
       }},
      {"temporary file cannot be created",
       [](const fs::path&, const fs::path& file) {
         // A directory placed at the name the temporary file would get (the file's name, the
         // process id and .tmp), so creating that file fails.
         fs::path temp = file;
         temp += "." + std::to_string(::getpid()) + ".tmp";
         return fs::create_directory(temp);
       },
       [](const fs::path& dir) {
         // Removes only the blocking directory; the registry file is a regular file and stays.
         for (const auto& entry : fs::directory_iterator(dir)) {
           if (entry.is_directory()) fs::remove(entry.path());
         }
       }},
      {"disk full",
       [](const fs::path&, const fs::path&) {
         // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the
         // signal ignored, the write fails with an error instead.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit limit{};
         ::getrlimit(RLIMIT_FSIZE, &limit);
         // 16 bytes is less than the file already holds, so the rewrite cannot complete.
         limit.rlim_cur = 16;
         return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
       },
       [](const fs::path&) {
         rlimit limit{};
         ::getrlimit(RLIMIT_FSIZE, &limit);
         // Raises the soft limit back to the hard limit.
         limit.rlim_cur = limit.rlim_max;
         ::setrlimit(RLIMIT_FSIZE, &limit);
         std::signal(SIGXFSZ, SIG_DFL);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the directory, so the first write creates both the directory and
    // the file.
    fs::remove_all(file_.parent_path());
    auto registry = Open();
    TRegIniFile ini(kKey, registry);
    ini.WriteInteger("Orvano", "Top", 10);
    const std::string before = ReadFile(file_);
    // Counts the entries, to show afterwards that the failed write left no temporary file behind.
    const auto entriesBefore = std::distance(fs::directory_iterator(file_.parent_path()), {});

    if (!c.block(file_.parent_path(), file_)) {
      c.unblock(file_.parent_path());
      std::cout << "Case \"" << c.name << "\" left out: this process writes anyway\n";
      continue;
    }
    try {
      ini.WriteInteger("Orvano", "Top", 20);
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
      // The message names the value whose write failed.
      EXPECT_STREQ(e.what(), "Konnte Daten für 'Top' nicht setzen");
    }
    // A second write while the block holds fails too: the first failure left nothing behind that
    // lets a later write through.
    EXPECT_THROW(ini.WriteString("Orvano", "Name", "new"), ERegistryException);
    c.unblock(file_.parent_path());

    // After unblocking: the file is unchanged, memory is back at 10, the new value is absent and
    // there is no extra entry.
    EXPECT_EQ(ReadFile(file_), before);
    EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 0), 10);
    EXPECT_FALSE(ini.ValueExists("Orvano", "Name"));
    EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), {}), entriesBefore);
    // Once writing works again, the next change is kept.
    ini.WriteInteger("Orvano", "Top", 30);
    // A fresh FileRegistry reads 30, so this write reached the file.
    EXPECT_EQ(TRegIniFile(kKey, Open()).ReadInteger("Orvano", "Top", 0), 30);
  }
}

TEST_F(RegistryFileTest, KeyWithALineBreakIsRefusedAndTheFileStaysSound) {
  auto registry = Open();
  TRegIniFile ini(kKey, registry);
  ini.WriteString("Orvano", "a", "b");
  // A key with a line break is refused both as a section and, on the next line, as the base key
  // given to the constructor.
  EXPECT_THROW(ini.WriteString("two\nlines", "a", "b"), ERegistryException);
  EXPECT_THROW(TRegIniFile("software\rx", registry), ERegistryException);
  EXPECT_FALSE(ini.SectionExists("two\nlines"));
  // The earlier good write still parses cleanly: nothing of the refused key reached the file.
  EXPECT_TRUE(ParseRegedit4(ReadFile(file_)).problems.empty());
}

TEST_F(RegistryFileTest, DamagedFileKeepsWhatParsesAndIsKeptAside) {
  fs::create_directories(file_.parent_path());
  const std::string damaged =
      "REGEDIT4\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\r\n"
      "\"Top\"=dword:00000064\r\n"
      "\"Left\"=dword:zz\r\n"
      "garbage line\r\n"
      "\"Hints\"=\"1\r\n"
      "\"Width\"=dword:97\r\n";
  WriteFile(file_, damaged);
  auto registry = Open();
  TRegIniFile ini(kKey, registry);
  EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 0), 100);
  EXPECT_EQ(ini.ReadInteger("Orvano", "Width", 0), 0x97);
  EXPECT_FALSE(ini.ValueExists("Orvano", "Left"));
  EXPECT_FALSE(ini.ValueExists("Orvano", "Hints"));
  EXPECT_THAT(registry->LoadProblems(),
              ElementsAre(HasSubstr("line 5"), HasSubstr("line 6"), HasSubstr("line 7")));

  // Before anything is written over the damaged file, an unchanged copy of it is kept as
  // .damaged-1, and the rewritten file parses cleanly.
  ini.WriteInteger("Orvano", "Height", 5);
  EXPECT_EQ(ReadFile(Sibling(".damaged-1")), damaged);
  EXPECT_TRUE(ParseRegedit4(ReadFile(file_)).problems.empty());
  EXPECT_EQ(TRegIniFile(kKey, Open()).ReadInteger("Orvano", "Top", 0), 100);

  // A later damaged file gets a copy of its own; the same damage read again makes none.
  const std::string damagedAgain = "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=dword:\n";
  WriteFile(file_, damagedAgain);
  // Two loads of the same new damage make a single copy, numbered after the one already there.
  EXPECT_FALSE(Open()->LoadProblems().empty());
  EXPECT_FALSE(Open()->LoadProblems().empty());
  EXPECT_EQ(ReadFile(Sibling(".damaged-1")), damaged);
  EXPECT_EQ(ReadFile(Sibling(".damaged-2")), damagedAgain);
  EXPECT_FALSE(fs::exists(Sibling(".damaged-3")));
}

// What cannot be read cannot be kept aside either: it is never overwritten.
TEST_F(RegistryFileTest, UnreadableFileIsNeverOverwritten) {
  // A directory at the file's path cannot be read as a file: reads give the default, writes are
  // refused and the directory stays in place.
  fs::create_directories(file_ / "in the way");
  TRegIniFile ini(kKey, Open());
  EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 3), 3);
  EXPECT_THROW(ini.WriteInteger("Orvano", "Top", 4), ERegistryException);
  EXPECT_TRUE(fs::is_directory(file_ / "in the way"));
  EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 3), 3);
}

// A file that cannot be read is reported once, not at every look at a value or every save;
// once it can be read again (a change of its mode, or another file in its place), it is read.
TEST_F(RegistryFileTest, UnreadableFileIsReportedOnceUntilItChanges) {
  struct Case {
    const char* name;
    std::function<bool(const fs::path& file)> make;  // false: this process reads it anyway
    std::function<void(const fs::path& file)> mend;
  };
  const std::string readable =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n\"Top\"=dword:00000007\n";
  const std::vector<Case> cases = {
      {"no permission to read",
       [&](const fs::path& f) {
         // Mode 0 with the override dropped; if the effective check still grants reading, the case
         // is skipped.
         WriteFile(f, readable);
         fs::permissions(f, fs::perms::none);
         SetPermissionOverride(false);
         return ::faccessat(AT_FDCWD, f.c_str(), R_OK, AT_EACCESS) != 0;
       },
       [](const fs::path& f) {
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
         SetPermissionOverride(true);
       }},
      {"a socket",
       [](const fs::path& f) {
         // Binding a Unix socket creates a socket file at the path; closing the descriptor leaves
         // that file in place.
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", f.c_str());
         const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(fd);
         return bound;
       },
       [&](const fs::path& f) {
         fs::remove(f);
         WriteFile(f, readable);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    if (!c.make(file_)) {
      c.mend(file_);
      std::cout << "Case \"" << c.name << "\" left out: this process reads it anyway\n";
      continue;
    }
    ::testing::internal::CaptureStderr();
    auto registry = Open();
    TRegIniFile ini(kKey, registry);
    // Six reads, two failed writes and a section check, yet stderr must hold exactly one line, and
    // it names the file.
    for (int look = 0; look < 6; ++look)
      EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 3), 3);
    EXPECT_THROW(ini.WriteInteger("Orvano", "Left", 4), ERegistryException);
    EXPECT_THROW(ini.WriteInteger("Orvano", "Left", 5), ERegistryException);
    EXPECT_FALSE(ini.SectionExists("Orvano Analog Inputs"));
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 1) << reported;
    EXPECT_THAT(reported, HasSubstr(file_.string()));

    c.mend(file_);
    ::testing::internal::CaptureStderr();
    // After mending, the next read loads the file and clears the load problems, and the write
    // after it prints nothing more.
    EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 3), 7);
    EXPECT_TRUE(registry->LoadProblems().empty());
    ini.WriteInteger("Orvano", "Left", 6);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(TRegIniFile(kKey, Open()).ReadInteger("Orvano", "Left", 0), 6);
  }
}

// Someone edits the file in place and keeps its size and modification time (a tool that sets
// the time back, or two saves within the clock's resolution): the program notices all the same,
// reads the edit and keeps it at its next save.
TEST_F(RegistryFileTest, EditInPlaceThatKeepsSizeAndTimeIsNoticed) {
  const std::string section = std::string(kKey) + "\\Orvano";
  auto registry = Open();
  TRegIniFile ini(kKey, registry);
  ini.WriteInteger("Orvano", "Top", 1);
  // The times saved here are put back after the edit, so size and modification time match the file
  // as the registry last saw it.
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);
  // Past the clock's resolution, so that the change time can differ at all.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));

  std::string text = ReadFile(file_);
  const std::size_t at = text.find("dword:00000001");
  ASSERT_NE(at, std::string::npos) << text;
  // 14 is the length of both dword texts, so the size stays the same.
  text.replace(at, 14, "dword:00000009");
  const int fd = ::open(file_.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  ::close(fd);
  // Access and modification times go back to their earlier values; only the change time, set by
  // the system, moves.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), times, 0), 0);
  struct stat after {};
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  // The checks confirm the setup: same inode, same size, same modification time, a different
  // change time.
  ASSERT_EQ(after.st_ino, before.st_ino);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  ASSERT_NE(after.st_ctim.tv_nsec + after.st_ctim.tv_sec * 1'000'000'000LL,
            before.st_ctim.tv_nsec + before.st_ctim.tv_sec * 1'000'000'000LL);

  // The read notices the edit although size and modification time are unchanged.
  EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 0), 9) << "the edit is read";
  ini.WriteInteger("Orvano", "Left", 2);
  const auto now = ParseRegedit4(ReadFile(file_));
  EXPECT_EQ(*now.tree.FindValue(section, "Top"), RegValue::Dword(9)) << "and kept";
  EXPECT_EQ(*now.tree.FindValue(section, "Left"), RegValue::Dword(2));
}

TEST_F(RegistryFileTest, LinkedFileIsWrittenThroughTheLink) {
  fs::create_directories(file_.parent_path());
  // The first write creates the target directly; the link then points at it, and a write through
  // the link must keep the link and change the target.
  const fs::path real = dir_ / "dotfiles.reg";
  TRegIniFile(kKey, std::make_shared<FileRegistry>(real)).WriteString("Orvano", "a", "1");
  fs::create_symlink(real, file_);
  TRegIniFile(kKey, Open()).WriteString("Orvano", "b", "2");
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(TRegIniFile(kKey, std::make_shared<FileRegistry>(real)).ReadString("Orvano", "b", ""),
            "2");
}

// Values the program does not interpret, and a file that Windows' registry editor exported,
// stay through sessions that each change something of their own.
TEST_F(RegistryFileTest, ForeignValuesAndWindowsExportsStayThroughSessions) {
  fs::create_directories(file_.parent_path());
  // A Version 5 file with a byte order mark and CRLF endings, value types the program does not
  // interpret, a non-ASCII string and a key outside the program's own.
  WriteFile(file_, Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"
                           u"[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\r\n"
                           u"\"Top\"=dword:00000010\r\n"
                           u"\"Blob\"=hex:de,ad,be,ef\r\n"
                           u"\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\r\n"
                           u"\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                           u"\"Title\"=\"Ger\u00e4t\"\r\n\r\n"
                           u"[HKEY_CURRENT_USER\\software\\other]\r\n"
                           u"@=\"theirs\"\r\n"));
  const std::string section = std::string(kKey) + "\\Orvano";
  const auto original = ParseRegedit4(ReadFile(file_));
  ASSERT_TRUE(original.problems.empty()) << ::testing::PrintToString(original.problems);
  // Three separate opens, each writing Left, make three saves over the same file.
  for (int session = 1; session <= 3; ++session) {
    SCOPED_TRACE(session);
    auto registry = Open();
    EXPECT_TRUE(registry->LoadProblems().empty());
    TRegIniFile(kKey, registry).WriteInteger("Orvano", "Left", session);
  }
  // Still the Version 5 file it was, which regedit reads as it read the original: its text
  // values' bytes in UTF-16LE under the Version 5 header, its strings in UTF-16.
  const std::string text = ReadFile(file_);
  // After the saves the file is still UTF-16LE Version 5 with CRLF, with missing ancestor keys
  // added, keys in tree order, each foreign value kept and Left holding the last session's 3.
  EXPECT_EQ(text, Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"
                          u"[HKEY_CURRENT_USER\\software]\r\n\r\n"
                          u"[HKEY_CURRENT_USER\\software\\other]\r\n"
                          u"@=\"theirs\"\r\n\r\n"
                          u"[HKEY_CURRENT_USER\\software\\quenlo]\r\n\r\n"
                          u"[HKEY_CURRENT_USER\\software\\quenlo\\Orvano]\r\n\r\n"
                          u"[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\r\n"
                          u"\"Top\"=dword:00000010\r\n"
                          u"\"Blob\"=hex:de,ad,be,ef\r\n"
                          u"\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\r\n"
                          u"\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                          u"\"Title\"=\"Ger\u00e4t\"\r\n"
                          u"\"Left\"=dword:00000003\r\n\r\n"));
  const auto kept = ParseRegedit4(text);
  EXPECT_TRUE(kept.problems.empty());
  // Every value of the original file is still present and equal.
  for (const auto& [key, values] : original.tree.AllKeys()) {
    for (const auto& [name, value] : values) {
      SCOPED_TRACE(key + " " + name);
      const RegValue* now = kept.tree.FindValue(key, name);
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(*now, value);
    }
  }
  EXPECT_EQ(*kept.tree.FindValue(section, "Left"), RegValue::Dword(3));
  // The string read back comes out as UTF-8.
  EXPECT_EQ(*kept.tree.FindValue(section, "Title"), RegValue::String("Ger\xC3\xA4t"));
  EXPECT_FALSE(fs::exists(Sibling(".damaged-1"))) << "nothing of it was damaged";
}

// The user's comment lines in the file are theirs: a save keeps each at its place, before the
// line it stood before, or after the line it followed across a blank line; where that line is
// gone (a value the program removed), at the place it had.
TEST_F(RegistryFileTest, CommentsStayAtTheirPlace) {
  fs::create_directories(file_.parent_path());
  // Comments before the header, before a key, after a key's bracket, after a value, inside a
  // continued byte list, after a blank line and at the end; the Left value carrying a trailing
  // comment is deleted below.
  WriteFile(file_,
            "REGEDIT4\n"
            "; Orvano's settings; the notes are mine\n"
            "\n"
            "; the control window\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano] ; placed by hand\n"
            "; where it stood\n"
            "\"Top\"=dword:00000010\n"
            "\"Left\"=dword:00000020 ; from the left edge\n"
            "; the values end here\n"
            "\n"
            "# another program's key\n"
            "[HKEY_CURRENT_USER\\software\\other]\n"
            "@=hex:01,02,\\\n"
            "  ; the second half\n"
            "  03,04\n"
            "; the end\n");
  {
    TRegIniFile ini(kKey, Open());
    ini.WriteInteger("Orvano", "Top", 5);
    ini.WriteInteger("Orvano", "Width", 151);
    ini.DeleteKey("Orvano", "Left");
  }
  // Comments before a key or value stay before it, and the trailing comment of the deleted Left
  // takes a line of its own among the key's values. The comment inside the byte list moves below
  // the joined list. The header gets a blank line after it, and missing ancestors and key order
  // are filled in.
  EXPECT_EQ(ReadFile(file_),
            "REGEDIT4\n"
            "\n"
            "; Orvano's settings; the notes are mine\n"
            "\n"
            "[HKEY_CURRENT_USER\\software]\n"
            "\n"
            "# another program's key\n"
            "[HKEY_CURRENT_USER\\software\\other]\n"
            "@=hex:01,02,03,04\n"
            "  ; the second half\n"
            "\n"
            "[HKEY_CURRENT_USER\\software\\quenlo]\n"
            "\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano]\n"
            "\n"
            "; the control window\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano] ; placed by hand\n"
            "; where it stood\n"
            "\"Top\"=dword:00000005\n"
            "\"Width\"=dword:00000097\n"
            "; from the left edge\n"
            "; the values end here\n"
            "\n"
            "; the end\n");
  EXPECT_FALSE(fs::exists(Sibling(".damaged-1"))) << "nothing of it was damaged";

  // Written again unchanged, the file stays as it is.
  const std::string once = ReadFile(file_);
  // Writing the same value again leaves every byte as it was, so the layout round trip is stable.
  TRegIniFile(kKey, Open()).WriteInteger("Orvano", "Top", 5);
  EXPECT_EQ(ReadFile(file_), once);
}

// A value or key the file removes further down ("name"=-, [-KEY]) is gone for the program, and
// a save does not bring it back.
TEST_F(RegistryFileTest, RemovalsInTheFileStayRemovedThroughASave) {
  fs::create_directories(file_.parent_path());
  // The removals come later in the file and differ in case from what they remove: one removes the
  // value Old, the other removes the key Old Card together with its subkey sub.
  WriteFile(file_,
            "REGEDIT4\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n"
            "\"Top\"=dword:00000010\n"
            "\"Old\"=\"x\"\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano Old Card]\n"
            "\"a\"=\"1\"\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano Old Card\\sub]\n"
            "\"b\"=\"2\"\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n"
            "\"old\"=-\n\n"
            "[-HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano old card]\n");
  auto registry = Open();
  TRegIniFile ini(kKey, registry);
  EXPECT_TRUE(registry->LoadProblems().empty())
      << ::testing::PrintToString(registry->LoadProblems());
  EXPECT_FALSE(ini.ValueExists("Orvano", "Old"));
  EXPECT_FALSE(ini.SectionExists("Orvano Old Card"));
  EXPECT_THAT(ini.ReadSections(), ElementsAre("Orvano"));
  ini.WriteInteger("Orvano", "Top", 5);
  // The save writes neither the removed values and keys nor the removal lines themselves.
  EXPECT_EQ(ReadFile(file_),
            "REGEDIT4\n\n"
            "[HKEY_CURRENT_USER\\software]\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo]\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano]\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n"
            "\"Top\"=dword:00000005\n\n");
}

// Keys under the other roots are not the program's, and stay as they were, in their order.
TEST_F(RegistryFileTest, KeysUnderOtherRootsStay) {
  fs::create_directories(file_.parent_path());
  // Keys under two other roots sit before and after the program's own key.
  WriteFile(file_,
            "REGEDIT4\n\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n"
            "\"Installed\"=\"1\"\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n"
            "\"Top\"=dword:00000010\n\n"
            "[HKEY_CLASSES_ROOT\\.orv]\n"
            "@=\"Orvano.Settings\"\n\n");
  auto registry = Open();
  TRegIniFile ini(kKey, registry);
  EXPECT_TRUE(registry->LoadProblems().empty())
      << ::testing::PrintToString(registry->LoadProblems());
  // Paths are looked up under the current user's root only.
  EXPECT_FALSE(registry->KeyExists("SOFTWARE\\Vendor")) << "no key of the current user";
  ini.WriteInteger("Orvano", "Top", 5);
  // Each root keeps its place relative to the others; within a root, missing ancestor keys are
  // added as usual.
  EXPECT_EQ(ReadFile(file_),
            "REGEDIT4\n\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n"
            "\"Installed\"=\"1\"\n\n"
            "[HKEY_CURRENT_USER\\software]\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo]\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano]\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n"
            "\"Top\"=dword:00000005\n\n"
            "[HKEY_CLASSES_ROOT\\.orv]\n"
            "@=\"Orvano.Settings\"\n\n");
}

// A REGEDIT4 file holds text in Windows-1252; a text beyond it makes the file a Version 5 file,
// which it then stays, also when that text is gone again.
TEST_F(RegistryFileTest, Regedit4FileBecomesVersion5ForTextBeyondItsCodePageAndStaysSo) {
  const std::string section = std::string(kKey) + "\\Orvano";
  TRegIniFile ini(kKey, Open());
  // Both characters exist in Windows-1252, so the file stays REGEDIT4 with each one written as a
  // single byte.
  ini.WriteString("Orvano", "Device", "Ger\xC3\xA4t \xE2\x82\xAC");
  EXPECT_EQ(ReadFile(file_),
            "REGEDIT4\n\n"
            "[HKEY_CURRENT_USER\\software]\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo]\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano]\n\n"
            "[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\n"
            "\"Device\"=\"Ger\xE4t \x80\"\n\n");
  // This letter is outside Windows-1252, so this save switches the whole file to Version 5.
  ini.WriteString("Orvano", "Card", "\xCE\xA9mega");
  const std::string version5 = Utf16Le(
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"[HKEY_CURRENT_USER\\software]\r\n\r\n"
      u"[HKEY_CURRENT_USER\\software\\quenlo]\r\n\r\n"
      u"[HKEY_CURRENT_USER\\software\\quenlo\\Orvano]\r\n\r\n"
      u"[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]\r\n"
      u"\"Device\"=\"Ger\u00e4t \u20ac\"\r\n");
  // substr(2) drops the second byte order mark, because the appended part continues the same file.
  EXPECT_EQ(ReadFile(file_), version5 + Utf16Le(u"\"Card\"=\"\u03A9mega\"\r\n\r\n").substr(2));
  ini.DeleteKey("Orvano", "Card");
  // With the only such text deleted, the file is still Version 5.
  EXPECT_EQ(ReadFile(file_), version5 + Utf16Le(u"\r\n").substr(2));
  EXPECT_EQ(TRegIniFile(kKey, Open()).ReadString("Orvano", "Device", ""),
            "Ger\xC3\xA4t \xE2\x82\xAC");
}

// Another copy of the program, or the user with a text editor, changes the file while this one
// runs: the next save changes only what this one sets.
TEST_F(RegistryFileTest, SavesKeepWhatOthersWroteMeanwhile) {
  const std::string section = std::string(kKey) + "\\Orvano";
  auto ours = Open();
  TRegIniFile ini(kKey, ours);
  ini.WriteInteger("Orvano", "Top", 1);
  ini.WriteString("Orvano", "Gone", "x");

  // A second FileRegistry and then a direct edit change the file behind ours: a new section, a
  // changed Top and a foreign key.
  auto theirs = Open();
  TRegIniFile(kKey, theirs).WriteString("Orvano Analog Inputs", "chkLink12", "1");
  TRegIniFile(kKey, theirs).WriteInteger("Orvano", "Top", 99);
  std::string edited = ReadFile(file_);
  edited += "[HKEY_CURRENT_USER\\software\\editor]\n\"note\"=hex:01,02\n";
  WriteFile(file_, edited);

  // This save must start from the file as it is now and apply only this registry's own changes:
  // Left set and Gone removed.
  ini.WriteInteger("Orvano", "Left", 2);
  ini.DeleteKey("Orvano", "Gone");
  const auto now = ParseRegedit4(ReadFile(file_));
  EXPECT_TRUE(now.problems.empty());
  EXPECT_EQ(*now.tree.FindValue(section, "Top"), RegValue::Dword(99)) << "theirs, untouched here";
  EXPECT_EQ(*now.tree.FindValue(section, "Left"), RegValue::Dword(2));
  EXPECT_EQ(now.tree.FindValue(section, "Gone"), nullptr);
  EXPECT_EQ(*now.tree.FindValue(std::string(kKey) + "\\Orvano Analog Inputs", "chkLink12"),
            RegValue::String("1"));
  EXPECT_EQ(*now.tree.FindValue("software\\editor", "note"), RegValue::Bytes(REG_BINARY, {1, 2}));
  EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 0), 99) << "this copy reads the file as it is now";
}

// A window's values go in one write: the file changes once, and a write that fails leaves every
// value of it as it was, in the file and in memory.
TEST_F(RegistryFileTest, AnUpdateIsOneWriteOrNone) {
  auto registry = Open();
  TRegIniFile ini(kKey, registry);
  ini.WriteInteger("Orvano", "Top", 1);
  ini.WriteInteger("Orvano", "Left", 1);
  const std::string before = ReadFile(file_);
  struct stat st {};
  ::stat(file_.c_str(), &st);
  const ino_t firstInode = st.st_ino;
  {
    // Within an update, writes change memory only; Commit writes the file once.
    RegistryUpdate update(registry);
    ini.WriteInteger("Orvano", "Top", 2);
    ini.WriteInteger("Orvano", "Left", 2);
    ini.WriteString("Orvano", "chkStayOnTop", "1");
    EXPECT_EQ(ReadFile(file_), before) << "nothing is written before the update ends";
    EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 0), 2) << "but it reads its own changes";
    update.Commit();
  }
  ::stat(file_.c_str(), &st);
  // A new inode shows the file was replaced, as a write through a temporary file does.
  EXPECT_NE(st.st_ino, firstInode);
  const auto written = ParseRegedit4(ReadFile(file_)).tree;
  EXPECT_EQ(*written.FindValue(std::string(kKey) + "\\Orvano", "Left"), RegValue::Dword(2));

  const std::string sound = ReadFile(file_);
  fs::path temp = file_;
  temp += "." + std::to_string(::getpid()) + ".tmp";
  fs::create_directory(temp);  // the write cannot make its temporary file
  {
    RegistryUpdate update(registry);
    ini.WriteInteger("Orvano", "Top", 3);
    ini.WriteString("Orvano", "New", "x");
    try {
      // The commit fails, and its message names Top, the first value the update changed.
      update.Commit();
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
      EXPECT_STREQ(e.what(), "Konnte Daten für 'Top' nicht setzen") << "the first value changed";
    }
  }
  fs::remove(temp);
  EXPECT_EQ(ReadFile(file_), sound);
  // Memory is rolled back as well: Top is back at 2 and New is absent.
  EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 0), 2);
  EXPECT_FALSE(ini.ValueExists("Orvano", "New"));
  {
    // Destroying an update without Commit discards its writes.
    RegistryUpdate dropped(registry);
    ini.WriteInteger("Orvano", "Top", 4);
  }
  EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 0), 2) << "an update left without Commit is dropped";
  EXPECT_EQ(ReadFile(file_), sound);
}

TEST_F(RegistryFileTest, TemporaryFilesOfKilledWritersGoAtStart) {
  fs::create_directories(file_.parent_path());
  TRegIniFile(kKey, Open()).WriteInteger("Orvano", "Top", 1);
  // Names of the form registry.reg.<digits>.tmp count as temporary files of earlier writers and go
  // when the file is opened; other names, even similar ones, stay.
  const std::vector<std::string> stale = {"registry.reg.1.tmp", "registry.reg.4242424.tmp"};
  const std::vector<std::string> others = {"registry.reg.x1.tmp", "registry.reg.damaged-1",
                                           "other.reg.12.tmp", "registry.reg.12.tmp.keep"};
  for (const auto& name : stale)
    WriteFile(file_.parent_path() / name, "REGEDIT4\n[HKEY_CURRENT_USER\\half");
  for (const auto& name : others)
    WriteFile(file_.parent_path() / name, "x");
  // A plain read is enough to trigger the cleanup.
  EXPECT_EQ(TRegIniFile(kKey, Open()).ReadInteger("Orvano", "Top", 0), 1);
  for (const auto& name : stale)
    EXPECT_FALSE(fs::exists(file_.parent_path() / name)) << name;
  for (const auto& name : others)
    EXPECT_TRUE(fs::exists(file_.parent_path() / name)) << name;
}

// Files that are no registry file are neither read (nor waited on) nor replaced.
TEST_F(RegistryFileTest, SpecialAndHugeFilesAreRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* reason;
  };
  // A FIFO, which a read would block on; a link to a device; a directory; and a regular file one
  // byte over kMaxRegistryFileSize.
  const std::vector<Case> cases = {
      {"named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "a named pipe"},
      {"device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "a device"},
      {"directory", [](const fs::path& f) { fs::create_directories(f / "in the way"); },
       "a directory"},
      {"too large",
       [](const fs::path& f) {
         WriteFile(f, "REGEDIT4\n");
         fs::resize_file(f, kMaxRegistryFileSize + 1);
       },
       "more than a registry file holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    fs::create_directories(file_.parent_path());
    c.make(file_);
    const auto typeBefore = fs::symlink_status(file_).type();
    auto registry = Open();
    TRegIniFile ini(kKey, registry);
    EXPECT_EQ(ini.ReadInteger("Orvano", "Top", 3), 3);
    // Each one is reported as a single load problem that names its kind.
    EXPECT_THAT(registry->LoadProblems(), ElementsAre(HasSubstr(c.reason)));
    EXPECT_THROW(ini.WriteInteger("Orvano", "Top", 4), ERegistryException);
    // The refused write leaves the path's type as it was and the directory with that one entry
    // only.
    EXPECT_EQ(fs::symlink_status(file_).type(), typeBefore);
    EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), {}), 1);
  }
}

TEST_F(RegistryFileTest, ChainOfLinksIsFollowedToTheRealFile) {
  fs::create_directories(file_.parent_path());
  const fs::path real = dir_ / "dotfiles" / "orvano.reg";
  fs::create_directories(real.parent_path());
  // The relative target resolves against the link's own directory, dir_.
  fs::create_symlink("dotfiles/orvano.reg", dir_ / "dotfiles-link.reg");  // relative
  fs::create_symlink(dir_ / "dotfiles-link.reg", file_);
  TRegIniFile(kKey, Open()).WriteString("Orvano", "a", "1");  // the real file does not exist yet
  TRegIniFile(kKey, Open()).WriteString("Orvano", "b", "2");
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dotfiles-link.reg"));
  TRegIniFile real_ini(kKey, std::make_shared<FileRegistry>(real));
  EXPECT_EQ(real_ini.ReadString("Orvano", "a", ""), "1");
  EXPECT_EQ(real_ini.ReadString("Orvano", "b", ""), "2");

  fs::remove(file_);
  // The link points at its own name, so resolving never reaches a file, and the write throws
  // instead of looping.
  fs::create_symlink(file_.filename(), file_);  // a link to itself never ends
  EXPECT_THROW(TRegIniFile(kKey, Open()).WriteString("Orvano", "a", "1"), ERegistryException);
}

// Two copies of the program take turns: a write waits while another holds the file's lock, for
// a while.
TEST_F(RegistryFileTest, WriteWaitsForAnotherWriter) {
  fs::create_directories(file_.parent_path());
  // Holds an exclusive flock on the registry's directory, the lock writers take, from this thread.
  const int held = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::thread other([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::flock(held, LOCK_UN);
  });
  const auto start = std::chrono::steady_clock::now();
  TRegIniFile(kKey, Open()).WriteInteger("Orvano", "Top", 5);
  // The lock was held for 200 ms after the write began, so the write took at least about 150 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  other.join();
  EXPECT_EQ(TRegIniFile(kKey, Open()).ReadInteger("Orvano", "Top", 0), 5);

  // A writer that never lets go (a stopped process) makes the write fail, not hang.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // With the lock held and never released, the write gives up after a wait and throws.
  EXPECT_THROW(TRegIniFile(kKey, Open()).WriteInteger("Orvano", "Top", 6), ERegistryException);
  ::close(held);
  // The failed write left the earlier value in the file.
  EXPECT_EQ(TRegIniFile(kKey, Open()).ReadInteger("Orvano", "Top", 0), 5);
}

TEST(DefaultRegistryFile, FollowsTheXdgConfigHome) {
  // Saves XDG_CONFIG_HOME so it can be put back at the end.
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = savedXdg ? savedXdg : "";
  if (!std::getenv("HOME")) ::setenv("HOME", "/home/u", 1);
  const fs::path home = std::getenv("HOME");

  ::setenv("XDG_CONFIG_HOME", "/xdg/conf", 1);
  EXPECT_EQ(DefaultRegistryFile(), fs::path("/xdg/conf/orvano/registry.reg"));
  ::setenv("XDG_CONFIG_HOME", "relative/conf", 1);
  // A relative XDG_CONFIG_HOME is ignored, giving HOME/.config as when the variable is unset.
  EXPECT_EQ(DefaultRegistryFile(), home / ".config/orvano/registry.reg");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultRegistryFile(), home / ".config/orvano/registry.reg");

  if (savedXdg) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(Regedit4Parse, ReadsWhatItCanAndReportsTheRest) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, RegValue>> values;  // in key "k"
    std::size_t problems;
  };
  // Each case lists the values expected in key k, in order, and the number of problems the parser
  // reports. A problem skips only what it spoils and reading goes on; a missing header counts as
  // one problem, yet the values are still read.
  const std::vector<Case> cases = {
      {"byte order mark and carriage returns",
       "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n\"a\"=\"x\"\r\n",
       {{"a", RegValue::String("x")}},
       0},
      {"comments, blank lines, upper-case hex",
       "REGEDIT4\n; note\n\n[HKEY_CURRENT_USER\\k]\n\"a\"=DWORD:0000ABCD\n",
       {{"a", RegValue::Dword(0xABCD)}},
       0},
      {"default value",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n@=\"d\"\n",
       {{"", RegValue::String("d")}},
       0},
      {"later value wins",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=\"1\"\n\"A\"=dword:2\n",
       {{"a", RegValue::Dword(2)}},
       0},
      {"escapes as regedit reads them: a backslash before another character is dropped",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=\"C:\\path\\temp\"\n"
       "\"b\"=\"x\\\\y\\\"q\\\"\"\n\"c\"=\"l\\nr\\r\"\n\"n\\\"m\\e\"=\"1\"\n",
       {{"a", RegValue::String("C:pathtemp")},
        {"b", RegValue::String("x\\y\"q\"")},
        {"c", RegValue::String("l\nr\r")},
        {"n\"me", RegValue::String("1")}},
       0},
      {"values of every other type keep their bytes",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"b\"=hex:01,02,\\\n  03,04\n"
       "\"n\"=hex(0):\n\"q\"=hex(b):1,2 , 3,\\\n\t\t4,5,6,7,8\n\"a\"=\"x\"\n",
       {{"b", RegValue::Bytes(REG_BINARY, {1, 2, 3, 4})},
        {"n", RegValue::Bytes(REG_NONE, {})},
        {"q", RegValue::Bytes(0xb, {1, 2, 3, 4, 5, 6, 7, 8})},
        {"a", RegValue::String("x")}},
       0},
      // The registry holds text in UTF-16LE; regedit converts a REGEDIT4 file's ANSI bytes.
      {"REGEDIT4 text bytes are Windows-1252, held as UTF-16LE",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"e\"=hex(2):25,e4,80,00\n\"m\"=HEX(7):61,00,00\n"
       "\"s\"=hex(1):78\n\"x\"=hex(2):\n",
       {{"e", RegValue::Bytes(REG_EXPAND_SZ, {0x25, 0, 0xE4, 0, 0xAC, 0x20, 0, 0})},
        {"m", RegValue::Bytes(REG_MULTI_SZ, {0x61, 0, 0, 0, 0, 0})},
        {"s", RegValue::Bytes(REG_SZ, {0x78, 0})},
        {"x", RegValue::Bytes(REG_EXPAND_SZ, {})}},
       0},
      {"REGEDIT4 text bytes an earlier version wrote in UTF-16LE stay",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"e\"=hex(2):25,00,e4,00,00,00\n",
       {{"e", RegValue::Bytes(REG_EXPAND_SZ, {0x25, 0, 0xE4, 0, 0, 0})}},
       0},
      {"Version 5 text bytes are UTF-16LE already",
       "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\k]\n\"e\"=hex(2):25,e4\n",
       {{"e", RegValue::Bytes(REG_EXPAND_SZ, {0x25, 0xE4})}},
       0},
      {"REGEDIT4 text is Windows-1252",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"G\xE4t\"=\"\x80 \x9C \x81\"\n",
       {{"G\xC3\xA4t", RegValue::String("\xE2\x82\xAC \xC5\x93 \xC2\x81")}},
       0},
      {"REGEDIT4 text an earlier version wrote in UTF-8 stays",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"G\xC3\xA4t\"=\"\xE2\x82\xAC \xC5\x93\"\n",
       {{"G\xC3\xA4t", RegValue::String("\xE2\x82\xAC \xC5\x93")}},
       0},
      {"blanks before lines and around '='",
       "REGEDIT4\n  [HKEY_CURRENT_USER\\k]\n  \"a\" = \"x\"\n\t@ =\tdword: 1\n"
       "\"b\"\t=\thex:01, 02\n",
       {{"a", RegValue::String("x")},
        {"", RegValue::Dword(1)},
        {"b", RegValue::Bytes(REG_BINARY, {1, 2})}},
       0},
      {"a comment after a key's line keeps the key's values",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k] ; the key\n\"a\"=\"x\"\n",
       {{"a", RegValue::String("x")}},
       0},
      {"comments after values",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=\"x;y\" ; c\n\"b\"=\"y\";c\n\"c\"=dword:2 ; c\n"
       "\"d\"=hex:01,02 ; c\n@=- ; c\n",
       {{"a", RegValue::String("x;y")},
        {"b", RegValue::String("y")},
        {"c", RegValue::Dword(2)},
        {"d", RegValue::Bytes(REG_BINARY, {1, 2})}},
       0},
      {"comments and blank lines inside a continued list",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"b\"=hex:01,02,\\\n  ; inside\n\n  03,\\ ; after\n"
       "  # also\n  04 ; end\n\"a\"=\"x\"\n",
       {{"b", RegValue::Bytes(REG_BINARY, {1, 2, 3, 4})}, {"a", RegValue::String("x")}},
       0},
      {"a list that runs on into the next value",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"b\"=hex:01,\\\n\"a\"=\"x\"\n",
       {{"a", RegValue::String("x")}},
       1},
      {"a value removed further down stays removed",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=\"1\"\n\"b\"=\"2\"\n\"A\"=-\n\"c\" = - ; not "
       "there\n",
       {{"b", RegValue::String("2")}},
       0},
      {"a key removed with its values, then made anew",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=\"1\"\n[-HKEY_CURRENT_USER\\K] ; gone\n"
       "[HKEY_CURRENT_USER\\k]\n\"b\"=\"2\"\n",
       {{"b", RegValue::String("2")}},
       0},
      {"a root cannot be removed",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=\"1\"\n[-HKEY_CURRENT_USER]\n",
       {{"a", RegValue::String("1")}},
       1},
      {"roots in any case; abbreviations are not roots",
       "REGEDIT4\n[hkey_current_user\\k]\n\"a\"=\"1\"\n[HKCU\\k]\n\"b\"=\"2\"\n",
       {{"a", RegValue::String("1")}},
       2},
      {"unreadable bytes skipped with their continued lines",
       "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"b\"=hex:01,zz,\\\n  03\n\"c\"=hex:100\n"
       "\"d\"=hex(:01\n\"a\"=\"x\"\n",
       {{"a", RegValue::String("x")}},
       3},
      {"Windows' own export in UTF-16LE",
       Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n"
               u"\"Ger\u00e4t\"=\"\u20ac \U0001F600\"\r\n\"e\"=hex(2):41,00,00,00\r\n"),
       {{"Ger\xC3\xA4t", RegValue::String("\xE2\x82\xAC \xF0\x9F\x98\x80")},
        {"e", RegValue::Bytes(REG_EXPAND_SZ, {0x41, 0, 0, 0})}},
       0},
      {"UTF-16LE with a lone surrogate",
       Utf16Le(u"REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=\"\xD800\"\n"),
       {{"a", RegValue::String("\xEF\xBF\xBD")}},
       1},
      {"missing header",
       "[HKEY_CURRENT_USER\\k]\n\"a\"=\"x\"\n",
       {{"a", RegValue::String("x")}},
       1},
      {"other roots kept apart",
       "REGEDIT4\n[HKEY_LOCAL_MACHINE\\k]\n\"a\"=\"x\"\n[HKEY_CURRENT_USER\\k]\n\"b\"=\"y\"\n",
       {{"b", RegValue::String("y")}},
       0},
      {"value before any key", "REGEDIT4\n\"a\"=\"x\"\n", {}, 1},
      {"number too long", "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=dword:123456789\n", {}, 1},
      {"text after the closing quote", "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"a\"=\"x\"y\n", {}, 1},
      {"removals of what is not there",
       "REGEDIT4\n[-HKEY_CURRENT_USER\\k]\n[HKEY_CURRENT_USER\\k]\n\"a\"=-\n",
       {},
       0},
      {"not a registry file at all", std::string("\x00\x01\xFF garbage\n", 12), {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Regedit4Parse parsed = ParseRegedit4(c.text);
    EXPECT_EQ(parsed.problems.size(), c.problems) << ::testing::PrintToString(parsed.problems);
    std::vector<std::pair<std::string, RegValue>> values;
    // ValueNames lists names in the order first set and keeps the first spelling: in "later value
    // wins", A overwrites a, but the name stays a.
    for (const auto& name : parsed.tree.ValueNames("k")) {
      values.emplace_back(name, *parsed.tree.FindValue("k", name));
    }
    EXPECT_EQ(values, c.values);
  }
}

// What the writer writes, the parser reads back as the same tree, and writing that again gives
// the same text: the property the file's fuzz target checks, here on trees made on purpose.
TEST(Regedit4Parse, WrittenTreesReadBackTheSame) {
  RegistryTree tree;
  // Names that need care in the text form: values at the root key, the default value, brackets and
  // a bracket as a value, leading and trailing blanks, quotes and backslashes in a name, a value
  // named @, non-ASCII names, an unusual type number and a key with no values.
  tree.SetValue("", "at the root", RegValue::String("r"));
  tree.SetValue("", "", RegValue::Dword(1));
  tree.SetValue("a [b] c", "x", RegValue::String("]"));
  tree.SetValue("a [b] c\\ d ", "\"quoted\"\\", RegValue::String("line\nbreak\r\\"));
  tree.SetValue("a [b] c\\ d ", "@", RegValue::Bytes(REG_BINARY, std::vector<BYTE>(100, 7)));
  tree.SetValue("\xC3\xA4", "\xE2\x82\xAC", RegValue::Bytes(0xFFFFFFFF, {}));
  tree.CreateKey("empty\\sub");
  const std::string text = FormatRegedit4(tree);
  const Regedit4Parse parsed = ParseRegedit4(text);
  EXPECT_TRUE(parsed.problems.empty()) << ::testing::PrintToString(parsed.problems);
  // The parsed tree equals the one written, and formatting it again gives the same text.
  EXPECT_EQ(parsed.tree, tree) << text;
  EXPECT_EQ(FormatRegedit4(parsed.tree), text);
}

// Text after a key's bracket is ignored by regedit on that line; when it has to move to a line
// of its own (the key's line came twice, or the key was removed), it must stay something that
// reads as nothing, or every later save would find the program's own file damaged.
TEST(Regedit4Write, StrayTextAfterABracketStaysACommentWhenItMovesToItsOwnLine) {
  const std::string text =
      "REGEDIT4\n\n"
      "[HKEY_CURRENT_USER\\a]@\n\"x\"=dword:00000001\n\n"
      "[HKEY_CURRENT_USER\\a] more\n\"y\"=dword:00000002\n\n"
      "[-HKEY_CURRENT_USER\\gone]stray\n";
  // Key a appears twice, each time with text after its bracket, and the removal has such text too;
  // formatting with the parsed layout must keep that text and still reparse without problems.
  const Regedit4Parse first = ParseRegedit4(text);
  ASSERT_TRUE(first.problems.empty()) << ::testing::PrintToString(first.problems);
  const std::string written = FormatRegedit4(first.tree, first.layout);
  const Regedit4Parse again = ParseRegedit4(written);
  EXPECT_TRUE(again.problems.empty()) << written;
  EXPECT_EQ(again.tree, first.tree) << written;
  EXPECT_NE(written.find("@"), std::string::npos) << "the user's text is kept: " << written;
  EXPECT_NE(written.find("stray"), std::string::npos) << written;
}

// The form the file is written in: REGEDIT4 holds text in Windows-1252, as regedit reads it;
// what that cannot hold makes the file a Version 5 file (UTF-16LE), as does a layout that was
// read from one. Every file written reads back as the tree it was written from.
TEST(Regedit4Write, TextIsWindows1252OrTheFileIsVersion5) {
  struct Case {
    const char* name;
    std::string key;
    std::string value;
    RegValue data;
    RegFileLayout layout;
    std::string file;
    RegFileFormat format;
  };
  // Layouts that set only the format and the line ending; the default layout gives REGEDIT4 with
  // \n.
  const RegFileLayout crlf{RegFileFormat::Regedit4, true, {}, {}, {}, 0, {}};
  const RegFileLayout version5{RegFileFormat::Version5, false, {}, {}, {}, 0, {}};
  const std::vector<Case> cases = {
      {"text in Windows-1252",
       "k\xC3\xA4",
       "Ger\xC3\xA4t",
       RegValue::String("\xE2\x82\xAC 5 \xC5\x93"),
       {},
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\k\xE4]\n\"Ger\xE4t\"=\"\x80 5 \x9C\"\n\n",
       RegFileFormat::Regedit4},
      {"lines as the file had them", "k", "a", RegValue::String("x"), crlf,
       "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n\"a\"=\"x\"\r\n\r\n", RegFileFormat::Regedit4},
      {"text bytes in Windows-1252",
       "k",
       "e",
       RegValue::Bytes(REG_EXPAND_SZ, {0x25, 0, 0xE4, 0, 0xAC, 0x20, 0, 0}),
       {},
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\k]\n\"e\"=hex(2):25,e4,80,00\n\n",
       RegFileFormat::Regedit4},
      {"a text beyond Windows-1252",
       "k",
       "a",
       RegValue::String("\xCE\xA9 \xE2\x82\xAC"),
       {},
       Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n"
               u"\"a\"=\"\u03A9 \u20AC\"\r\n\r\n"),
       RegFileFormat::Version5},
      {"a key's name beyond Windows-1252",
       "\xD0\x94",
       "a",
       RegValue::Dword(1),
       {},
       Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\\u0414]\r\n"
               u"\"a\"=dword:00000001\r\n\r\n"),
       RegFileFormat::Version5},
      {"text bytes beyond Windows-1252",
       "k",
       "e",
       RegValue::Bytes(REG_EXPAND_SZ, {0xA9, 0x03, 0, 0}),
       {},
       Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n"
               u"\"e\"=hex(2):a9,03,00,00\r\n\r\n"),
       RegFileFormat::Version5},
      {"text bytes of an odd number",
       "k",
       "s",
       RegValue::Bytes(REG_SZ, {0x78}),
       {},
       Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n"
               u"\"s\"=hex(1):78\r\n\r\n"),
       RegFileFormat::Version5},
      // "Ã©" in Windows-1252 is the UTF-8 of "é": read back, it would be taken for that.
      {"Windows-1252 text that reads as UTF-8",
       "k",
       "a",
       RegValue::String("\xC3\x83\xC2\xA9"),
       {},
       Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n"
               u"\"a\"=\"\u00C3\u00A9\"\r\n\r\n"),
       RegFileFormat::Version5},
      {"a Version 5 file stays one", "k", "a", RegValue::String("x"), version5,
       Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n"
               u"\"a\"=\"x\"\r\n\r\n"),
       RegFileFormat::Version5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegistryTree tree;
    // Each case writes one value into an empty tree, then checks the exact text, the format
    // reported through the out parameter, and that parsing gives back the same tree and format.
    tree.SetValue(c.key, c.value, c.data);
    RegFileFormat written = RegFileFormat::Regedit4;
    const std::string file = FormatRegedit4(tree, c.layout, &written);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(written, c.format);
    const Regedit4Parse parsed = ParseRegedit4(file);
    EXPECT_TRUE(parsed.problems.empty()) << ::testing::PrintToString(parsed.problems);
    EXPECT_EQ(parsed.tree, tree);
    EXPECT_EQ(parsed.layout.format, c.format);
  }
}

// Lists of bytes broken over lines exactly where regedit breaks them (these are its own
// exports): a line reaches 77 columns at most before its last comma, 80 with the backslash.
TEST(Regedit4Write, ListsOfBytesWrapAsRegeditWrapsThem) {
  RegistryTree tree;
  std::vector<BYTE> hundred(100);
  for (std::size_t i = 0; i < hundred.size(); ++i)
    hundred[i] = static_cast<BYTE>(i);
  tree.SetValue("k", "bin", RegValue::Bytes(REG_BINARY, hundred));
  tree.SetValue(
      "k", "averyveryveryverylongnamethatislongerthantheusualwidthofaline",
      RegValue::Bytes(REG_BINARY, std::vector<BYTE>(hundred.begin() + 1, hundred.begin() + 27)));
  // Continuation lines are indented by two spaces; a long value name leaves room on its first line
  // for only a few bytes.
  EXPECT_EQ(FormatRegedit4(tree),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\k]\n"
            "\"bin\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
            "  17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,2f,\\\n"
            "  30,31,32,33,34,35,36,37,38,39,3a,3b,3c,3d,3e,3f,40,41,42,43,44,45,46,47,48,\\\n"
            "  49,4a,4b,4c,4d,4e,4f,50,51,52,53,54,55,56,57,58,59,5a,5b,5c,5d,5e,5f,60,61,\\\n"
            "  62,63\n"
            "\"averyveryveryverylongnamethatislongerthantheusualwidthofaline\"=hex:01,02,03,\\\n"
            "  04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,1a\n\n");
}

// Names compare as the registry compares them: without regard to case, also of letters beyond
// ASCII; the letters themselves (accents, the sharp s, the Turkish i) stay apart.
TEST(RegistryNames, CaseIsIgnoredBeyondAscii) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"Ger\xC3\xA4t", "GER\xC3\x84T", true},            // Gerät, GERÄT
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},  // été, ÉTÉ
      {"\xC5\xA1koda", "\xC5\xA0KODA", true},            // škoda, ŠKODA
      {"\xC5\x93uvre", "\xC5\x92UVRE", true},            // œuvre, ŒUVRE
      {"\xC3\xBF"
       "es",
       "\xC5\xB8"
       "ES",
       true},                          // ÿes, ŸES
      {"\xC5\xBE", "\xC5\xBD", true},  // ž, Ž
      {"\xC5\x82\xC3\xB3"
       "d\xC5\xBA",
       "\xC5\x81\xC3\x93"
       "D\xC5\xB9",
       true},                                                          // łódź, ŁÓDŹ
      {"\xCF\x89mega", "\xCE\xA9MEGA", true},                          // ωmega, ΩMEGA
      {"\xCE\xAC", "\xCE\x86", true},                                  // ά, Ά
      {"\xD0\xB4\xD0\xBE\xD0\xBC", "\xD0\x94\xD0\x9E\xD0\x9C", true},  // дом, ДОМ
      {"\xD1\x91", "\xD0\x81", true},                                  // ё, Ё
      {"\xC2\xB5s", "\xCE\xBCs", true},                                // micro sign, Greek mu
      {"stra\xC3\x9F"
       "e",
       "STRASSE", false},               // the sharp s has no capital of one
      {"\xC4\xB1", "I", false},         // dotless i
      {"\xC4\xB0", "i", false},         // dotted capital I
      {"\xC3\xA0", "a", false},         // à, a
      {"\xC3\x97", "\xC3\xB7", false},  // ×, ÷
      {"\xC3\xA4", "\xC3\xA5", false},  // ä, å
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    // Each pair must agree in SameRegistryName, in KeyPathLess equivalence, in key lookup (with
    // the k's case changed too) and in value lookup.
    EXPECT_EQ(SameRegistryName(c.a, c.b), c.same);
    EXPECT_EQ(!KeyPathLess()(c.a, c.b) && !KeyPathLess()(c.b, c.a), c.same);
    RegistryTree tree;
    tree.SetValue(std::string("k\\") + c.a, c.a, RegValue::Dword(1));
    EXPECT_EQ(tree.KeyExists(std::string("K\\") + c.b), c.same);
    EXPECT_EQ(tree.FindValue(std::string("k\\") + c.a, c.b) != nullptr, c.same);
    // Set through b's spelling: when the names are the same this reaches the existing key,
    // otherwise it makes a second key.
    tree.SetValue(std::string("k\\") + c.b, c.b, RegValue::Dword(2));
    // The same name keeps the spelling it was created with.
    const auto subkeys = tree.SubKeyNames("k");
    if (c.same) {
      EXPECT_THAT(subkeys, ElementsAre(c.a));
    } else {
      EXPECT_EQ(subkeys.size(), 2u);
    }
    // The key spelled as a holds one value either way: b's value overwrote it when the names are
    // the same, or went to the other key.
    EXPECT_EQ(tree.ValueNames(std::string("k\\") + c.a).size(), 1u);
  }
  // A key's subkeys follow it straight, also where its name has such letters.
  RegistryTree tree;
  for (const char* key : {"\xC3\x84"
                          "b",
                          "\xC3\xA4\\x", "\xC3\x84\\Y", "\xC3\xA4 c", "\xC3\xA4"})
    tree.CreateKey(key);
  std::vector<std::string> order;
  for (const auto& [key, values] : tree.AllKeys())
    order.push_back(key);
  // A key's subkeys come straight after it, before a sibling whose name goes on with a space,
  // although a space sorts before a backslash in plain byte order; the case of the first letter
  // does not matter.
  EXPECT_THAT(order, ElementsAre("\xC3\xA4", "\xC3\xA4\\x", "\xC3\x84\\Y", "\xC3\xA4 c",
                                 "\xC3\x84"
                                 "b"));
}

class RegIniFileTest : public ::testing::Test {
 protected:
  // Each TRegIniFile test here runs on a MemoryRegistry whose tree the test sets and inspects
  // directly.
  std::shared_ptr<MemoryRegistry> registry_ = std::make_shared<MemoryRegistry>();
  TRegIniFile ini_{kKey, registry_};
};

TEST_F(RegIniFileTest, IntegerKeepsTheStoredTypeOfItsValue) {
  registry_->tree.SetValue(std::string(kKey) + "\\Settings", "pgMain", RegValue::String("5"));
  EXPECT_EQ(ini_.ReadInteger("Settings", "pgMain", 0), 5);
  EXPECT_EQ(ini_.GetDataType("Settings", "pgMain"), TRegDataType::rdString);

  // A value stored as a string stays a string when written as an integer; a new integer value is
  // stored as a dword.
  ini_.WriteInteger("Settings", "pgMain", 6);
  EXPECT_EQ(ini_.GetDataType("Settings", "pgMain"), TRegDataType::rdString);
  EXPECT_EQ(ini_.ReadString("Settings", "pgMain", ""), "6");

  ini_.WriteInteger("Settings", "lstDevice", -2);
  EXPECT_EQ(ini_.GetDataType("Settings", "lstDevice"), TRegDataType::rdInteger);
  EXPECT_EQ(ini_.ReadInteger("Settings", "lstDevice", 0), -2);
  EXPECT_EQ(ini_.ReadString("Settings", "lstDevice", ""), "-2");
  EXPECT_EQ(ini_.GetDataType("Settings", "missing"), TRegDataType::rdUnknown);
}

TEST_F(RegIniFileTest, ReadsIntegersAndBooleansFromEitherForm) {
  struct Case {
    std::optional<RegValue> stored;
    std::int32_t integer;  // read with fallback 99
    bool boolean;          // read with fallback true
  };
  // Dword 0xFFFFFFFF reads as -1 and strings are trimmed; text that is no number, or empty, gives
  // the fallback for both reads. Any nonzero number reads as true.
  const std::vector<Case> cases = {
      {std::nullopt, 99, true},
      {RegValue::Dword(0), 0, false},
      {RegValue::Dword(7), 7, true},
      {RegValue::Dword(0xFFFFFFFF), -1, true},
      {RegValue::String("0"), 0, false},
      {RegValue::String("1"), 1, true},
      {RegValue::String(" 12 "), 12, true},
      {RegValue::String("-3"), -3, true},
      {RegValue::String("abc"), 99, true},
      {RegValue::String(""), 99, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.integer));
    // Clears v first, so each case sees only its own stored value.
    registry_->tree.DeleteValue(std::string(kKey) + "\\S", "v");
    if (c.stored) registry_->tree.SetValue(std::string(kKey) + "\\S", "v", *c.stored);
    EXPECT_EQ(ini_.ReadInteger("S", "v", 99), c.integer);
    EXPECT_EQ(ini_.ReadBool("S", "v", true), c.boolean);
  }
}

TEST_F(RegIniFileTest, BooleansAreWrittenAsTheStringsZeroAndOne) {
  ini_.WriteBool("Orvano", "chkStayOnTop", true);
  ini_.WriteBool("Orvano", "chkAnalogInputs", false);
  EXPECT_EQ(registry_->QueryValue(std::string(kKey) + "\\Orvano", "chkStayOnTop"),
            RegValue::String("1"));
  EXPECT_EQ(registry_->QueryValue(std::string(kKey) + "\\Orvano", "chkAnalogInputs"),
            RegValue::String("0"));
}

TEST_F(RegIniFileTest, NamesIgnoreCaseAndKeepTheirSpelling) {
  ini_.WriteInteger("Orvano Analog Inputs", "chkLink12", 1);
  // Another TRegIniFile on the same base key in different case reaches the same section and value.
  TRegIniFile other("SOFTWARE\\Quenlo\\orvano", registry_);
  EXPECT_EQ(other.ReadInteger("ORVANO analog inputs", "CHKLINK12", 0), 1);
  other.WriteInteger("orvano ANALOG inputs", "chklink12", 2);
  // The second write changed the value, but the section and the value keep their first spelling.
  EXPECT_THAT(ini_.ReadSections(), ElementsAre("Orvano Analog Inputs"));
  EXPECT_THAT(ini_.ReadSection("Orvano Analog Inputs"), ElementsAre("chkLink12"));
  EXPECT_EQ(ini_.ReadInteger("Orvano Analog Inputs", "chkLink12", 0), 2);
}

TEST_F(RegIniFileTest, SectionsAreSubkeysThatCanBeErased) {
  ini_.WriteString("Orvano Settings Card #1", "a", "x");
  ini_.WriteString("Orvano Settings Card #2", "a", "y");
  EXPECT_THAT(ini_.ReadSections(),
              ElementsAre("Orvano Settings Card #1", "Orvano Settings Card #2"));
  EXPECT_EQ(ini_.ReadString("Orvano Settings Card #2", "a", ""), "y");
  // EraseSection removes the whole subkey; DeleteKey removes a single value.
  ini_.EraseSection("Orvano Settings Card #1");
  EXPECT_FALSE(ini_.SectionExists("Orvano Settings Card #1"));
  EXPECT_TRUE(ini_.SectionExists("Orvano Settings Card #2"));
  ini_.DeleteKey("Orvano Settings Card #2", "a");
  EXPECT_FALSE(ini_.ValueExists("Orvano Settings Card #2", "a"));
}

TEST_F(RegIniFileTest, RefusedWriteRaisesAndChangesNothing) {
  ini_.WriteInteger("Orvano", "Top", 1);
  // The hook refuses any write of a value named Left.
  registry_->refuseWrite = [](const std::string&, const std::string& name) {
    return name == "Left";
  };
  ini_.WriteInteger("Orvano", "Top", 2);
  try {
    ini_.WriteInteger("Orvano", "Left", 3);
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Konnte Daten für 'Left' nicht setzen");
  }
  EXPECT_FALSE(ini_.ValueExists("Orvano", "Left"));
  EXPECT_EQ(ini_.ReadInteger("Orvano", "Top", 0), 2);
  const std::string section = std::string(kKey) + "\\Orvano";
  // The refused write is not in the record; both writes of Top are.
  EXPECT_THAT(registry_->writes, ElementsAre(MemoryRegistry::Write{section, "Top"},
                                             MemoryRegistry::Write{section, "Top"}));
}

TEST(RegistryService, CurrentServiceCanBeReplaced) {
  auto memory = std::make_shared<MemoryRegistry>();
  SetRegistryService(memory);
  // With no registry argument, TRegIniFile uses the current service, here the memory one.
  TRegIniFile("software\\quenlo\\Orvano").WriteString("Orvano", "x", "y");
  EXPECT_EQ(memory->writes.size(), 1u);
  // Resetting to null does not leave the service empty: the current service becomes a FileRegistry
  // again.
  SetRegistryService(nullptr);
  EXPECT_NE(CurrentRegistryService(), memory);
  EXPECT_NE(dynamic_cast<FileRegistry*>(CurrentRegistryService().get()), nullptr);
}

}  // namespace
}  // namespace win
