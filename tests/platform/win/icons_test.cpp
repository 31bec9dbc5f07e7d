/*
 * Tests the icon store. SetUp installs a resource finder that knows one name, LoadIcon turns each
 * found resource into a fresh handle, FindIconImage and LiveIconCount look into the live set, and
 * DestroyIcon removes a handle from it. Every test starts and ends with the store reset and no
 * finder installed.
 */
#include "platform/win/icons.h"

#include <gtest/gtest.h>

namespace win {
namespace {

class IconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetIcons();
    // Only this one name yields bytes; any other name gets nullopt, which LoadIcon answers with
    // handle 0.
    SetIconResourceFinder([](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
      if (name == "MIXERICON") return std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'};
      return std::nullopt;
    });
  }
  void TearDown() override {
    SetIconResourceFinder(nullptr);
    ResetIcons();
  }
};

TEST_F(IconsTest, EachLoadGivesAnIconOfItsOwnUntilDestroyed) {
  const HICON a = LoadIcon("MIXERICON");
  const HICON b = LoadIcon("MIXERICON");
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(LiveIconCount(), 2u);
  const auto image = FindIconImage(a);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->resourceName, "MIXERICON");
  EXPECT_EQ(image->bytes, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));

  EXPECT_EQ(DestroyIcon(a), TRUE);
  // The first destroy took the handle out of the live set, so a second one is refused.
  EXPECT_EQ(DestroyIcon(a), FALSE);
  EXPECT_FALSE(FindIconImage(a));
  EXPECT_TRUE(FindIconImage(b));
  EXPECT_EQ(LiveIconCount(), 1u);
}

TEST_F(IconsTest, MissingResourceOrFinderGivesNoIcon) {
  EXPECT_EQ(LoadIcon("MAINICON"), 0u);
  SetIconResourceFinder(nullptr);
  EXPECT_EQ(LoadIcon("MIXERICON"), 0u);
  EXPECT_EQ(DestroyIcon(0), FALSE);
  EXPECT_FALSE(FindIconImage(0));
  EXPECT_EQ(LiveIconCount(), 0u);
}

}  // namespace
}  // namespace win
