// The seam between the component model and what shows it: the headless backend of the tests or
// the Qt backend of the real program. The model calls these; a backend mirrors controls,
// paints them, delivers the user's input back to the model and runs the wait of the loop.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/forms/controls.h"

namespace forms {

class TForm;

class Backend {
 public:
  virtual ~Backend() = default;

  // Model → mirror.
  virtual void ControlChanged(TControl& control, TChange change);
  virtual void ControlDestroyed(TControl& control);
  virtual void InvalidateRect(TControl& control, const TRect& rect);
  virtual void FormShown(TForm& form, bool modal);
  virtual void FormHidden(TForm& form);
  // Bring the form to the front and give it the focus.
  virtual void FormActivate(TForm& form);
  // Give a control the keyboard's focus, as the form has it now (TForm::ActiveControl).
  virtual void FocusControl(TWinControl& control);

  // The loop. WaitForWork blocks until a posted message may be waiting or the backend has
  // handled something of its own (input, paint); it may return early.
  virtual void WaitForWork();
  // Handles what the backend has pending (paints, input) without waiting.
  virtual void ProcessEvents();

  // Periodic WM_TIMER messages to a window, on the user-interface thread.
  virtual void SetTimer(win::HWND hwnd, unsigned id, unsigned milliseconds);
  virtual void KillTimer(win::HWND hwnd, unsigned id);

  // Size of a text in a font, for labels that size themselves.
  virtual TPoint MeasureText(const TFont& font, const std::string& text);
  // The work area of the screen, for centred forms.
  virtual TRect ScreenRect();
};

// The backend in use; the default one mirrors nothing and paints nothing.
Backend& CurrentBackend();
void SetBackend(std::shared_ptr<Backend> backend);

}  // namespace forms
