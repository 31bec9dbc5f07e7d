// Pictures of every form of the program, as build/shots/<form name>.png: run by "./dev shot" on
// Qt's offscreen platform. A new form is one line in the list below.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Mixctrl.h"
#include "appbase/AppMessages.h"
#include "appbase/about.h"
#include "driver/CardDiscovery.h"
#include "driver/DriverCall.h"
#include "mixer/Ainp.h"
#include "mixer/Aout.h"
#include "platform/forms/forms.h"
#include "platform/qt/platform.h"
#include "platform/qt/shots.h"
#include "platform/win/messages.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "program/demo/demo_form.h"
#include "program/shots/ControlsForm.h"
#include "settings/DriverConfig.h"
#include "settings/frmCfg.h"
#include "sim/driver.h"

namespace {

template <class Form>
qtui::FormShot Shot(const std::string& name) {
  return {name, [] {
            Form* form = nullptr;
            forms::Application->CreateForm(form);
            return static_cast<forms::TForm*>(form);
          }};
}

// The simulated card driver of the mixer windows' pictures, in a directory of its own so that
// no user's state is read or written; one at a time.
class PictureDriver {
 public:
  ~PictureDriver() { Remove(); }
  void Install(int cards) {
    Remove();
    directory_ =
        std::filesystem::temp_directory_path() / ("orvano-shots-" + std::to_string(::getpid()));
    sim::SimSettings settings;
    settings.cards = cards;
    driver_ = std::make_shared<sim::Driver>(settings, directory_, errors_);
    driver_->Install();
    driver::DiscoverCards();
  }
  void Remove() {
    if (!driver_) return;
    driver_->Uninstall();
    driver_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

 private:
  std::shared_ptr<sim::Driver> driver_;
  std::filesystem::path directory_;
  std::ostringstream errors_;
};

PictureDriver pictureDriver;

// A mixer window as a user first opens it with that many cards, nothing stored, its meters
// showing a few polls of the driver's levels. Owned by a form standing in for the control
// window, which goes with the application.
template <class Window>
qtui::FormShot MixerShot(const std::string& name, int cards,
                         std::function<void(Window*)> prepare = nullptr) {
  return {name, [cards, prepare = std::move(prepare)] {
            pictureDriver.Install(cards);
            auto* controlWindow = new forms::TForm(forms::Application);
            auto* window = new Window(controlWindow);
            window->AfterConstruction();
            window->Show();
            if (prepare) prepare(window);
            // As wide as it goes, so that every card shows.
            window->SetWidth(cards * mixer::kCardBlockWidth + mixer::kWidthBesideBlocks);
            for (int i = 0; i < 3; ++i)
              win::SendMessage(window->Handle(), app::UM_METERPOLL, 0, 0);
            return static_cast<forms::TForm*>(window);
          }};
}

// Punch-in mode, and a few routes of each kind, as a user who monitors would have them.
void ShowMonitoring(mixer::TfrmAnalogOut* window) {
  window->chkPunchMode->SetChecked(true);
  for (int card = 0; card < window->Cards(); ++card) {
    auto click = [&](int pair, mixer::RouteButtonRole role, int input) {
      forms::TPanel* panel = window->RoutePanel(card, pair);
      for (int i = 0; panel && i < panel->ControlCount(); ++i) {
        auto* button = dynamic_cast<forms::TSpeedButton*>(panel->Controls(i));
        if (button && mixer::RoleOf(button) == role && (input < 0 || button->Tag() == input)) {
          button->SetDown(true);
          button->Click();
        }
      }
    };
    click(0, mixer::RouteButtonRole::Input, 0);
    click(1, mixer::RouteButtonRole::Input, 1);
    click(1, mixer::RouteButtonRole::OnRec, -1);
    click(2, mixer::RouteButtonRole::Input, 2);
    click(2, mixer::RouteButtonRole::OnPunch, -1);
  }
}

// The settings dialog of the first of two cards as the control window opens it, on the record
// the driver delivers, showing the page `page` after what `prepare` does.
qtui::FormShot SettingsShot(const std::string& name, int page,
                            std::function<void(settings::TdlgCfg*)> prepare = nullptr) {
  return {name, [page, prepare = std::move(prepare)] {
            pictureDriver.Install(2);
            static settings::DriverConfigRecord configBuffer;
            if (!settings::GetConfig(driver::DriverCallEnabled, configBuffer))
              throw std::runtime_error("the driver delivered no configuration");
            auto* controlWindow = new forms::TForm(forms::Application);
            auto* dialog = new settings::TdlgCfg(controlWindow, &configBuffer, 0,
                                                 static_cast<std::uint8_t>(driver::CardCount));
            dialog->AfterConstruction();
            dialog->Show();
            dialog->pgMain->UserSelectPage(page);
            if (prepare) prepare(dialog);
            return static_cast<forms::TForm*>(dialog);
          }};
}

// Filters a user might set on the first Out port, whose filters the driver delivers switched
// off: Program Change on every channel, Note off on channels 10 and 16 (in the matrix), Active
// Sensing; then the filter view `view`, with "Note off" and Channel 10 selected.
std::function<void(settings::TdlgCfg*)> SomeMidiFilters(int view) {
  return [view](settings::TdlgCfg* dialog) {
    auto box = [&](const char* name) {
      return dynamic_cast<forms::TCheckBox*>(dialog->FindComponent(name));
    };
    dialog->chkFiltersON->Toggle();
    dialog->lstCommand->UserSelect(5);
    dynamic_cast<forms::TButton*>(dialog->FindComponent("btnSetAll"))->Click();
    dialog->lstCommand->UserSelect(1);
    dialog->lstChannel->UserSelect(9);
    dialog->pgFilterView->UserSelectPage(2);
    auto* noteOff = dynamic_cast<forms::TWinControl*>(dialog->FindComponent("pnMatrixRow1"));
    for (int i = 0; noteOff && i < noteOff->ControlCount(); ++i) {
      auto* matrixBox = dynamic_cast<forms::TCheckBox*>(noteOff->Controls(i));
      if (matrixBox && (matrixBox->Tag() == 9 || matrixBox->Tag() == 15)) matrixBox->Toggle();
    }
    box("chkSysActiveSensing")->Toggle();
    dialog->pgFilterView->UserSelectPage(view);
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvano-shots <directory>\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qtui::Platform platform(argc, argv);
  forms::InitApplication();
  forms::Application->Title = "Orvano Manager";
  demo::RegisterDemoClasses();

  // Boxes that a form shows while it is created are told on standard error and answered with
  // their default button: nobody is there to answer them.
  win::SetMessageBoxService(nullptr);
  // Windows that restore their state read it from a registry of their own, empty.
  win::SetRegistryService(std::make_shared<win::MemoryRegistry>());
  // The settings dialog's pictures fetch the configuration from the driver, as start-up allows.
  driver::DriverCallEnabled = 1;

  // The hidden main window is never shown, so it has no picture.
  const std::vector<qtui::FormShot> shots = {
      Shot<app::TMixControlWnd>("MixControlWnd"),
      Shot<app::TAboutBox>("AboutBox"),
      Shot<demo::TDemoForm>("DemoForm"),
      Shot<shots::TControlsTestForm>("ControlsTestForm"),
      MixerShot<mixer::TfrmAnalogInp>("frmAnalogInp-1card", 1),
      MixerShot<mixer::TfrmAnalogInp>("frmAnalogInp-4cards", 4),
      MixerShot<mixer::TfrmAnalogOut>("frmAnalogOut-1card", 1, ShowMonitoring),
      MixerShot<mixer::TfrmAnalogOut>("frmAnalogOut-4cards", 4, ShowMonitoring),
      SettingsShot("dlgCfg-audio", 0),
      SettingsShot("dlgCfg-midi", 1),
      SettingsShot("dlgCfg-midi-command", 1, SomeMidiFilters(0)),
      SettingsShot("dlgCfg-midi-channel", 1, SomeMidiFilters(1)),
      SettingsShot("dlgCfg-midi-matrix", 1, SomeMidiFilters(2)),
  };
  const int failed = qtui::SaveFormShots(shots, argv[1]);
  forms::DoneApplication();
  pictureDriver.Remove();
  return failed == 0 ? 0 : 1;
}
