/*
 * Holds the shared behaviour of all controls and windowed controls: bounds, visibility, inherited
 * font, colour and hint settings, the parent's child list, alignment, focus, tab order and the
 * lazily made window handle, plus their registration for form descriptions. Each setter stores its
 * value and then, unless the control is loading, tells the backend through Changed and repaints
 * through InvalidateRect. A windowed parent keeps its children in controls_ in stacking order, the
 * last topmost, and bumps childLayoutVersion_ on every change that affects their layout.
 * AlignControls places aligned children inside AlignRect. While a description is read most work is
 * skipped, and Loaded catches up by copying inherited values and aligning.
 */
#include "platform/forms/controls.h"

#include <algorithm>
#include <limits>

#include "platform/forms/backend.h"
#include "platform/forms/classes.h"
#include "platform/forms/forms.h"

namespace forms {

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // The control is marked as going away before the backend hears of it and before it leaves its
  // parent, so anything that checks Destroying() meanwhile sees it.
  BeginDestroy();
  CurrentBackend().ControlDestroyed(*this);
  if (parent_) parent_->RemoveControl(this);
}

// Leaving the old parent first lets it repaint the vacated area and drop the focus; InsertControl
// then sets parent_ and applies the new parent's inherited values.
void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw win::EComponentError("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

// The walk starts at the control itself, so a form is its own ParentForm; a control not placed
// under any form gets null.
TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c) {
    if (auto* form = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(form);
    c = c->parent_;
  }
  return nullptr;
}

// Sums the offsets of the control and each ancestor below the form, so the form's own position
// never counts: a button at (10,5) in a panel at (20,30) on the form yields (30,35).
TPoint TControl::FormOrigin() const {
  TPoint p;
  for (const TControl* c = this; c && !dynamic_cast<const TForm*>(c); c = c->parent_) {
    p.X += c->left_;
    p.Y += c->top_;
  }
  return p;
}

// Stores the rectangle with no repaint, no change notice and no realignment; only the parent's
// layout version moves.
void TControl::SetBoundsRaw(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (parent_) ++parent_->childLayoutVersion_;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // An unchanged rectangle does nothing, so AlignControls can set every aligned child each time
  // without cascading; a pure move leaves resized false and Resized is not called.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  const bool painted = !IsWindowed() && Showing();
  // A windowless control is drawn by its parent, so the old area is invalidated in the parent
  // before the move and the new one after it.
  if (painted && parent_) parent_->InvalidateRect(BoundsRect());
  SetBoundsRaw(left, top, width, height);
  if (Loading()) return;
  if (painted && parent_) parent_->InvalidateRect(BoundsRect());
  Changed(TChange::Bounds);
  // aligning_ is set while the parent is itself placing children through SetBounds, which keeps
  // alignment from re-entering itself.
  if (parent_ && align_ != TAlign::alNone && !parent_->aligning_) parent_->AlignControls();
  if (resized) Resized();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_ && !Loading()) parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
  ApplyVisible(visible);
}

// Hiding invalidates the old area before visible_ drops, because afterwards Showing() would be
// false and InvalidateRect would do nothing. The layout version is bumped even while loading.
void TControl::ApplyVisible(bool visible) {
  if (visible == visible_) return;
  if (!visible && !IsWindowed() && Showing() && parent_) parent_->InvalidateRect(BoundsRect());
  visible_ = visible;
  if (parent_) ++parent_->childLayoutVersion_;
  if (Loading()) return;
  Changed(TChange::Visible);
  if (parent_ && align_ != TAlign::alNone) parent_->AlignControls();
  if (visible) Invalidate();
}

// Showing needs every ancestor to show too; a control without a parent never shows here, unless an
// override, such as the form's, says otherwise.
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

// Setting ShowHint explicitly always ends inheritance, even when the value is unchanged; children
// that inherit then get the new value.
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

// Turning inheritance on pulls the parent's value at once; turning it off keeps the current value.
void TControl::SetParentShowHint(bool parentShowHint) {
  parentShowHint_ = parentShowHint;
  if (parentShowHint && parent_) ParentShowHintChanged(parent_->ShowHint());
}

// A child that does not inherit ignores the call, and in the windowed override an unchanged value
// stops the propagation below it.
void TControl::ParentShowHintChanged(bool show) {
  if (!parentShowHint_ || show == showHint_) return;
  showHint_ = show;
  Changed(TChange::Hint);
}

// As with ShowHint, an explicit font ends inheritance even when equal; the children are told only
// when the font actually changed.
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

// The change works on a copy and goes through SetFont, so there is one change notice and the
// control stops inheriting its parent's font.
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

// Same pattern as SetFont: inheritance ends, and the children are told only of a real change.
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

bool TControl::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
  // Unhandled unless the handler sets the flag; without a handler the wheel is always reported
  // unhandled.
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, TPoint{x, y}, handled);
  return handled;
}

void TControl::Invalidate() {
  InvalidateRect(ClientRect());
}

void TControl::InvalidateRect(const TRect& rect) {
  // rect is in this control's client coordinates: Invalidate passes ClientRect, and a parent
  // repainting a windowless child passes the child's BoundsRect.
  if (Loading() || rect.IsEmpty() || !Showing()) return;
  CurrentBackend().InvalidateRect(*this, rect);
}

void TControl::Paint(TCanvas&) {}

void TControl::BringToFront() {
  // The end of the parent's child list is the top of the stack, so BringToFront moves the control
  // there.
  if (parent_) parent_->MoveInZOrder(this, true);
}

void TControl::SendToBack() {
  if (parent_) parent_->MoveInZOrder(this, false);
}

void TControl::Changed(TChange change) {
  // While loading, changes are not reported; the backend sees the finished state after loading.
  if (Loading()) return;
  CurrentBackend().ControlChanged(*this, change);
}

// Values set on the parent after this child was inserted reach the child here; they are assigned
// directly, with no change notices or repaint.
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
  // Marking the parent as destroying makes each RemoveControl below return before change notices
  // and realignment, which would be wasted on a parent that is going away.
  BeginDestroy();
  // Children go with their parent, whoever owns them; the last first. Destroying one may take
  // others with it (a control's owned parts), so the list is read afresh each time.
  while (!controls_.empty()) {
    TControl* last = controls_.back();
    RemoveControl(last);
    Free(last);
  }
  // The handle goes only after all children are freed.
  ReleaseHandle();
}

bool TWinControl::ContainsControl(const TControl* control) const {
  // Walks up from the given control, so it is true for any descendant, at any depth, but false for
  // this control itself.
  for (const TControl* c = control; c; c = c->Parent()) {
    if (c->Parent() == this) return true;
  }
  return false;
}

// point is in this control's client coordinates, as the children's BoundsRect are. Visible and
// Enabled are checked on the child alone, not on Showing.
TControl* TWinControl::ControlAtPos(TPoint point, bool allowDisabled) const {
  // The topmost first: the last of the child list.
  const auto hit = std::find_if(controls_.rbegin(), controls_.rend(), [&](const TControl* c) {
    return c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(point);
  });
  return hit == controls_.rend() ? nullptr : *hit;
}

win::HWND TWinControl::Handle() {
  // The handle is made on first request; its callback wraps each message in a TMessage with Result
  // 0 and sends it through WndProc, Dispatch and DefaultHandler.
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

// Explicit Ctl3D ends inheritance even when equal; unlike font and colour, the new value is not
// passed on to the children.
void TWinControl::SetCtl3D(bool on) {
  parentCtl3D_ = false;
  if (on == ctl3D_) return;
  ctl3D_ = on;
  Changed(TChange::Style);
  Invalidate();
}

void TWinControl::SetParentCtl3D(bool on) {
  parentCtl3D_ = on;
  // Takes the parent's value without a change notice or repaint; Loaded applies it again once
  // loading ends.
  if (on && Parent()) ctl3D_ = Parent()->Ctl3D();
}

void TWinControl::InsertControl(TControl* control) {
  // A new child goes to the end of the list, so it is stacked on top and placed last in tab order
  // among children without an explicit TabOrder.
  controls_.push_back(control);
  ++childLayoutVersion_;
  control->parent_ = this;
  // Inherited at once, also while loading, so that a description that changes only some font
  // attributes changes them on the parent's font.
  if (control->parentFont_) control->ParentFontChanged(Font());
  if (control->parentColor_) control->ParentColorChanged(Color());
  if (control->parentShowHint_) control->ParentShowHintChanged(ShowHint());
  // With either side loading, only the inherited values are applied; the notices, alignment and
  // repaint are left to Loaded.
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
  // The area is invalidated while the control is still a child, since Showing() depends on
  // parent_.
  if (!control->IsWindowed() && control->Showing()) InvalidateRect(control->BoundsRect());
  // A control that leaves its form takes the form's focus with it, without OnExit: it may be
  // half destroyed.
  if (TForm* form = ParentForm()) form->ForgetFocus(control);
  controls_.erase(it);
  ++childLayoutVersion_;
  control->parent_ = nullptr;
  // A destroying parent skips the notices and realignment; the child has already left the list and
  // lost parent_.
  if (Destroying()) return;
  Changed(TChange::Children);
  ChildrenChanged();
  if (control->Align() != TAlign::alNone) AlignControls();
}

// A control not in this list is ignored; otherwise it is moved to the top (end) or the bottom
// (front) of the stack.
void TWinControl::MoveInZOrder(TControl* control, bool toFront) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  if (toFront) {
    controls_.push_back(control);
  } else {
    controls_.insert(controls_.begin(), control);
  }
  ++childLayoutVersion_;
  Changed(TChange::Children);
  control->Invalidate();
}

// Places aligned children in the order top, bottom, left, right, client, each group shrinking the
// free rectangle. With AlignRect 0,0 to 100,80, a top panel 20 high fills 0..20, a bottom bar 10
// high sits at y=70, a left panel 30 wide takes x 0..30 and y 20..70, and a client control gets x
// 30..100, y 20..70. Disabled, loading or already running, it does nothing.
void TWinControl::AlignControls() {
  if (alignDisabled_ > 0 || Loading() || aligning_) return;
  aligning_ = true;
  TRect rect = AlignRect();
  auto placeAll = [&](TAlign kind, auto before) {
    std::vector<TControl*> list;
    for (TControl* c : controls_) {
      if (c->Visible() && c->Align() == kind) list.push_back(c);
    }
    // Top children keep their current top-to-bottom order; bottom ones are sorted by lower edge,
    // lowest first, so that it hugs the bottom. Hidden children take no space.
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
          // When the edge groups overfill the area the remaining size goes negative, so client
          // controls are clamped to zero width or height. Several client controls all get the same
          // rectangle.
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
  // Disabling nests: alignment runs again only when the last hold is released; a call with no hold
  // outstanding is ignored.
  if (alignDisabled_ > 0 && --alignDisabled_ == 0) AlignControls();
}

void TWinControl::SetVisible(bool visible) {
  const bool was = Showing();
  TControl::SetVisible(visible);
  // The children are repainted only when the control goes from not showing to showing.
  if (!was && Showing()) {
    for (TControl* c : controls_)
      c->Invalidate();
  }
}

bool TWinControl::CanFocus() const {
  // Needs a form and a showing control, and every ancestor, the form included, must be enabled.
  if (!ParentForm() || !Showing()) return false;
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Enabled()) return false;
  }
  return true;
}

bool TWinControl::Focused() const {
  const TForm* form = ParentForm();
  return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  // Raises EInvalidOperation rather than leaving the focus where it was.
  if (!CanFocus()) throw win::EInvalidOperation("Cannot focus a disabled or invisible window");
  ParentForm()->SetActiveControl(this);
}

void TWinControl::KeyDown(win::WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

// Lists windowed descendants depth-first, each child followed by its own list. Children with
// orders 1, unset (-1) and 0 come out as 0, 1, then the unset one; the stable sort keeps unset
// ones in list order.
std::vector<TWinControl*> TWinControl::TabOrderList() const {
  std::vector<TWinControl*> list;
  std::vector<TWinControl*> children;
  for (TControl* c : controls_) {
    if (auto* child = dynamic_cast<TWinControl*>(c)) children.push_back(child);
  }
  // An order the description did not give comes after the given ones, in their order among the
  // children (the order they were made, unless restacked).
  auto rank = [](const TWinControl* c) {
    return c->TabOrder() < 0 ? std::numeric_limits<int>::max() : c->TabOrder();
  };
  std::stable_sort(children.begin(), children.end(),
                   [&](const TWinControl* a, const TWinControl* b) { return rank(a) < rank(b); });
  for (TWinControl* child : children) {
    list.push_back(child);
    const std::vector<TWinControl*> inner = child->TabOrderList();
    list.insert(list.end(), inner.begin(), inner.end());
  }
  return list;
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::Resized() {
  // Realigns even while loading, where AlignControls returns at once; OnResize is held back until
  // loading ends.
  AlignControls();
  if (OnResize && !Loading()) OnResize(this);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Ctl3D is inherited only now, after loading, and then the children are aligned, since
  // AlignControls did nothing while loading.
  if (Parent() && parentCtl3D_) ctl3D_ = Parent()->Ctl3D();
  AlignControls();
}

// The children are told only if this control's own font actually changed, so a control that does
// not inherit shields its subtree.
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

// ---------------------------------------------------------------- registration

void RegisterControls(ClassRegistry& registry) {
  // Each property name maps to a setter used when a form description is read; the Font.* entries
  // edit one attribute of the font.
  registry.RegisterAbstract("TControl", "TComponent")
      .Prop("Left", IntProp(&TControl::SetLeft))
      .Prop("Top", IntProp(&TControl::SetTop))
      .Prop("Width", IntProp(&TControl::SetWidth))
      .Prop("Height", IntProp(&TControl::SetHeight))
      .Prop("Align", EnumProp(&TControl::SetAlign, {{"alNone", TAlign::alNone},
                                                    {"alTop", TAlign::alTop},
                                                    {"alBottom", TAlign::alBottom},
                                                    {"alLeft", TAlign::alLeft},
                                                    {"alRight", TAlign::alRight},
                                                    {"alClient", TAlign::alClient}}))
      .Prop("Visible", BoolProp(&TControl::SetVisible))
      .Prop("Enabled", BoolProp(&TControl::SetEnabled))
      .Prop("Caption", StringProp(&TControl::SetCaption))
      .Prop("Hint", StringProp(&TControl::SetHint))
      .Prop("ShowHint", BoolProp(&TControl::SetShowHint))
      .Prop("ParentShowHint", BoolProp(&TControl::SetParentShowHint))
      .Prop("Color", ColorProp(&TControl::SetColor))
      .Prop("ParentColor", BoolProp(&TControl::SetParentColor))
      .Prop("ParentFont", BoolProp(&TControl::SetParentFont))
      .Prop("Cursor",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              As<TControl>(c, ctx).SetCursor(ctx.Enum<TCursor>(v, {{"crDefault", crDefault},
                                                                   {"crArrow", crArrow},
                                                                   {"crCross", crCross},
                                                                   {"crIBeam", crIBeam},
                                                                   {"crSizeNS", crSizeNS},
                                                                   {"crSizeWE", crSizeWE},
                                                                   {"crHourGlass", crHourGlass},
                                                                   {"crHandPoint", crHandPoint}}));
            })
      .Prop("Font.Name",
            FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) { f.Name = ctx.String(v); }))
      .Prop("Font.Height",
            FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) { f.Height = ctx.Int(v); }))
      .Prop("Font.Size",
            FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) { f.SetSize(ctx.Int(v)); }))
      .Prop("Font.Color",
            FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) { f.Color = ctx.Color(v); }))
      .Prop("Font.Charset", FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) {
              // An identifier is looked up in the charset table; any other value is read as a
              // number.
              f.Charset = v.kind == DfmValue::Kind::Ident
                              ? ctx.Enum<int>(v, {{"ANSI_CHARSET", 0},
                                                  {"DEFAULT_CHARSET", 1},
                                                  {"SYMBOL_CHARSET", 2},
                                                  {"OEM_CHARSET", 255}})
                              : ctx.Int(v);
            }))
      .Prop("Font.Pitch", FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) {
              f.Pitch = ctx.Enum<TFontPitch>(v, {{"fpDefault", TFontPitch::fpDefault},
                                                 {"fpVariable", TFontPitch::fpVariable},
                                                 {"fpFixed", TFontPitch::fpFixed}});
            }))
      .Prop("Font.Style", FontProp([](TFont& f, const DfmValue& v, LoadContext& ctx) {
              // The style is cleared first, so the listed set replaces the old one; an unknown
              // style name fails the load.
              f.Style = {};
              for (const std::string& s : ctx.Set(v)) {
                if (SameText(s, "fsBold"))
                  f.Style.Bold = true;
                else if (SameText(s, "fsItalic"))
                  f.Style.Italic = true;
                else if (SameText(s, "fsUnderline"))
                  f.Style.Underline = true;
                else if (SameText(s, "fsStrikeOut"))
                  f.Style.StrikeOut = true;
                else
                  ctx.Fail("Invalid font style '" + s + "'");
              }
            }))
      .Prop("OnClick", EventField(&TControl::OnClick))
      .Prop("OnDblClick", EventField(&TControl::OnDblClick))
      .Prop("OnMouseDown", EventField(&TControl::OnMouseDown))
      .Prop("OnMouseMove", EventField(&TControl::OnMouseMove))
      .Prop("OnMouseUp", EventField(&TControl::OnMouseUp))
      // Help and drag-and-drop are not part of this platform; descriptions may still carry them.
      .Ignore("HelpContext")
      .Ignore("DragCursor")
      .Ignore("DragMode");

  // These classes add no properties of their own and take TControl's or TWinControl's.
  registry.RegisterAbstract("TGraphicControl", "TControl");
  registry.RegisterAbstract("TWinControl", "TControl")
      .Prop("Ctl3D", BoolProp(&TWinControl::SetCtl3D))
      .Prop("ParentCtl3D", BoolProp(&TWinControl::SetParentCtl3D))
      .Prop("TabOrder", IntProp(&TWinControl::SetTabOrder))
      .Prop("TabStop", BoolProp(&TWinControl::SetTabStop))
      .Prop("OnEnter", EventField(&TWinControl::OnEnter))
      .Prop("OnExit", EventField(&TWinControl::OnExit))
      .Prop("OnResize", EventField(&TWinControl::OnResize))
      .Prop("OnKeyDown", EventField(&TWinControl::OnKeyDown));
  registry.RegisterAbstract("TCustomControl", "TWinControl");
}

}  // namespace forms
