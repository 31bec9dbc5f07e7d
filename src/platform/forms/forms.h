// Forms, the scroll box and the application object.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/publish.h"
#include "platform/forms/stdctrls.h"
#include "platform/win/sysmenu.h"
#include "platform/win/sysutils.h"

namespace forms {

// Messages of the component model itself.
constexpr win::UINT CM_BASE = 0xB000;
constexpr win::UINT CM_RELEASE = CM_BASE + 33;

using win::SC_CLOSE;
using win::SC_MAXIMIZE;
using win::SC_MINIMIZE;
using win::SC_MOVE;
using win::SC_RESTORE;
using win::SC_SIZE;

struct TControlScrollBar {
  int Increment = 8;
  bool Tracking = false;
  bool Visible = true;
  int Margin = 0;
};

// A windowed control whose children can be scrolled: a scroll position moves them.
class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}
  std::string ClassName() const override { return "TScrollingWinControl"; }

  TControlScrollBar HorzScrollBar;
  TControlScrollBar VertScrollBar;
  // Extent of the children at scroll position 0.
  int HorzRange() const;
  int VertRange() const;
  int HorzPosition() const { return horzPosition_; }
  int VertPosition() const { return vertPosition_; }
  // Clamped to 0..range - client size; the children move by the difference.
  void SetHorzPosition(int position);
  void SetVertPosition(int position);
  // The user's scroll: one increment per step.
  void ScrollSteps(int horzSteps, int vertSteps);
  // Scrolls as little as brings a control inside (at any depth) into the client area; one
  // larger than the client area shows its top left corner.
  void ScrollInView(const TControl& control);
  // The same for a rectangle in the client coordinates of `within` (this or a control inside).
  void ScrollRectInView(const TWinControl& within, const TRect& rect);

 protected:
  void Resized() override;

 private:
  int horzPosition_ = 0;
  int vertPosition_ = 0;
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* owner);
  std::string ClassName() const override { return "TScrollBox"; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);
  TRect ClientRect() const override;
  void Paint(TCanvas& canvas) override;

 private:
  TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
};

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

struct TBorderIcons {
  bool SystemMenu = true;
  bool Minimize = true;
  bool Maximize = true;
  bool Help = false;
  bool operator==(const TBorderIcons&) const = default;
};

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TApplication;

// Every scroll box a control lies in (the form itself aside) scrolls it into view, the
// innermost first. `extent` is what is to be seen, in the coordinates of the control's parent,
// when that is more than the control's bounds.
void ScrollIntoView(const TControl& control);
void ScrollIntoView(const TControl& control, const TRect& extent);

class TForm : public TScrollingWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  std::string ClassName() const override { return "TForm"; }

  // Builds the form from its form description (a resource of that name). Forms call it first
  // thing in their constructor.
  void LoadDesign(const std::string& resourceName);
  // The form's published fields, handlers and message handlers.
  virtual void Publish(Publisher& publisher);
  // After the constructor: OnCreate (an exception there is reported, and creation goes on),
  // then showing when the description made the form visible.
  void AfterConstruction();

  bool Showing() const override { return Visible(); }
  void SetVisible(bool visible) override;
  void Show();
  // Asks OnCloseQuery, then OnClose decides: hide (default), free, minimise or stay.
  // A modal form only gets its modal result set to mrCancel.
  void Close();
  bool CloseQuery();
  // Shows the form and handles messages until a modal result is set; then hides it.
  int ShowModal();
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  // Frees the form once the messages already queued have been handled.
  void Release();

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle s);
  bool KeyPreview = false;
  // The window icon as encoded image bytes; empty for the application's icon.
  std::vector<std::uint8_t> Icon;

  // The client area is the window less its frame and caption, which depend on the border.
  TRect ClientRect() const override;
  void SetClientWidth(int w);
  void SetClientHeight(int h);
  TPoint FrameSize() const;  // width and height the frame adds to the client area

  // Every resize of the window asks the window (WM_GETMINMAXINFO) for its size limits.
  void SetBounds(int left, int top, int width, int height) override;

  bool Active() const;

  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

  // The user's keys that a dialog handles itself: Enter clicks the default button, Escape the
  // cancel button.
  enum class TDialogKey { Enter, Escape };
  bool UserDialogKey(TDialogKey key);

  // A key the user pressed in the form's window (a virtual-key code), as the platform handles
  // it; true when something used it, else the backend lets the window system have it. The
  // focused control takes it first (KeyDown: a fader's arrows, Space on a box or a button, Enter
  // on a button). Then the window's own keys:
  // - Tab and Shift+Tab move the focus to the next or the previous tab stop (SelectNext);
  // - Ctrl+Tab and Ctrl+Page Down show the next page of the innermost page control around the
  //   focus (the form's first one when the focus lies outside every page control), Ctrl+Shift+Tab
  //   and Ctrl+Page Up the one before, round the row (UserSelectNextPage);
  // - Enter presses the default button, Escape the cancel button (UserDialogKey);
  // - Alt and a letter or digit is an accelerator (UserAccelerator).
  bool UserKeyDown(win::WORD key, TShiftState shift);
  // Alt and a key: the controls whose captions mark that key with "&" (buttons, check boxes,
  // radio buttons, speed buttons, and labels for their FocusControl), shown and enabled, so only
  // those of the visible page of a page control. One alone is used at once: a button is pressed,
  // a check box toggled and a radio button selected, each taking the focus as a click would (a
  // push button leaves it where it is), and a label's control takes the focus. Several that
  // share the key take the focus in turn, each press the next one in the tab order after the
  // focus, round the form, and none is pressed. False when no control owns the key.
  bool UserAccelerator(win::WORD key);

  // The tab stop that Tab (forward) or Shift+Tab would move the focus to from `current` (null:
  // from before the first), round the form: the next control in TabOrderList that is a tab stop
  // and can take the focus; null when there is none.
  TWinControl* FindNextControl(const TWinControl* current, bool forward) const;
  // Moves the focus there; nothing when there is no such control.
  void SelectNext(const TWinControl* current, bool forward);

  // The control of the form with the keyboard's focus, or null.
  TWinControl* ActiveControl() const { return activeControl_; }
  // Moves the focus to a control of the form (null: to none) and has the backend move the
  // window's focus with it; raises EInvalidOperation for one that cannot take it.
  void SetActiveControl(TWinControl* control);
  // The backend's report that the window's focus moved (null: to no control of the form). The
  // control that had it is told first (OnExit), then every scroll box it lies in scrolls it
  // into view, so the focus never rests on a control out of sight, then the new one is told
  // (OnEnter). A click gives the focus without scrolling (`scrollIntoView` false): what the
  // mouse points at stays where it was.
  void FocusChanged(TWinControl* control, bool scrollIntoView = true);
  // A control that leaves the form: the focus, when it or a child of it had it, rests nowhere.
  void ForgetFocus(const TControl* control);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // Called by the application when the form gains or loses the activation.
  void Activated();
  void Deactivated();

 protected:
  void Loaded() override;
  // OnDestroy, while the form is still whole.
  void BeforeDestruction() override;

 private:
  void CloseModal();
  void PlaceForShowing();

 public:
  // The table Publish() fills, built on first use.
  const Publisher& Published();

 private:
  std::unique_ptr<Publisher> published_;
  TWinControl* activeControl_ = nullptr;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TBorderIcons borderIcons_;
  TPosition position_ = TPosition::poDesigned;
  TWindowState windowState_ = TWindowState::wsNormal;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool designedVisible_ = false;
  int pendingClientWidth_ = -1;  // read before the border style that decides the frame
  int pendingClientHeight_ = -1;
  bool released_ = false;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  std::string Title;
  bool ShowHint = true;

  TForm* MainForm() const { return mainForm_; }
  // Creates a form owned by the application. The reference is set before the form's
  // description is read, so the form's own handlers see it; the first form becomes the main
  // form.
  template <class T>
  void CreateForm(T*& reference) {
    reference = nullptr;
    pendingReference_ = [&reference](TForm* form) { reference = dynamic_cast<T*>(form); };
    T* form = nullptr;
    try {
      form = new T(this);
    } catch (...) {
      pendingReference_ = nullptr;
      reference = nullptr;
      throw;
    }
    pendingReference_ = nullptr;
    reference = form;
    if (!mainForm_) mainForm_ = form;
    form->AfterConstruction();
  }

  // Takes one message and dispatches it; with none waiting, does the idle work and waits.
  void HandleMessage();
  // Handles every waiting message and backend event without waiting.
  void ProcessMessages();
  // Set by Terminate (closing the main form, the end of the session) and by a quit message:
  // every modal loop returns.
  bool Terminated() const { return terminated_; }
  void Terminate();

  // Called in a catch block: the silent abort is swallowed; any other exception is shown.
  void HandleException(TObject* sender);
  // The standard exception message box: the message, the application's title, an error icon.
  // A full stop is added unless the text ends in a character up to "." in the code table
  // ("." itself, "!", ",", "-", ...), as the platform always did.
  void ShowException(const std::exception& e);
  // Runs one piece of the user's input with the application's exception handling.
  void UserAction(const std::function<void()>& action);

  // Activation of the program's forms and of the program as a whole.
  TForm* ActiveForm() const { return activeForm_; }
  void ActivateForm(TForm* form);
  bool Active() const { return active_; }
  void SetActive(bool active);
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // Every form that exists, in creation order.
  const std::vector<TForm*>& Forms() const { return forms_; }
  // The application window: owner of message boxes shown with no form.
  win::HWND Handle();

 private:
  friend class TForm;
  bool ProcessMessage();
  void FormCreated(TForm* form);
  void FormDestroyed(TForm* form);

  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
  bool terminated_ = false;
  bool active_ = false;
  std::vector<TForm*> forms_;
  std::function<void(TForm*)> pendingReference_;
  win::HWND handle_ = 0;
};

// The one application object; InitApplication creates it, DoneApplication destroys it with
// every form it owns.
extern TApplication* Application;
void InitApplication();
void DoneApplication();

// Thrown by ShowModal on a form that is already showing.
class EInvalidOperation : public win::Exception {
  using win::Exception::Exception;
};

class ClassRegistry;
// Registers the scrolling controls and the form, with their properties, for form descriptions.
void RegisterForms(ClassRegistry& registry);

}  // namespace forms
