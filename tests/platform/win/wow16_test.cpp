/*
 * Tests the 16-bit memory emulation: allocating blocks addressed by 16:16 values, translating them
 * to flat pointers, bounded copies, aligned atomic loads and stores, and faults a test can inject.
 * The fixture installs a fresh Wow16Memory in SetUp and removes it in TearDown, so selectors, live
 * blocks and fault settings start over for each test. The expected addresses put the selector in
 * the high word and the offset in the low word, with each block starting at offset 0.
 */
#include "platform/win/wow16.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/win/messages.h"

namespace win {
namespace {

class Wow16Test : public ::testing::Test {
 protected:
  void SetUp() override { SetWow16Memory(memory); }
  void TearDown() override { SetWow16Memory(nullptr); }
  std::shared_ptr<Wow16Memory> memory = std::make_shared<Wow16Memory>();
};

TEST_F(Wow16Test, ZeroInitFillsWithZerosAndPlainAllocationDoesNot) {
  HMEM16 handle = 0;
  // A zero-filled allocation starts at offset 0 of its own selector and returns a nonzero handle.
  // A plain allocation is filled with kUninitialisedFill, so its bytes differ from a zeroed block.
  const DWORD zeroed = WOWGlobalAllocLock16(GMEM_ZEROINIT, 880, &handle);
  ASSERT_NE(zeroed, 0u);
  EXPECT_EQ(OffsetOf(zeroed), 0u);
  EXPECT_NE(handle, 0u);
  const auto* bytes = static_cast<const BYTE*>(WOWGetVDMPointer(zeroed, 880, TRUE));
  ASSERT_NE(bytes, nullptr);
  EXPECT_TRUE(std::all_of(bytes, bytes + 880, [](BYTE b) { return b == 0; }));

  const DWORD plain = WOWGlobalAllocLock16(GMEM_FIXED, 16, nullptr);
  const auto* filled = static_cast<const BYTE*>(WOWGetVDMPointer(plain, 16, TRUE));
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled[0], kUninitialisedFill);
  EXPECT_NE(SelectorOf(plain), SelectorOf(zeroed));
}

TEST_F(Wow16Test, SizesOutsideOneSelectorAreRefused) {
  // A size of zero or anything above kMaxBlock16 is refused with 0, while kMaxBlock16 itself fits.
  EXPECT_EQ(WOWGlobalAllocLock16(GMEM_ZEROINIT, 0, nullptr), 0u);
  EXPECT_EQ(WOWGlobalAllocLock16(GMEM_ZEROINIT, kMaxBlock16 + 1, nullptr), 0u);
  EXPECT_NE(WOWGlobalAllocLock16(GMEM_ZEROINIT, kMaxBlock16, nullptr), 0u);
}

TEST_F(Wow16Test, TranslationChecksModeRangeAndSelector) {
  const DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 8, nullptr);
  struct Case {
    DWORD vp;
    DWORD bytes;
    BOOL protectedMode;
    bool valid;
  };
  // For an 8-byte block, a range must end within it: offset 4 with 4 bytes ends at 8 and passes,
  // but with 5 bytes it overruns. Translation also fails in real mode, at an offset beyond the
  // block, and for address 0.
  const Case cases[] = {
      {vp, 8, TRUE, true},  {vp + 4, 4, TRUE, true}, {vp + 4, 5, TRUE, false},
      {vp, 9, TRUE, false}, {vp, 8, FALSE, false},   {vp + 0x80000u, 4, TRUE, false},
      {0, 4, TRUE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vp);
    EXPECT_EQ(WOWGetVDMPointer(c.vp, c.bytes, c.protectedMode) != nullptr, c.valid);
  }
  // With the translation fault set, even a range that passed above fails.
  memory->SetTranslationFault(true);
  EXPECT_EQ(WOWGetVDMPointer(vp, 4, TRUE), nullptr);
}

TEST_F(Wow16Test, TestsCanForceSelectorsBelow0x1000) {
  memory->SetNextSelector(0x0127);
  const DWORD first = WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr);
  const DWORD second = WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr);
  EXPECT_EQ(first, 0x01270000u);
  // Selectors advance by 8, so 0x0127 is followed by 0x012F.
  EXPECT_EQ(second, 0x012F0000u);
  memory->SetNextSelector(0x0040);  // not of the selector form: rounded up to 0x0047
  EXPECT_EQ(WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr), 0x00470000u);
}

TEST_F(Wow16Test, FreedAddressesDieAndAreNotReusedAtOnce) {
  const DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr);
  // Freeing returns 0 on success and returns the address when it is not live, so a second free is
  // visible. After that, every access through the address fails.
  EXPECT_EQ(WOWGlobalUnlockFree16(vp), 0u);
  EXPECT_EQ(WOWGlobalUnlockFree16(vp), vp);
  EXPECT_EQ(WOWGetVDMPointer(vp, 4, TRUE), nullptr);
  std::array<BYTE, 4> bytes{1, 2, 3, 4};
  EXPECT_FALSE(WOWWriteVDM(vp, bytes));
  EXPECT_FALSE(WOWStoreRelease32(vp, 1));
  EXPECT_EQ(WOWLoadAcquire32(vp), std::nullopt);
  const DWORD next = WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr);
  // The next allocation gets a new selector rather than the freed one, and it is the only live
  // block.
  EXPECT_NE(SelectorOf(next), SelectorOf(vp));
  EXPECT_EQ(memory->LiveBlockCount(), 1u);
}

TEST_F(Wow16Test, FixesAreCountedUntilUnfixed) {
  const DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr);
  ASSERT_NE(WOWGetVDMPointerFix(vp, 4, TRUE), nullptr);
  ASSERT_NE(WOWGetVDMPointerFix(vp, 4, TRUE), nullptr);
  // Each successful fix adds one to the count. Unfixes stop at zero, and a fix that fails
  // translation does not count.
  EXPECT_EQ(memory->FixCount(vp), 2);
  WOWGetVDMPointerUnfix(vp);
  WOWGetVDMPointerUnfix(vp);
  WOWGetVDMPointerUnfix(vp);  // one too many does no harm
  EXPECT_EQ(memory->FixCount(vp), 0);
  EXPECT_EQ(WOWGetVDMPointerFix(vp, 5, TRUE), nullptr);
  EXPECT_EQ(memory->FixCount(vp), 0);
}

TEST_F(Wow16Test, InjectedAllocationFailureHitsOnlyTheNthAllocation) {
  // Counting from the first allocation after this call, only the second one fails.
  memory->FailNthAllocation(2);
  EXPECT_NE(WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr), 0u);
  EXPECT_EQ(WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr), 0u);
  EXPECT_NE(WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr), 0u);
  // The fault predicate receives each allocation's sequence number and size; here only 880-byte
  // requests fail.
  memory->SetAllocationFault([](std::uint64_t, DWORD cb) { return cb == 880; });
  EXPECT_EQ(WOWGlobalAllocLock16(GMEM_ZEROINIT, 880, nullptr), 0u);
  EXPECT_NE(WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr), 0u);
}

TEST_F(Wow16Test, CheckedCopiesStayInsideTheBlock) {
  const DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 8, nullptr);
  const std::array<BYTE, 4> in{0x11, 0x22, 0x33, 0x44};
  EXPECT_TRUE(WOWWriteVDM(vp + 4, in));
  // At offset 5, four bytes would end at 9 in an 8-byte block, so the write is refused. The read
  // below shows the earlier write at offsets 4 to 7.
  EXPECT_FALSE(WOWWriteVDM(vp + 5, in));
  std::array<BYTE, 8> out{};
  EXPECT_TRUE(WOWReadVDM(vp, out));
  EXPECT_EQ(out, (std::array<BYTE, 8>{0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44}));
  std::array<BYTE, 9> tooMuch{};
  EXPECT_FALSE(WOWReadVDM(vp, tooMuch));
}

TEST_F(Wow16Test, AtomicHelpersNeedNaturalAlignmentAndStoreLittleEndian) {
  const DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 8, nullptr);
  // A 32-bit access needs an offset divisible by 4, and a 16-bit access an offset divisible by 2.
  // Values are stored little-endian, as the byte dump shows.
  EXPECT_TRUE(WOWStoreRelease32(vp + 4, 0x11223344u));
  EXPECT_FALSE(WOWStoreRelease32(vp + 2, 1));
  EXPECT_TRUE(WOWStoreRelease16(vp + 2, 0xBEEF));
  EXPECT_FALSE(WOWStoreRelease16(vp + 1, 1));
  EXPECT_EQ(WOWLoadAcquire32(vp + 4), 0x11223344u);
  EXPECT_EQ(WOWLoadAcquire16(vp + 2), 0xBEEFu);
  EXPECT_EQ(WOWLoadAcquire32(vp + 1), std::nullopt);
  std::array<BYTE, 8> out{};
  ASSERT_TRUE(WOWReadVDM(vp, out));
  EXPECT_EQ(out, (std::array<BYTE, 8>{0, 0, 0xEF, 0xBE, 0x44, 0x33, 0x22, 0x11}));
}

// The done-flag protocol: the writer completes the block, then stores the flag with release;
// the reader polls the flag with acquire through its flat pointer and only then reads the
// block. ThreadSanitizer checks that the block is never read unordered with its writing.
TEST_F(Wow16Test, BlockIsCompleteWheneverTheDoneFlagIsSeen) {
  // Each round writes round + 1 into every byte, from 1 to 200, never the zero of a fresh block,
  // so a read that overtakes the write would fail the check.
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round) {
    const DWORD flag = WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr);
    const DWORD data = WOWGlobalAllocLock16(GMEM_ZEROINIT, 880, nullptr);
    const void* flatFlag = WOWGetVDMPointer(flag, 4, TRUE);
    const auto* flatData = static_cast<const BYTE*>(WOWGetVDMPointer(data, 880, TRUE));
    std::thread driver([&] {
      std::vector<BYTE> answer(880, static_cast<BYTE>(round + 1));
      ASSERT_TRUE(WOWWriteVDM(data, answer));
      ASSERT_TRUE(WOWStoreRelease32(flag, 1));
    });
    // The reader polls through the flat pointer rather than the 16:16 helpers, as code holding a
    // translated pointer would.
    while (LoadAcquire32(flatFlag) == 0)
      std::this_thread::yield();
    for (int i = 0; i < 880; ++i)
      ASSERT_EQ(flatData[i], static_cast<BYTE>(round + 1));
    // The driver thread is joined before the blocks are freed, so it never touches a freed
    // address.
    driver.join();
    EXPECT_EQ(WOWGlobalUnlockFree16(data), 0u);
    EXPECT_EQ(WOWGlobalUnlockFree16(flag), 0u);
  }
}

TEST_F(Wow16Test, AllocationAndTranslationFromTwoThreadsAtOnce) {
  std::atomic<bool> stop{false};
  // One thread keeps storing and loading a block that stays live while this thread allocates and
  // frees 2000 blocks, so allocation must not disturb access to other blocks.
  const DWORD shared = WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr);
  std::thread translator([&] {
    while (!stop.load()) {
      EXPECT_TRUE(WOWStoreRelease32(shared, 7));
      EXPECT_EQ(WOWLoadAcquire32(shared), 7u);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    const DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 16, nullptr);
    ASSERT_NE(vp, 0u);
    ASSERT_EQ(WOWGlobalUnlockFree16(vp), 0u);
  }
  stop = true;
  translator.join();
}

TEST_F(Wow16Test, WindowHandlesMapToTheirSixteenBitHandleAndBack) {
  // The fixture does not reset the message queue, so this test resets it before creating the
  // window and again at the end.
  ResetMessageQueue();
  const HWND hwnd = CreateWindowHandle([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  // The 16-bit window handle is the low word of the 32-bit one and maps back to it; asking for it
  // as a menu handle gives 0.
  const WORD h16 = WOWHandle16(hwnd, WOW_TYPE_HWND);
  EXPECT_EQ(h16, LOWORD(hwnd));
  EXPECT_EQ(WOWHandle32(h16, WOW_TYPE_HWND), hwnd);
  EXPECT_EQ(WOWHandle16(hwnd, WOW_TYPE_HMENU), 0u);
  ResetMessageQueue();
}

}  // namespace
}  // namespace win
