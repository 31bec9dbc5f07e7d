#include "platform/win/mmtimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/win/service_slot.h"

namespace win {
namespace {

ServiceSlot<TimerService>& Slot() {
  return ImmortalSlot<TimerService>([] { return std::make_shared<ThreadTimers>(); });
}

bool AcceptableRequest(UINT delay, const TimeCallback& callback, UINT flags) {
  if (delay < kTimerPeriodMin || delay > kTimerPeriodMax) return false;
  if (!callback) return false;
  return (flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE)) == 0;
}

}  // namespace

MMRESULT TimerService::GetDevCaps(TIMECAPS* caps, UINT cb) {
  if (!caps || cb < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = kTimerPeriodMin;
  caps->wPeriodMax = kTimerPeriodMax;
  return TIMERR_NOERROR;
}

// ---------------------------------------------------------------------------------------------
// ThreadTimers

std::chrono::steady_clock::time_point TimerGridOrigin() {
  static const auto origin = std::chrono::steady_clock::now();
  return origin;
}

std::chrono::steady_clock::time_point OnResolutionGrid(
    std::chrono::steady_clock::time_point earliest, UINT resolution) {
  if (resolution <= 1) return earliest;
  const auto step = std::chrono::milliseconds(resolution);
  const auto since = earliest - TimerGridOrigin();
  const auto steps = (since + step - std::chrono::steady_clock::duration(1)) / step;
  return TimerGridOrigin() + steps * step;
}

struct ThreadTimers::State {
  using Clock = std::chrono::steady_clock;

  struct Timer {
    UINT delay = 0;
    UINT resolution = 0;
    bool periodic = false;
    // Shared so that a callback that kills its own timer keeps running on a live object, and so
    // that a beat copies a reference count rather than the callback itself.
    std::shared_ptr<const TimeCallback> callback;
    DWORD_PTR user = 0;
    Clock::time_point due;
  };

  std::mutex mutex;
  std::condition_variable wake;  // the thread: timers changed or the service is going
  std::condition_variable calm;  // killers: the running callback has returned
  std::map<UINT, Timer> timers;
  UINT nextId = 1;
  UINT running = 0;  // the timer whose callback is under way, 0 for none
  bool stopping = false;
  std::thread thread;
  std::thread::id threadId;

  void Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      // The earliest due timer; among equal due times the older id first.
      auto next = timers.end();
      for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (next == timers.end() || it->second.due < next->second.due) next = it;
      }
      if (next == timers.end()) {
        wake.wait(lock);
        continue;
      }
      if (const Clock::time_point due = next->second.due; Clock::now() < due) {
        // Woken early by a change, or late by a spurious wake-up: look again either way. The due
        // time is a copy: the timer may be killed while the thread waits.
        wake.wait_until(lock, due);
        continue;
      }
      const UINT id = next->first;
      const std::shared_ptr<const TimeCallback> callback = next->second.callback;
      const DWORD_PTR user = next->second.user;
      running = id;
      lock.unlock();
      (*callback)(id, 0, user, 0, 0);
      lock.lock();
      running = 0;
      calm.notify_all();
      // Looked up again: the callback, or another thread meanwhile, may have killed it.
      auto it = timers.find(id);
      if (it == timers.end()) continue;
      Timer& timer = it->second;
      if (!timer.periodic) {
        timers.erase(it);
        continue;
      }
      const auto period = std::chrono::milliseconds(timer.delay);
      timer.due += period;
      const auto now = Clock::now();
      // Missed beats are skipped, not caught up.
      if (timer.due <= now) timer.due = OnResolutionGrid(now + period, timer.resolution);
    }
  }
};

ThreadTimers::ThreadTimers() : state_(std::make_shared<State>()) {}

ThreadTimers::~ThreadTimers() {
  std::map<UINT, State::Timer> timers;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    timers.swap(state_->timers);
  }
  state_->wake.notify_all();
  if (!state_->thread.joinable()) return;
  if (state_->thread.get_id() == std::this_thread::get_id()) {
    // Destroyed from a callback: the thread leaves when that callback returns, holding the state.
    state_->thread.detach();
  } else {
    state_->thread.join();
  }
}

UINT ThreadTimers::SetEvent(UINT delay, UINT resolution, TimeCallback callback, DWORD_PTR user,
                            UINT flags) {
  if (!AcceptableRequest(delay, callback, flags)) return 0;
  State::Timer timer;
  timer.delay = delay;
  // Never coarser than the delay itself: a timer is never late by more than its own period.
  timer.resolution = std::min(resolution, delay);
  timer.periodic = (flags & TIME_PERIODIC) != 0;
  timer.callback = std::make_shared<const TimeCallback>(std::move(callback));
  timer.user = user;
  timer.due =
      OnResolutionGrid(State::Clock::now() + std::chrono::milliseconds(delay), timer.resolution);
  State& state = *state_;
  UINT id;
  {
    std::lock_guard lock(state.mutex);
    do {
      id = state.nextId++;
      if (state.nextId == 0) state.nextId = 1;
    } while (id == 0 || state.timers.contains(id));
    state.timers.emplace(id, std::move(timer));
    // The thread starts with the first timer: a process that never meters never has it.
    if (!state.thread.joinable()) {
      state.thread = std::thread([shared = state_] { shared->Run(); });
      state.threadId = state.thread.get_id();
    }
  }
  state.wake.notify_one();
  return id;
}

MMRESULT ThreadTimers::KillEvent(UINT id) {
  State& state = *state_;
  std::unique_lock lock(state.mutex);
  auto it = state.timers.find(id);
  if (it == state.timers.end()) return MMSYSERR_INVALPARAM;
  state.timers.erase(it);
  // A callback of this timer under way on the thread finishes before the kill returns, unless
  // the kill comes from a callback on that thread (then it is its own, or none is running).
  if (std::this_thread::get_id() != state.threadId) {
    state.calm.wait(lock, [&] { return state.running != id; });
  }
  return TIMERR_NOERROR;
}

std::size_t ThreadTimers::ActiveCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->timers.size();
}

// ---------------------------------------------------------------------------------------------
// VirtualTimers

UINT VirtualTimers::SetEvent(UINT delay, UINT, TimeCallback callback, DWORD_PTR user, UINT flags) {
  if (!AcceptableRequest(delay, callback, flags)) return 0;
  std::lock_guard lock(mutex_);
  UINT id;
  do {
    id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
  } while (timers_.contains(id));
  timers_.emplace(
      id, Timer{delay, (flags & TIME_PERIODIC) != 0, std::move(callback), user, now_ + delay});
  return id;
}

MMRESULT VirtualTimers::KillEvent(UINT id) {
  std::lock_guard lock(mutex_);
  return timers_.erase(id) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

void VirtualTimers::Advance(std::uint64_t milliseconds) {
  // The lock is held while callbacks run, so a kill from another thread waits for a running
  // callback; callbacks on this thread may set and kill timers (the mutex is recursive).
  std::lock_guard lock(mutex_);
  const std::uint64_t end = now_ + milliseconds;
  for (;;) {
    // The earliest due timer; among equal due times the older id first.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due))
        next = it;
    }
    if (next == timers_.end()) break;
    const UINT id = next->first;
    now_ = next->second.due;
    TimeCallback callback = next->second.callback;
    const DWORD_PTR user = next->second.user;
    if (next->second.periodic) {
      next->second.due += next->second.delay;
    } else {
      timers_.erase(next);
    }
    ++fired_;
    callback(id, 0, user, 0, 0);
  }
  now_ = end;
}

std::uint64_t VirtualTimers::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool VirtualTimers::IsActive(UINT id) const {
  std::lock_guard lock(mutex_);
  return timers_.contains(id);
}

std::size_t VirtualTimers::ActiveCount() const {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

UINT VirtualTimers::DelayOf(UINT id) const {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.delay;
}

std::uint64_t VirtualTimers::FireCount() const {
  std::lock_guard lock(mutex_);
  return fired_;
}

// ---------------------------------------------------------------------------------------------

void SetTimerService(std::shared_ptr<TimerService> service) {
  Slot().Set(std::move(service));
}
std::shared_ptr<TimerService> CurrentTimerService() {
  return Slot().Get();
}

UINT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser,
                  UINT fuEvent) {
  return Slot().Get()->SetEvent(uDelay, uResolution, std::move(lpTimeProc), dwUser, fuEvent);
}

MMRESULT timeKillEvent(UINT uTimerID) {
  return Slot().Get()->KillEvent(uTimerID);
}

MMRESULT timeGetDevCaps(TIMECAPS* ptc, UINT cbtc) {
  return Slot().Get()->GetDevCaps(ptc, cbtc);
}

}  // namespace win
