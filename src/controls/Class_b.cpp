/*
 * Implements the speed button's bilingual setters and its press report, and registers the six
 * bilingual classes so form descriptions can set their English and German texts. English setters
 * also write the visible caption or hint; German ones only store. SetDown and MouseUp both read
 * Down() before the platform call and pass it to NotifyIfPressed, which raises OnDown only on a
 * change from released to pressed.
 */
#include "controls/Class_b.h"

#include "platform/forms/classes.h"

namespace controls {

using forms::ClassRegistry;
using forms::StringProp;

void TExtSpeedButton::SetHintGerman(const std::string& text) {
  hintGerman_ = text;
}

void TExtSpeedButton::SetHintEnglish(const std::string& text) {
  hintEnglish_ = text;
  SetHint(text);
}

void TExtSpeedButton::SetCaptionGerman(const std::string& text) {
  captionGerman_ = text;
}

void TExtSpeedButton::SetCaptionEnglish(const std::string& text) {
  captionEnglish_ = text;
  SetCaption(text);
}

void TExtSpeedButton::SetDown(bool down) {
  const bool wasDown = Down();
  forms::TSpeedButton::SetDown(down);
  NotifyIfPressed(wasDown);
}

void TExtSpeedButton::MouseUp(forms::TMouseButton button, forms::TShiftState shift, int x, int y) {
  const bool wasDown = Down();
  forms::TSpeedButton::MouseUp(button, shift, x, y);
  NotifyIfPressed(wasDown);
}

void TExtSpeedButton::NotifyIfPressed(bool wasDown) {
  if (Down() && !wasDown && OnDown) OnDown(this);
}

namespace {

// C's inherited TBilingual setters supply the two caption properties shared by the five plain
// classes.
template <class C>
void RegisterBilingual(ClassRegistry& registry, const char* name, const char* parent) {
  registry.Register<C>(name, parent)
      .Prop("CaptionEnglish", StringProp(&C::SetCaptionEnglish))
      .Prop("CaptionGerman", StringProp(&C::SetCaptionGerman));
}

}  // namespace

void RegisterClass_b() {
  ClassRegistry& registry = ClassRegistry::Instance();
  // The speed button is registered last, so finding it means all six exist and a repeated call
  // stops here.
  if (registry.Find("TExtSpeedButton")) return;
  RegisterBilingual<TExtLabel>(registry, "TExtLabel", "TLabel");
  RegisterBilingual<TExtButton>(registry, "TExtButton", "TButton");
  RegisterBilingual<TExtCheckBox>(registry, "TExtCheckBox", "TCheckBox");
  RegisterBilingual<TExtRadioButton>(registry, "TExtRadioButton", "TRadioButton");
  RegisterBilingual<TExtGroupBox>(registry, "TExtGroupBox", "TGroupBox");
  registry.Register<TExtSpeedButton>("TExtSpeedButton", "TSpeedButton")
      .Prop("OnDown", forms::EventField(&TExtSpeedButton::OnDown))
      .Prop("HintEnglish", StringProp(&TExtSpeedButton::SetHintEnglish))
      .Prop("HintGerman", StringProp(&TExtSpeedButton::SetHintGerman))
      .Prop("CaptionEnglish", StringProp(&TExtSpeedButton::SetCaptionEnglish))
      .Prop("CaptionGerman", StringProp(&TExtSpeedButton::SetCaptionGerman))
      .Prop("Down", forms::BoolProp(&TExtSpeedButton::SetDown));
}

}  // namespace controls
