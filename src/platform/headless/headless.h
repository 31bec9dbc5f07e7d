// The backend without pixels: the home of every logic test. Paint requests wait in a queue
// until the application processes messages, so "the first paint" happens when it would on a
// screen, and only what a screen would show is painted: a control is painted when it comes into
// view (its form shown, itself made visible, scrolled, moved or widened into its parents' client
// areas) and when it asks while in view, never while hidden or clipped away. Timers run on a
// virtual clock that the test advances; and the loop never blocks for long: with nothing to do, it
// runs the test's idle hook or fails loudly instead of hanging.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/forms/forms.h"

namespace headless {

// Keeps a line per drawing call, for tests that look at what was drawn.
class RecordingCanvas : public forms::TCanvas {
 public:
  void FillRect(const forms::TRect& r) override;
  void Rectangle(const forms::TRect& r) override;
  void FrameRect(const forms::TRect& r) override;
  void DrawFocusRect(const forms::TRect& r) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Ellipse(const forms::TRect& r) override;
  void RoundRect(const forms::TRect& r, int rx, int ry) override;
  void DrawText(const forms::TRect& r, const std::string& text, unsigned flags) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;
  void DrawImage(const forms::TRect& r, const std::vector<std::uint8_t>& bytes,
                 bool stretch) override;

  std::vector<std::string> ops;
};

class Backend : public forms::Backend {
 public:
  void ControlChanged(forms::TControl& control, forms::TChange change) override;
  void ControlDestroyed(forms::TControl& control) override;
  void InvalidateRect(forms::TControl& control, const forms::TRect& rect) override;
  void FormShown(forms::TForm& form, bool modal) override;
  void FormHidden(forms::TForm& form) override;
  void WaitForWork() override;
  void ProcessEvents() override;
  void SetTimer(win::HWND hwnd, unsigned id, unsigned milliseconds) override;
  void KillTimer(win::HWND hwnd, unsigned id) override;

  // Off: controls are still painted as a screen paints them, but onto a canvas that keeps
  // nothing, so that what the program itself allocates while painting can be counted.
  bool KeepPaints = true;

  // Runs when the loop would wait with no message; a test sets a modal result or posts a
  // message here. Without one, a wait that finds nothing within a few seconds fails.
  std::function<void()> OnIdle;

  // Moves the virtual clock on; every timer that falls due posts its WM_TIMER messages.
  void AdvanceTime(unsigned milliseconds);
  unsigned Now() const { return now_; }

  // How often a control has been painted, and what its last paint drew.
  int PaintCount(const forms::TControl* control) const;
  const std::vector<std::string>& LastPaint(const forms::TControl* control) const;
  std::size_t PendingPaints() const { return paints_.size(); }
  // Whether some of the control lies in view, as of the last delivery of paints.
  bool Exposed(const forms::TControl* control) const { return exposed_.count(control) > 0; }
  // Number of changes mirrored per control and kind (only counted for shown forms).
  int ChangeCount(const forms::TControl* control, forms::TChange change) const;
  // The forms shown and hidden, in order, as "+Name" / "-Name" ("+Name modal").
  std::vector<std::string> FormEvents;

 private:
  void DeliverPaints();
  void UpdateExposure();
  void CollectExposed(forms::TWinControl& parent, forms::TPoint origin, const forms::TRect& clip,
                      std::vector<forms::TControl*>& out) const;

  struct Timer {
    unsigned interval;
    unsigned due;
  };
  std::vector<forms::TControl*> paints_;
  std::vector<forms::TControl*> round_;  // the paints being delivered
  std::vector<forms::TForm*> shownForms_;
  std::unordered_set<const forms::TControl*> exposed_;
  bool exposureStale_ = false;  // something that moves, hides or shows controls has changed
  std::map<const forms::TControl*, int> paintCounts_;
  std::map<const forms::TControl*, std::vector<std::string>> lastPaint_;
  std::map<std::pair<const forms::TControl*, forms::TChange>, int> changes_;
  std::map<std::pair<win::HWND, unsigned>, Timer> timers_;
  unsigned now_ = 0;
};

}  // namespace headless
