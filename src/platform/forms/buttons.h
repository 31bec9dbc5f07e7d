// The speed button: a graphic button that can stay pressed, alone or in a group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/controls.h"

namespace forms {

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// Group rules: GroupIndex 0 never stays down; pressing a button of a group releases the
// others of that group; a pressed button of a group is released by the user or by code only
// when the group allows all buttons up.
//
// The button paints itself on a window of its own, so that it can take the keyboard's focus: it
// is a tab stop, shows a dotted frame inside its bevel while it has the focus, and Space or
// Enter press it as a click of the left button in its middle does (the same handlers, the same
// group rules).
class TSpeedButton : public TCustomControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  std::string ClassName() const override { return "TSpeedButton"; }

  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool on);
  bool Down() const { return down_; }
  // The platform's pressed-state rule (not virtual: descendants that add to it declare their own).
  void SetDown(bool down);
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  TButtonLayout Layout = TButtonLayout::blGlyphLeft;
  int Margin = -1;
  int Spacing = 4;
  // Also used as a role marker by windows that tell their buttons apart by it.
  int NumGlyphs = 1;
  std::vector<std::uint8_t> Glyph;
  bool Transparent = true;

  TButtonState State() const { return state_; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint(TCanvas& canvas) override;
  void KeyDown(win::WORD& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  // The keyboard's click: the left button pressed and released in the button's middle.
  void UserPress();

 protected:
  void Loaded() override;

 private:
  // Releases the other down buttons of the group, which take this button's all-up setting.
  void UpdateExclusive();
  void SetStateAndRepaint(TButtonState state);

  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool down_ = false;
  bool flat_ = false;
  bool dragging_ = false;
  TButtonState state_ = TButtonState::bsUp;
};

class ClassRegistry;
// Registers the speed button and its properties for form descriptions.
void RegisterButtons(ClassRegistry& registry);

}  // namespace forms
