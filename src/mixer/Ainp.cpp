/*
 * The Analog Inputs window built on the shared mixer-window base, whose overrides supply only what
 * differs for inputs. FormCreate runs the base's setup steps, then allocates a 4-byte gain block
 * and sets ready_ only when that block and the common blocks were allocated. Gains and mutes go to
 * the driver on the wave-in control handle of each slot; fader positions become gain words as
 * position × 256 and are read back from the high byte. Metering starts and stops on every pair of
 * every card, and levels are read per pair.
 */
#include "mixer/Ainp.h"

#include "appbase/FormUtils.h"
#include "driver/CardDiscovery.h"

namespace mixer {

// Cleared by the destructor when it still names the window being destroyed.
TfrmAnalogInp* frmAnalogInp = nullptr;

TfrmAnalogInp::TfrmAnalogInp(forms::TComponent* owner) : TMixerWindow(owner) {
  LoadDesign("TFRMANALOGINP");
}

TfrmAnalogInp::~TfrmAnalogInp() {
  if (frmAnalogInp == this) frmAnalogInp = nullptr;
}

void TfrmAnalogInp::Publish(forms::Publisher& p) {
  p.Field("grpInput", grpInput);
  p.Field("chkGainSlider", chkGainSlider);
  p.Handler("FormCreate", &TfrmAnalogInp::FormCreate);
  p.Handler("chkPeakMeterClick", &TfrmAnalogInp::chkPeakMeterClick);
  p.Handler("chkGainSliderClick", &TfrmAnalogInp::chkGainSliderClick);
  PublishCommon(p);
}

void TfrmAnalogInp::FormCreate(forms::TObject*) {
  SetWindowIcon();
  OpenHandles();
  SetCountersAndFixedHeight();
  CopyCardBlocks();
  LinkFaders();
  FillMeterTable();
  SetTimerPeriods();
  SetControlHints();
  // Made before ready_ is computed, so a failed gain allocation keeps the window not ready and
  // ReadFaders never passes an unusable block.
  gainBlock_ = driver::SharedBlock(driver::SharedBlock::kStereoSize);
  const bool common = AllocateCommonBlocks();
  ready_ = common && gainBlock_.Ok();
  RouteActivation();
}

std::vector<forms::TWinControl*> TfrmAnalogInp::CardBlockPanels() const {
  return {pnMeters, pnSliders, pnNumbers};
}

std::vector<forms::TControl*> TfrmAnalogInp::SectionStack() const {
  return {pnMeters, pnSliders, pnNumbers};
}

// pnNumbers is not counted, so the number row alone does not count as a visible section.
bool TfrmAnalogInp::AnySectionVisible() const {
  return pnMeters->Visible() || pnSliders->Visible();
}

void TfrmAnalogInp::chkPeakMeterClick(forms::TObject*) {
  ToggleSection(chkPeakMeter, pnMeters);
}

void TfrmAnalogInp::chkGainSliderClick(forms::TObject*) {
  ToggleSection(chkGainSlider, pnSliders);
}

void TfrmAnalogInp::ReadFaders() {
  // With no cards found there is no handle to ask, so the faders keep their positions.
  if (!driver::CardsFound) return;
  ReadFaderValues(
      [](win::DWORD handle, win::DWORD block) { return driver::MixInGetGain(handle, block); },
      gainBlock_, [](win::WORD word) { return driver::GainPosition(word); });
}

win::WORD TfrmAnalogInp::FaderWord(int position) const {
  // For example, position 100 gives 100 × 256 = 25600 (0x6400), and GainPosition reads that back
  // as 100; positions above 255 are clamped first.
  return driver::GainWord(position);
}

bool TfrmAnalogInp::SendFader(int slot, win::DWORD stereo) {
  return driver::MixInSetGain(ControlHandle(slot), stereo);
}

bool TfrmAnalogInp::SendMute(int slot, win::DWORD stereo) {
  return driver::MixInSetMute(ControlHandle(slot), stereo);
}

bool TfrmAnalogInp::GetMute(int slot, win::DWORD block) {
  return driver::MixInGetMute(ControlHandle(slot), block);
}

bool TfrmAnalogInp::StartDriverMetering() {
  // The first pair that does not start ends the attempt; the pairs before it keep running
  // until the next stop, as the driver allows starting a running pair again.
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      if (!driver::MixInMeterStart(ControlHandle(PairSlot(card, pair)))) return false;
    }
  }
  return true;
}

void TfrmAnalogInp::StopDriverMetering() {
  // Every pair is stopped whatever each stop returns, so pairs started before a failed start are
  // stopped too.
  for (int card = 0; card < Cards(); ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair)
      driver::MixInMeterStop(ControlHandle(PairSlot(card, pair)));
  }
}

bool TfrmAnalogInp::GetLevels(int card, int pair, win::DWORD block) {
  return driver::MixInGetLevels(ControlHandle(PairSlot(card, pair)), block);
}

}  // namespace mixer
