// Multimedia timers: timeSetEvent, timeKillEvent, timeGetDevCaps.
//
// Production runs one real thread per timer. Tests install VirtualTimers, a clock that they
// advance: due callbacks then run synchronously, in due order, on the advancing thread.
//
// Both keep the promise that window destruction relies on: once timeKillEvent has returned, the
// timer's callback does not run again and no call of it is still under way (except when the
// callback kills its own timer: then the running call finishes after timeKillEvent returns).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win/mmsystem.h"

namespace win {

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIME_CALLBACK_EVENT_SET = 0x0010;
constexpr UINT TIME_CALLBACK_EVENT_PULSE = 0x0020;
constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;

// The callback's arguments: timer id, message (always 0), the user data given to timeSetEvent,
// and two reserved values (0).
using TimeCallback =
    std::function<void(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2)>;
using LPTIMECALLBACK = TimeCallback;

struct TIMECAPS {
  UINT wPeriodMin = 0;
  UINT wPeriodMax = 0;
};

// Shortest and longest delay a timer accepts, in milliseconds.
constexpr UINT kTimerPeriodMin = 1;
constexpr UINT kTimerPeriodMax = 1000000;

class TimerService {
 public:
  virtual ~TimerService() = default;
  // Timer id (never 0) or 0 when the timer cannot be made: a delay outside the capabilities, an
  // empty callback, or event flags (only callback functions are offered).
  virtual UINT SetEvent(UINT delay, UINT resolution, TimeCallback callback, DWORD_PTR user,
                        UINT flags) = 0;
  // TIMERR_NOERROR, or MMSYSERR_INVALPARAM for an id that names no running timer.
  virtual MMRESULT KillEvent(UINT id) = 0;
  // TIMERR_NOERROR, or TIMERR_NOCANDO when caps is null or cb is smaller than TIMECAPS.
  virtual MMRESULT GetDevCaps(TIMECAPS* caps, UINT cb);
};

// One thread per timer; periodic timers keep their rhythm (the next due time is the previous
// one plus the delay) but skip beats they missed rather than firing in a burst.
class ThreadTimers : public TimerService {
 public:
  ThreadTimers();
  ~ThreadTimers() override;  // kills every timer still running
  UINT SetEvent(UINT delay, UINT resolution, TimeCallback callback, DWORD_PTR user,
                UINT flags) override;
  MMRESULT KillEvent(UINT id) override;
  std::size_t ActiveCount() const;

 private:
  struct Timer;
  void ReapFinishedLocked();

  mutable std::mutex mutex_;
  std::map<UINT, std::shared_ptr<Timer>> timers_;
  UINT nextId_ = 1;
};

// A virtual clock. Nothing runs until Advance; callbacks run on the advancing thread. A
// callback may set or kill timers, its own included.
class VirtualTimers : public TimerService {
 public:
  UINT SetEvent(UINT delay, UINT resolution, TimeCallback callback, DWORD_PTR user,
                UINT flags) override;
  MMRESULT KillEvent(UINT id) override;

  // Moves the clock on by `milliseconds`, running every callback that falls due on the way.
  void Advance(std::uint64_t milliseconds);
  std::uint64_t Now() const;
  bool IsActive(UINT id) const;
  std::size_t ActiveCount() const;
  // Delay of a running timer (0 when none): lets tests check the periods asked for.
  UINT DelayOf(UINT id) const;
  std::uint64_t FireCount() const;

 private:
  struct Timer {
    UINT delay;
    bool periodic;
    TimeCallback callback;
    DWORD_PTR user;
    std::uint64_t due;
  };
  mutable std::recursive_mutex mutex_;
  std::map<UINT, Timer> timers_;
  std::uint64_t now_ = 0;
  std::uint64_t fired_ = 0;
  UINT nextId_ = 1;
};

void SetTimerService(std::shared_ptr<TimerService> service);  // empty: back to ThreadTimers
std::shared_ptr<TimerService> CurrentTimerService();

UINT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser,
                  UINT fuEvent);
MMRESULT timeKillEvent(UINT uTimerID);
MMRESULT timeGetDevCaps(TIMECAPS* ptc, UINT cbtc);

}  // namespace win
