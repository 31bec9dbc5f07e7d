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

struct ThreadTimers::Timer {
  UINT id = 0;
  UINT delay = 0;
  UINT resolution = 0;
  bool periodic = false;
  TimeCallback callback;
  DWORD_PTR user = 0;

  std::mutex mutex;
  std::condition_variable wake;
  bool killed = false;    // set by KillEvent; the thread leaves before the next call
  bool finished = false;  // a one-shot timer has fired and its thread is leaving
  std::thread thread;

  void Run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(delay);
    auto due = OnResolutionGrid(Clock::now() + period, resolution);
    std::unique_lock lock(mutex);
    for (;;) {
      if (wake.wait_until(lock, due, [&] { return killed; })) return;
      lock.unlock();
      callback(id, 0, user, 0, 0);
      lock.lock();
      if (!periodic) {
        finished = true;
        return;
      }
      due += period;
      const auto now = Clock::now();
      // Missed beats are skipped, not caught up.
      if (due <= now) due = OnResolutionGrid(now + period, resolution);
    }
  }
};

ThreadTimers::ThreadTimers() = default;

ThreadTimers::~ThreadTimers() {
  std::map<UINT, std::shared_ptr<Timer>> timers;
  {
    std::lock_guard lock(mutex_);
    timers.swap(timers_);
  }
  for (auto& [id, timer] : timers) {
    {
      std::lock_guard lock(timer->mutex);
      timer->killed = true;
    }
    timer->wake.notify_all();
    if (timer->thread.get_id() == std::this_thread::get_id()) {
      timer->thread.detach();
    } else if (timer->thread.joinable()) {
      timer->thread.join();
    }
  }
}

void ThreadTimers::ReapFinishedLocked() {
  for (auto it = timers_.begin(); it != timers_.end();) {
    bool finished;
    {
      std::lock_guard lock(it->second->mutex);
      finished = it->second->finished;
    }
    // A finished one-shot thread only returns; joining it does not wait for anything.
    if (finished && it->second->thread.get_id() != std::this_thread::get_id()) {
      it->second->thread.join();
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

UINT ThreadTimers::SetEvent(UINT delay, UINT resolution, TimeCallback callback, DWORD_PTR user,
                            UINT flags) {
  if (!AcceptableRequest(delay, callback, flags)) return 0;
  auto timer = std::make_shared<Timer>();
  timer->delay = delay;
  // Never coarser than the delay itself: a timer is never late by more than its own period.
  timer->resolution = std::min(resolution, delay);
  timer->periodic = (flags & TIME_PERIODIC) != 0;
  timer->callback = std::move(callback);
  timer->user = user;
  std::lock_guard lock(mutex_);
  ReapFinishedLocked();
  do {
    timer->id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
  } while (timers_.contains(timer->id));
  // The thread keeps its timer alive, so a thread left to finish on its own is safe.
  timer->thread = std::thread([timer] { timer->Run(); });
  timers_.emplace(timer->id, timer);
  return timer->id;
}

MMRESULT ThreadTimers::KillEvent(UINT id) {
  std::shared_ptr<Timer> timer;
  {
    std::lock_guard lock(mutex_);
    auto it = timers_.find(id);
    if (it == timers_.end()) return MMSYSERR_INVALPARAM;
    timer = it->second;
    timers_.erase(it);
  }
  bool alreadyFired;
  {
    std::lock_guard lock(timer->mutex);
    alreadyFired = timer->finished;
    timer->killed = true;
  }
  timer->wake.notify_all();
  if (timer->thread.get_id() == std::this_thread::get_id()) {
    // Killed from its own callback: the thread leaves when the callback returns.
    timer->thread.detach();
  } else {
    timer->thread.join();
  }
  return alreadyFired ? MMSYSERR_INVALPARAM : TIMERR_NOERROR;
}

std::size_t ThreadTimers::ActiveCount() const {
  std::lock_guard lock(mutex_);
  std::size_t active = 0;
  for (const auto& [id, timer] : timers_) {
    std::lock_guard timerLock(timer->mutex);
    if (!timer->finished) ++active;
  }
  return active;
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
