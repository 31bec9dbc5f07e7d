// Opening the settings dialog as the control window opens it, on the headless backend: built
// from its description, loaded from a card's configuration and shown, with the paints of the
// page that shows delivered, then closed and freed. The record is the one the simulated driver
// delivers; it is fetched once, as the dialog itself never fetches it.
//   BM_OpenSettingsDialog/0: the page "Audio" shows; /1: the page "Midi" in the matrix view.
// BM_BuildSettingsDialog is the part of that which only builds the form from its description.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "controls/Class_b.h"
#include "driver/DriverCall.h"
#include "platform/forms/forms.h"
#include "platform/win/registry.h"
#include "settings/DriverConfig.h"
#include "settings/frmCfg.h"
#include "support/headless_scope.h"

namespace {

class SettingsBench {
 public:
  explicit SettingsBench(int page)
      : env_(testsupport::ServicesOptions()
                 .WithKernel(testsupport::Clock::Real)
                 .WithDriver(sim::SimSettings{})) {
    driver::DriverCallEnabled = 1;
    ok_ = settings::GetConfig(1, config_);
    owner_ = new forms::TForm(forms::Application);
    // The page and filter view the dialog opens on, stored as closing would store them.
    win::TRegIniFile stored("software\\quenlo\\Orvano");
    stored.WriteInteger("Orvano Settings Card #1", "pgMain", page);
    stored.WriteInteger("Orvano Settings Card #1", "pgFilterView", 2);
  }
  ~SettingsBench() {
    forms::TComponent::Free(owner_);
    driver::DriverCallEnabled = 0;
  }
  bool Ok() const { return ok_; }

  settings::TdlgCfg* Build() {
    auto* dialog = new settings::TdlgCfg(owner_, &config_, 0, 1);
    dialog->AfterConstruction();
    return dialog;
  }
  void Open() {
    settings::TdlgCfg* dialog = Build();
    dialog->Show();
    forms::Application->ProcessMessages();  // the first paints
    dialog->Close();
    forms::TComponent::Free(dialog);
    forms::Application->ProcessMessages();  // the close notice
  }

 private:
  testsupport::HeadlessScope env_;
  settings::DriverConfigRecord config_;
  forms::TForm* owner_ = nullptr;
  bool ok_ = false;
};

void BM_OpenSettingsDialog(benchmark::State& state) {
  SettingsBench bench(static_cast<int>(state.range(0)));
  if (!bench.Ok()) {
    state.SkipWithError("the driver delivered no configuration");
    return;
  }
  for (auto _ : state)
    bench.Open();
}
BENCHMARK(BM_OpenSettingsDialog)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BuildSettingsDialog(benchmark::State& state) {
  SettingsBench bench(0);
  if (!bench.Ok()) {
    state.SkipWithError("the driver delivered no configuration");
    return;
  }
  for (auto _ : state) {
    settings::TdlgCfg* dialog = bench.Build();
    state.PauseTiming();
    forms::TComponent::Free(dialog);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildSettingsDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
