/*
 * Sleep and GetTickCount go to whichever KernelService the process-wide slot holds, with
 * RealKernel as the fallback. RealKernel uses the standard thread sleep and the steady clock.
 * VirtualKernel keeps a 64-bit virtual clock and a list of sleeps under one mutex. It calls the
 * test hook after releasing that mutex, so the hook may sleep or advance the clock again.
 */
#include "platform/win/kernel.h"

#include <chrono>
#include <thread>

#include "platform/win/service_slot.h"

namespace win {
namespace {

ServiceSlot<KernelService>& Slot() {
  return ImmortalSlot<KernelService>([] { return std::make_shared<RealKernel>(); });
}

}  // namespace

void RealKernel::Sleep(DWORD milliseconds) {
  // Sleep(0) gives up the rest of the time slice, as on the original platform.
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD RealKernel::GetTickCount() {
  // The start is taken on the first call, so ticks count from the first GetTickCount; the DWORD
  // cast wraps after 2^32 ms.
  static const auto start = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void VirtualKernel::Sleep(DWORD milliseconds) {
  std::function<void(std::size_t)> onSleep;
  std::size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    // now_ is 64-bit and never wraps here; GetTickCount truncates it, so 2^32 + 5 reads as 5.
    now_ += milliseconds;
    sleeps_.push_back(milliseconds);
    count = sleeps_.size();
    // The hook is copied under the lock and called after it is released. It receives the count
    // including this sleep, so the third sleep passes 3.
    onSleep = onSleep_;
  }
  if (onSleep) onSleep(count);
}

DWORD VirtualKernel::GetTickCount() {
  std::lock_guard lock(mutex_);
  return static_cast<DWORD>(now_);
}

void VirtualKernel::Advance(DWORD milliseconds) {
  std::lock_guard lock(mutex_);
  now_ += milliseconds;
}

std::vector<DWORD> VirtualKernel::Sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

std::size_t VirtualKernel::SleepCount() const {
  std::lock_guard lock(mutex_);
  return sleeps_.size();
}

std::uint64_t VirtualKernel::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void VirtualKernel::SetOnSleep(std::function<void(std::size_t)> onSleep) {
  std::lock_guard lock(mutex_);
  onSleep_ = std::move(onSleep);
}

void SetKernelService(std::shared_ptr<KernelService> service) {
  Slot().Set(std::move(service));
}

std::shared_ptr<KernelService> CurrentKernelService() {
  return Slot().Get();
}

// The service is fetched at each call, so SetKernelService takes effect at the next call.
void Sleep(DWORD milliseconds) {
  Slot().Get()->Sleep(milliseconds);
}

DWORD GetTickCount() {
  return Slot().Get()->GetTickCount();
}

}  // namespace win
