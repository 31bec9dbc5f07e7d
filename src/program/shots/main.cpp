// Pictures of every form of the program, as build/shots/<form name>.png: run by "./dev shot" on
// Qt's offscreen platform. A new form is one line in the list below.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Mixctrl.h"
#include "appbase/about.h"
#include "platform/forms/forms.h"
#include "platform/qt/platform.h"
#include "platform/qt/shots.h"
#include "platform/win/msgbox.h"
#include "program/demo/demo_form.h"
#include "program/shots/ControlsForm.h"

namespace {

template <class Form>
qtui::FormShot Shot(const std::string& name) {
  return {name, [] {
            Form* form = nullptr;
            forms::Application->CreateForm(form);
            return static_cast<forms::TForm*>(form);
          }};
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

  // The hidden main window is never shown, so it has no picture.
  const std::vector<qtui::FormShot> shots = {
      Shot<app::TMixControlWnd>("MixControlWnd"),
      Shot<app::TAboutBox>("AboutBox"),
      Shot<demo::TDemoForm>("DemoForm"),
      Shot<shots::TControlsTestForm>("ControlsTestForm"),
  };
  const int failed = qtui::SaveFormShots(shots, argv[1]);
  forms::DoneApplication();
  return failed == 0 ? 0 : 1;
}
