// A window that saves its state into a registry file over and over, as fast as it can, through
// the program's own save (SaveFormSettings): the subject of kill_during_saves.py, which kills it
// at random moments.
//
//   orvano-save-loop <registry file>          saves generation after generation until killed
//   orvano-save-loop <registry file> --check  reads the file as a new start does and reports it
//
// Generation g stores every box as g % 2 and the window at Top = Left = g, so a file that holds
// values of two generations is seen at once. --check prints "generation <g>" and exits 0 when the
// file is sound and of one generation; otherwise it says what is wrong and exits 1.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appbase/FormUtils.h"
#include "platform/headless/headless.h"
#include "platform/win/regfile.h"
#include "platform/win/registry.h"
#include "support/headless_scope.h"

namespace {

constexpr int kBoxes = 8;
constexpr char kKey[] = "Orvano";

struct Window {
  Window() : form(new forms::TForm(forms::Application)) {
    form->SetCaption("Orvano");
    for (int i = 0; i < kBoxes; ++i) {
      auto* box = new forms::TCheckBox(form);
      box->SetName("chk" + std::to_string(i));
      box->SetTag(-1);
      box->SetParent(form);
      boxes.push_back(box);
    }
  }
  void ShowGeneration(int g) {
    for (auto* box : boxes)
      box->SetChecked(g % 2 == 1);
    form->SetBounds(g, g, 200, 150);
  }
  forms::TForm* form;
  std::vector<forms::TCheckBox*> boxes;
};

int Check(const std::shared_ptr<win::FileRegistry>& registry) {
  if (!registry->LoadProblems().empty()) {
    std::printf("damaged: %s\n", registry->LoadProblems().front().c_str());
    return 1;
  }
  win::TRegIniFile settings(app::kSettingsRoot + std::string(kKey), registry);
  const int top = settings.ReadInteger("Orvano", "Top", -1);
  const int left = settings.ReadInteger("Orvano", "Left", -1);
  if (top < 0) {
    std::printf("generation none\n");  // killed before the first save was kept
    return 0;
  }
  if (left != top) {
    std::printf("mixed: Top %d, Left %d\n", top, left);
    return 1;
  }
  for (int i = 0; i < kBoxes; ++i) {
    const std::string name = "chk" + std::to_string(i);
    if (settings.ReadString("Orvano", name, "?") != (top % 2 ? "1" : "0")) {
      std::printf("mixed: %s is %s in generation %d\n", name.c_str(),
                  settings.ReadString("Orvano", name, "?").c_str(), top);
      return 1;
    }
  }
  std::printf("generation %d\n", top);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: orvano-save-loop <registry file> [--check]\n");
    return 2;
  }
  // Fresh services for a user interface, then the file store in place of the scope's own.
  testsupport::HeadlessScope machine;
  auto registry = std::make_shared<win::FileRegistry>(argv[1]);
  win::SetRegistryService(registry);
  if (argc > 2 && std::strcmp(argv[2], "--check") == 0) return Check(registry);

  Window window;
  int generation = win::TRegIniFile(app::kSettingsRoot + std::string(kKey), registry)
                       .ReadInteger("Orvano", "Top", 0);
  std::printf("saving\n");
  std::fflush(stdout);
  for (;;) {
    window.ShowGeneration(++generation);
    app::SaveFormSettings(window.form, kKey, "", -1, true);
  }
}
