// The backend of the real program: mirrors the component model in Qt widgets, runs the message
// loop's wait inside Qt's event loop, and gives the model real timers, text measures and screen.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/forms/forms.h"

namespace qtui {

class Peer;
class FormPeer;

class QtBackend : public forms::Backend {
 public:
  QtBackend();
  ~QtBackend() override;

  void ControlChanged(forms::TControl& control, forms::TChange change) override;
  void ControlDestroyed(forms::TControl& control) override;
  void InvalidateRect(forms::TControl& control, const forms::TRect& rect) override;
  void FormShown(forms::TForm& form, bool modal) override;
  void FormHidden(forms::TForm& form) override;
  void FormActivate(forms::TForm& form) override;
  void FocusControl(forms::TWinControl& control) override;
  void WaitForWork() override;
  void ProcessEvents() override;
  void SetTimer(win::HWND hwnd, unsigned id, unsigned milliseconds) override;
  void KillTimer(win::HWND hwnd, unsigned id) override;
  forms::TPoint MeasureText(const forms::TFont& font, const std::string& text) override;
  forms::TRect ScreenRect() override;

  // Runs one piece of the user's input with the application's exception handling. Widgets
  // whose controls go meanwhile are deleted only once no input is being handled.
  void UserInput(const std::function<void()>& action);
  // The form whose window has this handle, or null.
  static forms::TForm* FindForm(win::HWND hwnd);
  FormPeer* FindFormPeer(win::HWND hwnd);
  // The shown window a modal box is opened from: the active form, else the window system's
  // active window when it is one of the program's.
  FormPeer* OpenerOf(const forms::TForm& form);
  // Whether a shown window of the program other than `except` (may be null) is always on top.
  static bool AnyTopmostShown(const forms::TForm* except);

  // The control that holds the mouse between a press and its release (null: none). A control
  // that goes lets it go.
  forms::TControl* MouseCapture() const { return capture_; }
  void SetMouseCapture(forms::TControl* control) { capture_ = control; }
  // Tells whether a control is still there after a user action that may have freed it.
  class Watch {
   public:
    explicit Watch(forms::TControl* control);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    forms::TControl* Get() const { return control_; }  // null once the control has gone

   private:
    friend class QtBackend;
    forms::TControl* control_;
  };

  // Deletes the widgets of controls that have gone; also done by the loop on its own.
  void DeleteGoneWidgets();

 private:
  Peer* CreatePeerTree(forms::TWinControl& control, QWidget* parentClient);
  // Takes a peer and those below it from their controls; their widgets are deleted later.
  void ReleasePeerTree(QWidget* widget);
  void SyncChildren(Peer& peer);
  // A key pressed in a window of the program goes to its form (TForm::UserKeyDown) before the
  // widget with the focus sees it; true when the form used it.
  bool FilterKey(QObject* receiver, QKeyEvent* event);
  // Alt and a letter or digit in a window of the program: the form's accelerator, not a
  // shortcut of Qt's.
  bool OverridesShortcut(QObject* receiver, QKeyEvent* event);

  class KeyFilter;
  class FocusFilter;
  std::unique_ptr<KeyFilter> keyFilter_;
  std::unique_ptr<FocusFilter> focusFilter_;
  std::map<std::pair<win::HWND, unsigned>, QTimer*> timers_;
  QObject timerOwner_;
  std::vector<QPointer<QWidget>> gone_;
  int inputDepth_ = 0;
  forms::TControl* capture_ = nullptr;
  std::vector<Watch*> watches_;
  QMetaObject::Connection appState_;
};

// The Qt backend in use, or null.
QtBackend* CurrentQtBackend();

}  // namespace qtui
