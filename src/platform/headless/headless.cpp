#include "platform/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace headless {

using forms::TControl;
using forms::TRect;

namespace {
std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
         "," + std::to_string(r.Bottom);
}
}  // namespace

// ---------------------------------------------------------------- RecordingCanvas

void RecordingCanvas::FillRect(const TRect& r) {
  ops.push_back("FillRect " + RectText(r) + " " + std::to_string(forms::ColorToRGB(Brush.Color)));
}
void RecordingCanvas::Rectangle(const TRect& r) {
  ops.push_back("Rectangle " + RectText(r));
}
void RecordingCanvas::FrameRect(const TRect& r) {
  ops.push_back("FrameRect " + RectText(r));
}
void RecordingCanvas::Line(int x1, int y1, int x2, int y2) {
  ops.push_back("Line " + RectText({x1, y1, x2, y2}) + " " +
                std::to_string(forms::ColorToRGB(Pen.Color)));
}
void RecordingCanvas::Ellipse(const TRect& r) {
  ops.push_back("Ellipse " + RectText(r));
}
void RecordingCanvas::RoundRect(const TRect& r, int, int) {
  ops.push_back("RoundRect " + RectText(r));
}
void RecordingCanvas::DrawText(const TRect& r, const std::string& text, unsigned) {
  ops.push_back("Text " + RectText(r) + " " + text);
}
int RecordingCanvas::TextWidth(const std::string& text) {
  return forms::CurrentBackend().MeasureText(Font, text).X;
}
int RecordingCanvas::TextHeight(const std::string& text) {
  return forms::CurrentBackend().MeasureText(Font, text).Y;
}
void RecordingCanvas::DrawImage(const TRect& r, const std::vector<std::uint8_t>& bytes, bool) {
  ops.push_back("Image " + RectText(r) + " " + std::to_string(bytes.size()) + " bytes");
}

// ---------------------------------------------------------------- Backend

void Backend::ControlChanged(TControl& control, forms::TChange change) {
  ++changes_[{&control, change}];
}

void Backend::ControlDestroyed(TControl& control) {
  paints_.erase(std::remove(paints_.begin(), paints_.end(), &control), paints_.end());
  std::replace(round_.begin(), round_.end(), &control, static_cast<TControl*>(nullptr));
  paintCounts_.erase(&control);
  lastPaint_.erase(&control);
  // Keyed by the control first: its entries are one range, found without walking the others
  // (a form of hundreds of controls frees them one by one).
  const auto first = changes_.lower_bound({&control, forms::TChange{}});
  auto last = first;
  while (last != changes_.end() && last->first.first == &control)
    ++last;
  changes_.erase(first, last);
}

void Backend::InvalidateRect(TControl& control, const TRect&) {
  if (std::find(paints_.begin(), paints_.end(), &control) == paints_.end()) {
    paints_.push_back(&control);
  }
}

void Backend::FormShown(forms::TForm& form, bool modal) {
  FormEvents.push_back("+" + form.Name() + (modal ? " modal" : ""));
}

void Backend::FormHidden(forms::TForm& form) {
  FormEvents.push_back("-" + form.Name());
}

void Backend::DeliverPaints() {
  // Painting may ask for more painting; each round takes what is queued at its start.
  while (!paints_.empty()) {
    round_.swap(paints_);
    paints_.clear();
    for (std::size_t i = 0; i < round_.size(); ++i) {
      // A control destroyed by an earlier paint of this round is null here.
      TControl* control = round_[i];
      if (!control || !control->Showing()) continue;
      RecordingCanvas canvas;
      canvas.Font = control->Font();
      try {
        control->Paint(canvas);
      } catch (...) {
        if (forms::Application) forms::Application->HandleException(control);
      }
      ++paintCounts_[control];
      lastPaint_[control] = std::move(canvas.ops);
    }
    round_.clear();
  }
}

void Backend::ProcessEvents() {
  DeliverPaints();
}

void Backend::WaitForWork() {
  DeliverPaints();
  if (win::PendingMessageCount() > 0) return;
  if (OnIdle) {
    OnIdle();
    return;
  }
  // Messages may still come from another thread (a timer, the driver); a loop that waits
  // far longer than any of them takes has nothing coming and would hang the test.
  if (!win::WaitMessage(std::chrono::seconds(10))) {
    throw std::logic_error("the message loop waited 10 s with nothing to do");
  }
}

void Backend::SetTimer(win::HWND hwnd, unsigned id, unsigned milliseconds) {
  timers_[{hwnd, id}] = Timer{milliseconds, now_ + milliseconds};
}

void Backend::KillTimer(win::HWND hwnd, unsigned id) {
  timers_.erase({hwnd, id});
}

void Backend::AdvanceTime(unsigned milliseconds) {
  const unsigned end = now_ + milliseconds;
  for (;;) {
    // The earliest due timer next, so ticks of several timers arrive in time order.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) {
        next = it;
      }
    }
    if (next == timers_.end()) break;
    now_ = next->second.due;
    next->second.due += std::max(1u, next->second.interval);
    win::PostMessage(next->first.first, win::WM_TIMER, next->first.second, 0);
  }
  now_ = end;
}

int Backend::PaintCount(const TControl* control) const {
  auto it = paintCounts_.find(control);
  return it == paintCounts_.end() ? 0 : it->second;
}

const std::vector<std::string>& Backend::LastPaint(const TControl* control) const {
  static const std::vector<std::string> kNone;
  auto it = lastPaint_.find(control);
  return it == lastPaint_.end() ? kNone : it->second;
}

int Backend::ChangeCount(const TControl* control, forms::TChange change) const {
  auto it = changes_.find({control, change});
  return it == changes_.end() ? 0 : it->second;
}

}  // namespace headless
