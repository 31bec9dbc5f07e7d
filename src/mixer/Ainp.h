// The Analog Inputs window: live peak meters, gain faders, mutes and stereo links of the eight
// analog inputs of every installed card.
#pragma once

#include "controls/Class_b.h"
#include "mixer/MixerWindow.h"

namespace mixer {

class TfrmAnalogInp : public TMixerWindow {
 public:
  explicit TfrmAnalogInp(forms::TComponent* owner);
  // Clears frmAnalogInp when it names this window, so that a window freed with its owner (at
  // the end of the program) leaves no reference behind.
  ~TfrmAnalogInp() override;

  forms::TPanel* grpInput = nullptr;
  controls::TExtCheckBox* chkGainSlider = nullptr;

  void FormCreate(forms::TObject* Sender);
  void chkPeakMeterClick(forms::TObject* Sender);
  void chkGainSliderClick(forms::TObject* Sender);
  // Every fader's gain from the driver.
  void ReadFaders();

  void Publish(forms::Publisher& p) override;

 protected:
  win::WaveDirection Direction() const override { return win::WaveDirection::In; }
  forms::TWinControl* Body() const override { return grpInput; }
  int FullLayoutHeight() const override { return 464; }
  std::vector<forms::TWinControl*> CardBlockPanels() const override;
  win::WORD FaderWord(int position) const override;
  bool SendFader(int slot, win::DWORD stereo) override;
  bool SendMute(int slot, win::DWORD stereo) override;
  bool GetMute(int slot, win::DWORD block) override;
  bool StartDriverMetering() override;
  void StopDriverMetering() override;
  bool GetLevels(int card, int pair, win::DWORD block) override;
  bool FirstRead() override { return ReadMutes(); }
  void ReadFaderPositions() override { ReadFaders(); }
  bool AnySectionVisible() const override;
  std::vector<forms::TControl*> SectionStack() const override;

 private:
  driver::SharedBlock gainBlock_;
};

extern TfrmAnalogInp* frmAnalogInp;

}  // namespace mixer
