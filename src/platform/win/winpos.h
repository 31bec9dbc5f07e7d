// Window position and z-order band (SetWindowPos), and the size limits that a window gives with
// WM_GETMINMAXINFO, stood in.
//
// WindowPosModel keeps, per window, its bounds and whether it is in the topmost band; a backend
// attaches a WindowPosListener to apply them to the real window (window flags, geometry) and
// tells the model the screen size. Every resize of a top-level window is passed through
// ConstrainWindowSize, which asks the window for its limits exactly as the original platform does
// while the user drags the frame. User-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win/listeners.h"
#include "platform/win/types.h"

namespace win {

// The insert-after argument: a window handle, or one of the bands.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = 0xFFFFFFFF;    // (HWND)-1
constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFE;  // (HWND)-2

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

struct POINT {
  LONG x = 0;
  LONG y = 0;
  bool operator==(const POINT&) const = default;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
  bool operator==(const SIZE&) const = default;
};

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  bool operator==(const RECT&) const = default;
};

// The record that WM_GETMINMAXINFO's lParam points to; the window changes what it wants to limit.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;       // size of the maximised window
  POINT ptMaxPosition;   // position of the maximised window
  POINT ptMinTrackSize;  // smallest size the frame can be dragged to
  POINT ptMaxTrackSize;  // largest size the frame can be dragged to
  bool operator==(const MINMAXINFO&) const = default;
};
static_assert(sizeof(MINMAXINFO) == 40);

// For the window's handler: the record its lParam points to.
inline MINMAXINFO& MinMaxInfoOf(LPARAM lParam) {
  return *reinterpret_cast<MINMAXINFO*>(lParam);
}

struct WindowPosState {
  LONG x = 0;
  LONG y = 0;
  LONG cx = 0;
  LONG cy = 0;
  bool topmost = false;
  bool operator==(const WindowPosState&) const = default;
};

class WindowPosListener {
 public:
  virtual ~WindowPosListener() = default;
  // After every SetWindowPos, with the flags of the call (a backend honours SWP_NOACTIVATE,
  // SWP_SHOWWINDOW, ...).
  virtual void WindowPosChanged(HWND window, const WindowPosState& state, UINT flags) = 0;
};

class WindowPosService {
 public:
  virtual ~WindowPosService() = default;
  virtual BOOL SetWindowPos(HWND window, HWND insertAfter, LONG x, LONG y, LONG cx, LONG cy,
                            UINT flags) = 0;
  // Empty for a window that was never placed.
  virtual std::optional<WindowPosState> WindowPos(HWND window) = 0;
  virtual SIZE ScreenSize() = 0;
  // The work areas of the screens, in desktop coordinates: where a window can be reached.
  virtual std::vector<RECT> Screens() = 0;
  // Drops what is known of a window that is being destroyed.
  virtual void ForgetWindowPos(HWND window) = 0;
};

class WindowPosModel : public WindowPosService {
 public:
  // FALSE for a handle that names no live window. HWND_TOPMOST puts the window in the topmost
  // band; HWND_NOTOPMOST and HWND_BOTTOM take it out; another window or HWND_TOP leaves the band
  // as it is, and so does SWP_NOZORDER.
  BOOL SetWindowPos(HWND window, HWND insertAfter, LONG x, LONG y, LONG cx, LONG cy,
                    UINT flags) override;
  std::optional<WindowPosState> WindowPos(HWND window) override;
  // 1024 × 768 until the backend tells the real size.
  SIZE ScreenSize() override { return screen_; }
  void SetScreenSize(SIZE screen) { screen_ = screen; }
  // One screen of the screen size at the origin until the backend tells the real ones.
  std::vector<RECT> Screens() override;
  void SetScreens(std::vector<RECT> screens) { screens_ = std::move(screens); }

  void ForgetWindowPos(HWND window) override { windows_.erase(window); }

  void AddListener(WindowPosListener* listener) { listeners_.Add(listener); }
  void RemoveListener(WindowPosListener* listener) { listeners_.Remove(listener); }

 private:
  std::map<HWND, WindowPosState> windows_;
  SIZE screen_{1024, 768};
  std::vector<RECT> screens_;
  ListenerList<WindowPosListener> listeners_;
};

// The test double: the model, and every call as it was made.
class WindowPosRecorder : public WindowPosModel {
 public:
  struct Call {
    HWND window;
    HWND insertAfter;
    LONG x, y, cx, cy;
    UINT flags;
    BOOL result;
    bool operator==(const Call&) const = default;
  };

  BOOL SetWindowPos(HWND window, HWND insertAfter, LONG x, LONG y, LONG cx, LONG cy,
                    UINT flags) override;

  std::vector<Call> calls;
};

void SetWindowPosService(std::shared_ptr<WindowPosService> service);  // empty: a fresh model
std::shared_ptr<WindowPosService> CurrentWindowPosService();

BOOL SetWindowPos(HWND window, HWND insertAfter, LONG x, LONG y, LONG cx, LONG cy, UINT flags);
bool IsWindowTopmost(HWND window);
// For the window's destruction, so that a later window given the same handle starts afresh.
void ForgetWindowPos(HWND window);

// Where a window must be placed so that the user can reach it: where it is when any part of its
// title bar (the top `titleBarHeight` rows of `window`) lies on one of the screens; otherwise on
// the nearest screen, whole where it fits.
POINT ReachablePosition(const RECT& window, LONG titleBarHeight, const std::vector<RECT>& screens);

// The limits the system gives a sizeable window before the window has its say: the screen for
// the maximised window, and the smallest frame that still shows the caption's buttons (112 × 27).
MINMAXINFO DefaultMinMaxInfo();
// The default limits after the window has changed them through WM_GETMINMAXINFO (sent to it with
// lParam pointing to the record). A window that has gone leaves the defaults.
MINMAXINFO QueryMinMaxInfo(HWND window);
// The requested size held within the tracking limits; when a window's minimum exceeds its
// maximum, the minimum wins.
SIZE ClampToTrackSize(const MINMAXINFO& info, SIZE requested);
// Both of the above: what a top-level window's resize to `requested` really gives.
SIZE ConstrainWindowSize(HWND window, SIZE requested);

}  // namespace win
