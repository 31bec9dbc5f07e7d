// How long the settings dialog takes to open on a real display: from the start of its
// construction (as the control window constructs it, on the record the simulated driver
// delivers) to the end of its first complete paint, for the page "Audio" and for the page "Midi"
// in the matrix view. Each opening is a new dialog, closed and freed before the next; the first
// one of a run also pays for what Qt prepares once (fonts, styles), so it is given on its own.
// Run on a virtual display by hand:
//   orvano-settings-open [openings per page, default 30]
// Prints, per page, the first opening and the median, least and greatest of the others, in ms.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/DriverCall.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/graphics.h"
#include "platform/qt/platform.h"
#include "platform/win/registry.h"
#include "settings/DriverConfig.h"
#include "settings/frmCfg.h"
#include "sim/driver.h"

namespace {

using Clock = std::chrono::steady_clock;

// A one-pixel graphic control on the dialog, painted with the dialog's other controls: all of a
// window's controls are painted in one pass, which has ended once the message that painted
// this one has been handled.
class PaintProbe : public forms::TGraphicControl {
 public:
  using forms::TGraphicControl::TGraphicControl;
  void Paint(forms::TCanvas&) override { painted = true; }
  bool painted = false;
};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// One opening of the dialog on the page `page` (0: "Audio", 1: "Midi"), in ms.
double OpenOnce(forms::TForm* owner, settings::DriverConfigRecord& config, int page) {
  win::TRegIniFile stored("software\\quenlo\\Orvano");
  stored.WriteInteger("Orvano Settings Card #1", "pgMain", page);
  stored.WriteInteger("Orvano Settings Card #1", "pgFilterView", 2);
  const Clock::time_point start = Clock::now();
  auto* dialog = new settings::TdlgCfg(owner, &config, 0, 1);
  dialog->AfterConstruction();
  auto* probe = new PaintProbe(dialog);
  probe->SetParent(dialog);
  probe->SetBounds(0, 0, 1, 1);
  dialog->Show();
  while (!probe->painted)
    forms::Application->HandleMessage();
  const double took = Milliseconds(Clock::now() - start);
  dialog->Close();
  forms::TComponent::Free(dialog);
  forms::Application->ProcessMessages();
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  const int openings = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
  qtui::Platform platform(argc, argv);
  forms::InitApplication();
  win::SetRegistryService(std::make_shared<win::MemoryRegistry>());

  // The simulated driver in a directory of its own, so that no user's state is read or written.
  const auto directory =
      std::filesystem::temp_directory_path() / ("orvano-open-" + std::to_string(::getpid()));
  std::ostringstream errors;
  auto driver = std::make_shared<sim::Driver>(sim::SimSettings{}, directory, errors);
  driver->Install();
  driver::DriverCallEnabled = 1;
  settings::DriverConfigRecord config;
  if (!settings::GetConfig(driver::DriverCallEnabled, config)) {
    std::fprintf(stderr, "the driver delivered no configuration\n");
    return 1;
  }
  auto* owner = new forms::TForm(forms::Application);

  for (int page : {0, 1}) {
    std::vector<double> times;
    for (int i = 0; i < openings; ++i)
      times.push_back(OpenOnce(owner, config, page));
    std::vector<double> rest(times.begin() + 1, times.end());
    std::sort(rest.begin(), rest.end());
    std::printf("%-24s first %6.1f ms; next %d: median %6.1f, least %6.1f, greatest %6.1f ms\n",
                page == 0 ? "page \"Audio\":" : "page \"Midi\", matrix:", times.front(),
                static_cast<int>(rest.size()), rest[rest.size() / 2], rest.front(), rest.back());
  }

  forms::DoneApplication();
  driver->Uninstall();
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return 0;
}
