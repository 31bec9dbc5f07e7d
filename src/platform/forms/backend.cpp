/*
 * The default backend, which mirrors, paints, focuses and times nothing: waiting for work is a 50
 * ms message wait, text is measured from the font's height alone, and the screen is a fixed
 * 1280×800 rectangle. One process-wide shared pointer holds the backend in use, and SetBackend
 * replaces it.
 */
#include "platform/forms/backend.h"

#include <utility>

namespace forms {

void Backend::ControlChanged(TControl&, TChange) {}
void Backend::ControlDestroyed(TControl&) {}
void Backend::InvalidateRect(TControl&, const TRect&) {}
void Backend::FormShown(TForm&, bool) {}
void Backend::FormHidden(TForm&) {}
void Backend::FormActivate(TForm&) {}
void Backend::FocusControl(TWinControl&) {}
void Backend::WaitForWork() {
  win::WaitMessage(std::chrono::milliseconds(50));
}
void Backend::ProcessEvents() {}
void Backend::SetTimer(win::HWND, unsigned, unsigned) {}
void Backend::KillTimer(win::HWND, unsigned) {}

TPoint Backend::MeasureText(const TFont& font, const std::string& text) {
  // Without real fonts: an average character is about half the font's height wide.
  const int height = font.Height < 0 ? -font.Height : font.Height;
  const std::string shown = StripAccelerator(text);
  // For example, a font Height of -12 gives 12, so a four-character text is 4×13/2 = 26 wide and
  // 12+3+1 = 16 high.
  return {static_cast<int>(shown.size()) * (height + 1) / 2, height + height / 4 + 1};
}

TRect Backend::ScreenRect() {
  return {0, 0, 1280, 800};
}

namespace {
std::shared_ptr<Backend>& Current() {
  // A function-local static: the default backend is made on first use, even when SetBackend is the
  // first caller.
  static std::shared_ptr<Backend> backend = std::make_shared<Backend>();
  return backend;
}
}  // namespace

Backend& CurrentBackend() {
  return *Current();
}

void SetBackend(std::shared_ptr<Backend> backend) {
  // Passing null puts a fresh default backend back rather than leaving no backend.
  Current() = backend ? std::move(backend) : std::make_shared<Backend>();
}

}  // namespace forms
