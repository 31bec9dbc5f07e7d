/*
 * Tests window placement: SetWindowPos routed through a recording model, the topmost band,
 * listener notification, size limits taken from WM_GETMINMAXINFO, and moving unreachable windows
 * back onto a screen. The fixture resets the message queue, binds the UI thread and installs a
 * fresh recorder as the window-position service before each test, then removes it afterwards, so
 * windows and recorded calls do not carry over between tests. The recorder keeps every call with
 * its result as well as each window's current state.
 */
#include "platform/win/winpos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/win/messages.h"

namespace win {
namespace {

using ::testing::ElementsAre;

class WinPosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMessageQueue();
    BindUiThread();
    SetWindowPosService(model_);
  }
  void TearDown() override {
    SetWindowPosService(nullptr);
    ResetMessageQueue();
  }

  HWND PlainWindow() {
    return CreateWindowHandle([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  }

  std::shared_ptr<WindowPosRecorder> model_ = std::make_shared<WindowPosRecorder>();
};

TEST_F(WinPosTest, TopmostBandAndBoundsFollowTheCalls) {
  constexpr UINT kStayOnTop = SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
  struct Step {
    HWND insertAfter;
    LONG x, y, cx, cy;
    UINT flags;
    WindowPosState after;
  };
  // Each step gives the state after its call. SWP_NOZORDER keeps the band whatever insertAfter
  // says, and SWP_NOMOVE and SWP_NOSIZE keep position and size. HWND_TOP leaves the band as it is,
  // while HWND_BOTTOM leaves the topmost band just as HWND_NOTOPMOST does.
  const std::vector<Step> steps = {
      {HWND_TOP, 10, 20, 151, 124, SWP_NOZORDER, {10, 20, 151, 124, false}},
      {HWND_TOPMOST, 0, 0, 0, 0, kStayOnTop, {10, 20, 151, 124, true}},
      {HWND_TOP, 0, 0, 0, 0, kStayOnTop, {10, 20, 151, 124, true}},
      // The band is kept when the call says not to touch the z-order.
      {HWND_NOTOPMOST, 99, 99, 1, 1, SWP_NOZORDER | SWP_NOSIZE, {99, 99, 151, 124, true}},
      {HWND_NOTOPMOST, 0, 0, 0, 0, kStayOnTop, {99, 99, 151, 124, false}},
      {HWND_TOPMOST, 5, 6, 7, 8, SWP_NOZORDER | SWP_NOMOVE, {99, 99, 7, 8, false}},
      {HWND_TOPMOST, 0, 0, 0, 0, kStayOnTop, {99, 99, 7, 8, true}},
      {HWND_BOTTOM, 0, 0, 0, 0, kStayOnTop, {99, 99, 7, 8, false}},
  };
  const HWND window = PlainWindow();
  // Before any call, the recorder holds no state for the window and the window is not topmost.
  EXPECT_FALSE(model_->WindowPos(window));
  EXPECT_FALSE(IsWindowTopmost(window));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(SetWindowPos(window, s.insertAfter, s.x, s.y, s.cx, s.cy, s.flags), TRUE);
    EXPECT_EQ(model_->WindowPos(window), s.after);
    EXPECT_EQ(IsWindowTopmost(window), s.after.topmost);
  }
}

TEST_F(WinPosTest, ListenerIsToldWithTheFlagsAndUnknownWindowsAreRefused) {
  struct Listener : WindowPosListener {
    void WindowPosChanged(HWND window, const WindowPosState& state, UINT flags) override {
      seen.push_back({window, state.topmost, flags});
    }
    std::vector<std::tuple<HWND, bool, UINT>> seen;
  } listener;
  model_->AddListener(&listener);
  const HWND window = PlainWindow();
  constexpr UINT kFlags = SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
  // A handle that was never created is refused with FALSE. The recorder still logs that call with
  // its result, but the listener hears only of the successful call, with the flags as passed.
  EXPECT_EQ(SetWindowPos(0x7777, HWND_TOPMOST, 0, 0, 0, 0, kFlags), FALSE);
  EXPECT_THAT(listener.seen, ElementsAre(std::tuple{window, true, kFlags}));
  EXPECT_THAT(
      model_->calls,
      ElementsAre(WindowPosRecorder::Call{window, HWND_TOPMOST, 0, 0, 0, 0, kFlags, TRUE},
                  WindowPosRecorder::Call{0x7777, HWND_TOPMOST, 0, 0, 0, 0, kFlags, FALSE}));
  model_->RemoveListener(&listener);
}

TEST_F(WinPosTest, ResizeIsHeldWithinTheLimitsTheWindowGives) {
  // A window that fixes its width to 151 and its height to 140, as the control window does.
  const HWND fixed = CreateWindowHandle([](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    if (msg == WM_GETMINMAXINFO) {
      MINMAXINFO& info = MinMaxInfoOf(l);
      info.ptMaxSize = {151, 140};
      info.ptMaxPosition = {0, 0};
      info.ptMinTrackSize = {151, 140};
      info.ptMaxTrackSize = {151, 140};
    }
    return 0;
  });
  // A window that only limits the width, from 112 to 667, as a mixer window with two cards.
  const HWND wide = CreateWindowHandle([](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    if (msg == WM_GETMINMAXINFO) {
      MinMaxInfoOf(l).ptMinTrackSize = {112, 490};
      MinMaxInfoOf(l).ptMaxTrackSize = {667, 490};
    }
    return 0;
  });
  // Nonsense limits: the minimum wins.
  const HWND crossed = CreateWindowHandle([](UINT msg, WPARAM, LPARAM l) -> LRESULT {
    if (msg == WM_GETMINMAXINFO) {
      MinMaxInfoOf(l).ptMinTrackSize = {300, 300};
      MinMaxInfoOf(l).ptMaxTrackSize = {200, 200};
    }
    return 0;
  });
  const HWND plain = PlainWindow();
  struct Case {
    HWND window;
    SIZE requested;
    SIZE given;
  };
  // Each size is clamped into the window's tracking limits: 400x50 on the fixed window becomes
  // 151x140, and 500x900 on the wide one keeps its width but gets height 490. A window that sets
  // no limits, or an unknown handle, gets a minimum of 112x27 and the screen size, 1024x768 by
  // default, as maximum.
  const std::vector<Case> cases = {
      {fixed, {400, 50}, {151, 140}},  {fixed, {151, 140}, {151, 140}},
      {wide, {50, 100}, {112, 490}},   {wide, {500, 900}, {500, 490}},
      {wide, {2000, 490}, {667, 490}}, {crossed, {250, 250}, {300, 300}},
      {plain, {10, 10}, {112, 27}},    {plain, {5000, 5000}, {1024, 768}},
      {plain, {640, 480}, {640, 480}}, {0x7777, {10, 10}, {112, 27}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.window << " " << c.requested.cx << "x" << c.requested.cy);
    EXPECT_EQ(ConstrainWindowSize(c.window, c.requested), c.given);
  }
  EXPECT_EQ(QueryMinMaxInfo(fixed).ptMaxSize, (POINT{151, 140}));
  // Once the screen grows, the plain window's maximum follows the new screen size.
  model_->SetScreenSize({1920, 1080});
  EXPECT_EQ(ConstrainWindowSize(plain, {5000, 5000}), (SIZE{1920, 1080}));
}

// A window that no one could reach comes back onto the nearest screen; one whose title bar shows
// even a little stays exactly where it is.
TEST(ReachablePosition, OnlyAWindowWhoseTitleBarIsOffEveryScreenMoves) {
  const std::vector<RECT> screens = {{0, 0, 1024, 736}, {1024, -200, 2304, 824}};
  struct Case {
    const char* name;
    RECT window;
    POINT place;
  };
  // With window height 124, a window below every screen is lifted until its bottom meets the
  // nearest screen's: 736 - 124 = 612 on the first screen, and 824 - 124 = 700 on the second,
  // whose right edge 2304 less width 151 gives x 2153. A window whose title bar is above every
  // screen moves down to y 0, and one larger than the nearest screen goes to that screen's
  // top-left corner.
  const std::vector<Case> cases = {
      {"on the first screen", {300, 200, 451, 324}, {300, 200}},
      {"title bar's last pixel row on screen", {-150, -18, 1, 106}, {-150, -18}},
      {"on the second screen, above the first", {1100, -150, 1251, -26}, {1100, -150}},
      {"far to the top left", {-10000, -10000, -9849, -9876}, {0, 0}},
      {"far to the bottom right", {4000, 4000, 4151, 4124}, {2153, 700}},
      {"below the first screen", {200, 900, 351, 1024}, {200, 612}},
      {"only the lower part on screen", {100, -60, 251, 64}, {100, 0}},
      {"larger than the screen", {5000, 100, 7000, 1300}, {1024, -200}},
      {"off at the extremes of 32 bits",
       {-2147483000, 2147483000, -2147482849, 2147483124},
       {0, 612}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReachablePosition(c.window, 22, screens), c.place);
  }
  EXPECT_EQ(ReachablePosition({-500, -500, -400, -400}, 22, {}), (POINT{-500, -500}))
      << "without screens nothing is known: left as it is";
}

TEST(ReachablePosition, ScreensComeFromTheModel) {
  WindowPosModel model;
  // A fresh model reports one 1024x768 screen. SetScreenSize replaces it with one screen of the
  // new size, and SetScreens replaces it with the given list.
  EXPECT_THAT(model.Screens(), ElementsAre(RECT{0, 0, 1024, 768}));
  model.SetScreenSize({800, 600});
  EXPECT_THAT(model.Screens(), ElementsAre(RECT{0, 0, 800, 600}));
  model.SetScreens({{0, 0, 100, 100}, {100, 0, 200, 100}});
  EXPECT_EQ(model.Screens().size(), 2u);
}

}  // namespace
}  // namespace win
