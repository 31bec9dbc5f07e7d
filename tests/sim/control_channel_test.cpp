// Changes made "elsewhere" through the simulator's control pipe.
#include "sim/control_channel.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "sim/sim_fixture.h"

namespace sim {
namespace {

using Kind = ControlCommand::Kind;

TEST(ControlCommandTest, LinesParseIntoCommandsOrSayWhyNot) {
  struct Good {
    const char* line;
    ControlCommand command;
  };
  const Good good[] = {
      {"volume 0 2 0x8000", {Kind::Volume, 0, 2, 0x8000}},
      {"  gain 1 7 41984  ", {Kind::Gain, 1, 7, 0xA400}},
      {"mute-out 3 0 on", {Kind::MuteOut, 3, 0, 1}},
      {"mute-in 0 5 off", {Kind::MuteIn, 0, 5, 0}},
      {"route 1 3 0x00020001", {Kind::Route, 1, 3, 0x00020001}},
      {"route 0 0 0xFFFF0000", {Kind::Route, 0, 0, 0xFFFF0000}},
      {"record 0 1 1", {Kind::Record, 0, 1, 1}},
      {"punch 2 3 off", {Kind::Punch, 2, 3, 0}},
      {"stop 1", {Kind::Stop, 1, 0, 0}},
  };
  for (const Good& g : good) {
    const auto parsed = ParseControlCommand(g.line);
    ASSERT_TRUE(std::holds_alternative<ControlCommand>(parsed)) << g.line;
    EXPECT_EQ(std::get<ControlCommand>(parsed), g.command) << g.line;
  }
  struct Bad {
    const char* line;
    const char* reason;
  };
  const Bad bad[] = {
      {"", ""},
      {"# a comment", ""},
      {"volum 0 2 1", "unknown command 'volum'"},
      {"volume 0 2", "'volume' takes 3 values"},
      {"stop 0 1", "'stop' takes 1 value"},
      {"volume 4 0 1", "card '4' is not 0 to 3"},
      {"volume 0 8 1", "channel '8' is not 0 to 7"},
      {"record 0 4 on", "pair '4' is not 0 to 3"},
      {"volume 0 0 0x10000", "word '0x10000' is not 0 to 0xFFFF"},
      {"volume 0 0 12abc", "word '12abc' is not 0 to 0xFFFF"},
      {"route 0 0 -1", "route '-1' is not a 32-bit value"},
      {"mute-in 0 0 maybe", "'maybe' is not on or off"},
  };
  for (const Bad& b : bad) {
    const auto parsed = ParseControlCommand(b.line);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << b.line;
    EXPECT_EQ(std::get<std::string>(parsed), b.reason) << b.line;
  }
}

// However the pipe's bytes arrive, the same lines come out: whole lines as they were written, and
// each line over 4,096 bytes once as dropped, as soon as it is known to be too long.
TEST(ControlLineSplitterTest, LinesComeOutWholeHoweverTheBytesArrive) {
  using Line = ControlLineSplitter::Line;
  const Line dropped{"", true};
  const std::string longest(4096, 'a');
  const std::string tooLong(4097, 'b');
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"two lines in one piece", {"stop 0\nstop 1\n"}, {{"stop 0"}, {"stop 1"}}},
      {"a line in three pieces", {"vol", "ume 0 0", " 1\n"}, {{"volume 0 0 1"}}},
      {"blank lines", {"\n\n"}, {{""}, {""}}},
      {"no newline yet", {"stop 0"}, {}},
      {"the longest line", {longest.substr(0, 100), longest.substr(100), "\n"}, {{longest}}},
      {"one byte too long, whole", {tooLong + "\nstop 2\n"}, {dropped, {"stop 2"}}},
      {"too long before its newline, then its tail",
       {tooLong, " stop 3", "\nstop 4\n"},
       {dropped, {"stop 4"}}},
      {"too long at its newline", {longest, "x\n", "stop 5\n"}, {dropped, {"stop 5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlLineSplitter splitter;
    std::vector<Line> lines;
    for (const std::string& piece : c.pieces) {
      for (Line& line : splitter.Feed(piece))
        lines.push_back(std::move(line));
    }
    EXPECT_EQ(lines, c.lines);
  }
}

class ControlChannelTest : public testing::SimTest {
 protected:
  void SetUp() override {
    testing::SimTest::SetUp();
    std::filesystem::create_directories(stateDir());
    pipe = stateDir() / "control";
  }
  void Send(const std::string& text) {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }
  template <class F>
  bool Eventually(F condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Bytes written to the pipe that the channel has not read yet.
  int Unread() {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    int bytes = -1;
    if (fd >= 0) {
      if (::ioctl(fd, FIONREAD, &bytes) != 0) bytes = -1;
      ::close(fd);
    }
    return bytes;
  }
  std::filesystem::path pipe;
  std::ostringstream channelErrors;
};

TEST_F(ControlChannelTest, CommandsThroughThePipeChangeTheCardAndBadOnesAreReported) {
  SimSettings settings;
  settings.cards = 2;
  Driver& driver = InstallDriver(settings);
  {
    ControlChannel channel(pipe, driver.shared_from_this(), channelErrors);
    ASSERT_TRUE(channel.Listening());
    // Two lines in one write, one split across writes, one for a card that is not there; the
    // lines are taken in order, so once the last has acted every one before it has.
    Send("volume 1 3 0x4000\nmute-out 0 6 on\nroute 1 ");
    Send("2 0x00010001\nvolume 2 0 1\nnonsense\nrecord 1 1 on\n");
    EXPECT_TRUE(Eventually([&] { return driver.Recording(1, 1); }));
    EXPECT_EQ(driver.OutputVolume(1, 3), 0x4000);
    EXPECT_TRUE(driver.OutputMuted(0, 6));
    EXPECT_EQ(driver.MonitorRoute(1, 2), 0x00010001u);
  }
  // Read once the channel's thread has ended.
  EXPECT_NE(channelErrors.str().find("'nonsense': unknown command 'nonsense'"), std::string::npos)
      << channelErrors.str();
  EXPECT_NE(channelErrors.str().find("'volume 2 0 1': card 2 is not installed"), std::string::npos)
      << channelErrors.str();
  EXPECT_FALSE(std::filesystem::exists(pipe)) << "the pipe goes with the channel";
}

TEST_F(ControlChannelTest, AFileInThePipesPlaceIsLeftAlone) {
  Driver& driver = InstallDriver();
  { std::ofstream(pipe) << "mine"; }
  {
    ControlChannel channel(pipe, driver.shared_from_this(), channelErrors);
    EXPECT_FALSE(channel.Listening());
  }
  EXPECT_NE(channelErrors.str().find("is not a pipe"), std::string::npos);
  std::ifstream kept(pipe);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "mine");
}

// Whoever can write to the pipe drives the card: a pipe the channel makes is the user's alone,
// and one found in its place is taken only if it is the user's and nobody else can write to it.
TEST_F(ControlChannelTest, APipeOfAnotherUserOrOpenToOthersIsRefused) {
  Driver& driver = InstallDriver();
  {
    const auto fresh = stateDir() / "made" / "control";
    ControlChannel channel(fresh, driver.shared_from_this(), channelErrors);
    ASSERT_TRUE(channel.Listening()) << channelErrors.str();
    struct stat st {};
    ASSERT_EQ(::lstat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << st.st_mode;
    ASSERT_EQ(::lstat(fresh.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << std::oct << st.st_mode;
  }
  constexpr uid_t kOther = 4242;  // made up: a user who is not the test's
  struct Case {
    const char* what;
    std::function<bool()> plant;  // false: cannot be shown here
    const char* reason;
  };
  const Case cases[] = {
      {"another user's pipe",
       [&] {
         return ::mkfifo(pipe.c_str(), 0600) == 0 && ::getuid() == 0 &&
                ::chown(pipe.c_str(), kOther, kOther) == 0;
       },
       "belongs to another user (uid 4242)"},
      {"the user's pipe, open to everyone",
       [&] { return ::mkfifo(pipe.c_str(), 0600) == 0 && ::chmod(pipe.c_str(), 0666) == 0; },
       "is open to other users (mode 0666)"},
      {"a link to another user's pipe",
       [&] {
         const auto theirs = stateDir() / "theirs";
         return ::mkfifo(theirs.c_str(), 0600) == 0 && ::getuid() == 0 &&
                ::chown(theirs.c_str(), kOther, kOther) == 0 &&
                ::symlink(theirs.c_str(), pipe.c_str()) == 0;
       },
       "is not a pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(pipe);
    std::filesystem::remove(stateDir() / "theirs");
    if (!c.plant()) {
      std::cout << "Case \"" << c.what << "\" left out: files of another user need root\n";
      continue;
    }
    std::ostringstream report;
    {
      ControlChannel channel(pipe, driver.shared_from_this(), report);
      EXPECT_FALSE(channel.Listening());
    }
    EXPECT_NE(report.str().find(c.reason), std::string::npos) << report.str();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(pipe)))
        << "what was found is left where it was";
  }
}

// At its end the channel removes its own pipe, and only that: a file the user has put at the
// path meanwhile stays.
TEST_F(ControlChannelTest, TheEndRemovesOnlyThePipeItUsed) {
  Driver& driver = InstallDriver();
  {
    ControlChannel channel(pipe, driver.shared_from_this(), channelErrors);
    ASSERT_TRUE(channel.Listening());
    std::filesystem::remove(pipe);
    std::ofstream(pipe) << "the user's notes";
  }
  std::ifstream kept(pipe);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's notes");
}

// A line longer than any command is dropped whole, through its newline, with one report; what
// follows its first 4,096 bytes is never taken for a command. What is reported of a line shows
// only printable characters.
TEST_F(ControlChannelTest, ALongLineIsDroppedWholeAndReportsShowOnlyPrintableText) {
  SimSettings settings;
  settings.cards = 1;
  Driver& driver = InstallDriver(settings);
  const WORD volume = driver.OutputVolume(0, 0);
  {
    ControlChannel channel(pipe, driver.shared_from_this(), channelErrors);
    ASSERT_TRUE(channel.Listening());
    // The tail of the long line is a command, and it arrives after the channel has read more
    // than a line may hold.
    Send(std::string(4608, 'x'));
    EXPECT_TRUE(Eventually([&] { return Unread() == 0; }));
    Send(" volume 0 0 0x1234\n");
    Send(std::string(4500, 'y') + " volume 0 0 0x4321\n");  // one whole line in a few reads
    Send("mute\x1b[2J-in 0 0 on\nrecord 0 0 on\n");
    EXPECT_TRUE(Eventually([&] { return driver.Recording(0, 0); }));
  }
  EXPECT_EQ(driver.OutputVolume(0, 0), volume) << "the tail of a long line was taken";
  const std::string report = channelErrors.str();
  std::size_t tooLong = 0;
  for (auto at = report.find("longer than 4096 bytes"); at != std::string::npos;
       at = report.find("longer than 4096 bytes", at + 1)) {
    ++tooLong;
  }
  EXPECT_EQ(tooLong, 2u) << report;
  EXPECT_EQ(report.find('\x1b'), std::string::npos) << report;
  EXPECT_NE(report.find("'mute\\x1B[2J-in 0 0 on'"), std::string::npos) << report;
}

// The pipe is named after the program's configuration directory: the key is the 64-bit FNV-1a
// hash of the directory's path (here, paths that do not exist, so taken as they are written).
TEST(ControlPathTest, TheSettingOrTheRuntimeDirectoryKeyedToTheConfiguration) {
  auto lookup = [](std::map<std::string, std::string> values) -> SettingLookup {
    return [values](const std::string& name) -> std::optional<std::string> {
      const auto it = values.find(name);
      if (it == values.end()) return std::nullopt;
      return it->second;
    };
  };
  const std::filesystem::path a = "/nonexistent-orvano/a/orvano";
  const std::filesystem::path b = "/nonexistent-orvano/b/orvano";
  EXPECT_EQ(
      ControlPath(lookup({{"ORVANO_SIM_CONTROL", "/tmp/x"}, {"XDG_RUNTIME_DIR", "/run/u"}}), a),
      "/tmp/x");
  EXPECT_EQ(ControlPath(lookup({{"XDG_RUNTIME_DIR", "/run/u"}}), a),
            "/run/u/orvano-sim/control-86f4a5eab5098473");
  EXPECT_EQ(ControlPath(lookup({{"XDG_RUNTIME_DIR", "/run/u"}}), b),
            "/run/u/orvano-sim/control-ce5003296ead6c34");
  EXPECT_EQ(ControlPath(lookup({{"XDG_RUNTIME_DIR", "relative"}, {"XDG_STATE_HOME", "/s"}}), a),
            "/s/orvano-sim/control-86f4a5eab5098473");
}

// Two copies of the program with one runtime directory and configuration directories of their
// own: each has its pipe, and the first one's end leaves the other's listening. A directory
// reached through a link is the same directory, and has the same pipe.
TEST_F(ControlChannelTest, EachConfigurationDirectoryHasAPipeOfItsOwn) {
  SimSettings settings;
  settings.cards = 1;
  Driver& driver = InstallDriver(settings);
  const auto home = stateDir() / "home";
  std::filesystem::create_directories(home / "config-a" / "orvano");
  std::filesystem::create_directories(home / "config-b" / "orvano");
  std::filesystem::create_symlink(home / "config-a", home / "link-to-a");
  const std::string runtime = (stateDir() / "runtime").string();
  const SettingLookup environment = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "XDG_RUNTIME_DIR") return runtime;
    return std::nullopt;
  };
  const auto pathA = ControlPath(environment, home / "config-a" / "orvano");
  const auto pathB = ControlPath(environment, home / "config-b" / "orvano");
  EXPECT_NE(pathA, pathB);
  EXPECT_EQ(ControlPath(environment, home / "link-to-a" / "orvano"), pathA);
  EXPECT_EQ(ControlPath(environment, home / "config-a" / "." / "orvano"), pathA);

  auto first = std::make_unique<ControlChannel>(pathA, driver.shared_from_this(), channelErrors);
  ControlChannel second(pathB, driver.shared_from_this(), channelErrors);
  ASSERT_TRUE(first->Listening());
  ASSERT_TRUE(second.Listening());
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(pathA));
  ASSERT_TRUE(std::filesystem::is_fifo(pathB)) << "the first copy's end took the second's pipe";
  pipe = pathB;
  Send("record 0 2 on\n");
  EXPECT_TRUE(Eventually([&] { return driver.Recording(0, 2); }));
}

}  // namespace
}  // namespace sim
