// Multimedia timers: timeSetEvent, timeKillEvent, timeGetDevCaps.
//
// Production runs every timer on one real thread. Tests install VirtualTimers, a clock that they
// advance: due callbacks then run synchronously, in due order, on the advancing thread.
//
// Both keep the promise that window destruction relies on: once timeKillEvent has returned, the
// timer's callback does not run again and no call of it is still under way (except when the
// callback kills its own timer: then the running call finishes after timeKillEvent returns).
#pragma once

#include <chrono>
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

// The grid on which ThreadTimers' timers fall due: one steady origin for the whole process, so
// that timers asked for at different moments with the same resolution fire together. A caller
// that gives a resolution accepts that its timer fires up to that much late; the program's
// windows each run a 40 ms and a 100 ms timer, and on a common grid their beats meet, so one
// wake-up of the user-interface thread serves them all instead of one each.
std::chrono::steady_clock::time_point TimerGridOrigin();
// The first moment at or after `earliest` on the grid of `resolution` ms (`earliest` itself for a
// resolution of 0 or 1).
std::chrono::steady_clock::time_point OnResolutionGrid(
    std::chrono::steady_clock::time_point earliest, UINT resolution);

// Every timer of the service runs on one thread, as the system's multimedia timers do: each
// wake-up serves every timer then due, so windows whose timers share a grid cost one wake-up a
// beat between them rather than one each. Periodic timers keep their rhythm (the next due time is
// the previous one plus the delay) but skip beats they missed rather than firing in a burst. A
// slow callback delays the others; the program's callbacks only post messages.
class ThreadTimers : public TimerService {
 public:
  ThreadTimers();
  ~ThreadTimers() override;  // kills every timer still running
  UINT SetEvent(UINT delay, UINT resolution, TimeCallback callback, DWORD_PTR user,
                UINT flags) override;
  MMRESULT KillEvent(UINT id) override;
  std::size_t ActiveCount() const;

 private:
  struct State;
  // Shared with the thread, so a service destroyed from one of its own callbacks leaves the
  // thread something valid to finish with.
  std::shared_ptr<State> state_;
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
