#include "platform/win/ring_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace win {
namespace {

// Pushes and takes in patterns that wrap the storage and grow it while wrapped; the queue must
// hand back exactly what a deque would, in the same order.
TEST(RingQueueTest, KeepsFirstInFirstOutThroughWrapsAndGrowth) {
  struct Case {
    const char* name;
    int rounds;
    int pushes;  // each round
    int takes;   // each round, as far as there is something to take
  };
  const Case cases[] = {
      {"one in, one out", 100, 1, 1},
      {"bursts that outgrow the first block", 10, 40, 3},
      {"growth while the head has moved on", 30, 7, 5},
      {"emptied again and again", 50, 17, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RingQueue<int> queue;
    std::deque<int> expected;
    int next = 0;
    for (int round = 0; round < c.rounds; ++round) {
      for (int i = 0; i < c.pushes; ++i) {
        queue.push_back(next);
        expected.push_back(next++);
      }
      for (int i = 0; i < c.takes && !expected.empty(); ++i) {
        ASSERT_EQ(queue.front(), expected.front());
        queue.pop_front();
        expected.pop_front();
      }
      ASSERT_EQ(queue.size(), expected.size());
    }
    while (!expected.empty()) {
      ASSERT_EQ(queue.front(), expected.front());
      queue.pop_front();
      expected.pop_front();
    }
    EXPECT_TRUE(queue.empty());
  }
}

// A taken entry lets go of what it held at once, and clear lets go of everything: a reply
// promise waited on elsewhere must not live on in a spare slot.
TEST(RingQueueTest, TakenAndClearedEntriesLetGoOfWhatTheyHeld) {
  RingQueue<std::shared_ptr<int>> queue;
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  queue.push_back(first);
  queue.push_back(second);
  queue.pop_front();
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(second.use_count(), 2);
  queue.clear();
  EXPECT_EQ(second.use_count(), 1);
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace win
