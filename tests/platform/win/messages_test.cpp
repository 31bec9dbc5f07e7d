#include "platform/win/messages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace win {
namespace {

class MessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMessageQueue();
    BindUiThread();
  }
  void TearDown() override { ResetMessageQueue(); }
};

TEST_F(MessageQueueTest, MessagesPostedFromAnotherThreadAllArriveInOrder) {
  std::vector<WPARAM> seen;
  const HWND hwnd = CreateWindowHandle([&](UINT msg, WPARAM w, LPARAM) -> LRESULT {
    if (msg == WM_USER) seen.push_back(w);
    return 0;
  });
  constexpr WPARAM kCount = 10000;
  std::thread poster([&] {
    for (WPARAM i = 0; i < kCount; ++i)
      ASSERT_TRUE(PostMessage(hwnd, WM_USER, i, 0));
  });
  while (seen.size() < kCount) {
    if (auto msg = PeekMessage()) {
      DispatchMessage(*msg);
    } else {
      WaitMessage(std::chrono::milliseconds(100));
    }
  }
  poster.join();
  ASSERT_EQ(seen.size(), kCount);
  for (WPARAM i = 0; i < kCount; ++i)
    ASSERT_EQ(seen[i], i);
}

// The loop sleeps only with the queue empty and then takes everything waiting: a wake-up is
// owed to the post that finds the queue empty, and to no other.
TEST_F(MessageQueueTest, OnlyThePostThatFindsTheQueueEmptyWakesTheLoop) {
  int wakes = 0;
  SetQueueWakeup([&] { ++wakes; });
  const HWND hwnd = CreateWindowHandle([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  auto drain = [] {
    while (auto msg = PeekMessage())
      DispatchMessage(*msg);
  };
  struct Step {
    int posts;
    bool drainAfter;
    int wakesSoFar;
  };
  const Step steps[] = {
      {1, false, 1},  // into an empty queue: the loop must hear of it
      {3, true, 1},   // more while it waits to be taken: it takes them with the first
      {2, true, 2},   // drained before: the first of these wakes it again
      {1, false, 3},
  };
  for (const Step& step : steps) {
    for (int i = 0; i < step.posts; ++i)
      ASSERT_TRUE(PostMessage(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(wakes, step.wakesSoFar);
    if (step.drainAfter) drain();
  }
  drain();
  SetQueueWakeup(nullptr);
}

TEST_F(MessageQueueTest, MessageToDestroyedWindowIsDroppedAndUnknownHandleRefused) {
  int calls = 0;
  const HWND hwnd = CreateWindowHandle([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; });
  EXPECT_TRUE(PostMessage(hwnd, WM_USER, 0, 0));
  DestroyWindowHandle(hwnd);
  auto msg = PeekMessage();
  ASSERT_TRUE(msg);
  EXPECT_EQ(DispatchMessage(*msg), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(MessageQueueTest, SendFromAnotherThreadRunsOnTheUiThreadAndReturnsItsResult) {
  std::thread::id ranOn;
  const HWND hwnd = CreateWindowHandle([&](UINT, WPARAM w, LPARAM) -> LRESULT {
    ranOn = std::this_thread::get_id();
    return static_cast<LRESULT>(w * 2);
  });
  LRESULT result = 0;
  std::thread sender([&] { result = SendMessage(hwnd, WM_USER, 21, 0); });
  while (!WaitMessage(std::chrono::milliseconds(50))) {
  }
  EXPECT_FALSE(PeekMessage());  // the sent message is handled inside the take
  sender.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MessageQueueTest, SixteenBitHandlesMapBack) {
  const HWND a = CreateWindowHandle([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  const HWND b = CreateWindowHandle([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  EXPECT_NE(WindowHandle16(a), WindowHandle16(b));
  EXPECT_EQ(WindowHandle32(WindowHandle16(a)), a);
  EXPECT_EQ(WindowHandle32(WindowHandle16(b)), b);
  DestroyWindowHandle(a);
  EXPECT_EQ(WindowHandle32(WindowHandle16(a)), 0u);
}

}  // namespace
}  // namespace win
