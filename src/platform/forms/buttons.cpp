/*
 * A speed button that paints its own bevel, face, glyph, caption and focus frame, and follows one
 * press from mouse-down to mouse-up. Buttons under the same parent that share a nonzero GroupIndex
 * are kept to one down by UpdateExclusive, which also hands its all-up setting to the others. The
 * setters skip that step while the form is loading, and Loaded runs it once for a button that is
 * down. Space and Enter replay a left-button press in the button's middle, and RegisterButtons
 * exposes the properties to form descriptions.
 */
#include "platform/forms/buttons.h"

#include "platform/forms/classes.h"

namespace forms {

TSpeedButton::TSpeedButton(TComponent* owner) : TCustomControl(owner) {
  SetBoundsRaw(0, 0, 23, 22);
  SetTabStop(true);
}

void TSpeedButton::SetGroupIndex(int index) {
  if (index == groupIndex_) return;
  groupIndex_ = index;
  if (!Loading()) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool on) {
  if (on == allowAllUp_) return;
  allowAllUp_ = on;
  if (!Loading()) UpdateExclusive();
}

void TSpeedButton::SetFlat(bool on) {
  if (on == flat_) return;
  flat_ = on;
  Invalidate();
}

void TSpeedButton::SetStateAndRepaint(TButtonState state) {
  if (state == state_) return;
  state_ = state;
  Changed(TChange::State);
  Invalidate();
}

void TSpeedButton::SetDown(bool down) {
  // A button outside any group can never be set down.
  if (groupIndex_ == 0) down = false;
  if (down == down_) return;
  // A down button refuses to be released, by code or by a click, unless its group allows all
  // buttons up.
  if (down_ && !allowAllUp_) return;
  down_ = down;
  SetStateAndRepaint(down ? TButtonState::bsExclusive : TButtonState::bsUp);
  if (down && !Loading()) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !Parent()) return;
  ForEachChildOfType<TSpeedButton>(Parent(), [this](TSpeedButton* other) {
    if (other == this || other->groupIndex_ != groupIndex_) return;
    // The other button's field is cleared directly, because SetDown would refuse to release it
    // when all-up is not allowed.
    if (down_ && other->down_) {
      other->down_ = false;
      other->SetStateAndRepaint(TButtonState::bsUp);
    }
    other->allowAllUp_ = allowAllUp_;
  });
}

void TSpeedButton::Loaded() {
  TCustomControl::Loaded();
  if (down_) UpdateExclusive();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !Enabled()) return;
  // A button that is already down keeps its exclusive look while it is pressed again.
  if (!down_) SetStateAndRepaint(TButtonState::bsDown);
  dragging_ = true;
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (!dragging_) return;
  dragging_ = false;
  // Only a release inside the client area counts as a click; a drag that leaves the button cancels
  // it.
  const bool doClick = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
  // Outside a group the button always pops back up; inside one a click toggles it through
  // SetDown's rules, and a release outside restores the look of its current down state.
  if (groupIndex_ == 0) {
    SetStateAndRepaint(TButtonState::bsUp);
  } else if (doClick) {
    SetDown(!down_);
  } else {
    SetStateAndRepaint(down_ ? TButtonState::bsExclusive : TButtonState::bsUp);
  }
  // The click fires even when SetDown refused to release the button.
  if (doClick) Click();
}

void TSpeedButton::Paint(TCanvas& canvas) {
  TRect r = ClientRect();
  const bool pressed = state_ == TButtonState::bsDown || state_ == TButtonState::bsExclusive;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  // Flat buttons draw a bevel only while pressed.
  if (!flat_ || pressed) {
    if (pressed) {
      Frame3D(canvas, r, clWindowFrame, clBtnHighlight, 1);
      Frame3D(canvas, r, clBtnShadow, clBtnFace, 1);
    } else {
      Frame3D(canvas, r, clBtnHighlight, clWindowFrame, 1);
      Frame3D(canvas, r, clBtnFace, clBtnShadow, 1);
    }
  }
  // A button held down by its group shows the dithered face of the classic look, here lighter.
  canvas.Brush.Color = state_ == TButtonState::bsExclusive ? cl3DLight : Color();
  canvas.FillRect(r);
  // The glyph and caption move one pixel down and right while pressed, as if pushed in.
  if (pressed) r = r.Offset(1, 1);
  if (!Glyph.empty()) {
    const TRect glyph{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    canvas.DrawImage(glyph, Glyph, false);
  }
  if (!Caption().empty()) {
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font = Font();
    if (!Enabled()) canvas.Font.Color = clGrayText;
    canvas.DrawText(r, Caption(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The focus: a dotted frame one pixel inside the two-pixel bevel, as on a push button.
  if (Focused()) {
    // The frame uses the button's own coordinates: a 23×22 button gives {3,3,20,19}.
    const TRect mark{3, 3, Width() - 3, Height() - 3};
    // In the text's own colour, not an armed button's red or blue caption.
    canvas.Font.Color = clBtnText;
    // Buttons six pixels or smaller in either size get no focus frame.
    if (mark.Width() > 0 && mark.Height() > 0) canvas.DrawFocusRect(mark);
  }
}

void TSpeedButton::KeyDown(win::WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if ((key != win::VK_SPACE && key != win::VK_RETURN) || shift.Alt || shift.Ctrl) return;
  // Zeroing the key marks it as handled.
  key = 0;
  UserPress();
}

void TSpeedButton::UserPress() {
  if (!Enabled()) return;
  // Pressing in the middle keeps the replayed release inside the bounds MouseUp checks, so it
  // counts as a click.
  const int x = Width() / 2;
  const int y = Height() / 2;
  MouseDown(TMouseButton::mbLeft, {}, x, y);
  MouseUp(TMouseButton::mbLeft, {}, x, y);
}

void TSpeedButton::DoEnter() {
  TCustomControl::DoEnter();
  // Repaints so that the focus frame appears; on exit it disappears the same way.
  Invalidate();
}

void TSpeedButton::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

// ---------------------------------------------------------------- registration

void RegisterButtons(ClassRegistry& registry) {
  // The button is registered with TCustomControl as its parent class name.
  registry.Register<TSpeedButton>("TSpeedButton", "TCustomControl")
      .Prop("GroupIndex", IntProp(&TSpeedButton::SetGroupIndex))
      .Prop("AllowAllUp", BoolProp(&TSpeedButton::SetAllowAllUp))
      .Prop("Down", BoolProp(&TSpeedButton::SetDown))
      .Prop("Flat", BoolProp(&TSpeedButton::SetFlat))
      .Prop("Layout",
            EnumField(&TSpeedButton::Layout, {{"blGlyphLeft", TButtonLayout::blGlyphLeft},
                                              {"blGlyphRight", TButtonLayout::blGlyphRight},
                                              {"blGlyphTop", TButtonLayout::blGlyphTop},
                                              {"blGlyphBottom", TButtonLayout::blGlyphBottom}}))
      .Prop("Margin", IntField(&TSpeedButton::Margin))
      .Prop("Spacing", IntField(&TSpeedButton::Spacing))
      .Prop("NumGlyphs", IntField(&TSpeedButton::NumGlyphs))
      .Prop("Transparent", BoolField(&TSpeedButton::Transparent))
      .Prop("Glyph.Data", PictureData([](TComponent& c, std::vector<std::uint8_t> b) {
              static_cast<TSpeedButton&>(c).Glyph = std::move(b);
            }));
}

}  // namespace forms
