/*
 * Tests how device-broadcast records are packed into bytes and read back, and how device-change
 * and end-of-session messages reach the registered windows. Each message is sent to the windows
 * one by one, in the order they were registered. A refusal cuts the query short and changes the
 * notice that follows. `BroadcastTest` starts and ends each test with an empty message queue and
 * no registered windows. Its `Listening` windows write each message they get into one shared log,
 * so a test can check the order in which all windows were reached.
 */
#include "platform/win/broadcast.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/win/messages.h"

namespace win {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(DevBroadcastRecords, FieldsSitAtTheirOffsetsLittleEndian) {
  const DEV_BROADCAST_DEVNODE record{16, DBT_DEVTYP_DEVNODE, 0, 0x12345678};
  // Each field is four bytes, lowest byte first, in the order size, type, reserved, node; the
  // expected bytes show the device-node type as 1 and 0x12345678 as 78 56 34 12.
  EXPECT_THAT(EncodeDevBroadcastDevnode(record),
              ElementsAre(16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12));
  EXPECT_EQ(DecodeDevBroadcastDevnode(EncodeDevBroadcastDevnode(record)), record);

  const DEV_BROADCAST_HDR header{12, DBT_DEVTYP_VOLUME, 0xAABBCCDD};
  EXPECT_THAT(EncodeDevBroadcastHdr(header),
              ElementsAre(12, 0, 0, 0, 2, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA));
  EXPECT_EQ(DecodeDevBroadcastHdr(EncodeDevBroadcastHdr(header)), header);
}

TEST(DevBroadcastRecords, DeviceNodeIsReadOnlyFromADeviceNodeRecord) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    bool isDevnode;
  };
  const auto devnode = EncodeDevBroadcastDevnode({16, DBT_DEVTYP_DEVNODE, 0, 7});
  const auto volume = EncodeDevBroadcastHdr({12, DBT_DEVTYP_VOLUME, 0});
  const auto shortDevnode = EncodeDevBroadcastHdr({12, DBT_DEVTYP_DEVNODE, 0});
  const std::vector<Case> cases = {
      {"device node", {devnode.begin(), devnode.end()}, true},
      {"volume header alone", {volume.begin(), volume.end()}, false},
      {"device node type but header size", {shortDevnode.begin(), shortDevnode.end()}, false},
      {"too short for a header", {16, 0, 0, 0, 1, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeDevBroadcastDevnode(c.bytes).has_value(), c.isDevnode);
    // A buffer shorter than a header is only checked as bytes: there is no header to read through
    // lParam.
    if (c.bytes.size() < DEV_BROADCAST_HDR_SIZE) continue;
    // Through lParam, in a buffer of exactly the record's size: reading past it would be caught
    // by the address sanitizer.
    auto exact = std::make_unique<BYTE[]>(c.bytes.size());
    std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
    const auto lParam = reinterpret_cast<LPARAM>(exact.get());
    EXPECT_EQ(DevBroadcastDevnodeOf(lParam).has_value(), c.isDevnode);
    // Any buffer of at least header size reads as a header, even when it is not a device-node
    // record.
    EXPECT_TRUE(DevBroadcastHdrOf(lParam));
  }
  // A zero lParam reads as no record at all.
  EXPECT_FALSE(DevBroadcastHdrOf(0));
  EXPECT_FALSE(DevBroadcastDevnodeOf(0));
}

class BroadcastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMessageQueue();
    BindUiThread();
    ResetBroadcastWindows();
  }
  void TearDown() override {
    ResetBroadcastWindows();
    ResetMessageQueue();
  }

  // A registered window that logs what it gets and answers with `answer`.
  HWND Listening(const std::string& name,
                 std::function<LRESULT(UINT, WPARAM, LPARAM)> answer = nullptr) {
    // The window keeps its own copies of `name` and `answer`, so it can still log after
    // `Listening` returns.
    const HWND window = CreateWindowHandle([=, this](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      // Appended piece by piece: a literal put in front of a temporary string (" " + text)
      // makes GCC 12 at -O3 see an overlapping copy that cannot happen (-Wrestrict).
      std::string entry = name + " " + std::to_string(msg) + " " + std::to_string(w);
      if (msg != WM_DEVICECHANGE) {
        entry += ' ';
        entry += std::to_string(l);
      } else if (const auto record = DevBroadcastDevnodeOf(l)) {
        entry += " node ";
        entry += std::to_string(record->dbcd_devnode);
      } else {
        entry += " no node";
      }
      log_.push_back(entry);
      // Windows without an `answer` agree to everything.
      return answer ? answer(msg, w, l) : TRUE;
    });
    RegisterBroadcastWindow(window);
    return window;
  }

  // One log for all windows, in the order the messages were delivered.
  std::vector<std::string> log_;
};

TEST_F(BroadcastTest, RemovalQueryAsksEveryWindowInOrder) {
  Listening("a");
  Listening("b");
  // False means no window refused, and each window got the query before any got the completion.
  // 0x42 shows up in the log as node 66.
  EXPECT_FALSE(BroadcastDeviceQueryRemove(0x42));
  BroadcastDeviceRemoveComplete(0x42);
  EXPECT_THAT(log_, ElementsAre("a 537 32769 node 66", "b 537 32769 node 66", "a 537 32772 node 66",
                                "b 537 32772 node 66"));
}

TEST_F(BroadcastTest, RefusedRemovalStopsTheQueryAndTellsEveryone) {
  Listening("a");
  Listening("b", [](UINT msg, WPARAM w, LPARAM) -> LRESULT {
    return msg == WM_DEVICECHANGE && w == DBT_DEVICEQUERYREMOVE ? BROADCAST_QUERY_DENY : TRUE;
  });
  Listening("c");
  // Window b refuses, so c is never queried, but all three windows, c included, get the notice
  // that follows.
  EXPECT_TRUE(BroadcastDeviceQueryRemove(5));
  EXPECT_THAT(log_, ElementsAre("a 537 32769 node 5", "b 537 32769 node 5", "a 537 32770 node 5",
                                "b 537 32770 node 5", "c 537 32770 node 5"));
}

TEST_F(BroadcastTest, WindowClosedByAnEarlierWindowIsNotAsked) {
  HWND second = 0;
  HWND third = 0;
  // This runs on every message the first window gets, so the second and third windows are gone
  // before their turn comes.
  const HWND first = Listening("first", [&](UINT, WPARAM, LPARAM) -> LRESULT {
    DestroyWindowHandle(second);
    UnregisterBroadcastWindow(third);
    return TRUE;
  });
  second = Listening("second");
  third = Listening("third");
  const HWND fourth = Listening("fourth");
  EXPECT_FALSE(BroadcastDeviceQueryRemove(1));
  EXPECT_THAT(log_, ElementsAre("first 537 32769 node 1", "fourth 537 32769 node 1"));
  // The destroyed window and the unregistered window are both out of the list.
  EXPECT_THAT(BroadcastWindows(), ElementsAre(first, fourth));
}

TEST_F(BroadcastTest, OtherDeviceRecordsArriveUnchangedAndWithoutANode) {
  Listening("a");
  const auto volume = EncodeDevBroadcastHdr({12, DBT_DEVTYP_VOLUME, 0});
  // A volume record and an empty record still go out, but neither carries a node.
  EXPECT_FALSE(BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, volume));
  EXPECT_FALSE(BroadcastDeviceChange(DBT_DEVICEARRIVAL, {}));
  EXPECT_THAT(log_, ElementsAre("a 537 32769 no node", "a 537 32768 no node"));
}

TEST_F(BroadcastTest, SessionEndsWhenEveryWindowAgrees) {
  Listening("a");
  Listening("b");
  EXPECT_TRUE(EndSession());
  // Every window is asked first; only then does each hear the end, with wParam 1.
  EXPECT_THAT(log_, ElementsAre("a 17 0 0", "b 17 0 0", "a 22 1 0", "b 22 1 0"));
}

TEST_F(BroadcastTest, OneRefusalKeepsTheSessionAndTellsThoseAsked) {
  Listening("a");
  Listening("b", [](UINT msg, WPARAM, LPARAM) -> LRESULT { return msg != WM_QUERYENDSESSION; });
  Listening("c");
  // Window b refuses, so c is never asked. Only a and b hear the end, with wParam 0, and the
  // reason goes out as lParam.
  EXPECT_FALSE(EndSession(ENDSESSION_LOGOFF));
  const std::string logoff = std::to_string(ENDSESSION_LOGOFF);
  EXPECT_THAT(log_, ElementsAre("a 17 0 " + logoff, "b 17 0 " + logoff, "a 22 0 " + logoff,
                                "b 22 0 " + logoff));
}

// The session-ended handler (what ends the program) runs after every window has heard the end,
// also when one of them failed; the failure comes back to the caller afterwards.
TEST_F(BroadcastTest, SessionEndedHandlerRunsLastWhateverAWindowRaised) {
  Listening("a", [](UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_ENDSESSION) throw std::runtime_error("cannot save");
    return TRUE;
  });
  Listening("b");
  SetSessionEndedHandler([this] { log_.push_back("ended"); });
  EXPECT_THROW(EndSession(), std::runtime_error);
  EXPECT_THAT(log_, ElementsAre("a 17 0 0", "b 17 0 0", "a 22 1 0", "b 22 1 0", "ended"));

  log_.clear();
  // Window a is asked and agrees, and "refuses" says no. Window a then hears the end, throws
  // again, and the handler is skipped because the session goes on.
  Listening("refuses",
            [](UINT msg, WPARAM, LPARAM) -> LRESULT { return msg != WM_QUERYENDSESSION; });
  EXPECT_THROW(EndSession(), std::runtime_error);
  EXPECT_THAT(log_, ::testing::Not(::testing::Contains("ended"))) << "the session goes on";
  SetSessionEndedHandler(nullptr);
}

TEST_F(BroadcastTest, NoWindowsNoAnswers) {
  EXPECT_FALSE(BroadcastDeviceQueryRemove(1));
  // With no window left to refuse, the session ends.
  EXPECT_TRUE(EndSession());
  EXPECT_THAT(log_, IsEmpty());
}

// The real signal path: handler → pipe → watcher thread → posted request → the user-interface
// thread runs the end-session pair.
TEST_F(BroadcastTest, TerminationSignalsEndTheSessionOnTheUserInterfaceThread) {
  struct Case {
    int signal;
    LPARAM reason;
  };
  // The handler is a lambda without captures, so it can only reach a static.
  static std::atomic<int> previousHandlerCalls;
  previousHandlerCalls = 0;
  struct sigaction previous = {};
  previous.sa_handler = [](int) { ++previousHandlerCalls; };
  sigemptyset(&previous.sa_mask);
  struct sigaction saved[3];
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  // A counting handler stands in for whatever the program had, so the test can check that it comes
  // back on uninstall; the real ones are kept in `saved`.
  for (int i = 0; i < 3; ++i)
    sigaction(signals[i], &previous, &saved[i]);

  const std::thread::id uiThread = std::this_thread::get_id();
  std::thread::id ranOn;
  Listening("main", [&](UINT, WPARAM, LPARAM) -> LRESULT {
    ranOn = std::this_thread::get_id();
    return TRUE;
  });
  InstallSessionEndSignals();
  InstallSessionEndSignals();  // a second install changes nothing
  // Only SIGHUP carries the logoff reason; the other two end the session with reason 0.
  for (const Case& c : {Case{SIGTERM, 0}, Case{SIGINT, 0}, Case{SIGHUP, ENDSESSION_LOGOFF}}) {
    SCOPED_TRACE(c.signal);
    log_.clear();
    std::raise(c.signal);
    // The messages come through the queue; wait for the pair (bounded, so a fault fails rather
    // than hangs).
    for (int rounds = 0; log_.size() < 2 && rounds < 600; ++rounds) {
      if (auto msg = PeekMessage()) {
        DispatchMessage(*msg);
      } else {
        WaitMessage(std::chrono::milliseconds(100));
      }
    }
    const std::string reason = std::to_string(c.reason);
    EXPECT_THAT(log_, ElementsAre("main 17 0 " + reason, "main 22 1 " + reason));
    // The window ran on the thread that dispatched the queue, not on the signal's thread.
    EXPECT_EQ(ranOn, uiThread);
  }
  UninstallSessionEndSignals();

  // The handlers that were there before are back.
  EXPECT_EQ(previousHandlerCalls, 0);
  std::raise(SIGHUP);
  EXPECT_EQ(previousHandlerCalls, 1);
  // Put back the handlers that were there before the test ran.
  for (int i = 0; i < 3; ++i)
    sigaction(signals[i], &saved[i], nullptr);
}

}  // namespace
}  // namespace win
