// A form for the pictures of "./dev shot": faders at several positions and level meters at
// several levels, two of them holding a peak.
#pragma once

#include <array>

#include "controls/audioctl32.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"

namespace shots {

class TControlsTestForm : public forms::TForm {
 public:
  explicit TControlsTestForm(forms::TComponent* owner);

  forms::TPanel* pnFaders = nullptr;
  forms::TPanel* pnMeters = nullptr;
  forms::TLabel* lbFaders = nullptr;
  std::array<controls::TSlider*, 5> faders{};
  std::array<controls::TLevelMeter*, 8> meters{};

  void FormCreate(forms::TObject* Sender);
  void Publish(forms::Publisher& p) override;
};

}  // namespace shots
