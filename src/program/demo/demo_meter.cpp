/*
 * A column of kLeds LEDs painted from the bottom up: the top two are red, the next three yellow
 * and the rest green, each dimmer when unlit. SetLevel clamps the level and invalidates only the
 * LEDs that changed.
 */
#include "program/demo/demo_meter.h"

#include <algorithm>

#include "platform/forms/classes.h"

namespace demo {

using forms::TRect;

TDemoMeter::TDemoMeter(forms::TComponent* owner) : forms::TCustomControl(owner) {
  SetBoundsRaw(0, 0, 12, 122);
  SetColor(forms::clBlack);
}

void TDemoMeter::SetLevel(int level) {
  level = std::clamp(level, 0, kLeds);
  if (level == level_) return;
  // Going from 3 to 7 invalidates LEDs 3 to 6.
  const int low = std::min(level, level_);
  const int high = std::max(level, level_);
  level_ = level;
  // Only the LEDs that went on or off.
  for (int i = low; i < high; ++i)
    InvalidateRect(LedRect(i));
}

TRect TDemoMeter::LedRect(int index) const {
  // With a client height of 122 the pitch is 10: LED 0 covers 112 to 121 and LED 11 covers 2 to
  // 11.
  const int pitch = std::max(2, (ClientHeight() - 2) / kLeds);
  const int bottom = ClientHeight() - 1 - index * pitch;
  return {1, bottom - pitch + 1, ClientWidth() - 1, bottom};
}

void TDemoMeter::Paint(forms::TCanvas& canvas) {
  canvas.Brush.Color = forms::clBlack;
  canvas.FillRect(ClientRect());
  for (int i = 0; i < kLeds; ++i) {
    const bool lit = i < level_;
    const bool red = i >= kLeds - 2;
    const bool yellow = i >= kLeds - 5;
    forms::TColor color = red ? forms::clRed : yellow ? forms::clYellow : forms::clLime;
    if (!lit) color = red ? forms::clMaroon : yellow ? forms::clOlive : forms::clGreen;
    canvas.Brush.Color = color;
    canvas.FillRect(LedRect(i));
  }
}

void RegisterDemoClasses() {
  static const bool registered = [] {
    forms::ClassRegistry::Instance()
        .Register<TDemoMeter>("TDemoMeter", "TCustomControl")
        .Prop("Level", forms::IntProp(&TDemoMeter::SetLevel));
    return true;
  }();
  (void)registered;
}

}  // namespace demo
