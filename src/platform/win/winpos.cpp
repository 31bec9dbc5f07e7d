#include "platform/win/winpos.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/win/messages.h"
#include "platform/win/service_slot.h"

namespace win {
namespace {

static_assert(offsetof(MINMAXINFO, ptMaxSize) == 8);
static_assert(offsetof(MINMAXINFO, ptMaxPosition) == 16);
static_assert(offsetof(MINMAXINFO, ptMinTrackSize) == 24);
static_assert(offsetof(MINMAXINFO, ptMaxTrackSize) == 32);

// The smallest frame of a sizeable window with a caption (SM_CXMINTRACK, SM_CYMINTRACK).
constexpr LONG kMinTrackWidth = 112;
constexpr LONG kMinTrackHeight = 27;

ServiceSlot<WindowPosService>& Slot() {
  return ImmortalSlot<WindowPosService>([] { return std::make_shared<WindowPosModel>(); });
}

}  // namespace

BOOL WindowPosModel::SetWindowPos(HWND window, HWND insertAfter, LONG x, LONG y, LONG cx, LONG cy,
                                  UINT flags) {
  if (!IsWindow(window)) return FALSE;
  // What is known of windows that have gone is dropped, so that a handle given out again does
  // not inherit it.
  std::erase_if(windows_, [](const auto& entry) { return !IsWindow(entry.first); });
  WindowPosState& state = windows_[window];
  if (!(flags & SWP_NOMOVE)) {
    state.x = x;
    state.y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    state.cx = cx;
    state.cy = cy;
  }
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST) state.topmost = true;
    if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM) state.topmost = false;
  }
  const WindowPosState now = state;
  listeners_.Notify([&](WindowPosListener& l) { l.WindowPosChanged(window, now, flags); });
  return TRUE;
}

std::optional<WindowPosState> WindowPosModel::WindowPos(HWND window) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

std::vector<RECT> WindowPosModel::Screens() {
  if (!screens_.empty()) return screens_;
  return {RECT{0, 0, screen_.cx, screen_.cy}};
}

BOOL WindowPosRecorder::SetWindowPos(HWND window, HWND insertAfter, LONG x, LONG y, LONG cx,
                                     LONG cy, UINT flags) {
  const BOOL result = WindowPosModel::SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
  calls.push_back(Call{window, insertAfter, x, y, cx, cy, flags, result});
  return result;
}

void SetWindowPosService(std::shared_ptr<WindowPosService> service) {
  Slot().Set(std::move(service));
}

std::shared_ptr<WindowPosService> CurrentWindowPosService() {
  return Slot().Get();
}

BOOL SetWindowPos(HWND window, HWND insertAfter, LONG x, LONG y, LONG cx, LONG cy, UINT flags) {
  auto service = CurrentWindowPosService();
  return service->SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
}

bool IsWindowTopmost(HWND window) {
  const auto state = CurrentWindowPosService()->WindowPos(window);
  return state && state->topmost;
}

void ForgetWindowPos(HWND window) {
  CurrentWindowPosService()->ForgetWindowPos(window);
}

namespace {

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// How far a rectangle lies from a screen, squared (0 when they touch or overlap); in floating
// point, as stored positions can be anything a 32-bit number holds.
double DistanceSquared(const RECT& r, const RECT& screen) {
  auto gap = [](LONG from, LONG to) { return std::max(0.0, static_cast<double>(to) - from); };
  const double dx = std::max(gap(r.right, screen.left), gap(screen.right, r.left));
  const double dy = std::max(gap(r.bottom, screen.top), gap(screen.bottom, r.top));
  return dx * dx + dy * dy;
}

}  // namespace

POINT ReachablePosition(const RECT& window, LONG titleBarHeight, const std::vector<RECT>& screens) {
  const POINT unchanged{window.left, window.top};
  if (screens.empty()) return unchanged;
  const RECT titleBar{window.left, window.top, std::max(window.right, window.left + 1),
                      window.top + std::max<LONG>(1, titleBarHeight)};
  for (const RECT& screen : screens) {
    if (Overlap(titleBar, screen)) return unchanged;
  }
  const RECT* nearest = &screens.front();
  for (const RECT& screen : screens) {
    if (DistanceSquared(titleBar, screen) < DistanceSquared(titleBar, *nearest)) nearest = &screen;
  }
  // As near to where it was as the screen allows; a window larger than the screen keeps its
  // top left corner (and with it the title bar) on it.
  const LONG width = window.right - window.left;
  const LONG height = window.bottom - window.top;
  return POINT{
      std::clamp(window.left, nearest->left, std::max(nearest->left, nearest->right - width)),
      std::clamp(window.top, nearest->top, std::max(nearest->top, nearest->bottom - height))};
}

MINMAXINFO DefaultMinMaxInfo() {
  const SIZE screen = CurrentWindowPosService()->ScreenSize();
  MINMAXINFO info;
  info.ptMaxSize = {screen.cx, screen.cy};
  info.ptMaxPosition = {0, 0};
  info.ptMinTrackSize = {kMinTrackWidth, kMinTrackHeight};
  info.ptMaxTrackSize = {screen.cx, screen.cy};
  return info;
}

MINMAXINFO QueryMinMaxInfo(HWND window) {
  MINMAXINFO info = DefaultMinMaxInfo();
  // Sent, not posted: the window fills the record before this returns, also when asked from
  // another thread.
  SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

SIZE ClampToTrackSize(const MINMAXINFO& info, SIZE requested) {
  return SIZE{std::max(info.ptMinTrackSize.x, std::min(info.ptMaxTrackSize.x, requested.cx)),
              std::max(info.ptMinTrackSize.y, std::min(info.ptMaxTrackSize.y, requested.cy))};
}

SIZE ConstrainWindowSize(HWND window, SIZE requested) {
  return ClampToTrackSize(QueryMinMaxInfo(window), requested);
}

}  // namespace win
