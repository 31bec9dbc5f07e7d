// A small level meter for the demo window: a column of LEDs that paints itself and repaints
// only the LEDs whose state changed.
#pragma once

#include <string>

#include "platform/forms/controls.h"

namespace demo {

class TDemoMeter : public forms::TCustomControl {
 public:
  explicit TDemoMeter(forms::TComponent* owner);
  std::string ClassName() const override { return "TDemoMeter"; }

  static constexpr int kLeds = 12;
  // 0 (all dark) to kLeds (all lit).
  int Level() const { return level_; }
  void SetLevel(int level);
  void Paint(forms::TCanvas& canvas) override;

 private:
  forms::TRect LedRect(int index) const;  // index 0 is the bottom LED
  int level_ = 0;
};

// Makes the demo's own classes known to form descriptions.
void RegisterDemoClasses();

}  // namespace demo
