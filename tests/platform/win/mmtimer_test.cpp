/*
 * Tests two timer services behind one interface. VirtualTimers fires callbacks only when Advance
 * moves its virtual clock, in due order, so firing times can be checked exactly. ThreadTimers runs
 * every callback on one shared timer thread against the real clock, so its tests wait on a mutex
 * and condition variable and check which thread ran. In both, ids are nonzero, a killed timer or a
 * one-shot that has fired answers MMSYSERR_INVALPARAM, and a callback may kill its own timer.
 * SetTimerService routes the free timeSetEvent and timeKillEvent calls to the installed service.
 */
#include "platform/win/mmtimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace win {
namespace {

using namespace std::chrono_literals;

TEST(VirtualTimersTest, PeriodicAndOneShotTimersFireOnTheVirtualClock) {
  VirtualTimers timers;
  std::vector<std::pair<UINT, std::uint64_t>> fired;  // id, time
  // Every timer passes 0x1234 as user data; the callback checks that it arrives unchanged and logs
  // the id with the virtual time.
  auto record = [&](UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    EXPECT_EQ(user, 0x1234u);
    fired.emplace_back(id, timers.Now());
  };
  const UINT tick = timers.SetEvent(40, 40, record, 0x1234, TIME_PERIODIC);
  const UINT poll = timers.SetEvent(100, 100, record, 0x1234, TIME_PERIODIC);
  // A one-shot due at 50; it fires once and is then inactive.
  const UINT once = timers.SetEvent(50, 1, record, 0x1234, TIME_ONESHOT);
  ASSERT_NE(tick, 0u);
  ASSERT_NE(poll, tick);
  timers.Advance(120);
  using Fire = std::pair<UINT, std::uint64_t>;
  // Ordered by due time: tick at 40, 80 and 120, once at 50, poll at 100. A timer due exactly at
  // the time Advance reaches still fires.
  EXPECT_EQ(fired,
            (std::vector<Fire>{{tick, 40}, {once, 50}, {tick, 80}, {poll, 100}, {tick, 120}}));
  EXPECT_EQ(timers.Now(), 120u);
  EXPECT_FALSE(timers.IsActive(once));
  // A one-shot that has fired is no longer a known id, so killing it is refused as for any unknown
  // id.
  EXPECT_EQ(timers.KillEvent(once), MMSYSERR_INVALPARAM);
  // A live periodic timer still reports the delay it was set with.
  EXPECT_EQ(timers.DelayOf(poll), 100u);
}

TEST(VirtualTimersTest, KilledTimerNeverRunsAgainAndCallbacksMayKillThemselves) {
  VirtualTimers timers;
  int calls = 0;
  UINT self = 0;
  self = timers.SetEvent(
      10, 10,
      [&](UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
        // On its second call the timer kills itself from inside its callback; the remaining 80 ms
        // of Advance must not call it again.
        if (++calls == 2) {
          EXPECT_EQ(timers.KillEvent(id), TIMERR_NOERROR);
        }
      },
      0, TIME_PERIODIC);
  int other = 0;
  const UINT killed = timers.SetEvent(
      10, 10, [&](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ++other; }, 0, TIME_PERIODIC);
  // Killed before any virtual time passes, this timer never fires.
  EXPECT_EQ(timers.KillEvent(killed), TIMERR_NOERROR);
  timers.Advance(100);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(other, 0);
  EXPECT_FALSE(timers.IsActive(self));
  EXPECT_EQ(timers.ActiveCount(), 0u);
}

TEST(VirtualTimersTest, RequestsOutsideTheCapabilitiesAreRefused) {
  VirtualTimers timers;
  const TimeCallback callback = [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {};
  struct Case {
    UINT delay;
    bool withCallback;
    UINT flags;
  };
  // Refused: a zero delay, a delay past kTimerPeriodMax, no callback, and the event-set flag. Each
  // gives id 0.
  const Case refused[] = {{0, true, TIME_PERIODIC},
                          {kTimerPeriodMax + 1, true, TIME_PERIODIC},
                          {40, false, TIME_PERIODIC},
                          {40, true, TIME_PERIODIC | TIME_CALLBACK_EVENT_SET}};
  for (const Case& c : refused) {
    EXPECT_EQ(timers.SetEvent(c.delay, 0, c.withCallback ? callback : TimeCallback{}, 0, c.flags),
              0u);
  }
  TIMECAPS caps;
  EXPECT_EQ(timers.GetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, kTimerPeriodMin);
  EXPECT_EQ(caps.wPeriodMax, kTimerPeriodMax);
  // A null buffer and a size smaller than TIMECAPS both give TIMERR_NOCANDO.
  EXPECT_EQ(timers.GetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);
  EXPECT_EQ(timers.GetDevCaps(&caps, 4), TIMERR_NOCANDO);
}

TEST(VirtualTimersTest, FreeFunctionsUseTheInstalledService) {
  auto timers = std::make_shared<VirtualTimers>();
  SetTimerService(timers);
  int calls = 0;
  const UINT id = timeSetEvent(
      40, 40, [&](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ++calls; }, 0, TIME_PERIODIC);
  // 80 ms of virtual time at a 40 ms period gives two calls, at 40 and at 80.
  timers->Advance(80);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  // Uninstalls the service, so later tests do not reach this instance through the free functions.
  SetTimerService(nullptr);
}

// Waits (without a time limit on the outcome) until `done` holds.
template <class Pred>
bool WaitFor(std::mutex& m, std::condition_variable& cv, Pred done) {
  std::unique_lock lock(m);
  // Returns false only if done still fails when the 10 s wait runs out; the tests assert on that
  // instead of hanging.
  return cv.wait_for(lock, 10s, done);
}

TEST(ThreadTimersTest, TimersWithAResolutionFallDueOnOneGrid) {
  using std::chrono::milliseconds;
  // Due times are compared relative to the grid's origin, so the test does not depend on the
  // clock's current reading.
  const auto origin = TimerGridOrigin();
  struct Case {
    milliseconds earliest;
    UINT resolution;
    milliseconds due;
  };
  const Case cases[] = {
      {milliseconds(41), 40, milliseconds(80)},     // up to the next beat
      {milliseconds(80), 40, milliseconds(80)},     // on a beat: no later
      {milliseconds(3), 40, milliseconds(40)},      // asked for at different moments,
      {milliseconds(27), 40, milliseconds(40)},     // due together
      {milliseconds(101), 100, milliseconds(200)},  // the 100 ms beats meet the 40 ms ones
      {milliseconds(7), 1, milliseconds(7)},        // no resolution to use: exact
      {milliseconds(7), 0, milliseconds(7)},
  };
  for (const Case& c : cases) {
    // Example: 41 ms at resolution 40 rounds up to the next multiple, 80. Exactly 80 stays 80.
    // Resolution 1 or 0 leaves 7 ms as asked.
    EXPECT_EQ(OnResolutionGrid(origin + c.earliest, c.resolution), origin + c.due)
        << c.earliest.count() << " ms at " << c.resolution;
  }
  // Never early, never later than one resolution.
  for (int ms = 0; ms < 500; ms += 7) {
    // For probes from 0 to 497 ms in 7 ms steps, the due time is at or after the request and less
    // than one resolution past it.
    const auto earliest = origin + milliseconds(ms);
    const auto due = OnResolutionGrid(earliest, 40);
    EXPECT_GE(due, earliest);
    EXPECT_LT(due, earliest + milliseconds(40));
  }
}

TEST(ThreadTimersTest, PeriodicTimerRunsOnTheTimerThreadUntilKilled) {
  ThreadTimers timers;
  std::mutex m;
  std::condition_variable cv;
  int calls = 0;
  std::thread::id ranOn;
  // A 1 ms periodic timer; each call counts under the mutex, notes its thread and wakes the
  // waiter.
  const UINT id = timers.SetEvent(
      1, 1,
      [&](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
        std::lock_guard lock(m);
        ++calls;
        ranOn = std::this_thread::get_id();
        cv.notify_all();
      },
      0, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(WaitFor(m, cv, [&] { return calls >= 3; }));
  // Once the kill has returned, no further call may start: the count read now must still hold 20
  // ms later.
  EXPECT_EQ(timers.KillEvent(id), TIMERR_NOERROR);
  int afterKill;
  {
    std::lock_guard lock(m);
    afterKill = calls;
    EXPECT_NE(ranOn, std::this_thread::get_id());
  }
  std::this_thread::sleep_for(20ms);
  std::lock_guard lock(m);
  EXPECT_EQ(calls, afterKill);
  // A second kill of the same id is refused, as for any unknown id.
  EXPECT_EQ(timers.KillEvent(id), MMSYSERR_INVALPARAM);
}

// A window kills its timers while a callback may be running on the timer thread; after the
// kill the window's memory goes away, so the callback must have finished by then.
TEST(ThreadTimersTest, KillWaitsForARunningCallback) {
  ThreadTimers timers;
  std::atomic<bool> inCallback{false};
  std::atomic<bool> entered{false};
  const UINT id = timers.SetEvent(
      1, 1,
      [&](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
        inCallback = true;
        entered = true;
        std::this_thread::sleep_for(5ms);
        inCallback = false;
      },
      0, TIME_PERIODIC);
  // Spins until the callback is running, so the kill lands inside its 5 ms sleep.
  while (!entered)
    std::this_thread::yield();
  // KillEvent must block until the running callback returns; if it did not, inCallback could still
  // read true here.
  timers.KillEvent(id);
  EXPECT_FALSE(inCallback);
}

TEST(ThreadTimersTest, CallbackMayKillItsOwnTimerAndOneShotsEndOnTheirOwn) {
  ThreadTimers timers;
  std::mutex m;
  std::condition_variable cv;
  int selfCalls = 0;
  int onceCalls = 0;
  timers.SetEvent(
      1, 1,
      [&](UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
        // A kill from inside its own callback cannot wait for that callback to end, and it must
        // still return TIMERR_NOERROR.
        EXPECT_EQ(timers.KillEvent(id), TIMERR_NOERROR);
        std::lock_guard lock(m);
        ++selfCalls;
        cv.notify_all();
      },
      0, TIME_PERIODIC);
  const UINT once = timers.SetEvent(
      2, 1,
      [&](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
        std::lock_guard lock(m);
        ++onceCalls;
        cv.notify_all();
      },
      0, TIME_ONESHOT);
  ASSERT_TRUE(WaitFor(m, cv, [&] { return selfCalls == 1 && onceCalls == 1; }));
  // 20 ms later neither timer has run again: the periodic one killed itself and the one-shot ended
  // after firing, leaving no active timer.
  std::this_thread::sleep_for(20ms);
  std::lock_guard lock(m);
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(onceCalls, 1);
  EXPECT_EQ(timers.ActiveCount(), 0u);
  (void)once;
}

// Every window's timers share one thread: one wake-up a beat for all of them.
TEST(ThreadTimersTest, EveryTimerRunsOnOneThread) {
  ThreadTimers timers;
  std::mutex m;
  std::condition_variable cv;
  std::map<UINT, std::set<std::thread::id>> threadsOf;
  std::vector<UINT> ids;
  // Four periodic timers of 1, 2, 3 and 5 ms; each callback records, per id, the thread it ran on.
  for (UINT delay : {1u, 2u, 3u, 5u}) {
    ids.push_back(timers.SetEvent(
        delay, delay,
        [&](UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
          std::lock_guard lock(m);
          threadsOf[id].insert(std::this_thread::get_id());
          cv.notify_all();
        },
        0, TIME_PERIODIC));
  }
  // Waits until every id has fired at least once.
  ASSERT_TRUE(WaitFor(m, cv, [&] {
    for (UINT id : ids) {
      if (!threadsOf.contains(id)) return false;
    }
    return true;
  }));
  for (UINT id : ids)
    EXPECT_EQ(timers.KillEvent(id), TIMERR_NOERROR);
  std::set<std::thread::id> all;
  for (const auto& [id, threads] : threadsOf)
    all.insert(threads.begin(), threads.end());
  // All the callbacks together saw exactly one thread, and it is not the test's thread.
  EXPECT_EQ(all.size(), 1u);
  EXPECT_FALSE(all.contains(std::this_thread::get_id()));
}

// A kill waits for its own timer's callback only: a window closing while another window's
// callback is held up (say, waiting for the window's thread) must not hang, and a callback may
// kill another timer of the thread.
TEST(ThreadTimersTest, AKillWaitsForNoOtherTimersCallback) {
  ThreadTimers timers;
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> once{false};
  // Due only after 1000 ms, so idle's callback is never running when it is killed.
  const UINT idle = timers.SetEvent(
      1000, 1, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}, 0, TIME_PERIODIC);
  const UINT blocked = timers.SetEvent(
      1, 1,
      [&](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
        // Only the first call blocks. Later ticks return at once, so after the release the timer
        // thread is not held again.
        if (once.exchange(true)) return;
        entered.set_value();
        released.wait();
      },
      0, TIME_PERIODIC);
  // While blocked's callback holds the timer thread, killing idle from another thread must finish
  // within 10 s: it waits only for idle's callback, which is not running.
  entered.get_future().wait();
  auto kill = std::async(std::launch::async, [&] { return timers.KillEvent(idle); });
  ASSERT_EQ(kill.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(kill.get(), TIMERR_NOERROR);
  // Frees the timer thread before the second part needs it.
  release.set_value();

  std::promise<MMRESULT> killedFromCallback;
  // A one-shot callback kills another timer of the same thread, and its result comes back through
  // a promise.
  const UINT victim = timers.SetEvent(
      1000, 1, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}, 0, TIME_PERIODIC);
  timers.SetEvent(
      1, 1,
      [&, victim](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
        killedFromCallback.set_value(timers.KillEvent(victim));
      },
      0, TIME_ONESHOT);
  auto result = killedFromCallback.get_future();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(result.get(), TIMERR_NOERROR);
  // blocked's callback now returns at once, so this kill does not hang.
  EXPECT_EQ(timers.KillEvent(blocked), TIMERR_NOERROR);
}

TEST(ThreadTimersTest, DestroyingTheServiceStopsEveryTimer) {
  std::atomic<int> calls{0};
  {
    ThreadTimers timers;
    for (int i = 0; i < 4; ++i) {
      timers.SetEvent(
          1, 1, [&](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ++calls; }, 0, TIME_PERIODIC);
    }
    while (calls < 4)
      std::this_thread::yield();
  }
  // Once the destructor has returned, the count must not grow over the next 10 ms.
  const int after = calls;
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(calls, after);
}

}  // namespace
}  // namespace win
