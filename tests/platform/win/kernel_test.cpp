/*
 * Tests the kernel service switch: SetUp installs a VirtualKernel whose tick count moves only
 * through Sleep and Advance and which records each sleep, and TearDown removes it.
 */
#include "platform/win/kernel.h"

#include <gtest/gtest.h>

namespace win {
namespace {

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override { SetKernelService(kernel); }
  void TearDown() override { SetKernelService(nullptr); }
  std::shared_ptr<VirtualKernel> kernel = std::make_shared<VirtualKernel>();
};

TEST_F(KernelTest, VirtualSleepAdvancesTheTickCountAndIsRecorded) {
  const DWORD start = GetTickCount();
  Sleep(1);
  Sleep(5);
  kernel->Advance(10);
  // 1 and 5 slept plus 10 advanced give 16 ticks.
  EXPECT_EQ(GetTickCount() - start, 16u);
  EXPECT_EQ(kernel->Sleeps(), (std::vector<DWORD>{1, 5}));
}

TEST_F(KernelTest, OnSleepLetsSomethingHappenWhileACallerPolls) {
  bool flag = false;
  // The hook gets the running count of sleeps and sets the flag on the third, so the loop polls
  // exactly three times.
  kernel->SetOnSleep([&](std::size_t count) { flag = count == 3; });
  int polls = 0;
  while (!flag) {
    Sleep(1);
    ++polls;
  }
  EXPECT_EQ(polls, 3);
}

TEST(RealKernelTest, SleepZeroReturnsAndTicksNeverGoBack) {
  RealKernel kernel;
  const DWORD before = kernel.GetTickCount();
  kernel.Sleep(0);
  kernel.Sleep(1);
  EXPECT_GE(kernel.GetTickCount(), before);
}

}  // namespace
}  // namespace win
