/*
 * Tests for the simulator's settings. ReadSettings takes a lookup standing in for the environment,
 * a settings file path and an error stream, and returns SimSettings. For each name it tries the
 * environment's value, then the file's, then the default, and it reports each value it passes over
 * to the stream. The tests also cover ReportUnknownVariables, StateDirectory, and
 * MakeDriverFromEnvironment, which reads the real process environment and the settings file in the
 * state directory. Most tests pass "/nonexistent/settings" so that no file takes part, and
 * temporary files carry the process id in their names.
 */
#include "sim/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "sim/comes_to_an_end.h"
#include "sim/driver.h"

namespace sim {
namespace {

// Builds a SettingLookup over a map captured by value, so the lookup owns its data after the call
// returns; a name not in the map gives nullopt, as an unset variable would.
SettingLookup Table(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(SimSettingsTest, DefaultsAreTwoReadyCardsAndNoFaults) {
  std::ostringstream errors;
  // With no values and no file everything is a default, and a missing settings file is not
  // reported as an error.
  const SimSettings s = ReadSettings(Table({}), "/nonexistent/settings", errors);
  EXPECT_EQ(s.cards, 2);
  // EffectiveStates with no states set follows DefaultStates for the card count: 2 cards give
  // {1,1,1,0,0}, and 0 cards give {1,0,0,0,0}.
  EXPECT_EQ(s.EffectiveStates(), (CardStates{1, 1, 1, 0, 0}));
  EXPECT_FALSE(s.neverAnswer);
  EXPECT_EQ(s.answerDelayMs, 0u);
  EXPECT_FALSE(s.refuseReconfiguration);
  EXPECT_EQ(s.failMixerMessage, 0u);
  EXPECT_EQ(s.signal, TestSignal::Programme);
  EXPECT_TRUE(errors.str().empty());
  EXPECT_EQ(DefaultStates(0), (CardStates{1, 0, 0, 0, 0}));
}

TEST(SimSettingsTest, GoodValuesAreTaken) {
  std::ostringstream errors;
  // Spaces are trimmed around a whole value and around each comma-separated state, and " Impulse "
  // matches the lowercase choice "impulse". "never" as the answer delay sets neverAnswer instead
  // of giving a number.
  const SimSettings s = ReadSettings(Table({{"ORVANO_SIM_CARDS", "4"},
                                            {"ORVANO_SIM_STATES", " -31, -25,0,0 ,0"},
                                            {"ORVANO_SIM_LOG", "/tmp/x.log"},
                                            {"ORVANO_SIM_ANSWER_DELAY_MS", "never"},
                                            {"ORVANO_SIM_REFUSE_RECONFIG", "1"},
                                            {"ORVANO_SIM_FAIL_MIXER_MESSAGE", "12"},
                                            {"ORVANO_SIM_FAIL_ALLOCATION", "3"},
                                            {"ORVANO_SIM_SIGNAL", " Impulse "}}),
                                     "/nonexistent/settings", errors);
  EXPECT_EQ(s.cards, 4);
  EXPECT_EQ(s.EffectiveStates(), (CardStates{-31, -25, 0, 0, 0}));
  EXPECT_EQ(s.logPath, "/tmp/x.log");
  EXPECT_TRUE(s.neverAnswer);
  EXPECT_TRUE(s.refuseReconfiguration);
  EXPECT_EQ(s.failMixerMessage, 12u);
  EXPECT_EQ(s.failAllocation, 3u);
  EXPECT_EQ(s.signal, TestSignal::Impulse);
  EXPECT_TRUE(errors.str().empty()) << errors.str();
}

TEST(SimSettingsTest, BadValuesAreReportedAndTheDefaultIsUsed) {
  // Each pair is tried alone. Cards must be a number from 0 to 4, and states must be exactly five
  // numbers. Trimming does not rescue "sine wave", whose space is inside the value.
  const std::pair<const char*, const char*> bad[] = {
      {"ORVANO_SIM_CARDS", "5"},
      {"ORVANO_SIM_CARDS", "two"},
      {"ORVANO_SIM_CARDS", "-1"},
      {"ORVANO_SIM_STATES", "1,1,1,1"},
      {"ORVANO_SIM_STATES", "1,1,1,1,1,1"},
      {"ORVANO_SIM_STATES", "1,x,0,0,0"},
      {"ORVANO_SIM_ANSWER_DELAY_MS", "soon"},
      {"ORVANO_SIM_REFUSE_RECONFIG", "maybe"},
      {"ORVANO_SIM_FAIL_MIXER_MESSAGE", "-2"},
      {"ORVANO_SIM_SIGNAL", "noise"},
      {"ORVANO_SIM_SIGNAL", "sine wave"},
  };
  for (const auto& [name, value] : bad) {
    SCOPED_TRACE(std::string(name) + "=" + value);
    std::ostringstream errors;
    // A fresh stream per case means find(name) can only match this case's message, and every field
    // must stay at its default.
    const SimSettings s = ReadSettings(Table({{name, value}}), "/nonexistent/settings", errors);
    EXPECT_NE(errors.str().find(name), std::string::npos);
    EXPECT_EQ(s.cards, 2);
    EXPECT_EQ(s.EffectiveStates(), DefaultStates(2));
    EXPECT_FALSE(s.refuseReconfiguration);
    EXPECT_EQ(s.failMixerMessage, 0u);
    EXPECT_EQ(s.signal, TestSignal::Programme);
  }
}

TEST(SimSettingsTest, EverySignalCanBeChosenAndAnUnknownOneIsNamedWithTheChoices) {
  struct Case {
    const char* value;
    TestSignal signal;
  };
  // An empty value counts as unset: it selects the default without a message.
  for (const Case c :
       {Case{"programme", TestSignal::Programme}, Case{"silence", TestSignal::Silence},
        Case{"full", TestSignal::FullScale}, Case{"impulse", TestSignal::Impulse},
        Case{"sine", TestSignal::Sine}, Case{"", TestSignal::Programme}}) {
    std::ostringstream errors;
    const SimSettings s =
        ReadSettings(Table({{"ORVANO_SIM_SIGNAL", c.value}}), "/nonexistent/settings", errors);
    EXPECT_EQ(s.signal, c.signal) << c.value;
    EXPECT_TRUE(errors.str().empty()) << errors.str();
  }
  std::ostringstream errors;
  const SimSettings s =
      ReadSettings(Table({{"ORVANO_SIM_SIGNAL", "pink"}}), "/nonexistent/settings", errors);
  EXPECT_EQ(s.signal, TestSignal::Programme);
  // The exact form of a message: the "orvano-sim: " prefix, the quoted value, the list of choices,
  // what is used instead, and a closing newline.
  EXPECT_EQ(errors.str(),
            "orvano-sim: ORVANO_SIM_SIGNAL=\"pink\" is not one of programme, silence, full, "
            "impulse or sine; the default is used\n");
}

TEST(SimSettingsTest, TheEnvironmentWinsOverTheSettingsFile) {
  // The process id keeps test runs that happen at the same time from sharing one file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("orvano-sim-settings-test-" + std::to_string(::getpid()));
  {
    std::ofstream out(file);
    out << "# simulator settings\nORVANO_SIM_CARDS = 1\nORVANO_SIM_REFUSE_RECONFIG=1 # no\n"
           "nonsense line\n";
  }
  std::ostringstream errors;
  const SimSettings fromFile = ReadSettings(Table({}), file, errors);
  EXPECT_EQ(fromFile.cards, 1);
  EXPECT_TRUE(fromFile.refuseReconfiguration);
  EXPECT_NE(errors.str().find(":4: expected NAME=value"), std::string::npos);
  // The environment's 3 overrides the file's 1 for the same name; the file's other settings still
  // apply.
  const SimSettings overridden = ReadSettings(Table({{"ORVANO_SIM_CARDS", "3"}}), file, errors);
  EXPECT_EQ(overridden.cards, 3);
  std::filesystem::remove(file);
}

// A misspelt name is reported, wherever it is, and a value that cannot be used gives way to the
// next place's value before the default.
TEST(SimSettingsTest, UnknownNamesAreReportedAndABadValueGivesWayToTheFilesValue) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("orvano-sim-settings-unknown-" + std::to_string(::getpid()));
  {
    std::ofstream out(file);
    out << "ORVANO_SIM_CARDS=3\nORVANO_SIM_CARD=4\nORVANO_SIM_SIGNAL=pink\n";
  }
  struct Case {
    std::map<std::string, std::string> environment;
    int cards;
    const char* reported;  // besides the unknown name and the file's bad signal
  };
  // With no environment the file's 3 is used. A bad environment value is reported as giving way to
  // the file's 3. A good environment value of 1 wins.
  for (const Case& c : {
           Case{{}, 3, ""},
           Case{{{"ORVANO_SIM_CARDS", "five"}},
                3,
                "ORVANO_SIM_CARDS=\"five\" is not a number of cards from 0 to 4; the settings "
                "file's value is tried\n"},
           Case{{{"ORVANO_SIM_CARDS", "1"}}, 1, ""},
       }) {
    std::ostringstream errors;
    const SimSettings s = ReadSettings(Table(c.environment), file, errors);
    EXPECT_EQ(s.cards, c.cards);
    EXPECT_EQ(s.signal, TestSignal::Programme);
    const std::string text = errors.str();
    EXPECT_NE(text.find(file.string() + ":2: unknown setting ORVANO_SIM_CARD, line ignored\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(file.string() + ":3: ORVANO_SIM_SIGNAL=\"pink\""), std::string::npos)
        << text;
    // find("") matches at position 0, so an empty reported string adds no check.
    EXPECT_NE(text.find(c.reported), std::string::npos) << text;
  }
  {
    // Bad in both places: both are named, and the default is used.
    std::ofstream out(file);
    out << "ORVANO_SIM_CARDS=9\n";
  }
  std::ostringstream errors;
  // The environment's -1 and the file's 9 are both rejected, so the default of 2 is used. The
  // messages come in lookup order, and the file's message carries its path and line number.
  EXPECT_EQ(ReadSettings(Table({{"ORVANO_SIM_CARDS", "-1"}}), file, errors).cards, 2);
  EXPECT_EQ(errors.str(),
            "orvano-sim: ORVANO_SIM_CARDS=\"-1\" is not a number of cards from 0 to 4; the "
            "settings file's value is tried\n"
            "orvano-sim: " +
                file.string() +
                ":1: ORVANO_SIM_CARDS=\"9\" is not a number of cards from 0 to 4; the default is "
                "used\n");
  std::filesystem::remove(file);

  std::ostringstream unknown;
  // Only names the reader does not know are reported: ORVANO_SIM_CONTROL passes as known, while
  // the misspelt ORVANO_SIM_CARD is named.
  ReportUnknownVariables({"ORVANO_SIM_CARDS", "ORVANO_SIM_CARD", "ORVANO_SIM_CONTROL"}, unknown);
  EXPECT_EQ(unknown.str(), "orvano-sim: unknown setting ORVANO_SIM_CARD ignored\n");
}

// The settings file is read only when it is a regular file of at most 64 KiB: a named pipe (with
// or without a writer) would hold up the start, a device such as /dev/zero would fill the
// memory. What is not read is reported, and the environment's settings count.
TEST(SimSettingsTest, OnlyARegularSettingsFileOfAtMost64KiBIsRead) {
  if (std::getenv("ORVANO_SIM_CARDS")) GTEST_SKIP() << "the environment sets the cards";
  char pattern[] = "/tmp/orvano-sim-settings-kinds-XXXXXX";
  // mkdtemp creates a new directory that only this user can reach; the guard below removes it
  // however the test ends.
  const std::filesystem::path root = ::mkdtemp(pattern);
  // Removed however the test ends (a case that never ends stops it early).
  const std::unique_ptr<const std::filesystem::path, void (*)(const std::filesystem::path*)> gone(
      &root, [](const std::filesystem::path* p) { std::filesystem::remove_all(*p); });
  const auto file = root / "settings";
  const std::string line = "ORVANO_SIM_CARDS=4\n";
  // Each iteration closes the writer at its end and resets it, so the next case starts without
  // one.
  int writer = -1;  // a writer that keeps the pipe open and never writes
  struct Case {
    const char* what;
    std::function<void()> make;
    int cards;
    const char* reported;  // empty: nothing
  };
  const Case cases[] = {
      {"a named pipe", [&] { ::mkfifo(file.c_str(), 0600); }, 2,
       "is not read (it is a named pipe)"},
      {"a named pipe with a writer",
       [&] {
         ::mkfifo(file.c_str(), 0600);
         // On Linux, opening a FIFO with O_RDWR returns at once without waiting for a reader. The
         // write then puts a whole setting into the pipe, so a reader would get data but never end
         // of file while this descriptor stays open.
         writer = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
         [[maybe_unused]] const auto written = ::write(writer, line.data(), line.size());
       },
       2, "is not read (it is a named pipe)"},
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, 2,
       "is not read (it is a device)"},
      {"a directory", [&] { std::filesystem::create_directory(file); }, 2,
       "is not read (it is a directory)"},
      {"64 KiB exactly",
       [&] {
         // The file is exactly 65536 bytes: 65517 '#' characters and a newline make 65518, and the
         // 19-byte line without its newline adds 18. The '#' line is a comment, so 4 cards are
         // read. The next case keeps the newline, which makes 65537 bytes.
         std::ofstream(file) << std::string(64 * 1024 - line.size(), '#') + "\n" +
                                    line.substr(0, line.size() - 1);
       },
       4, ""},
      {"one byte more",
       [&] { std::ofstream(file) << std::string(64 * 1024 - line.size(), '#') + "\n" + line; }, 2,
       "is not read (it is larger than 64 KiB"},
      {"a link to a regular file",
       [&] {
         // A link to a regular file is followed and the target is read.
         std::ofstream(root / "elsewhere") << line;
         std::filesystem::create_symlink(root / "elsewhere", file);
       },
       4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all clears whatever the previous case left (a pipe, a link or a directory) so that
    // make can create the file anew; removing a link leaves its target in place.
    std::filesystem::remove_all(file);
    c.make();
    std::ostringstream errors;
    // The first read runs under ComesToAnEnd, so a read that blocks on a pipe fails the test
    // instead of hanging it, and ASSERT stops the remaining cases. The second read is reached only
    // after the first has ended; both write to the same errors stream.
    ASSERT_TRUE(testing::ComesToAnEnd([&] { ReadSettings(Table({}), file, errors); }))
        << "reading the settings never ended";
    EXPECT_EQ(ReadSettings(Table({}), file, errors).cards, c.cards);
    // An empty reported string means nothing at all may be written.
    if (*c.reported) {
      EXPECT_NE(errors.str().find("the settings file " + file.string() + " " + c.reported),
                std::string::npos)
          << errors.str();
      EXPECT_NE(errors.str().find("only the environment's settings are used"), std::string::npos);
    } else {
      EXPECT_EQ(errors.str(), "");
    }
    if (writer >= 0) ::close(writer);
    writer = -1;
  }
}

// A message names a bad line, name or value by a short part of it with every byte that is not
// printable escaped: a 20 MB value, or a line of escape sequences, never reaches the terminal
// whole.
TEST(SimSettingsTest, MessagesQuoteAShortPrintablePartOfWhatTheyName) {
  // 20 << 20 is 20971520 bytes, the count the expected message shows.
  const std::string huge(20 << 20, '7');
  const std::string escapes = "\x1b[2J\x1b[31mred";
  // 136 bytes, nearly all shown escaped: "6" and 19 times "\xFF" fill 77 of the 80 characters,
  // and a 20th would not fit.
  const std::string unprintable = "6" + std::string(130, '\xff') + "00001";
  // Each \xFF byte takes four characters when shown, which is why only 19 of them fit after the
  // "6".
  std::string unprintableShown = "6";
  for (int i = 0; i < 19; ++i)
    unprintableShown += "\\xFF";
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::string file;
    std::string quoted;  // what the message shows of it
  };
  // A quote shows at most 80 characters of escaped text, followed by "... (N bytes)" with the full
  // length. A short value is shown whole, with escape bytes written as \x and two uppercase hex
  // digits.
  const Case cases[] = {
      {"a huge value in the environment",
       {{"ORVANO_SIM_CARDS", huge}},
       "",
       "ORVANO_SIM_CARDS=\"" + std::string(80, '7') + "... (20971520 bytes)\" is not"},
      {"a value of bytes that are not printable",
       {{"ORVANO_SIM_ANSWER_DELAY_MS", unprintable}},
       "",
       "ORVANO_SIM_ANSWER_DELAY_MS=\"" + unprintableShown + "... (136 bytes)\" is not"},
      {"escapes in a value of the environment",
       {{"ORVANO_SIM_SIGNAL", escapes}},
       "",
       "ORVANO_SIM_SIGNAL=\"\\x1B[2J\\x1B[31mred\" is not"},
      {"a long line without =",
       {},
       std::string(60000, 'L') + "\n",
       ":1: expected NAME=value, line \"" + std::string(80, 'L') + "... (60000 bytes)\" ignored"},
      {"escapes in an unknown name",
       {},
       "\n" + escapes + "=1\n",
       ":2: unknown setting \\x1B[2J\\x1B[31mred, line ignored"},
      {"a long bad value in the file",
       {},
       "ORVANO_SIM_CARDS=" + std::string(50000, '9') + "\n",
       ":1: ORVANO_SIM_CARDS=\"" + std::string(80, '9') + "... (50000 bytes)\" is not"},
  };
  const auto file = std::filesystem::temp_directory_path() /
                    ("orvano-sim-settings-quotes-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // trunc rewrites the file for each case; environment cases leave it empty, so only their
    // values are quoted.
    std::ofstream(file, std::ios::trunc) << c.file;
    std::ostringstream errors;
    ReadSettings(Table(c.environment), file, errors);
    const std::string text = errors.str();
    EXPECT_NE(text.find(c.quoted), std::string::npos) << text.substr(0, 400);
    EXPECT_LT(text.size(), 400u);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
  }
  std::filesystem::remove(file);
  std::ostringstream unknown;
  // An unknown name is shortened the same way: a 20 MB name gives under 200 bytes of report.
  ReportUnknownVariables({"ORVANO_SIM_" + huge}, unknown);
  EXPECT_LT(unknown.str().size(), 200u) << unknown.str().substr(0, 400);
}

TEST(SimSettingsTest, StateDirectoryFollowsXdgStateHome) {
  // An absolute XDG_STATE_HOME is used as given; a relative one is ignored in favour of
  // HOME/.local/state.
  EXPECT_EQ(StateDirectory(Table({{"XDG_STATE_HOME", "/x/state"}, {"HOME", "/home/u"}})),
            std::filesystem::path("/x/state/orvano-sim"));
  EXPECT_EQ(StateDirectory(Table({{"XDG_STATE_HOME", "relative"}, {"HOME", "/home/u"}})),
            std::filesystem::path("/home/u/.local/state/orvano-sim"));
  EXPECT_EQ(StateDirectory(Table({{"HOME", "/home/u"}})),
            std::filesystem::path("/home/u/.local/state/orvano-sim"));
  // Without HOME (a cleared environment) the user's home from the user database: never a
  // directory of the shared temporary directory, which another user could have made first.
  const passwd* user = ::getpwuid(::getuid());
  // With HOME unset or empty, the home directory comes from the password database entry for the
  // current user id.
  ASSERT_NE(user, nullptr);
  const std::filesystem::path home = std::filesystem::path(user->pw_dir) / ".local" / "state";
  EXPECT_EQ(StateDirectory(Table({})), home / "orvano-sim");
  EXPECT_EQ(StateDirectory(Table({{"HOME", ""}, {"XDG_STATE_HOME", "relative"}})),
            home / "orvano-sim");
}

// The settings file of a state directory that others can write could be anyone's (a log path
// of their choosing, say): it is not read, and the environment alone counts.
TEST(SimSettingsTest, TheSettingsFileOfADirectoryOthersCanWriteIsNotRead) {
  // MakeDriverFromEnvironment reads the real environment, where a set ORVANO_SIM_CARDS would win
  // over the file and hide what this test checks.
  if (std::getenv("ORVANO_SIM_CARDS")) GTEST_SKIP() << "the environment sets the cards";
  char pattern[] = "/tmp/orvano-sim-settings-XXXXXX";
  const std::filesystem::path root = ::mkdtemp(pattern);
  const std::filesystem::path directory = root / "orvano-sim";
  std::filesystem::create_directories(directory);
  std::ofstream(directory / "settings") << "ORVANO_SIM_CARDS=4\n";
  // setenv changes the whole process, so the old XDG_STATE_HOME is kept and restored afterwards,
  // or unset if it was absent.
  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::optional<std::string> savedState =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("XDG_STATE_HOME", root.c_str(), 1);
  // The file's 4 cards count only when the directory is the user's alone; when it is open to
  // everyone, the default of 2 is used and the reason is reported.
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "open to everyone" : "the user's alone");
    std::filesystem::permissions(
        directory, open ? std::filesystem::perms::all : std::filesystem::perms::owner_all);
    std::ostringstream errors;
    // The driver finds the file at $XDG_STATE_HOME/orvano-sim/settings, the path set up above.
    const auto driver = MakeDriverFromEnvironment(errors);
    EXPECT_EQ(driver->CardCount(), open ? 2 : 4);
    EXPECT_EQ(errors.str().find("is open to other users") != std::string::npos, open)
        << errors.str();
  }
  if (savedState) {
    ::setenv("XDG_STATE_HOME", savedState->c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
  // The loop ends with the directory open to all, so removing the tree meets no permission
  // barrier.
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace sim
