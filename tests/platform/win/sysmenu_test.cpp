/*
 * Tests the system menu functions backed by a SystemMenuModel installed through
 * SetSystemMenuService. A window gets its own copy of the seven standard items on its first
 * GetSystemMenu; AppendMenu, ModifyMenu, CheckMenuItem and DeleteMenu edit that copy, addressing
 * an item by command identifier or by position. Each change that alters a copy is reported to
 * listeners with the full item list, and GetSystemMenu with TRUE drops the copy.
 * ChooseSystemMenuItem posts WM_SYSCOMMAND to the window, which the fixture drains with Pump into
 * commands_.
 */
#include "platform/win/sysmenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/win/messages.h"

namespace win {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class SysMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears any message left by an earlier test so Pump sees only this test's posts.
    ResetMessageQueue();
    BindUiThread();
    SetSystemMenuService(model_);
    window_ = NewWindow();
  }
  void TearDown() override {
    SetSystemMenuService(nullptr);
    ResetMessageQueue();
  }

  HWND NewWindow() {
    // Keeps only WM_SYSCOMMAND and its wParam, the command that was chosen.
    return CreateWindowHandle([this](UINT msg, WPARAM w, LPARAM) -> LRESULT {
      if (msg == WM_SYSCOMMAND) commands_.push_back(w);
      return 0;
    });
  }

  // Dispatching runs the window procedures on this thread, so commands_ fills only here.
  void Pump() {
    while (auto msg = PeekMessage())
      DispatchMessage(*msg);
  }

  std::shared_ptr<SystemMenuModel> model_ = std::make_shared<SystemMenuModel>();
  HWND window_ = 0;
  std::vector<WPARAM> commands_;
};

TEST_F(SysMenuTest, FreshMenuHoldsTheStandardItems) {
  const HMENU menu = GetSystemMenu(window_, FALSE);
  ASSERT_NE(menu, 0u);
  // A second call hands back the same copy rather than making a new one.
  EXPECT_EQ(GetSystemMenu(window_, FALSE), menu);
  std::vector<UINT> ids;
  for (const auto& item : GetMenuItems(menu))
    ids.push_back(item.id);
  EXPECT_THAT(ids,
              ElementsAre(SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0u, SC_CLOSE));
  EXPECT_EQ(GetMenuItemCount(menu), 7);
  // Position 5 is the separator between the sizing items and SC_CLOSE, which is why its identifier
  // reads as 0.
  EXPECT_EQ(GetMenuState(menu, 5, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_NE(GetSystemMenu(NewWindow(), FALSE), menu) << "each window has its own copy";
}

TEST_F(SysMenuTest, AppendedItemsFollowInOrderAndModifyReplacesOneItem) {
  const HMENU menu = GetSystemMenu(window_, FALSE);
  ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0));
  ASSERT_TRUE(AppendMenu(menu, MF_STRING | MF_CHECKED, 0x100, " &Level Meter"));
  ASSERT_TRUE(AppendMenu(menu, MF_STRING | MF_UNCHECKED, 0x101, " &Gain Slider"));
  ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0));
  ASSERT_TRUE(AppendMenu(menu, MF_STRING, 0x102, " About..."));

  // By command: kind, state, identifier and text all come from the call.
  ASSERT_TRUE(ModifyMenu(menu, 0x101, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 0x101, " Gain"));
  // By position: position 7 is " &Level Meter".
  ASSERT_TRUE(ModifyMenu(menu, 8, MF_BYPOSITION | MF_STRING, 0x103, " Level"));
  // An unknown identifier or position 12, one past the last item, is refused and changes nothing.
  EXPECT_FALSE(ModifyMenu(menu, 0x999, MF_BYCOMMAND, 0x999, "x"));
  EXPECT_FALSE(ModifyMenu(menu, 12, MF_BYPOSITION, 1, "x"));

  // Seven standard items plus five appended make twelve: separator at 7, the first string at 8,
  // the second at 9, separator at 10, About at 11.
  const auto items = GetMenuItems(menu);
  ASSERT_EQ(items.size(), 12u);
  // MF_STRING is zero in Windows, so an item flagged MF_STRING | MF_CHECKED reads back as plain
  // MF_CHECKED.
  EXPECT_THAT(std::vector<MenuItem>(items.begin() + 7, items.end()),
              ElementsAre(MenuItem{MF_SEPARATOR, 0, ""}, MenuItem{MF_STRING, 0x103, " Level"},
                          MenuItem{MF_CHECKED, 0x101, " Gain"}, MenuItem{MF_SEPARATOR, 0, ""},
                          MenuItem{MF_STRING, 0x102, " About..."}));
  EXPECT_EQ(GetMenuItemID(menu, 8), 0x103u);
  EXPECT_EQ(GetMenuItemID(menu, 7), 0u);
  EXPECT_EQ(GetMenuItemID(menu, 12), MENU_ITEM_NOT_FOUND);
}

TEST_F(SysMenuTest, CheckMenuItemAnswersThePreviousState) {
  const HMENU menu = GetSystemMenu(window_, FALSE);
  AppendMenu(menu, MF_STRING, 0x200, " Show Hints");
  // The returned value is the check state before the call; position 7 is the appended item, as the
  // standard seven fill 0 to 6.
  EXPECT_EQ(CheckMenuItem(menu, 0x200, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(menu, 0x200, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 7, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 0x200, MF_BYCOMMAND), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 0x999, MF_BYCOMMAND | MF_CHECKED), MENU_ITEM_NOT_FOUND);
  EXPECT_EQ(GetMenuState(menu, 0x999, MF_BYCOMMAND), MENU_ITEM_NOT_FOUND);
}

TEST_F(SysMenuTest, RevertPutsTheStandardMenuBack) {
  const HMENU menu = GetSystemMenu(window_, FALSE);
  AppendMenu(menu, MF_STRING, 0x100, " About...");
  // Reverting gives 0 and discards the copy, so its old handle answers -1 and the next FALSE call
  // builds a fresh standard copy.
  EXPECT_EQ(GetSystemMenu(window_, TRUE), 0u);
  EXPECT_EQ(GetMenuItemCount(menu), -1) << "the copy has gone";
  EXPECT_EQ(GetMenuItems(GetSystemMenu(window_, FALSE)), StandardSystemMenu());
}

TEST_F(SysMenuTest, RefusedCalls) {
  // An unknown window gives no menu, an unknown menu handle refuses every call, and MF_POPUP items
  // are refused without changing the count.
  EXPECT_EQ(GetSystemMenu(0x7777, FALSE), 0u);
  EXPECT_FALSE(AppendMenu(0x1234, MF_STRING, 1, "x"));
  EXPECT_EQ(GetMenuItemCount(0x1234), -1);
  const HMENU menu = GetSystemMenu(window_, FALSE);
  EXPECT_FALSE(AppendMenu(menu, MF_POPUP, 1, "submenu"));
  EXPECT_EQ(GetMenuItemCount(menu), 7);
}

TEST_F(SysMenuTest, ChoosingAnItemPostsItsCommand) {
  const HMENU menu = GetSystemMenu(window_, FALSE);
  AppendMenu(menu, MF_STRING, 0x100, " About...");
  AppendMenu(menu, MF_STRING | MF_GRAYED, 0x101, " Greyed");

  EXPECT_TRUE(ChooseSystemMenuItem(window_, 0x100));
  EXPECT_TRUE(ChooseSystemMenuItem(window_, SC_CLOSE));
  // Greyed, unknown and separator identifiers are refused, and only accepted choices post a
  // command.
  EXPECT_FALSE(ChooseSystemMenuItem(window_, 0x101));
  EXPECT_FALSE(ChooseSystemMenuItem(window_, 0x999));
  EXPECT_FALSE(ChooseSystemMenuItem(window_, 0)) << "a separator is not a command";
  EXPECT_TRUE(commands_.empty()) << "posted, not sent";
  Pump();
  EXPECT_THAT(commands_, ElementsAre(0x100u, SC_CLOSE));

  // A window that never asked for its menu offers the standard items.
  const HWND other = NewWindow();
  // Without a copy the standard items are offered, so the item appended to the first window is not
  // there.
  EXPECT_TRUE(ChooseSystemMenuItem(other, SC_MOVE));
  EXPECT_FALSE(ChooseSystemMenuItem(other, 0x100));
}

// Counts traced: separator 8, About 9, first check 9, repeat check not told, modify 9, deleting
// the separator at position 7 gives 8, revert 7. Making the copy itself is not told, as the first
// count is 8.
TEST_F(SysMenuTest, ListenerSeesEveryChangeWithAllItems) {
  struct Listener : SystemMenuListener {
    void SystemMenuChanged(HWND window, const std::vector<MenuItem>& items) override {
      seen.push_back({window, items.size()});
    }
    std::vector<std::pair<HWND, std::size_t>> seen;
  } listener;
  model_->AddListener(&listener);
  const HMENU menu = GetSystemMenu(window_, FALSE);
  AppendMenu(menu, MF_SEPARATOR, 0);
  AppendMenu(menu, MF_STRING, 0x100, " About...");
  CheckMenuItem(menu, 0x100, MF_CHECKED);
  CheckMenuItem(menu, 0x100, MF_CHECKED);  // no change, nothing to tell
  ModifyMenu(menu, 0x100, MF_STRING, 0x100, " About");
  DeleteMenu(menu, 7, MF_BYPOSITION);
  GetSystemMenu(window_, TRUE);
  using Seen = std::pair<HWND, std::size_t>;
  EXPECT_THAT(listener.seen,
              ElementsAreArray({Seen{window_, 8}, Seen{window_, 9}, Seen{window_, 9},
                                Seen{window_, 9}, Seen{window_, 8}, Seen{window_, 7}}));
  model_->RemoveListener(&listener);
}

TEST_F(SysMenuTest, MenuOfADestroyedWindowIsForgotten) {
  const HMENU menu = GetSystemMenu(window_, FALSE);
  AppendMenu(menu, MF_STRING, 0x100, " About...");
  const HWND other = NewWindow();
  const HMENU otherMenu = GetSystemMenu(other, FALSE);
  AppendMenu(otherMenu, MF_STRING, 0x100, " About...");

  // Told by the window's destruction...
  ForgetSystemMenu(other);
  EXPECT_EQ(GetMenuItemCount(otherMenu), -1);
  EXPECT_EQ(GetMenuItems(GetSystemMenu(other, FALSE)), StandardSystemMenu());
  // ...or noticed at the next GetSystemMenu, so that a new window given the same handle later
  // cannot inherit the items.
  DestroyWindowHandle(window_);
  // Any GetSystemMenu call sweeps out the copies of destroyed windows, not only the caller's.
  GetSystemMenu(other, FALSE);
  EXPECT_EQ(GetMenuItemCount(menu), -1);
}

}  // namespace
}  // namespace win
