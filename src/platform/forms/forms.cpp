/*
 * Implements scrolling containers, forms and the application object that runs the message loop. A
 * scrolling container measures its range from its children's extents and shifts its unaligned
 * children by each change of scroll position. A form starts hidden and is read from its
 * description with its visibility and client size held back until Loaded; it is shown after
 * construction. Forms route keys to the focused control, Tab order, accelerators and default or
 * cancel buttons. TApplication tracks the forms and the main and active form, pumps messages, and
 * turns escaped exceptions into message boxes; ShowModal runs its own loop on HandleMessage.
 */
#include "platform/forms/forms.h"

#include <algorithm>

#include "platform/forms/backend.h"
#include "platform/forms/buttons.h"
#include "platform/forms/classes.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/reader.h"
#include "platform/forms/resources.h"
#include "platform/win/broadcast.h"
#include "platform/win/icons.h"
#include "platform/win/msgbox.h"
#include "platform/win/winpos.h"

namespace forms {

// The single application, created by InitApplication and deleted and reset to null by
// DoneApplication. Most code here checks it for null before use.
TApplication* Application = nullptr;

void InitApplication() {
  // A second call keeps the existing application but sets the icon finder again.
  if (!Application) Application = new TApplication();
  // Icons are resources of the program, as form descriptions are.
  win::SetIconResourceFinder([](const std::string& name) { return Resources::Find(name); });
}

void DoneApplication() {
  delete Application;
  Application = nullptr;
}

// ---------------------------------------------------------------- TScrollingWinControl

int TScrollingWinControl::HorzRange() const {
  // Measures content width in unscrolled coordinates: children have been moved left by
  // horzPosition_, so it is added back. Example: a visible child at Left 10 with Width 100 and
  // position 30 gives 140, plus Margin. Hidden children don't count.
  int range = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    if (c->Visible()) range = std::max(range, c->Left() + c->Width() + horzPosition_);
  }
  return range + HorzScrollBar.Margin;
}

int TScrollingWinControl::VertRange() const {
  int range = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    if (c->Visible()) range = std::max(range, c->Top() + c->Height() + vertPosition_);
  }
  return range + VertScrollBar.Margin;
}

void TScrollingWinControl::SetHorzPosition(int position) {
  // Clamped to the range from 0 to range minus client width. Content narrower than the client
  // allows only 0.
  position = std::clamp(position, 0, std::max(0, HorzRange() - ClientWidth()));
  const int delta = position - horzPosition_;
  if (delta == 0) return;
  horzPosition_ = position;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Only unaligned children move, by minus the change; aligned ones keep their place.
    if (c->Align() == TAlign::alNone) c->SetLeft(c->Left() - delta);
  }
  Changed(TChange::State);
  Invalidate();
}

void TScrollingWinControl::SetVertPosition(int position) {
  position = std::clamp(position, 0, std::max(0, VertRange() - ClientHeight()));
  const int delta = position - vertPosition_;
  if (delta == 0) return;
  vertPosition_ = position;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() == TAlign::alNone) c->SetTop(c->Top() - delta);
  }
  Changed(TChange::State);
  Invalidate();
}

// Steps are multiplied by the bar's Increment, and a zero count leaves that axis alone.
void TScrollingWinControl::ScrollSteps(int horzSteps, int vertSteps) {
  if (horzSteps) SetHorzPosition(horzPosition_ + horzSteps * HorzScrollBar.Increment);
  if (vertSteps) SetVertPosition(vertPosition_ + vertSteps * VertScrollBar.Increment);
}

void TScrollingWinControl::ScrollInView(const TControl& control) {
  // A control without a parent can't be placed, so nothing scrolls.
  if (control.Parent()) ScrollRectInView(*control.Parent(), control.BoundsRect());
}

void TScrollingWinControl::ScrollRectInView(const TWinControl& within, const TRect& rect) {
  // rect is in within's coordinates. Nothing happens unless within is this control or lies inside
  // it.
  if (&within != this && !ContainsControl(&within)) return;
  TPoint place{rect.Left, rect.Top};
  // Adds each container's offset on the way up, stopping before this control, to find the rect's
  // place in this control's client area.
  for (const TControl* c = &within; c != this; c = c->Parent()) {
    place.X += c->Left();
    place.Y += c->Top();
  }
  const int right = place.X + rect.Width();
  // A left edge out of view scrolls back by exactly that much. A right edge beyond the client
  // scrolls only as far as keeps the left edge visible: place.X 50, width 200 and client width 180
  // give right 250 and a shift of min(50, 70) = 50.
  if (place.X < 0) {
    SetHorzPosition(horzPosition_ + place.X);
  } else if (right > ClientWidth()) {
    SetHorzPosition(horzPosition_ + std::min(place.X, right - ClientWidth()));
  }
  const int bottom = place.Y + rect.Height();
  if (place.Y < 0) {
    SetVertPosition(vertPosition_ + place.Y);
  } else if (bottom > ClientHeight()) {
    SetVertPosition(vertPosition_ + std::min(place.Y, bottom - ClientHeight()));
  }
}

void ScrollIntoView(const TControl& control) {
  ScrollIntoView(control, control.BoundsRect());
}

// extent is in the parent's coordinates. Each scrolling container from the parent up to, but not
// including, the nearest form is asked to show it, innermost first.
void ScrollIntoView(const TControl& control, const TRect& extent) {
  const TWinControl* within = control.Parent();
  if (!within) return;
  for (TWinControl* parent = control.Parent(); parent && !dynamic_cast<TForm*>(parent);
       parent = parent->Parent()) {
    if (auto* box = dynamic_cast<TScrollingWinControl*>(parent)) {
      box->ScrollRectInView(*within, extent);
    }
  }
}

void TScrollingWinControl::Resized() {
  TWinControl::Resized();
  // A larger window may show everything: keep the positions inside the new limits.
  SetHorzPosition(horzPosition_);
  SetVertPosition(vertPosition_);
}

// A new scroll box gets the same default size as a panel.
TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  SetBoundsRaw(0, 0, 185, 41);
}

// The border changes ClientRect, so children are aligned again.
void TScrollBox::SetBorderStyle(TBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  Changed(TChange::Style);
  AlignControls();
}

TRect TScrollBox::ClientRect() const {
  // A single border takes 2 pixels on each side, and the result never goes below zero.
  const int b = borderStyle_ == TBorderStyle::bsSingle ? 2 : 0;
  return {0, 0, std::max(0, Width() - 2 * b), std::max(0, Height() - 2 * b)};
}

void TScrollBox::Paint(TCanvas& canvas) {
  canvas.Brush.Color = Color();
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.FillRect(ClientRect());
}

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* owner) : TScrollingWinControl(owner) {
  // A new form is 300 by 200 and hidden, and it registers with the application when one exists.
  SetBoundsRaw(0, 0, 300, 200);
  ApplyVisible(false);
  // Top-level windows hear the system's broadcasts (device removal, session end).
  win::RegisterBroadcastWindow(Handle());
  if (Application) Application->FormCreated(this);
}

// OnDestroy runs before destruction starts. An exception from it goes to the application's handler
// instead of escaping.
void TForm::BeforeDestruction() {
  TScrollingWinControl::BeforeDestruction();
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
}

TForm::~TForm() {
  // A visible form is reported hidden to the backend, then removed from the application's lists.
  BeginDestroy();
  // A later window given the same handle starts with a fresh menu and position.
  win::UnregisterBroadcastWindow(Handle());
  win::ForgetSystemMenu(Handle());
  win::ForgetWindowPos(Handle());
  if (Visible()) CurrentBackend().FormHidden(*this);
  if (Application) Application->FormDestroyed(this);
}

void TForm::LoadDesign(const std::string& resourceName) {
  // A pending reference held by the application is handed this form and cleared before the
  // description is read, so only the first form to load receives it.
  if (Application && Application->pendingReference_) {
    Application->pendingReference_(this);
    Application->pendingReference_ = nullptr;
  }
  ReadFormResource(*this, resourceName);
}

void TForm::Publish(Publisher&) {}

// Built once, on first use, by the form's Publish override; the base Publish adds nothing.
const Publisher& TForm::Published() {
  if (!published_) {
    published_ = std::make_unique<Publisher>(this);
    Publish(*published_);
  }
  return *published_;
}

void TForm::AfterConstruction() {
  // An exception from OnCreate is handled by the application, and the form is still shown if its
  // description made it visible.
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  if (designedVisible_) Show();
}

void TForm::Loaded() {
  // A description that makes the form visible shows it once it is created, not while read.
  designedVisible_ = Visible();
  if (designedVisible_) ApplyVisible(false);
  // Client sizes read during loading are applied here with the final border style's frame. A
  // negative pending value means none was read, and the loaded Width or Height stays.
  const TPoint frame = FrameSize();
  SetBoundsRaw(Left(), Top(), pendingClientWidth_ >= 0 ? pendingClientWidth_ + frame.X : Width(),
               pendingClientHeight_ >= 0 ? pendingClientHeight_ + frame.Y : Height());
  TScrollingWinControl::Loaded();
}

void TForm::PlaceForShowing() {
  // All four centring positions centre the form on the backend's screen rect; the other positions
  // leave the bounds as they are.
  if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter ||
      position_ == TPosition::poMainFormCenter || position_ == TPosition::poOwnerFormCenter) {
    const TRect screen = CurrentBackend().ScreenRect();
    SetBounds(screen.Left + (screen.Width() - Width()) / 2,
              screen.Top + (screen.Height() - Height()) / 2, Width(), Height());
  }
}

void TForm::SetVisible(bool visible) {
  // While loading only the flag changes; Loaded records it and AfterConstruction shows the form.
  if (Loading()) {
    ApplyVisible(visible);
    return;
  }
  if (visible == Visible()) return;
  // Shows in this order: placement, OnShow, the visible flag, handle creation, the backend notice,
  // repaint of the children and the form, then activation. OnShow therefore sees the final
  // position while Visible() is still false.
  if (visible) {
    PlaceForShowing();
    if (OnShow) OnShow(this);
    ApplyVisible(true);
    Handle();
    CurrentBackend().FormShown(*this, modal_);
    for (int i = 0; i < ControlCount(); ++i)
      Controls(i)->Invalidate();
    Invalidate();
    if (Application) Application->ActivateForm(this);
  } else {
    if (OnHide) OnHide(this);
    ApplyVisible(false);
    CurrentBackend().FormHidden(*this);
    // Hiding clears the active form only when this form was the active one.
    if (Application && Application->ActiveForm() == this) Application->ActivateForm(nullptr);
  }
}

void TForm::Show() {
  SetVisible(true);
  // The backend is asked to activate the form even when it was already visible.
  CurrentBackend().FormActivate(*this);
}

bool TForm::CloseQuery() {
  bool canClose = true;
  // OnCloseQuery can set canClose to false to refuse; without a handler the answer is true.
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Close() {
  // For a modal form Close only sets mrCancel. The modal loop then runs CloseModal, which asks
  // CloseQuery and OnClose.
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // The default action hides the form, but hiding the main form ends the application instead.
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case TCloseAction::caNone:
      return;
    case TCloseAction::caHide:
      if (Application && Application->MainForm() == this) {
        Application->Terminate();
      } else {
        Hide();
      }
      return;
    case TCloseAction::caMinimize:
      SetWindowState(TWindowState::wsMinimized);
      return;
    case TCloseAction::caFree:
      // Deletion is deferred through Release.
      Release();
      return;
  }
}

void TForm::CloseModal() {
  // A refusal or caNone resets the result to mrNone, so ShowModal keeps looping. caFree releases
  // the form, and every other action lets the loop end with its result.
  TCloseAction action = TCloseAction::caNone;
  if (CloseQuery()) {
    action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
  }
  if (action == TCloseAction::caNone) {
    modalResult_ = mrNone;
  } else if (action == TCloseAction::caFree) {
    Release();
  }
}

int TForm::ShowModal() {
  // Loops on HandleMessage until modalResult_ is set. Termination ends the loop with mrCancel
  // without asking CloseModal. On an exception the form leaves modal state, hides and rethrows.
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  modal_ = true;
  modalResult_ = mrNone;
  try {
    Show();
    do {
      Application->HandleMessage();
      if (Application->Terminated()) {
        modalResult_ = mrCancel;
      } else if (modalResult_ != mrNone) {
        CloseModal();
      }
    } while (modalResult_ == mrNone);
  } catch (...) {
    modal_ = false;
    Hide();
    throw;
  }
  const int result = modalResult_;
  Hide();
  modal_ = false;
  return result;
}

void TForm::Release() {
  // CM_RELEASE is posted at most once however often this is called, and DefaultHandler frees the
  // form when it arrives.
  if (released_) return;
  released_ = true;
  win::PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
  if (s == borderStyle_) return;
  // ClientRect is read before the change so that the client area keeps its size. During loading
  // the bounds are left alone, and Loaded applies the client size with the final frame.
  const TRect client = ClientRect();
  borderStyle_ = s;
  if (Loading()) return;
  // The client area keeps its size; the window around it changes.
  const TPoint frame = FrameSize();
  SetBounds(Left(), Top(), client.Width() + frame.X, client.Height() + frame.Y);
  Changed(TChange::Style);
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == borderIcons_) return;
  borderIcons_ = icons;
  Changed(TChange::Style);
}

void TForm::SetWindowState(TWindowState s) {
  if (s == windowState_) return;
  windowState_ = s;
  Changed(TChange::State);
}

void TForm::SetFormStyle(TFormStyle s) {
  if (s == formStyle_) return;
  formStyle_ = s;
  Changed(TChange::Style);
}

// The horizontal and vertical frame totals added to the client size for each border style; bsNone
// has none.
TPoint TForm::FrameSize() const {
  switch (borderStyle_) {
    case TFormBorderStyle::bsNone:
      return {0, 0};
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsDialog:
      return {6, 25};
    case TFormBorderStyle::bsSizeable:
      return {8, 27};
    case TFormBorderStyle::bsToolWindow:
      return {6, 21};
    case TFormBorderStyle::bsSizeToolWin:
      return {8, 23};
  }
  return {0, 0};
}

TRect TForm::ClientRect() const {
  const TPoint frame = FrameSize();
  // The client area is the window size less the frame and never goes below zero.
  return {0, 0, std::max(0, Width() - frame.X), std::max(0, Height() - frame.Y)};
}

void TForm::SetClientWidth(int w) {
  // While loading, the width is held until Loaded, when the border style is final; SetClientHeight
  // does the same.
  if (Loading()) {
    pendingClientWidth_ = w;
    return;
  }
  SetWidth(w + FrameSize().X);
}

void TForm::SetClientHeight(int h) {
  if (Loading()) {
    pendingClientHeight_ = h;
    return;
  }
  SetHeight(h + FrameSize().Y);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  // Outside loading, a new size first passes through the window's size constraints; a move alone
  // does not.
  if (!Loading() && (width != Width() || height != Height())) {
    const win::SIZE size = win::ConstrainWindowSize(Handle(), win::SIZE{width, height});
    width = size.cx;
    height = size.cy;
  }
  TScrollingWinControl::SetBounds(left, top, width, height);
}

bool TForm::Active() const {
  return Application && Application->ActiveForm() == this;
}

void TForm::Activated() {
  if (OnActivate) OnActivate(this);
}

void TForm::Deactivated() {
  if (OnDeactivate) OnDeactivate(this);
}

void TForm::Dispatch(TMessage& message) {
  // Message handlers published by the form win, and only unhandled messages reach DefaultHandler.
  if (const auto* handler = Published().FindMessage(message.Msg)) {
    (*handler)(message);
    return;
  }
  DefaultHandler(message);
}

void TForm::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case win::WM_CLOSE:
      Close();
      break;
    case win::WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before comparing.
      switch (message.WParam & 0xFFF0) {
        case SC_CLOSE:
          Close();
          break;
        case SC_MINIMIZE:
          SetWindowState(TWindowState::wsMinimized);
          break;
        case SC_MAXIMIZE:
          SetWindowState(TWindowState::wsMaximized);
          break;
        case SC_RESTORE:
          SetWindowState(TWindowState::wsNormal);
          break;
        default:
          break;
      }
      break;
    case win::WM_QUERYENDSESSION:
      // Ending the session is agreed with 1 only when CloseQuery allows it.
      message.Result = CloseQuery() ? 1 : 0;
      break;
    case CM_RELEASE:
      // Posted by Release, so the form is freed from the message loop rather than inside the
      // handler that asked for it.
      Free(this);
      break;
    default:
      TScrollingWinControl::DefaultHandler(message);
      break;
  }
}

void TForm::SetActiveControl(TWinControl* control) {
  // Null clears the focus. A control on another form, or one that can't take focus, throws. The
  // backend is told only if the change still stands after OnExit and OnEnter.
  if (control && (control->ParentForm() != this || !control->CanFocus())) {
    throw win::EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  FocusChanged(control);
  if (control && activeControl_ == control) CurrentBackend().FocusControl(*control);
}

void TForm::FocusChanged(TWinControl* control, bool scrollIntoView) {
  // activeControl_ is set before DoExit, so OnExit sees the new target. DoEnter runs only if that
  // target still holds afterwards.
  if (control == activeControl_) return;
  TWinControl* previous = activeControl_;
  activeControl_ = control;
  if (previous) previous->DoExit();
  // OnExit may have moved the focus on by itself; then that move has told everyone.
  if (activeControl_ != control || !control) return;
  if (scrollIntoView) ScrollIntoView(*control);
  control->DoEnter();
}

TWinControl* TForm::FindNextControl(const TWinControl* current, bool forward) const {
  const std::vector<TWinControl*> list = TabOrderList();
  // An empty tab list runs no steps and returns null, so the modulo never sees a zero count.
  const int count = static_cast<int>(list.size());
  const auto at = std::find(list.begin(), list.end(), current);
  // From before the first (or after the last, going back) when there is no current control.
  const int start = at != list.end() ? static_cast<int>(at - list.begin()) : (forward ? -1 : count);
  // The current control comes last: it is the answer only when it is the only tab stop.
  for (int step = 1; step <= count; ++step) {
    // Wraps both ways. With 4 controls, start 3 going forward, step 1 gives 0, and start 0 going
    // back, step 1 gives ((-1 % 4) + 4) % 4 = 3.
    const int index = (((forward ? start + step : start - step) % count) + count) % count;
    TWinControl* c = list[static_cast<std::size_t>(index)];
    if (c->TabStop() && c->CanFocus()) return c;
  }
  return nullptr;
}

void TForm::SelectNext(const TWinControl* current, bool forward) {
  // When no other control can take focus, the focus stays where it is.
  if (TWinControl* next = FindNextControl(current, forward)) SetActiveControl(next);
}

namespace {

// The page control whose pages Ctrl+Tab turns: the innermost one around the focus (the focused
// control itself when it is one) that takes input, else the form's first one that does.
TPageControl* PageControlForKeys(const TForm& form) {
  for (TControl* c = form.ActiveControl(); c && c != &form; c = c->Parent()) {
    auto* pages = dynamic_cast<TPageControl*>(c);
    if (pages && pages->CanFocus()) return pages;
  }
  // Falls back to the first page control in Tab order when no page control surrounds the focus.
  for (TWinControl* c : form.TabOrderList()) {
    auto* pages = dynamic_cast<TPageControl*>(c);
    if (pages && pages->CanFocus()) return pages;
  }
  return nullptr;
}

// A control whose caption may carry an accelerator that it answers itself.
bool AnswersAccelerator(const TControl& control) {
  return dynamic_cast<const TButton*>(&control) || dynamic_cast<const TCheckBox*>(&control) ||
         dynamic_cast<const TRadioButton*>(&control) || dynamic_cast<const TSpeedButton*>(&control);
}

// What an accelerator's only owner does: as the user's click on it, with the focus it takes.
void PressAccelerator(TControl& owner, TWinControl& target) {
  if (auto* button = dynamic_cast<TButton*>(&owner)) {
    button->Click();
  } else if (auto* box = dynamic_cast<TCheckBox*>(&owner)) {
    box->SetFocus();
    box->Toggle();
  } else if (auto* radio = dynamic_cast<TRadioButton*>(&owner)) {
    radio->SetFocus();
    radio->UserSelect();
  } else if (auto* speed = dynamic_cast<TSpeedButton*>(&owner)) {
    speed->SetFocus();
    speed->UserPress();
  } else {
    target.SetFocus();
  }
}

}  // namespace

bool TForm::UserAccelerator(win::WORD key) {
  // Zero stands for no key, and no control answers it.
  if (key == 0) return false;
  struct Owner {
    TControl* owner;
    TWinControl* target;  // where the focus goes
  };
  std::vector<Owner> owners;
  std::function<void(TWinControl&)> collect = [&](TWinControl& parent) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
      TControl* c = parent.Controls(i);
      // A hidden or disabled control is skipped together with all its children, because the
      // continue comes before the recursion.
      if (!c->Showing() || !c->Enabled()) continue;
      if (AcceleratorKey(c->Caption()) == key) {
        auto* label = dynamic_cast<TLabel*>(c);
        // A label counts only through a FocusControl that can take focus: the label is the owner
        // and its control the target.
        if (label && label->FocusControl && label->FocusControl->CanFocus()) {
          owners.push_back({label, label->FocusControl});
        } else if (AnswersAccelerator(*c) && static_cast<TWinControl*>(c)->CanFocus()) {
          owners.push_back({c, static_cast<TWinControl*>(c)});
        }
      }
      if (auto* inner = dynamic_cast<TWinControl*>(c)) collect(*inner);
    }
  };
  collect(*this);
  if (owners.empty()) return false;
  // In the order Tab visits their targets; a target named twice (a label and its control) counts
  // once.
  const std::vector<TWinControl*> order = TabOrderList();
  auto place = [&](const TWinControl* c) { return std::find(order.begin(), order.end(), c); };
  // place returns order.end() for targets outside the Tab order, so they sort last. The stable
  // sort puts owners of the same target side by side, which lets unique keep only the first of
  // them.
  std::stable_sort(owners.begin(), owners.end(), [&](const Owner& a, const Owner& b) {
    return place(a.target) < place(b.target);
  });
  owners.erase(std::unique(owners.begin(), owners.end(),
                           [](const Owner& a, const Owner& b) { return a.target == b.target; }),
               owners.end());
  // A sole owner acts as if clicked.
  if (owners.size() == 1) {
    PressAccelerator(*owners.front().owner, *owners.front().target);
    return true;
  }
  // Shared: the next owner after the focus, round the form.
  const auto focus = place(activeControl_);
  auto next = std::find_if(owners.begin(), owners.end(), [&](const Owner& o) {
    return focus != order.end() && place(o.target) > focus;
  });
  if (next == owners.end() || focus == order.end()) next = owners.begin();
  next->target->SetFocus();
  return true;
}

bool TForm::UserKeyDown(win::WORD key, TShiftState shift) {
  // The focused control sees the key first and consumes it by setting key to zero.
  if (activeControl_ && activeControl_->CanFocus()) {
    activeControl_->KeyDown(key, shift);
    if (key == 0) return true;
  }
  if (key == win::VK_TAB && !shift.Alt) {
    // Ctrl+Tab turns pages, forward without Shift, and counts as handled only when a page control
    // was found.
    if (shift.Ctrl) {
      TPageControl* pages = PageControlForKeys(*this);
      if (pages) pages->UserSelectNextPage(!shift.Shift, true);
      return pages != nullptr;
    }
    // Tab and Shift+Tab are consumed whether or not a control can take the focus.
    SelectNext(activeControl_, !shift.Shift);
    return true;
  }
  // Ctrl+PageDown and Ctrl+PageUp also turn pages.
  if ((key == win::VK_NEXT || key == win::VK_PRIOR) && shift.Ctrl && !shift.Alt && !shift.Shift) {
    TPageControl* pages = PageControlForKeys(*this);
    if (pages) pages->UserSelectNextPage(key == win::VK_NEXT, true);
    return pages != nullptr;
  }
  // A key with Alt alone is an accelerator. Other combinations with Ctrl or Alt are not handled.
  if (shift.Alt && !shift.Ctrl) return UserAccelerator(key);
  if (shift.Alt || shift.Ctrl) return false;
  // Enter and Escape go to the default and cancel buttons.
  if (key == win::VK_RETURN) return UserDialogKey(TDialogKey::Enter);
  if (key == win::VK_ESCAPE) return UserDialogKey(TDialogKey::Escape);
  return false;
}

void TForm::ForgetFocus(const TControl* control) {
  // Clears the focus when the control going away is the focused one or contains it; other controls
  // leave it.
  if (!activeControl_ || !control) return;
  const auto* win = dynamic_cast<const TWinControl*>(control);
  if (activeControl_ == control || (win && win->ContainsControl(activeControl_))) {
    activeControl_ = nullptr;
  }
}

bool TForm::UserDialogKey(TDialogKey key) {
  // Searches depth-first in child order, and the first visible, enabled button marked Default (for
  // Enter) or Cancel (for Escape) wins. Hidden or disabled containers are not searched.
  std::function<TButton*(TWinControl*)> find = [&](TWinControl* parent) -> TButton* {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (!c->Visible() || !c->Enabled()) continue;
      if (auto* button = dynamic_cast<TButton*>(c)) {
        if ((key == TDialogKey::Enter && button->Default()) ||
            (key == TDialogKey::Escape && button->Cancel())) {
          return button;
        }
      }
      if (auto* win = dynamic_cast<TWinControl*>(c)) {
        if (TButton* found = find(win)) return found;
      }
    }
    return nullptr;
  };
  TButton* button = find(this);
  if (!button) return false;
  button->Click();
  return true;
}

// ---------------------------------------------------------------- TApplication

TApplication::TApplication() : TComponent(nullptr) {
  win::BindUiThread();
  // The end of the session ends the program once every window has handled it, as the system
  // ends the process: every loop (a modal form's, a message box's) returns.
  win::SetSessionEndedHandler([this] {
    // On the user-interface thread the application terminates directly; from another thread only a
    // quit message is posted.
    if (win::IsUiThread()) {
      Terminate();
    } else {
      win::PostQuitMessage(0);
    }
  });
}

TApplication::~TApplication() {
  // The handler is removed first so that a late session end can't reach an application being
  // destroyed.
  win::SetSessionEndedHandler(nullptr);
  BeginDestroy();
  // Forms go first, the last created first, while the application still answers for them.
  DestroyComponents();
  // Forms owned by other forms have gone with their owners; a form without owner is the
  // creator's to free.
  if (handle_) win::DestroyWindowHandle(handle_);
}

win::HWND TApplication::Handle() {
  // Created on first use; its callback answers 0 to every message.
  if (!handle_) {
    handle_ = win::CreateWindowHandle(
        [](win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT { return 0; });
  }
  return handle_;
}

void TApplication::FormCreated(TForm* form) {
  forms_.push_back(form);
}

void TApplication::FormDestroyed(TForm* form) {
  // Removes every entry for the form and drops it as main or active form.
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
  if (activeForm_ == form) activeForm_ = nullptr;
}

// Returns false only when no message waits. WM_QUIT marks termination without being dispatched.
// Exceptions from dispatch go to HandleException so the loop carries on.
bool TApplication::ProcessMessage() {
  auto msg = win::PeekMessage();
  if (!msg) return false;
  if (msg->message == win::WM_QUIT) {
    terminated_ = true;
    return true;
  }
  try {
    win::DispatchMessage(*msg);
  } catch (...) {
    HandleException(nullptr);
  }
  return true;
}

void TApplication::HandleMessage() {
  // One step: handle a message if one waits; otherwise process backend events, then wait only if
  // those events queued no messages.
  if (ProcessMessage()) return;
  CurrentBackend().ProcessEvents();
  if (win::PendingMessageCount() == 0) CurrentBackend().WaitForWork();
}

void TApplication::ProcessMessages() {
  // Drains messages and backend events until the queue stays empty; it never waits.
  do {
    while (ProcessMessage()) {
    }
    CurrentBackend().ProcessEvents();
  } while (win::PendingMessageCount() > 0);
}

void TApplication::Terminate() {
  // Sets the flag and also posts a quit message, so the loop that is running, a nested modal one
  // included, sees it.
  terminated_ = true;
  win::PostQuitMessage(0);
}

void TApplication::HandleException(TObject*) {
  // Must be called from inside a catch handler: it rethrows the exception being handled to sort
  // it, and a bare throw with no active exception calls std::terminate. EAbort shows nothing, a
  // std::exception shows its text, and anything else shows a generic message.
  try {
    throw;
  } catch (const win::EAbort&) {
    // The silent abort: whoever raised it has nothing to say.
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(win::Exception("Unknown exception"));
  }
}

void TApplication::ShowException(const std::exception& e) {
  std::string text = e.what();
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  // The message box belongs to the active form, or to the application's hidden window when there
  // is none.
  const win::HWND owner = activeForm_ ? activeForm_->Handle() : Handle();
  win::MessageBox(owner, text, Title, win::MB_OK | win::MB_ICONSTOP);
}

void TApplication::UserAction(const std::function<void()>& action) {
  // Exceptions from action are reported and never propagate to the caller.
  try {
    action();
  } catch (...) {
    HandleException(nullptr);
  }
}

void TApplication::ActivateForm(TForm* form) {
  // The active form is switched before the callbacks, and the previous form is told first.
  if (form == activeForm_) return;
  TForm* previous = activeForm_;
  activeForm_ = form;
  if (previous) previous->Deactivated();
  if (form) form->Activated();
}

void TApplication::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active && OnActivate) OnActivate(this);
  if (!active && OnDeactivate) OnDeactivate(this);
}

// ---------------------------------------------------------------- registration

void RegisterForms(ClassRegistry& registry) {
  // Scroll bar sub-properties are written straight into the bar fields. AutoScroll is accepted and
  // dropped.
  registry.RegisterAbstract("TScrollingWinControl", "TWinControl")
      .Prop("HorzScrollBar.Increment",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).HorzScrollBar.Increment = ctx.Int(v);
            })
      .Prop("HorzScrollBar.Tracking",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).HorzScrollBar.Tracking = ctx.Bool(v);
            })
      .Prop("HorzScrollBar.Visible",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).HorzScrollBar.Visible = ctx.Bool(v);
            })
      .Prop("HorzScrollBar.Margin",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).HorzScrollBar.Margin = ctx.Int(v);
            })
      .Prop("VertScrollBar.Increment",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).VertScrollBar.Increment = ctx.Int(v);
            })
      .Prop("VertScrollBar.Tracking",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).VertScrollBar.Tracking = ctx.Bool(v);
            })
      .Prop("VertScrollBar.Visible",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).VertScrollBar.Visible = ctx.Bool(v);
            })
      .Prop("VertScrollBar.Margin",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TScrollingWinControl>(c, ctx).VertScrollBar.Margin = ctx.Int(v);
            })
      .Ignore("AutoScroll");

  registry.RegisterAbstract("TForm", "TScrollingWinControl")
      .Prop("ClientWidth", IntProp(&TForm::SetClientWidth))
      .Prop("ClientHeight", IntProp(&TForm::SetClientHeight))
      .Prop("BorderStyle",
            EnumProp(&TForm::SetBorderStyle, {{"bsNone", TFormBorderStyle::bsNone},
                                              {"bsSingle", TFormBorderStyle::bsSingle},
                                              {"bsSizeable", TFormBorderStyle::bsSizeable},
                                              {"bsDialog", TFormBorderStyle::bsDialog},
                                              {"bsToolWindow", TFormBorderStyle::bsToolWindow},
                                              {"bsSizeToolWin", TFormBorderStyle::bsSizeToolWin}}))
      .Prop("BorderIcons",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              // The set starts empty, so only the named icons are on. Names are matched with
              // SameText, and any other name is reported through ctx.Fail.
              TBorderIcons icons{false, false, false, false};
              for (const std::string& s : ctx.Set(v)) {
                if (SameText(s, "biSystemMenu"))
                  icons.SystemMenu = true;
                else if (SameText(s, "biMinimize"))
                  icons.Minimize = true;
                else if (SameText(s, "biMaximize"))
                  icons.Maximize = true;
                else if (SameText(s, "biHelp"))
                  icons.Help = true;
                else
                  ctx.Fail("Invalid border icon '" + s + "'");
              }
              As<TForm>(c, ctx).SetBorderIcons(icons);
            })
      .Prop("Position",
            EnumProp(&TForm::SetPosition, {{"poDesigned", TPosition::poDesigned},
                                           {"poDefault", TPosition::poDefault},
                                           {"poDefaultPosOnly", TPosition::poDefaultPosOnly},
                                           {"poDefaultSizeOnly", TPosition::poDefaultSizeOnly},
                                           {"poScreenCenter", TPosition::poScreenCenter},
                                           {"poDesktopCenter", TPosition::poDesktopCenter},
                                           {"poMainFormCenter", TPosition::poMainFormCenter},
                                           {"poOwnerFormCenter", TPosition::poOwnerFormCenter}}))
      .Prop("WindowState",
            EnumProp(&TForm::SetWindowState, {{"wsNormal", TWindowState::wsNormal},
                                              {"wsMinimized", TWindowState::wsMinimized},
                                              {"wsMaximized", TWindowState::wsMaximized}}))
      .Prop("FormStyle", EnumProp(&TForm::SetFormStyle, {{"fsNormal", TFormStyle::fsNormal},
                                                         {"fsStayOnTop", TFormStyle::fsStayOnTop}}))
      .Prop("KeyPreview", BoolField(&TForm::KeyPreview))
      .Prop("Icon.Data", PictureData([](TComponent& c, std::vector<std::uint8_t> b) {
              // Inline icon data and a named icon resource both replace Icon with the bytes read.
              static_cast<TForm&>(c).Icon = std::move(b);
            }))
      .Prop("Icon.Resource", PictureResource([](TComponent& c, std::vector<std::uint8_t> b) {
              static_cast<TForm&>(c).Icon = std::move(b);
            }))
      .Prop("OnCreate", EventField(&TForm::OnCreate))
      .Prop("OnDestroy", EventField(&TForm::OnDestroy))
      .Prop("OnShow", EventField(&TForm::OnShow))
      .Prop("OnHide", EventField(&TForm::OnHide))
      .Prop("OnClose", EventField(&TForm::OnClose))
      .Prop("OnCloseQuery", EventField(&TForm::OnCloseQuery))
      .Prop("OnActivate", EventField(&TForm::OnActivate))
      .Prop("OnDeactivate", EventField(&TForm::OnDeactivate))
      // Design-time metrics of the old platform: this one does not scale forms.
      .Ignore("PixelsPerInch")
      .Ignore("TextHeight")
      .Ignore("Scaled")
      .Ignore("OldCreateOrder");

  registry.Register<TScrollBox>("TScrollBox", "TScrollingWinControl")
      .Prop("BorderStyle",
            EnumProp(&TScrollBox::SetBorderStyle,
                     {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}}));
}

}  // namespace forms
