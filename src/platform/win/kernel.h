// Kernel services: Sleep and the millisecond tick count.
//
// Production sleeps for real; tests install VirtualKernel, in which sleeping only advances a
// virtual clock, so waits that poll (a driver command waiting for its done flag) run at once and
// can be counted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/types.h"

namespace win {

class KernelService {
 public:
  virtual ~KernelService() = default;
  virtual void Sleep(DWORD milliseconds) = 0;
  // Milliseconds since an arbitrary start; wraps after about 49.7 days as on the original.
  virtual DWORD GetTickCount() = 0;
};

// Real sleeping, real monotonic time.
class RealKernel : public KernelService {
 public:
  void Sleep(DWORD milliseconds) override;
  DWORD GetTickCount() override;
};

// Sleeping advances a virtual clock and is recorded; nothing waits. Thread-safe.
class VirtualKernel : public KernelService {
 public:
  void Sleep(DWORD milliseconds) override;
  DWORD GetTickCount() override;

  // Moves the virtual clock on without a sleep (time passing elsewhere).
  void Advance(DWORD milliseconds);
  std::vector<DWORD> Sleeps() const;
  std::size_t SleepCount() const;
  std::uint64_t Now() const;

  // Runs after every recorded sleep, outside the kernel's lock, with the number of sleeps so
  // far: lets a test make something happen while the code under test waits.
  void SetOnSleep(std::function<void(std::size_t sleepCount)> onSleep);

 private:
  mutable std::mutex mutex_;
  std::uint64_t now_ = 0;
  std::vector<DWORD> sleeps_;
  std::function<void(std::size_t)> onSleep_;
};

void SetKernelService(std::shared_ptr<KernelService> service);  // empty: back to RealKernel
std::shared_ptr<KernelService> CurrentKernelService();

void Sleep(DWORD milliseconds);
DWORD GetTickCount();

}  // namespace win
