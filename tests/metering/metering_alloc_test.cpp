// Metering is the program's steady state: both mixer windows polling four cards and ticking
// their meters many times a second for as long as they are open. Once warm, a poll, a tick, the
// LEDs' repaint requests and their paints allocate nothing: every allocation there is a call
// into the heap (and a lock) many times a second, and memory that can fragment over hours.
#include <atomic>
#include <cstdlib>
#include <new>

#include "mixer/Ainp.h"
#include "mixer/Aout.h"
#include "mixer/mixer_fixture.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  const auto align = static_cast<std::size_t>(alignment);
  if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Under the address sanitizer some blocks are still made by its own operator new (in the shared
// libraries) and given back through the one here, which frees with free(): a pairing it would
// report, though both ends use its heap.
extern "C" const char* __asan_default_options() {
  return "alloc_dealloc_mismatch=0";
}

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace mixer::testing {
namespace {

class MeteringAllocationTest : public MixerTest {
 protected:
  // Both windows' clocks and the driver's signal move on together, one meter tick at a time,
  // with what the screen then does (delivering the repaints).
  void RunTicks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      kernel().Advance(40);
      timers().Advance(40);
      forms::Application->ProcessMessages();
    }
  }
  static int LedPaints(TMixerWindow* window, headless::Backend& screen) {
    int paints = 0;
    for (int m = 0;; ++m) {
      controls::TLevelMeter* meter = window->Meter(m);
      if (!meter) break;
      for (int i = 0; i < meter->Count(); ++i)
        paints += screen.PaintCount(meter->Lumi(i));
    }
    return paints;
  }
};

TEST_F(MeteringAllocationTest, WarmMeteringOfBothWindowsAllocatesNothing) {
  InstallCards(4);  // the programme signal: levels rise, fall and hold peaks on every card
  driver().KeepReceivedMessages(false);  // the tests' record of messages, not the program's
  backend().KeepPaints = false;
  auto* inputs = new TfrmAnalogInp(owner);
  inputs->AfterConstruction();
  inputs->SetWidth(1307);  // every card's strips in view, so every LED is painted
  inputs->Show();
  auto* outputs = new TfrmAnalogOut(owner);
  outputs->AfterConstruction();
  outputs->SetWidth(1307);
  outputs->Show();
  ASSERT_TRUE(inputs->Ready() && outputs->Ready());
  RunTicks(100);  // warm: every LED lit and put out at least once, every record in place

  const int paintsBefore = LedPaints(inputs, backend()) + LedPaints(outputs, backend());
  allocations = 0;
  counting = true;
  RunTicks(100);
  counting = false;
  const int paints = LedPaints(inputs, backend()) + LedPaints(outputs, backend()) - paintsBefore;

  EXPECT_GT(paints, 1000) << "the meters moved and their LEDs were painted";
  EXPECT_EQ(allocations.load(), 0) << "allocations over 100 ticks and 40 polls of 64 meters";
}

}  // namespace
}  // namespace mixer::testing
