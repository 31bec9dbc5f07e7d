// The traffic log is a regular file: any other kind of path is reported and the simulator runs
// without the log, never waiting on it.
#include "sim/traffic_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "sim/comes_to_an_end.h"

namespace sim {
namespace {

// Each test gets its own fresh directory under /tmp, so paths such as traffic.log never collide
// between tests or runs, and everything made inside is removed afterwards.
class TrafficLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in place, so the pattern has to be a writable array rather than a
    // string literal.
    char pattern[] = "/tmp/orvano-sim-log-XXXXXX";
    root = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::filesystem::path root;
};

TEST_F(TrafficLogTest, ARegularFileIsMadeWhenMissingAndAppendedTo) {
  const auto path = root / "traffic.log";
  std::ostringstream errors;
  {
    TrafficLog log(path.string(), errors);
    EXPECT_TRUE(log.Enabled());
    log.Write("first");
  }
  {
    TrafficLog log(path.string(), errors);
    log.Write("second");
  }
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\nsecond\n");
  EXPECT_EQ(errors.str(), "");
}

TEST_F(TrafficLogTest, AnythingButARegularFileIsReportedAndNotLogged) {
  const auto path = root / "traffic.log";
  int reader = -1;  // someone reading the pipe, so that a writer could open it
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* why;
  };
  const Case cases[] = {
      {"a named pipe nobody reads", [&] { ::mkfifo(path.c_str(), 0600); }, "it is a named pipe"},
      {"a named pipe someone reads",
       [&] {
         ::mkfifo(path.c_str(), 0600);
         // O_NONBLOCK lets the read end open at once, without waiting for a writer to appear.
         reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
       },
       "it is a named pipe"},
      {"a device", [&] { std::filesystem::create_symlink("/dev/null", path); }, "it is a device"},
      {"a directory", [&] { std::filesystem::create_directory(path); }, "it is a directory"},
      {"a missing directory", [&] { std::filesystem::remove_all(root / "gone"); },
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears whatever the previous case left at the path.
    std::filesystem::remove_all(path);
    c.make();
    const std::string where = std::string(c.what) == "a missing directory"
                                  ? (root / "gone" / "log").string()
                                  : path.string();
    // Runs on a throwaway stream first, only to show that opening and writing return rather than
    // hang.
    ASSERT_TRUE(testing::ComesToAnEnd([&] {
      std::ostringstream ignored;
      TrafficLog(where, ignored).Write("line");
    })) << "opening the log never ended";
    std::ostringstream errors;
    TrafficLog log(where, errors);
    EXPECT_FALSE(log.Enabled());
    log.Write("nothing goes anywhere");
    EXPECT_EQ(errors.str(), "orvano-sim: the traffic log " + where + " cannot be used (" + c.why +
                                "); the simulator runs without it\n");
    if (reader >= 0) {
      char buffer[64];
      // Read returns 0 when no writer ever opened the pipe, or -1 when one is open but wrote
      // nothing; a positive count means a line got through.
      EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "a line went into the pipe";
      ::close(reader);
      reader = -1;
    }
  }
}

}  // namespace
}  // namespace sim
