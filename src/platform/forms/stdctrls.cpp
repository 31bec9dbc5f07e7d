/*
 * Holds the string list and the standard controls, plus RegisterStdCtrls, which maps description
 * property names to their setters and fields. Most setters return early when the value is
 * unchanged. Otherwise they store the value, report the kind of change through Changed and repaint
 * or resize. While a form is loading, setters skip the clicks, events and cross-checks, and Loaded
 * applies them once every property is read. Radio buttons treat all radio siblings under one
 * parent as a single group.
 */
#include "platform/forms/stdctrls.h"

#include <algorithm>

#include "platform/forms/backend.h"
#include "platform/forms/classes.h"
#include "platform/forms/forms.h"

namespace forms {

// ---------------------------------------------------------------- TStrings

void TStrings::Add(const std::string& s) {
  items_.push_back(s);
  Changed();
}

void TStrings::Insert(int index, const std::string& s) {
  // An out-of-range index is clamped, not rejected: -3 inserts at the front, and 99 on a four-item
  // list appends at index 4.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, s);
  Changed();
}

void TStrings::Delete(int index) {
  // Unlike Insert, Delete and Set refuse an index outside 0 to Count()-1 and throw.
  if (index < 0 || index >= Count())
    throw win::Exception("List index out of bounds (" + std::to_string(index) + ")");
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Set(int index, const std::string& s) {
  if (index < 0 || index >= Count())
    throw win::Exception("List index out of bounds (" + std::to_string(index) + ")");
  items_[static_cast<std::size_t>(index)] = s;
  Changed();
}

void TStrings::Clear() {
  // An empty list returns without Changed, so clearing twice reports only one change.
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TStrings::Assign(const std::vector<std::string>& items) {
  // Changed runs even when the new items equal the old ones.
  items_ = items;
  Changed();
}

int TStrings::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i) {
    // The first match wins, and -1 means none.
    if (SameText(items_[static_cast<std::size_t>(i)], s)) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBoundsRaw(0, 0, 65, 17);
  // The label takes its parent's colour by default, so its background fill blends with what lies
  // under it.
  SetParentColor(true);
}

void TLabel::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed(TChange::Style);
  Invalidate();
}

void TLabel::SetAutoSize(bool on) {
  // There is no early return, so setting AutoSize on again still re-measures the label.
  autoSize_ = on;
  AdjustBounds();
}

void TLabel::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  Invalidate();
}

void TLabel::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetLayout(TTextLayout l) {
  if (l == layout_) return;
  layout_ = l;
  Invalidate();
}

void TLabel::SetCaption(const std::string& caption) {
  TGraphicControl::SetCaption(caption);
  AdjustBounds();
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TLabel::ParentFontChanged(const TFont& font) {
  TGraphicControl::ParentFontChanged(font);
  AdjustBounds();
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component == FocusControl) FocusControl = nullptr;
}

void TLabel::AdjustBounds() {
  // Sizing is skipped while loading and is done once in Loaded. It is also skipped under word
  // wrap, where the label keeps the size it was given.
  if (!autoSize_ || wordWrap_ || Loading()) return;
  // An empty caption is measured as one space, so an auto-sized empty label keeps a line's height
  // instead of shrinking to nothing.
  const TPoint size = CurrentBackend().MeasureText(Font(), Caption().empty() ? " " : Caption());
  int left = Left();
  // A right-aligned label keeps its right edge when it grows, as it was designed.
  if (alignment_ == TAlignment::taRightJustify) left += Width() - size.X;
  SetBounds(left, Top(), size.X, size.Y);
}

void TLabel::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  if (!transparent_) {
    canvas.Brush.Color = Color();
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(r);
  }
  // The brush is cleared after the optional fill, so the text is drawn without a background box of
  // its own.
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font = Font();
  // A centre or bottom layout adds DT_SINGLELINE, so a vertically placed label draws one line even
  // with word wrap set.
  unsigned flags = wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  if (alignment_ == TAlignment::taCenter) flags |= DT_CENTER;
  if (alignment_ == TAlignment::taRightJustify) flags |= DT_RIGHT;
  if (layout_ == TTextLayout::tlCenter) flags |= DT_VCENTER | DT_SINGLELINE;
  if (layout_ == TTextLayout::tlBottom) flags |= DT_BOTTOM | DT_SINGLELINE;
  // Disabled text looks engraved: a highlight copy is drawn one pixel down and right, then the
  // caption is drawn over it in the shadow colour.
  if (!Enabled()) {
    canvas.Font.Color = clBtnHighlight;
    canvas.DrawText(r.Offset(1, 1), Caption(), flags);
    canvas.Font.Color = clBtnShadow;
  }
  canvas.DrawText(r, Caption(), flags);
}

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetBoundsRaw(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::SetDefault(bool on) {
  if (on == default_) return;
  default_ = on;
  Changed(TChange::Style);
}

void TButton::Click() {
  // The button's modal result is handed to its form before the base Click runs.
  if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
  TWinControl::Click();
}

namespace {

// A key with neither Alt nor Ctrl: those are the window's (accelerators, page switching).
bool Plain(TShiftState shift) {
  return !shift.Alt && !shift.Ctrl;
}

}  // namespace

void TButton::KeyDown(win::WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // Only Space or Enter without Alt or Ctrl presses the button. The key is zeroed so the caller
  // sees it as used.
  if ((key != win::VK_SPACE && key != win::VK_RETURN) || !Plain(shift)) return;
  key = 0;
  Click();
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBoundsRaw(0, 0, 97, 17);
  SetTabStop(true);
}

void TCheckBox::SetChecked(bool checked) {
  // Checked is a view of State, so setting it also runs SetState's change report and Click.
  SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  state_ = state;
  Changed(TChange::State);
  // A state read from a description changes silently. The Click comes only from code or user
  // changes after loading.
  if (!Loading()) Click();
}

void TCheckBox::SetAlignment(TLeftRight a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed(TChange::Style);
}

void TCheckBox::Toggle() {
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      // A full cycle is unchecked, grayed (only with AllowGrayed), checked, then unchecked again.
      SetState(allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked:
      SetState(TCheckBoxState::cbUnchecked);
      break;
    case TCheckBoxState::cbGrayed:
      SetState(TCheckBoxState::cbChecked);
      break;
  }
}

void TCheckBox::KeyDown(win::WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // Only Space toggles, and Enter passes on to the form.
  if (key != win::VK_SPACE || !Plain(shift)) return;
  key = 0;
  Toggle();
}

// ---------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
  SetBoundsRaw(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  // Only a ticked button is a tab stop, so tabbing enters a group at its selected button.
  SetTabStop(checked);
  Changed(TChange::State);
  // Unticking, or ticking while loading, neither clears siblings nor clicks. Loaded settles the
  // conflicts that loading leaves.
  if (!checked || Loading()) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
          sibling && sibling != this) {
        // Each sibling gets false, so its own SetChecked stops at the early return and does not
        // start a chain of clears.
        sibling->SetChecked(false);
      }
    }
  }
  Click();
}

void TRadioButton::KeyDown(win::WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (!Plain(shift)) return;
  if (key == win::VK_SPACE) {
    key = 0;
    UserSelect();
    return;
  }
  const bool back = key == win::VK_UP || key == win::VK_LEFT;
  const bool ahead = key == win::VK_DOWN || key == win::VK_RIGHT;
  if ((!back && !ahead) || !Parent()) return;
  key = 0;
  std::vector<TRadioButton*> group;
  ForEachChildOfType<TRadioButton>(Parent(), [&](TRadioButton* radio) {
    // This button is always kept, even when it cannot take focus, so find below always succeeds
    // and the group is never empty.
    if (radio == this || radio->CanFocus()) group.push_back(radio);
  });
  const auto at = std::find(group.begin(), group.end(), this) - group.begin();
  const auto size = static_cast<std::ptrdiff_t>(group.size());
  // Example: with four buttons and this one at 0, going back gives (0+3)%4 = 3, the last; going
  // ahead from 3 gives 0.
  TRadioButton* next = group[static_cast<std::size_t>((at + (back ? size - 1 : 1)) % size)];
  // A button with no focusable sibling stays as it is.
  if (next == this) return;
  next->UserSelect();
  if (next->CanFocus()) next->SetFocus();
}

void TRadioButton::SetAlignment(TLeftRight a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed(TChange::Style);
}

void TRadioButton::Loaded() {
  TWinControl::Loaded();
  // A description may tick several buttons of one group; the last one read wins, silently.
  if (!checked_ || !Parent()) return;
  // The scan runs from the last control back to find the last ticked radio button. Only that
  // button clears the others, and earlier ticked ones return here untouched.
  for (int i = Parent()->ControlCount() - 1; i >= 0; --i) {
    auto* sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
    if (!sibling || !sibling->checked_) continue;
    if (sibling != this) return;  // a later one is ticked: it keeps the selection
    break;
  }
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
    // checked_ is written directly, bypassing SetChecked, so the cleared buttons get no change
    // report and no Click.
    if (sibling && sibling != this) sibling->checked_ = false;
  }
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetBoundsRaw(0, 0, 185, 105);
}

TRect TGroupBox::AlignRect() const {
  // The font height in pixels is taken as its absolute value. Children sit 2 pixels inside the
  // edges and below the caption line, so Height -11 gives a top inset of 13.
  const int textHeight = Font().Height < 0 ? -Font().Height : Font().Height;
  TRect r = ClientRect();
  return {r.Left + 2, r.Top + textHeight + 2, r.Right - 2, r.Bottom - 2};
}

void TGroupBox::Paint(TCanvas& canvas) {
  canvas.Font = Font();
  const int textHeight = canvas.TextHeight("0");
  canvas.Brush.Color = Color();
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.FillRect(ClientRect());
  // The frame's top line runs through the middle of the caption. With a text height of 13 it lies
  // at y = 5.
  TRect frame{0, textHeight / 2 - 1, Width(), Height()};
  // The classic look draws a highlight frame one pixel down and right of a shadow frame, so the
  // line looks etched.
  if (Ctl3D()) {
    TRect inner = frame.Offset(1, 1);
    inner.Right -= 1;
    inner.Bottom -= 1;
    canvas.Brush.Color = clBtnHighlight;
    canvas.FrameRect({inner.Left, inner.Top, inner.Right + 1, inner.Bottom + 1});
    canvas.Brush.Color = clBtnShadow;
    canvas.FrameRect({frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1});
  } else {
    canvas.Brush.Color = clWindowFrame;
    canvas.FrameRect(frame);
  }
  if (!Caption().empty()) {
    // The width is measured without the "&" marks because DrawText does not show them.
    const int w = canvas.TextWidth(StripAccelerator(Caption()));
    const TRect text{8, 0, 8 + w + 2, textHeight};
    canvas.Brush.Color = Color();
    canvas.Brush.Style = TBrushStyle::bsSolid;
    // A strip of the box's own colour, starting at x = 8, breaks the frame line where the caption
    // goes. The text is drawn one pixel inside that strip.
    canvas.FillRect(text);
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.DrawText(text.Offset(1, 0), Caption(), DT_LEFT | DT_SINGLELINE);
  }
}

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  SetBoundsRaw(0, 0, 145, 21);
  SetColor(clWindow);
  SetTabStop(true);
  // Every change to Items reaches ItemsChanged through this hook.
  Items.OnChange = [this] { ItemsChanged(); };
}

void TComboBox::ItemsChanged() {
  // A selection past the new end is dropped. For example, an index of 3 becomes -1 after the list
  // is cleared.
  if (itemIndex_ >= Items.Count()) itemIndex_ = -1;
  Changed(TChange::Items);
}

void TComboBox::SetItemIndex(int index) {
  if (Loading()) {
    // The description may set ItemIndex before it sets the items, so the value is stored unchecked
    // and Loaded validates it.
    itemIndex_ = index;  // checked against the items once they are all read
    return;
  }
  // Any index outside -1 to Count()-1 means no selection rather than an error, so 5 on a
  // three-item list clears the text.
  if (index < -1 || index >= Items.Count()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  // The edit text follows the selected item and is emptied when nothing is selected.
  SetCaption(index >= 0 ? Items[index] : std::string());
  Changed(TChange::State);
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed(TChange::Style);
}

void TComboBox::Loaded() {
  TWinControl::Loaded();
  if (itemIndex_ < -1 || itemIndex_ >= Items.Count()) itemIndex_ = -1;
  if (itemIndex_ >= 0) SetCaption(Items[itemIndex_]);
}

void TComboBox::UserSelect(int index) {
  // Out-of-range picks are ignored. Unlike SetItemIndex, a pick made by the user fires Click and
  // then OnChange.
  if (index < 0 || index >= Items.Count()) return;
  SetItemIndex(index);
  Click();
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetBoundsRaw(0, 0, 121, 21);
  SetColor(clWindow);
  SetTabStop(true);
}

void TEdit::SetText(const std::string& text) {
  if (text == Caption()) return;
  SetCaption(text);
  // Unchanged text does nothing, and OnChange is not fired for the Text a description sets.
  if (!Loading() && OnChange) OnChange(this);
}

// ---------------------------------------------------------------- registration

void RegisterStdCtrls(ClassRegistry& registry) {
  // Each Register names the description class and its parent class. Each Prop ties a description
  // property name to a setter or to a public field.
  registry.Register<TLabel>("TLabel", "TGraphicControl")
      .Prop("Alignment",
            EnumProp(&TLabel::SetAlignment, {{"taLeftJustify", TAlignment::taLeftJustify},
                                             {"taRightJustify", TAlignment::taRightJustify},
                                             {"taCenter", TAlignment::taCenter}}))
      .Prop("AutoSize", BoolProp(&TLabel::SetAutoSize))
      .Prop("Transparent", BoolProp(&TLabel::SetTransparent))
      .Prop("WordWrap", BoolProp(&TLabel::SetWordWrap))
      .Prop("Layout", EnumProp(&TLabel::SetLayout, {{"tlTop", TTextLayout::tlTop},
                                                    {"tlCenter", TTextLayout::tlCenter},
                                                    {"tlBottom", TTextLayout::tlBottom}}))
      .Prop("FocusControl", RefField(&TLabel::FocusControl));

  registry.Register<TButton>("TButton", "TWinControl")
      .Prop("Default", BoolProp(&TButton::SetDefault))
      .Prop("Cancel", BoolProp(&TButton::SetCancel))
      .Prop("ModalResult", [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
        // ModalResult may be written as a plain number or as one of the mr names.
        As<TButton>(c, ctx).SetModalResult(v.kind == DfmValue::Kind::Integer
                                               ? ctx.Int(v)
                                               : ctx.Enum<int>(v, {{"mrNone", mrNone},
                                                                   {"mrOk", mrOk},
                                                                   {"mrCancel", mrCancel},
                                                                   {"mrAbort", mrAbort},
                                                                   {"mrRetry", mrRetry},
                                                                   {"mrIgnore", mrIgnore},
                                                                   {"mrYes", mrYes},
                                                                   {"mrNo", mrNo}}));
      });

  // This generic lambda shares the two-value Alignment table between the check box and the radio
  // button setters.
  auto leftRight = [](auto set) {
    return EnumProp(set, {{"taLeftJustify", TLeftRight::taLeftJustify},
                          {"taRightJustify", TLeftRight::taRightJustify}});
  };
  registry.Register<TCheckBox>("TCheckBox", "TWinControl")
      .Prop("Checked", BoolProp(&TCheckBox::SetChecked))
      .Prop("State", EnumProp(&TCheckBox::SetState, {{"cbUnchecked", TCheckBoxState::cbUnchecked},
                                                     {"cbChecked", TCheckBoxState::cbChecked},
                                                     {"cbGrayed", TCheckBoxState::cbGrayed}}))
      .Prop("AllowGrayed", BoolProp(&TCheckBox::SetAllowGrayed))
      .Prop("Alignment", leftRight(&TCheckBox::SetAlignment));

  registry.Register<TRadioButton>("TRadioButton", "TWinControl")
      .Prop("Checked", BoolProp(&TRadioButton::SetChecked))
      .Prop("Alignment", leftRight(&TRadioButton::SetAlignment));

  registry.Register<TGroupBox>("TGroupBox", "TCustomControl");

  registry.Register<TComboBox>("TComboBox", "TWinControl")
      .Prop("Items.Strings",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              // The whole item list is replaced in one Assign, so ItemsChanged runs once per
              // description rather than once per item.
              As<TComboBox>(c, ctx).Items.Assign(ctx.Strings(v));
            })
      .Prop("ItemIndex", IntProp(&TComboBox::SetItemIndex))
      .Prop("Text", StringProp(&TComboBox::SetText))
      .Prop("Style", EnumProp(&TComboBox::SetStyle,
                              {{"csDropDown", TComboBoxStyle::csDropDown},
                               {"csSimple", TComboBoxStyle::csSimple},
                               {"csDropDownList", TComboBoxStyle::csDropDownList},
                               {"csOwnerDrawFixed", TComboBoxStyle::csOwnerDrawFixed},
                               {"csOwnerDrawVariable", TComboBoxStyle::csOwnerDrawVariable}}))
      .Prop("DropDownCount", IntField(&TComboBox::DropDownCount))
      .Prop("Sorted", BoolField(&TComboBox::Sorted))
      .Ignore("ItemHeight")
      .Prop("OnChange", EventField(&TComboBox::OnChange));

  registry.Register<TEdit>("TEdit", "TWinControl")
      .Prop("Text", StringProp(&TEdit::SetText))
      .Prop("MaxLength", IntField(&TEdit::MaxLength))
      .Prop("ReadOnly", BoolField(&TEdit::ReadOnly))
      .Prop("OnChange", EventField(&TEdit::OnChange));
}

}  // namespace forms
