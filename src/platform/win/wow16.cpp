/*
 * Simulates a 16-bit global heap for 32-bit callers: each block lives in a map keyed by its
 * selector, and one mutex guards the map and all other state. Every public method takes the lock
 * first, then uses FindLocked or TranslateLocked, which check that an address falls inside a live
 * block. Allocation searches for a free selector from nextSelector_ and then moves it past the
 * selector it took. The free-standing WOW* functions forward to the Wow16Memory held in a
 * process-wide slot. The test hooks make allocations or translations fail on demand.
 */
#include "platform/win/wow16.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "platform/win/messages.h"
#include "platform/win/service_slot.h"

namespace win {
namespace {

// 16-bit memory is little-endian; the atomic helpers store host words in place.
static_assert(std::endian::native == std::endian::little);

// Selectors have the form (index << 3) | 7. 0x000F is index 1, the lowest selector handed out and
// the value every wrap falls back to.
constexpr WORD kFirstSelector = 0x000F;  // index 1; index 0 would be the null selector's slot
// (0x200 << 3) | 7 is the first selector of that form at or above 0x1000. SetNextSelector moves
// the start elsewhere.
constexpr WORD kDefaultStartSelector = 0x1007;

// The next selector of the form (index << 3) | 7 at or after `selector`, wrapping past 0xFFFF.
WORD NormaliseSelector(DWORD selector) {
  // Setting the low three bits rounds up: 0x1000 and 0x1005 both give 0x1007, and 0x1008 gives
  // 0x100F. A value above 0xFFFF or below 0x000F becomes 0x000F.
  DWORD s = selector | 7u;
  if (s > 0xFFFF || s < kFirstSelector) s = kFirstSelector;
  return static_cast<WORD>(s);
}

WORD FollowingSelector(WORD selector) {
  // From 0xFFF8 upward there is no next selector of the form, so the search wraps to 0x000F. For
  // example, 0xFFF7 gives 0xFFFF and 0xFFFF gives 0x000F.
  return selector >= 0xFFF8 ? kFirstSelector : NormaliseSelector(selector + 8u);
}

// The memory that the WOW* functions below act on. The factory builds a fresh Wow16Memory when the
// slot needs one.
ServiceSlot<Wow16Memory>& Slot() {
  return ImmortalSlot<Wow16Memory>([] { return std::make_shared<Wow16Memory>(); });
}

template <class T>
bool Aligned(const void* p) {
  // std::atomic_ref requires its object to meet required_alignment, so the atomic methods test
  // this before touching memory. A DWORD at offset 2 is refused.
  return reinterpret_cast<std::uintptr_t>(p) % std::atomic_ref<T>::required_alignment == 0;
}

}  // namespace

// One allocated block: its own bytes, its length (1 to kMaxBlock16) and the GetVDMPointerFix fixes
// not yet released.
struct Wow16Memory::Block {
  std::unique_ptr<BYTE[]> bytes;
  DWORD size = 0;
  int fixes = 0;
};

Wow16Memory::Wow16Memory() : nextSelector_(kDefaultStartSelector) {}
Wow16Memory::~Wow16Memory() = default;

DWORD Wow16Memory::GlobalAllocLock16(WORD flags, DWORD cb, HMEM16* phMem) {
  std::lock_guard lock(mutex_);
  // The number is taken before any check, so rejected and failed calls count too and the fault
  // hooks see consecutive numbers.
  const std::uint64_t number = ++allocations_;
  if (cb == 0 || cb > kMaxBlock16) return 0;
  if (allocationFault_ && allocationFault_(number, cb)) return 0;
  // Find a free selector, starting where the last allocation left off.
  WORD selector = nextSelector_;
  // Steps past selectors held by live blocks. The cap on tries ends the search when the map holds
  // every selector.
  for (std::size_t tries = 0; blocks_.contains(selector); ++tries) {
    if (tries > 0x2000) return 0;  // every selector in use
    selector = FollowingSelector(selector);
  }
  // Starting the next search just after this selector keeps a freed selector out of use until the
  // round comes back to it.
  nextSelector_ = FollowingSelector(selector);
  auto block = std::make_unique<Block>();
  block->bytes.reset(new BYTE[cb]);
  block->size = cb;
  std::memset(block->bytes.get(), (flags & GMEM_ZEROINIT) ? 0 : kUninitialisedFill, cb);
  blocks_.emplace(selector, std::move(block));
  // The handle of a block differs from its selector, as it does for moveable blocks.
  if (phMem) *phMem = static_cast<HMEM16>(selector - 1);
  // Selector 0x1007 gives address 0x10070000 and handle 0x1006.
  return MakeVdmAddress(selector, 0);
}

DWORD Wow16Memory::GlobalUnlockFree16(DWORD vpMem) {
  std::lock_guard lock(mutex_);
  // Only the offset-0 address returned by GlobalAllocLock16 frees a block. Any other offset, like
  // an unknown selector, returns the address unchanged.
  if (OffsetOf(vpMem) != 0) return vpMem;
  return blocks_.erase(SelectorOf(vpMem)) ? 0 : vpMem;
}

Wow16Memory::Block* Wow16Memory::FindLocked(DWORD vp, DWORD cb) {
  // The caller holds mutex_. A range passes only when offset + cb ≤ size, summed in 64 bits so a
  // large cb cannot wrap. With size 0x100 and offset 0xF0, cb 0x10 passes and cb 0x11 fails.
  auto it = blocks_.find(SelectorOf(vp));
  if (it == blocks_.end()) return nullptr;
  Block* block = it->second.get();
  if (static_cast<std::uint64_t>(OffsetOf(vp)) + cb > block->size) return nullptr;
  return block;
}

void* Wow16Memory::TranslateLocked(DWORD vp, DWORD cb, BOOL protectedMode) {
  // Real-mode segment addresses have no meaning for blocks of the global heap here.
  if (!protectedMode || translationFault_) return nullptr;
  Block* block = FindLocked(vp, cb);
  return block ? block->bytes.get() + OffsetOf(vp) : nullptr;
}

void* Wow16Memory::GetVDMPointer(DWORD vp, DWORD cb, BOOL protectedMode) {
  std::lock_guard lock(mutex_);
  return TranslateLocked(vp, cb, protectedMode);
}

void* Wow16Memory::GetVDMPointerFix(DWORD vp, DWORD cb, BOOL protectedMode) {
  std::lock_guard lock(mutex_);
  void* flat = TranslateLocked(vp, cb, protectedMode);
  // TranslateLocked succeeded under this same lock, so the selector is in the map and at() finds
  // it.
  if (flat) ++blocks_.at(SelectorOf(vp))->fixes;
  return flat;
}

void Wow16Memory::GetVDMPointerUnfix(DWORD vp) {
  std::lock_guard lock(mutex_);
  auto it = blocks_.find(SelectorOf(vp));
  // The offset is ignored, unknown selectors are skipped, and the count never goes below zero.
  if (it != blocks_.end() && it->second->fixes > 0) --it->second->fixes;
}

bool Wow16Memory::Read(DWORD vp, std::span<BYTE> out) {
  std::lock_guard lock(mutex_);
  // Copying under the lock means the block cannot be freed during the copy. An empty span succeeds
  // whenever the offset lies within a live block.
  Block* block = FindLocked(vp, static_cast<DWORD>(out.size()));
  if (!block) return false;
  std::memcpy(out.data(), block->bytes.get() + OffsetOf(vp), out.size());
  return true;
}

bool Wow16Memory::Write(DWORD vp, std::span<const BYTE> in) {
  std::lock_guard lock(mutex_);
  Block* block = FindLocked(vp, static_cast<DWORD>(in.size()));
  if (!block) return false;
  std::memcpy(block->bytes.get() + OffsetOf(vp), in.data(), in.size());
  return true;
}

bool Wow16Memory::StoreRelease32(DWORD vp, DWORD value) {
  std::lock_guard lock(mutex_);
  Block* block = FindLocked(vp, 4);
  // The range and the alignment are both checked before the store, and the lock keeps the block
  // alive during it.
  if (!block || !Aligned<DWORD>(block->bytes.get() + OffsetOf(vp))) return false;
  win::StoreRelease32(block->bytes.get() + OffsetOf(vp), value);
  return true;
}

std::optional<DWORD> Wow16Memory::LoadAcquire32(DWORD vp) {
  std::lock_guard lock(mutex_);
  Block* block = FindLocked(vp, 4);
  if (!block || !Aligned<DWORD>(block->bytes.get() + OffsetOf(vp))) return std::nullopt;
  return win::LoadAcquire32(block->bytes.get() + OffsetOf(vp));
}

bool Wow16Memory::StoreRelease16(DWORD vp, WORD value) {
  std::lock_guard lock(mutex_);
  Block* block = FindLocked(vp, 2);
  if (!block || !Aligned<WORD>(block->bytes.get() + OffsetOf(vp))) return false;
  win::StoreRelease16(block->bytes.get() + OffsetOf(vp), value);
  return true;
}

std::optional<WORD> Wow16Memory::LoadAcquire16(DWORD vp) {
  std::lock_guard lock(mutex_);
  Block* block = FindLocked(vp, 2);
  if (!block || !Aligned<WORD>(block->bytes.get() + OffsetOf(vp))) return std::nullopt;
  return win::LoadAcquire16(block->bytes.get() + OffsetOf(vp));
}

void Wow16Memory::SetNextSelector(WORD selector) {
  std::lock_guard lock(mutex_);
  nextSelector_ = NormaliseSelector(selector);
}

void Wow16Memory::SetAllocationFault(std::function<bool(std::uint64_t, DWORD)> fault) {
  std::lock_guard lock(mutex_);
  allocationFault_ = std::move(fault);
}

void Wow16Memory::FailNthAllocation(std::uint64_t n) {
  std::lock_guard lock(mutex_);
  // Counts on from the allocations made so far: with 5 made, n = 1 fails the sixth and n = 0
  // matches no later allocation. It replaces any hook from SetAllocationFault.
  const std::uint64_t target = allocations_ + n;
  allocationFault_ = [target](std::uint64_t number, DWORD) { return number == target; };
}

void Wow16Memory::SetTranslationFault(bool fail) {
  std::lock_guard lock(mutex_);
  translationFault_ = fail;
}

std::uint64_t Wow16Memory::AllocationCount() const {
  std::lock_guard lock(mutex_);
  return allocations_;
}

std::size_t Wow16Memory::LiveBlockCount() const {
  std::lock_guard lock(mutex_);
  return blocks_.size();
}

std::optional<int> Wow16Memory::FixCount(DWORD vp) const {
  std::lock_guard lock(mutex_);
  auto it = blocks_.find(SelectorOf(vp));
  if (it == blocks_.end()) return std::nullopt;
  return it->second->fixes;
}

std::optional<DWORD> Wow16Memory::BlockSize(DWORD vp) const {
  std::lock_guard lock(mutex_);
  auto it = blocks_.find(SelectorOf(vp));
  if (it == blocks_.end()) return std::nullopt;
  return it->second->size;
}

void SetWow16Memory(std::shared_ptr<Wow16Memory> memory) {
  Slot().Set(std::move(memory));
}
std::shared_ptr<Wow16Memory> CurrentWow16Memory() {
  return Slot().Get();
}

DWORD WOWGlobalAllocLock16(WORD wFlags, DWORD cb, HMEM16* phMem) {
  return Slot().Get()->GlobalAllocLock16(wFlags, cb, phMem);
}
DWORD WOWGlobalUnlockFree16(DWORD vpMem) {
  return Slot().Get()->GlobalUnlockFree16(vpMem);
}
void* WOWGetVDMPointer(DWORD vp, DWORD dwBytes, BOOL fProtectedMode) {
  return Slot().Get()->GetVDMPointer(vp, dwBytes, fProtectedMode);
}
void* WOWGetVDMPointerFix(DWORD vp, DWORD dwBytes, BOOL fProtectedMode) {
  return Slot().Get()->GetVDMPointerFix(vp, dwBytes, fProtectedMode);
}
void WOWGetVDMPointerUnfix(DWORD vp) {
  Slot().Get()->GetVDMPointerUnfix(vp);
}

WORD WOWHandle16(HWND handle, WOW_HANDLE_TYPE type) {
  // Only the two window types are translated; every other type gives 0.
  return type == WOW_TYPE_HWND || type == WOW_TYPE_FULLHWND ? WindowHandle16(handle) : 0;
}
HWND WOWHandle32(WORD handle16, WOW_HANDLE_TYPE type) {
  return type == WOW_TYPE_HWND || type == WOW_TYPE_FULLHWND ? WindowHandle32(handle16) : 0;
}

bool WOWReadVDM(DWORD vp, std::span<BYTE> out) {
  return Slot().Get()->Read(vp, out);
}
bool WOWWriteVDM(DWORD vp, std::span<const BYTE> in) {
  return Slot().Get()->Write(vp, in);
}
bool WOWStoreRelease32(DWORD vp, DWORD value) {
  return Slot().Get()->StoreRelease32(vp, value);
}
std::optional<DWORD> WOWLoadAcquire32(DWORD vp) {
  return Slot().Get()->LoadAcquire32(vp);
}
bool WOWStoreRelease16(DWORD vp, WORD value) {
  return Slot().Get()->StoreRelease16(vp, value);
}
std::optional<WORD> WOWLoadAcquire16(DWORD vp) {
  return Slot().Get()->LoadAcquire16(vp);
}

DWORD LoadAcquire32(const void* flat) {
  // std::atomic_ref needs a non-const object, hence the const_cast. The pointer must be aligned
  // for the type.
  return std::atomic_ref<DWORD>(*static_cast<DWORD*>(const_cast<void*>(flat)))
      .load(std::memory_order_acquire);
}
void StoreRelease32(void* flat, DWORD value) {
  std::atomic_ref<DWORD>(*static_cast<DWORD*>(flat)).store(value, std::memory_order_release);
}
WORD LoadAcquire16(const void* flat) {
  return std::atomic_ref<WORD>(*static_cast<WORD*>(const_cast<void*>(flat)))
      .load(std::memory_order_acquire);
}
void StoreRelease16(void* flat, WORD value) {
  std::atomic_ref<WORD>(*static_cast<WORD*>(flat)).store(value, std::memory_order_release);
}

}  // namespace win
