// 16-bit global memory and handles, as the WOW32 generic thunk services give them to 32-bit
// code.
//
// A block is addressed by its 16:16 address: selector in the high word, offset in the low word.
// Each block gets a selector of its own (offset 0), from a selector table over process memory.
// Selectors are handed out round-robin, so a freed selector is not reused at once and a late
// access through a stale address finds nothing rather than someone else's block.
//
// Thread-safe: the driver's thread translates and writes while the user-interface thread
// allocates and frees. Code that lives on another thread than the block's owner (the driver)
// should use the address-checked copies and the atomic helpers, which never touch a block that
// has been freed; a flat pointer is valid only while its block lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/win/types.h"

namespace win {

using HMEM16 = WORD;

constexpr WORD GMEM_FIXED = 0x0000;
constexpr WORD GMEM_MOVEABLE = 0x0002;
constexpr WORD GMEM_ZEROINIT = 0x0040;
constexpr WORD GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr WORD GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Largest block one selector can address.
constexpr DWORD kMaxBlock16 = 0x10000;
// Filling of a block allocated without GMEM_ZEROINIT, so that code relying on zeros it did not
// ask for shows up in tests.
constexpr BYTE kUninitialisedFill = 0xCD;

enum WOW_HANDLE_TYPE {
  WOW_TYPE_HWND = 0,
  WOW_TYPE_HMENU,
  WOW_TYPE_HDWP,
  WOW_TYPE_HDROP,
  WOW_TYPE_HDC,
  WOW_TYPE_HFONT,
  WOW_TYPE_HMETAFILE,
  WOW_TYPE_HRGN,
  WOW_TYPE_HBITMAP,
  WOW_TYPE_HBRUSH,
  WOW_TYPE_HPALETTE,
  WOW_TYPE_HPEN,
  WOW_TYPE_HACCEL,
  WOW_TYPE_HTASK,
  WOW_TYPE_FULLHWND,
};

constexpr WORD SelectorOf(DWORD vp) {
  return HIWORD(vp);
}
constexpr WORD OffsetOf(DWORD vp) {
  return LOWORD(vp);
}
constexpr DWORD MakeVdmAddress(WORD selector, WORD offset) {
  return (static_cast<DWORD>(selector) << 16) | offset;
}

class Wow16Memory {
 public:
  Wow16Memory();
  ~Wow16Memory();
  Wow16Memory(const Wow16Memory&) = delete;
  Wow16Memory& operator=(const Wow16Memory&) = delete;

  // --- the thunk services ---
  // 16:16 address of a new locked block of cb bytes (1..64 KiB), 0 on failure. *phMem (when
  // given) receives the block's 16-bit handle.
  DWORD GlobalAllocLock16(WORD flags, DWORD cb, HMEM16* phMem);
  // 0 when the block was freed; the address itself when it names no block.
  DWORD GlobalUnlockFree16(DWORD vpMem);
  // Flat pointer to cb bytes at vp; null for real-mode addresses, an unknown selector or a
  // range past the block's end.
  void* GetVDMPointer(DWORD vp, DWORD cb, BOOL protectedMode);
  // As GetVDMPointer, and the block counts one more fix until Unfix.
  void* GetVDMPointerFix(DWORD vp, DWORD cb, BOOL protectedMode);
  void GetVDMPointerUnfix(DWORD vp);

  // --- address-checked access for code on other threads (the driver) ---
  // False, with nothing copied, when the range does not lie inside a live block.
  bool Read(DWORD vp, std::span<BYTE> out);
  bool Write(DWORD vp, std::span<const BYTE> in);
  // Atomic accesses on naturally aligned 16-bit and 32-bit values. Stores release, loads
  // acquire: a store of a done flag after the data block is complete makes the block visible to
  // whoever loads the flag. An address outside a live block, or unaligned, stores nothing and
  // loads nothing (nullopt).
  bool StoreRelease32(DWORD vp, DWORD value);
  std::optional<DWORD> LoadAcquire32(DWORD vp);
  bool StoreRelease16(DWORD vp, WORD value);
  std::optional<WORD> LoadAcquire16(DWORD vp);

  // --- control and inspection for tests ---
  // The next allocation takes this selector, or the next free one after it. Selectors are
  // (index << 3) | 7, as local descriptor table selectors of ring 3 are; other values are
  // rounded up to that form. Lets tests force selectors below 0x1000.
  void SetNextSelector(WORD selector);
  // Decides for every allocation (numbered from 1 since this memory was made) whether it fails.
  void SetAllocationFault(std::function<bool(std::uint64_t number, DWORD cb)> fault);
  // Only the allocation with this number (counted from now on, 1 = the next one) fails.
  void FailNthAllocation(std::uint64_t n);
  // Every translation to a flat pointer fails while set.
  void SetTranslationFault(bool fail);

  std::uint64_t AllocationCount() const;
  std::size_t LiveBlockCount() const;
  // Number of fixes not yet released; nullopt for an address that names no live block.
  std::optional<int> FixCount(DWORD vp) const;
  std::optional<DWORD> BlockSize(DWORD vp) const;

 private:
  struct Block;
  Block* FindLocked(DWORD vp, DWORD cb);
  void* TranslateLocked(DWORD vp, DWORD cb, BOOL protectedMode);

  mutable std::mutex mutex_;
  std::map<WORD, std::unique_ptr<Block>> blocks_;  // by selector
  WORD nextSelector_;
  std::uint64_t allocations_ = 0;
  std::function<bool(std::uint64_t, DWORD)> allocationFault_;
  bool translationFault_ = false;
};

void SetWow16Memory(std::shared_ptr<Wow16Memory> memory);  // empty: a fresh table
std::shared_ptr<Wow16Memory> CurrentWow16Memory();

// The thunk services, on the current memory.
DWORD WOWGlobalAllocLock16(WORD wFlags, DWORD cb, HMEM16* phMem);
DWORD WOWGlobalUnlockFree16(DWORD vpMem);
void* WOWGetVDMPointer(DWORD vp, DWORD dwBytes, BOOL fProtectedMode);
void* WOWGetVDMPointerFix(DWORD vp, DWORD dwBytes, BOOL fProtectedMode);
void WOWGetVDMPointerUnfix(DWORD vp);
// The 16-bit handle of a 32-bit handle; only window handles are kept by this platform.
WORD WOWHandle16(HWND handle, WOW_HANDLE_TYPE type);
HWND WOWHandle32(WORD handle16, WOW_HANDLE_TYPE type);

// Address-checked access and the done-flag protocol, on the current memory.
bool WOWReadVDM(DWORD vp, std::span<BYTE> out);
bool WOWWriteVDM(DWORD vp, std::span<const BYTE> in);
bool WOWStoreRelease32(DWORD vp, DWORD value);
std::optional<DWORD> WOWLoadAcquire32(DWORD vp);
bool WOWStoreRelease16(DWORD vp, WORD value);
std::optional<WORD> WOWLoadAcquire16(DWORD vp);

// The same protocol on a flat pointer from WOWGetVDMPointer (naturally aligned; every block
// starts 8-byte aligned). The block must stay allocated for the access.
DWORD LoadAcquire32(const void* flat);
void StoreRelease32(void* flat, DWORD value);
WORD LoadAcquire16(const void* flat);
void StoreRelease16(void* flat, WORD value);

}  // namespace win
