#include "program/shots/ControlsForm.h"

#include <string>

namespace shots {

TControlsTestForm::TControlsTestForm(forms::TComponent* owner) : forms::TForm(owner) {
  controls::RegisterAudioctl32();
  LoadDesign("TCONTROLSTESTFORM");
}

void TControlsTestForm::Publish(forms::Publisher& p) {
  p.Field("pnFaders", pnFaders);
  p.Field("pnMeters", pnMeters);
  p.Field("lbFaders", lbFaders);
  for (std::size_t i = 0; i < faders.size(); ++i)
    p.Field("sld" + std::to_string(i), faders[i]);
  for (std::size_t i = 0; i < meters.size(); ++i)
    p.Field("mtr" + std::to_string(i), meters[i]);
  p.Handler("FormCreate", &TControlsTestForm::FormCreate);
}

void TControlsTestForm::FormCreate(forms::TObject*) {
  // Levels on the meter's own scale, from silence to full scale.
  const int levels[] = {0, 60, 600, 3000, 12000, 32767};
  for (std::size_t i = 0; i < std::size(levels); ++i)
    meters[i]->SetLevel(levels[i]);
  // The last two were at full scale and have fallen since: the bars decay, the peak stays.
  for (std::size_t i = 6; i < meters.size(); ++i) {
    meters[i]->SetLevel(32767);
    meters[i]->SetLevel(i == 6 ? 2000 : 200);
    forms::TMessage tick{controls::UM_METERTICK, 0, 0, 0};
    for (int t = 0; t < 12; ++t)
      meters[i]->UMMeterTick(tick);
  }
}

}  // namespace shots
