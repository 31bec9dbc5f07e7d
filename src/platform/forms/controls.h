// Controls: TControl, TWinControl, TGraphicControl, TCustomControl.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/component.h"
#include "platform/forms/graphics.h"
#include "platform/win/messages.h"

namespace forms {

class TWinControl;
class TForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TBorderStyle { bsNone, bsSingle };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

struct TShiftState {
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;
  bool Left = false;
  bool Right = false;
  bool Middle = false;
  bool Double = false;
  bool operator==(const TShiftState&) const = default;
};

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// WheelDelta: 120 per notch, positive when the wheel turns away from the user; a handler that
// uses the turn sets Handled.
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
// Key: a virtual-key code; a handler that uses the key sets it to 0.
using TKeyEvent = std::function<void(TObject* Sender, win::WORD& Key, TShiftState Shift)>;

// A window message as the form library hands it to message handlers.
struct TMessage {
  win::UINT Msg = 0;
  win::WPARAM WParam = 0;
  win::LPARAM LParam = 0;
  win::LRESULT Result = 0;
};

// What changed on a control, for the backend that mirrors it.
enum class TChange {
  Bounds,
  Visible,
  Enabled,
  Text,
  Font,
  Color,
  Hint,
  State,     // checked, pressed, position, active page, ...
  Items,     // the strings of a list
  Children,  // a child control came or went, or the z-order changed
  Style,     // bevels, border, alignment and other looks
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return parent_; }
  // Moves the control into the parent's child list (on top); null takes it out of any.
  virtual void SetParent(TWinControl* parent);
  TForm* ParentForm() const;  // the form the control lies on, or null

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  // Position of the control's client origin in the coordinates of its form's client area.
  TPoint FormOrigin() const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and on a visible parent chain up to a form that is showing.
  virtual bool Showing() const;

  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& caption);

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool parentShowHint);

  const TFont& Font() const { return font_; }
  // Gives the control a font of its own (it no longer follows its parent's).
  void SetFont(const TFont& font);
  // Changes one attribute of the control's own font.
  void ModifyFont(const std::function<void(TFont&)>& change);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool parentFont);

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool parentColor);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;

  // The control's reactions, as the platform's dynamic methods; the backend calls them for the
  // user's input, in client coordinates.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The wheel turned over the control (client coordinates); true when the control used it, else
  // the backend hands it on (a scroll box scrolls).
  virtual bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y);

  void Invalidate();
  // Asks for the rectangle (client coordinates) to be painted again.
  void InvalidateRect(const TRect& rect);
  // Draws the control onto the canvas in client coordinates. Windowed controls paint their
  // background; the graphic children are painted by the caller after it.
  virtual void Paint(TCanvas& canvas);
  virtual bool IsWindowed() const { return false; }
  void BringToFront();
  void SendToBack();

  // For the backend: an opaque slot it may use to find its mirror of this control.
  void* BackendData = nullptr;

 protected:
  // Tells the backend, when the control is mirrored, that something changed.
  void Changed(TChange change);
  // What SetVisible does for every control: the flag, the parent's layout, the backend. A form
  // shows and hides itself and calls this alone, without what a windowed control adds (the form
  // repaints its children itself once it shows).
  void ApplyVisible(bool visible);
  virtual void ParentFontChanged(const TFont& font);
  virtual void ParentColorChanged(TColor color);
  virtual void ParentShowHintChanged(bool show);
  virtual void Resized() {}
  void Loaded() override;
  void SetBoundsRaw(int left, int top, int width, int height);

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  TAlign align_ = TAlign::alNone;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TFont font_;
  bool parentFont_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  TCursor cursor_ = crDefault;
};

class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  std::string ClassName() const override { return "TGraphicControl"; }
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }

  bool IsWindowed() const override { return true; }

  // Children in z-order, the bottom one first.
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
  bool ContainsControl(const TControl* control) const;  // direct or deeper child
  // Changes whenever a child comes or goes, moves in the z-order, or changes its bounds or its
  // visibility: what a backend keeps of the children's layout holds while this stays the same.
  std::uint64_t ChildLayoutVersion() const { return childLayoutVersion_; }
  // The topmost visible child (of any depth) at a point in client coordinates, or null.
  TControl* ControlAtPos(TPoint point, bool allowDisabled = false) const;

  // The window handle; allocated on first use, released with the control.
  win::HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }

  // Message handling: the handle's window procedure calls WndProc, which calls Dispatch;
  // Dispatch looks the message up in the control's handler table and falls back to
  // DefaultHandler.
  virtual void WndProc(TMessage& message);
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool on);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool on);
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on) { tabStop_ = on; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TNotifyEvent OnResize;
  TKeyEvent OnKeyDown;

  // The keyboard's focus. The form keeps which of its controls has it (TForm::ActiveControl).
  // A control can take it while it is showing and enabled, and so is every parent up to its
  // form.
  bool CanFocus() const;
  bool Focused() const;
  // Moves the focus here; raises EInvalidOperation for a control that cannot take it.
  void SetFocus();
  // A key the user pressed while the control had the focus; a control that uses the key sets
  // it to 0, else the window's own keys (dialog keys, focus moves) take it. OnKeyDown runs
  // first, so a handler that takes a key keeps it from the control's own use.
  virtual void KeyDown(win::WORD& key, TShiftState shift);
  // The windowed controls inside this one, at any depth, in the order Tab visits them: each
  // parent's children by TabOrder (those without one after the others, in the order they were
  // made), every control followed by the controls inside it.
  std::vector<TWinControl*> TabOrderList() const;
  // Called by the form as the focus comes and goes: OnEnter and OnExit run here.
  virtual void DoEnter();
  virtual void DoExit();

  // Lays out the children with an alignment; deferred while loading or disabled.
  void AlignControls();
  void DisableAlign() { ++alignDisabled_; }
  void EnableAlign();

  void SetVisible(bool visible) override;

 protected:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void Resized() override;
  void Loaded() override;
  void ParentFontChanged(const TFont& font) override;
  void ParentColorChanged(TColor color) override;
  void ParentShowHintChanged(bool show) override;
  virtual void ChildrenChanged() {}
  // The area the aligned children share (client coordinates).
  virtual TRect AlignRect() const { return ClientRect(); }

 private:
  void ReleaseHandle();
  void MoveInZOrder(TControl* control, bool toFront);

  std::vector<TControl*> controls_;
  std::uint64_t childLayoutVersion_ = 0;
  win::HWND handle_ = 0;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  int tabOrder_ = -1;
  bool tabStop_ = false;
  int alignDisabled_ = 0;
  bool aligning_ = false;
};

// A windowed control that paints itself.
class TCustomControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::string ClassName() const override { return "TCustomControl"; }
};

// The direct children of `parent` that are of class T, in z-order (the bottom one first).
template <class T, class Fn>
void ForEachChildOfType(const TWinControl* parent, Fn&& fn) {
  if (!parent) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    if (auto* child = dynamic_cast<T*>(parent->Controls(i))) fn(child);
  }
}
template <class T>
std::vector<T*> ChildrenOfType(const TWinControl* parent) {
  std::vector<T*> found;
  ForEachChildOfType<T>(parent, [&](T* child) { found.push_back(child); });
  return found;
}

class ClassRegistry;
// Registers the abstract control classes and their properties for form descriptions.
void RegisterControls(ClassRegistry& registry);

}  // namespace forms
