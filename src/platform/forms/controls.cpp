#include "platform/forms/controls.h"

#include <algorithm>

#include "platform/forms/backend.h"
#include "platform/forms/forms.h"

namespace forms {

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  BeginDestroy();
  CurrentBackend().ControlDestroyed(*this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw win::EComponentError("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c) {
    if (auto* form = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(form);
    c = c->parent_;
  }
  return nullptr;
}

TPoint TControl::FormOrigin() const {
  TPoint p;
  for (const TControl* c = this; c && !dynamic_cast<const TForm*>(c); c = c->parent_) {
    p.X += c->left_;
    p.Y += c->top_;
  }
  return p;
}

void TControl::SetBoundsRaw(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  const bool painted = !IsWindowed() && Showing();
  if (painted && parent_) parent_->InvalidateRect(BoundsRect());
  SetBoundsRaw(left, top, width, height);
  if (Loading()) return;
  if (painted && parent_) parent_->InvalidateRect(BoundsRect());
  Changed(TChange::Bounds);
  if (parent_ && align_ != TAlign::alNone && !parent_->aligning_) parent_->AlignControls();
  if (resized) Resized();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_ && !Loading()) parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (!visible && !IsWindowed() && Showing() && parent_) parent_->InvalidateRect(BoundsRect());
  visible_ = visible;
  if (Loading()) return;
  Changed(TChange::Visible);
  if (parent_ && align_ != TAlign::alNone) parent_->AlignControls();
  if (visible) Invalidate();
}

bool TControl::Showing() const {
  return visible_ && parent_ && parent_->Showing();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(TChange::Enabled);
  Invalidate();
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed(TChange::Text);
  Invalidate();
}

void TControl::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Changed(TChange::Hint);
}

void TControl::SetShowHint(bool show) {
  parentShowHint_ = false;
  if (show == showHint_) return;
  showHint_ = show;
  Changed(TChange::Hint);
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    for (int i = 0; i < win->ControlCount(); ++i)
      win->Controls(i)->ParentShowHintChanged(show);
  }
}

void TControl::SetParentShowHint(bool parentShowHint) {
  parentShowHint_ = parentShowHint;
  if (parentShowHint && parent_) ParentShowHintChanged(parent_->ShowHint());
}

void TControl::ParentShowHintChanged(bool show) {
  if (!parentShowHint_ || show == showHint_) return;
  showHint_ = show;
  Changed(TChange::Hint);
}

void TControl::SetFont(const TFont& font) {
  parentFont_ = false;
  if (font == font_) return;
  font_ = font;
  Changed(TChange::Font);
  Invalidate();
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    for (int i = 0; i < win->ControlCount(); ++i)
      win->Controls(i)->ParentFontChanged(font_);
  }
}

void TControl::ModifyFont(const std::function<void(TFont&)>& change) {
  TFont font = font_;
  change(font);
  SetFont(font);
}

void TControl::SetParentFont(bool parentFont) {
  parentFont_ = parentFont;
  if (parentFont && parent_) ParentFontChanged(parent_->Font());
}

void TControl::ParentFontChanged(const TFont& font) {
  if (!parentFont_ || font == font_) return;
  font_ = font;
  Changed(TChange::Font);
  Invalidate();
}

void TControl::SetColor(TColor color) {
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  Changed(TChange::Color);
  Invalidate();
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    for (int i = 0; i < win->ControlCount(); ++i)
      win->Controls(i)->ParentColorChanged(color_);
  }
}

void TControl::SetParentColor(bool parentColor) {
  parentColor_ = parentColor;
  if (parentColor && parent_) ParentColorChanged(parent_->Color());
}

void TControl::ParentColorChanged(TColor color) {
  if (!parentColor_ || color == color_) return;
  color_ = color;
  Changed(TChange::Color);
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Invalidate() {
  InvalidateRect(ClientRect());
}

void TControl::InvalidateRect(const TRect& rect) {
  if (Loading() || rect.IsEmpty() || !Showing()) return;
  CurrentBackend().InvalidateRect(*this, rect);
}

void TControl::Paint(TCanvas&) {}

void TControl::BringToFront() {
  if (parent_) parent_->MoveInZOrder(this, true);
}

void TControl::SendToBack() {
  if (parent_) parent_->MoveInZOrder(this, false);
}

void TControl::Changed(TChange change) {
  if (Loading()) return;
  CurrentBackend().ControlChanged(*this, change);
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (parent_) {
    if (parentFont_) font_ = parent_->Font();
    if (parentColor_) color_ = parent_->Color();
    if (parentShowHint_) showHint_ = parent_->ShowHint();
  }
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  BeginDestroy();
  // Children go with their parent, whoever owns them; the last first. Destroying one may take
  // others with it (a control's owned parts), so the list is read afresh each time.
  while (!controls_.empty()) {
    TControl* last = controls_.back();
    RemoveControl(last);
    Free(last);
  }
  ReleaseHandle();
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent()) {
    if (c->Parent() == this) return true;
  }
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint point, bool allowDisabled) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(point)) {
      return c;
    }
  }
  return nullptr;
}

win::HWND TWinControl::Handle() {
  if (!handle_) {
    handle_ = win::CreateWindowHandle([this](win::UINT msg, win::WPARAM w, win::LPARAM l) {
      TMessage message{msg, w, l, 0};
      WndProc(message);
      return message.Result;
    });
  }
  return handle_;
}

void TWinControl::ReleaseHandle() {
  if (handle_) {
    win::DestroyWindowHandle(handle_);
    handle_ = 0;
  }
}

void TWinControl::WndProc(TMessage& message) {
  Dispatch(message);
}

void TWinControl::Dispatch(TMessage& message) {
  DefaultHandler(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
  message.Result = 0;
}

void TWinControl::SetCtl3D(bool on) {
  parentCtl3D_ = false;
  if (on == ctl3D_) return;
  ctl3D_ = on;
  Changed(TChange::Style);
  Invalidate();
}

void TWinControl::SetParentCtl3D(bool on) {
  parentCtl3D_ = on;
  if (on && Parent()) ctl3D_ = Parent()->Ctl3D();
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  // Inherited at once, also while loading, so that a description that changes only some font
  // attributes changes them on the parent's font.
  if (control->parentFont_) control->ParentFontChanged(Font());
  if (control->parentColor_) control->ParentColorChanged(Color());
  if (control->parentShowHint_) control->ParentShowHintChanged(ShowHint());
  if (Loading() || control->Loading()) return;
  Changed(TChange::Children);
  ChildrenChanged();
  if (control->Align() != TAlign::alNone) AlignControls();
  control->Invalidate();
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    // A windowed control brings its own children into view with it.
    for (int i = 0; i < win->ControlCount(); ++i)
      win->Controls(i)->Invalidate();
  }
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  if (!control->IsWindowed() && control->Showing()) InvalidateRect(control->BoundsRect());
  controls_.erase(it);
  control->parent_ = nullptr;
  if (Destroying()) return;
  Changed(TChange::Children);
  ChildrenChanged();
  if (control->Align() != TAlign::alNone) AlignControls();
}

void TWinControl::MoveInZOrder(TControl* control, bool toFront) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  if (toFront) {
    controls_.push_back(control);
  } else {
    controls_.insert(controls_.begin(), control);
  }
  Changed(TChange::Children);
  control->Invalidate();
}

void TWinControl::AlignControls() {
  if (alignDisabled_ > 0 || Loading() || aligning_) return;
  aligning_ = true;
  TRect rect = AlignRect();
  auto placeAll = [&](TAlign kind, auto before) {
    std::vector<TControl*> list;
    for (TControl* c : controls_) {
      if (c->Visible() && c->Align() == kind) list.push_back(c);
    }
    std::stable_sort(list.begin(), list.end(), before);
    for (TControl* c : list) {
      switch (kind) {
        case TAlign::alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
          rect.Top += c->Height();
          break;
        case TAlign::alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->Height(), rect.Width(), c->Height());
          rect.Bottom -= c->Height();
          break;
        case TAlign::alLeft:
          c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
          rect.Left += c->Width();
          break;
        case TAlign::alRight:
          c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), rect.Height());
          rect.Right -= c->Width();
          break;
        case TAlign::alClient:
          c->SetBounds(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
          break;
        case TAlign::alNone:
          break;
      }
    }
  };
  placeAll(TAlign::alTop, [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
  placeAll(TAlign::alBottom, [](TControl* a, TControl* b) {
    return a->Top() + a->Height() > b->Top() + b->Height();
  });
  placeAll(TAlign::alLeft, [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
  placeAll(TAlign::alRight, [](TControl* a, TControl* b) {
    return a->Left() + a->Width() > b->Left() + b->Width();
  });
  placeAll(TAlign::alClient, [](TControl*, TControl*) { return false; });
  aligning_ = false;
}

void TWinControl::EnableAlign() {
  if (alignDisabled_ > 0 && --alignDisabled_ == 0) AlignControls();
}

void TWinControl::SetVisible(bool visible) {
  const bool was = Showing();
  TControl::SetVisible(visible);
  if (!was && Showing()) {
    for (TControl* c : controls_)
      c->Invalidate();
  }
}

void TWinControl::Resized() {
  AlignControls();
  if (OnResize && !Loading()) OnResize(this);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (Parent() && parentCtl3D_) ctl3D_ = Parent()->Ctl3D();
  AlignControls();
}

void TWinControl::ParentFontChanged(const TFont& font) {
  const TFont before = Font();
  TControl::ParentFontChanged(font);
  if (Font() == before) return;
  for (TControl* c : controls_)
    c->ParentFontChanged(Font());
}

void TWinControl::ParentColorChanged(TColor color) {
  const TColor before = Color();
  TControl::ParentColorChanged(color);
  if (Color() == before) return;
  for (TControl* c : controls_)
    c->ParentColorChanged(Color());
}

void TWinControl::ParentShowHintChanged(bool show) {
  const bool before = ShowHint();
  TControl::ParentShowHintChanged(show);
  if (ShowHint() == before) return;
  for (TControl* c : controls_)
    c->ParentShowHintChanged(ShowHint());
}

}  // namespace forms
