// The level meters as the mixer windows drive them: 32 meters of 40 LEDs (four cards of eight
// channels), each getting a level write per poll and a decay step per tick, on the headless
// backend. One iteration is one poll and one tick for all 32 meters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "controls/audioctl32.h"
#include "platform/forms/forms.h"
#include "support/headless_scope.h"

namespace {

using controls::TLevelMeter;

constexpr int kMeters = 32;

class MeterBank {
 public:
  explicit MeterBank(bool shown) {
    form_ = new forms::TForm(forms::Application);
    form_->SetBounds(0, 0, 1280, 400);
    for (int i = 0; i < kMeters; ++i) {
      auto* meter = new TLevelMeter(form_);
      meter->SetParent(form_);
      meter->SetBounds(10 + 40 * i, 20, 12, 164);
      meter->SetLumiHeight(5);
      meter->SetHeight(163);
      meter->SetNumLumisRed(1);
      meter->SetNumLumisOrange(12);
      meter->SetTimerInterval(40);
      meter->SetLevelMaxHold(3000);
      meters_.push_back(meter);
    }
    if (shown) form_->Show();
    forms::Application->ProcessMessages();
  }

  // A level per channel that rises and falls like programme material, each channel out of phase
  // with the others, sometimes clipping.
  void WriteLevels() {
    ++poll_;
    for (int i = 0; i < kMeters; ++i) {
      const double phase = 0.13 * poll_ + 0.7 * i;
      meters_[static_cast<std::size_t>(i)]->SetLevel(
          static_cast<int>(34000.0 * std::fabs(std::sin(phase)) * std::fabs(std::sin(phase / 7))));
    }
  }

  void Tick() {
    for (TLevelMeter* meter : meters_) {
      forms::TMessage message{controls::UM_METERTICK, 0, 0, 0};
      meter->UMMeterTick(message);
    }
  }

 private:
  forms::TForm* form_ = nullptr;  // freed with the application
  std::vector<TLevelMeter*> meters_;
  long poll_ = 0;
};

// The meters' own work: mapping, switching LEDs, asking for repaints (the form is hidden, so no
// paint is queued).
void BM_Meters_WriteAndTick(benchmark::State& state) {
  testsupport::HeadlessScope env;
  controls::RegisterAudioctl32();
  MeterBank bank(false);
  for (auto _ : state) {
    bank.WriteLevels();
    bank.Tick();
  }
  state.SetItemsProcessed(state.iterations() * kMeters);
}
BENCHMARK(BM_Meters_WriteAndTick);

// The same on a shown form, with the repaints of the LEDs that changed delivered to the
// headless backend's recording canvas.
void BM_Meters_WriteTickAndPaint(benchmark::State& state) {
  testsupport::HeadlessScope env;
  controls::RegisterAudioctl32();
  MeterBank bank(true);
  double repaints = 0;
  for (auto _ : state) {
    bank.WriteLevels();
    bank.Tick();
    repaints += static_cast<double>(env.backend().PendingPaints());
    forms::Application->ProcessMessages();
  }
  state.SetItemsProcessed(state.iterations() * kMeters);
  state.counters["led_repaints_per_iteration"] =
      benchmark::Counter(repaints / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Meters_WriteTickAndPaint);

}  // namespace
