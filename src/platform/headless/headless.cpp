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
void RecordingCanvas::DrawFocusRect(const TRect& r) {
  ops.push_back("DrawFocusRect " + RectText(r));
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
  switch (change) {
    case forms::TChange::Bounds:
    case forms::TChange::Visible:
    case forms::TChange::Children:
    case forms::TChange::State:  // a scroll position among them
    case forms::TChange::Style:  // a border changes the client area
      exposureStale_ = true;
      break;
    default:
      break;
  }
}

void Backend::ControlDestroyed(TControl& control) {
  paints_.erase(std::remove(paints_.begin(), paints_.end(), &control), paints_.end());
  std::replace(round_.begin(), round_.end(), &control, static_cast<TControl*>(nullptr));
  paintCounts_.erase(&control);
  lastPaint_.erase(&control);
  shownForms_.erase(std::remove(shownForms_.begin(), shownForms_.end(), &control),
                    shownForms_.end());
  if (exposed_.erase(&control)) exposureStale_ = true;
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
  if (std::find(shownForms_.begin(), shownForms_.end(), &form) == shownForms_.end())
    shownForms_.push_back(&form);
  exposureStale_ = true;
}

void Backend::FormHidden(forms::TForm& form) {
  FormEvents.push_back("-" + form.Name());
  shownForms_.erase(std::remove(shownForms_.begin(), shownForms_.end(), &form), shownForms_.end());
  // At once: shown again before the next look, every control of it comes into view anew.
  UpdateExposure();
}

// The visible children of `parent` with some part inside `clip` (form coordinates), each before
// its own children, as a screen paints them.
void Backend::CollectExposed(forms::TWinControl& parent, forms::TPoint origin, const TRect& clip,
                             std::vector<TControl*>& out) const {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    if (!c->Visible()) continue;
    const forms::TPoint at{origin.X + c->Left(), origin.Y + c->Top()};
    const TRect inView = forms::Bounds(at.X, at.Y, c->Width(), c->Height()).Intersect(clip);
    if (inView.IsEmpty()) continue;
    out.push_back(c);
    if (auto* w = dynamic_cast<forms::TWinControl*>(c)) {
      CollectExposed(*w, at, w->ClientRect().Offset(at.X, at.Y).Intersect(inView), out);
    }
  }
}

// Controls that came into view since the last look are painted, as a screen exposes them.
void Backend::UpdateExposure() {
  exposureStale_ = false;
  std::vector<TControl*> now;
  for (forms::TForm* form : shownForms_) {
    if (!form->Showing()) continue;
    const TRect client = form->ClientRect();
    if (client.IsEmpty()) continue;
    now.push_back(form);
    CollectExposed(*form, {}, client, now);
  }
  std::unordered_set<const TControl*> exposed(now.begin(), now.end());
  for (TControl* c : now) {
    if (!exposed_.count(c) && std::find(paints_.begin(), paints_.end(), c) == paints_.end())
      paints_.push_back(c);
  }
  exposed_.swap(exposed);
}

namespace {

// Draws nothing and keeps nothing; text is measured as the recording canvas measures it.
class DiscardingCanvas : public RecordingCanvas {
 public:
  void FillRect(const TRect&) override {}
  void Rectangle(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  void DrawFocusRect(const TRect&) override {}
  void Line(int, int, int, int) override {}
  void Ellipse(const TRect&) override {}
  void RoundRect(const TRect&, int, int) override {}
  void DrawText(const TRect&, const std::string&, unsigned) override {}
  void DrawImage(const TRect&, const std::vector<std::uint8_t>&, bool) override {}
};

void PaintSafely(TControl& control, forms::TCanvas& canvas) {
  try {
    control.Paint(canvas);
  } catch (...) {
    if (forms::Application) forms::Application->HandleException(&control);
  }
}

}  // namespace

void Backend::DeliverPaints() {
  // Painting may ask for more painting, or place controls; each round takes what is queued at
  // its start.
  for (;;) {
    if (exposureStale_) UpdateExposure();
    if (paints_.empty()) break;
    round_.swap(paints_);
    paints_.clear();
    // By index, not by iterators: a paint may run a nested loop (a message box for its
    // exception, whose answer may process messages) that delivers paints itself and so swaps
    // and clears round_; the index then reads the vector as it is, where iterators would dangle.
    for (std::size_t i = 0; i < round_.size(); ++i) {  // NOLINT(modernize-loop-convert)
      // A control destroyed by an earlier paint of this round is null here.
      TControl* control = round_[i];
      // Asked for while hidden or clipped away: a screen paints nothing of it.
      if (!control || !exposed_.count(control)) continue;
      if (KeepPaints) {
        RecordingCanvas canvas;
        canvas.Font = control->Font();
        PaintSafely(*control, canvas);
        lastPaint_[control] = std::move(canvas.ops);
      } else {
        DiscardingCanvas canvas;
        canvas.Font = control->Font();
        PaintSafely(*control, canvas);
      }
      ++paintCounts_[control];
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
