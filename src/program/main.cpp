// The program: the real-window platform, the card's driver, then the program's own start-up.
// On this machine the card's driver is the simulated one; this is the only place outside the
// tests that knows it. Around the start-up sits what a Linux desktop expects of a notification
// program: usage and version on the command line, one copy per user, a menu on the icon.
#include <chrono>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "driver/DriverCall.h"
#include "platform/qt/platform.h"
#include "platform/qt/services.h"
#include "platform/win/broadcast.h"
#include "platform/win/messages.h"
#include "platform/win/regfile.h"
#include "platform/win/shell.h"
#include "platform/win/tray.h"
#include "program/command_line.h"
#include "program/single_instance.h"
#include "sim/control_channel.h"
#include "sim/driver.h"

namespace {

std::shared_ptr<win::TrayModel> TheTray() {
  return std::dynamic_pointer_cast<win::TrayModel>(win::CurrentTrayService());
}

// What a double-click on the program's icon does: the shell's messages of that gesture.
void ShowControlWindow() {
  const auto tray = TheTray();
  if (!tray || tray->Icons().empty()) return;
  const win::TrayIconState icon = tray->Icons().front();
  tray->SendMouseMessage(icon.hWnd, icon.uID, win::WM_LBUTTONDBLCLK);
  tray->SendMouseMessage(icon.hWnd, icon.uID, win::WM_LBUTTONUP);
}

// Notes whether the icon was ever shown: a start that never showed it, unless the session ended
// it, ended on an error (the driver's, no card, or no notification area), which the exit status
// tells.
class IconWatch : public win::TrayListener {
 public:
  explicit IconWatch(std::shared_ptr<win::TrayModel> tray) : tray_(std::move(tray)) {
    if (tray_) tray_->AddListener(this);
  }
  ~IconWatch() override {
    if (tray_) tray_->RemoveListener(this);
  }
  IconWatch(const IconWatch&) = delete;
  IconWatch& operator=(const IconWatch&) = delete;
  void TrayIconAdded(const win::TrayIconState&) override { shown_ = true; }
  void TrayIconModified(const win::TrayIconState&) override {}
  void TrayIconDeleted(const win::TrayIconState&) override {}
  bool Shown() const { return shown_; }

 private:
  std::shared_ptr<win::TrayModel> tray_;
  bool shown_ = false;
};

// Quit from the icon's menu ends the program the way the end of the session does, so that the
// windows save their state on the same path. Posted, so that it runs from the program's loop
// and not inside the menu's own handling.
class QuitRequest {
 public:
  QuitRequest()
      : window_(win::CreateWindowHandle([](win::UINT message, win::WPARAM, win::LPARAM) {
          if (message == kRequest) win::EndSession(0);
          return win::LRESULT{0};
        })) {}
  ~QuitRequest() { win::DestroyWindowHandle(window_); }
  QuitRequest(const QuitRequest&) = delete;
  QuitRequest& operator=(const QuitRequest&) = delete;
  void Post() const { win::PostMessage(window_, kRequest, 0, 0); }

 private:
  static constexpr win::UINT kRequest = win::WM_USER;
  win::HWND window_;
};

int Run(int argc, char** argv) {
  qtui::Platform platform(argc, argv);
  const auto cardDriver = sim::MakeDriverFromEnvironment();
  cardDriver->Install();
  // Changes made elsewhere (tools/orvano-sim) reach the simulated card through its control pipe,
  // one per configuration directory, as the one-copy lock is.
  auto control = std::make_unique<sim::ControlChannel>(
      sim::ControlPath(sim::ProcessEnvironment(), win::DefaultRegistryFile().parent_path()),
      cardDriver, std::cerr);
  // A session end (and SIGTERM, SIGINT, SIGHUP) reaches the hidden main window, which ends the
  // program cleanly.
  win::InstallSessionEndSignals();

  IconWatch iconWatch(TheTray());
  auto showRequests = std::make_unique<program::ShowRequestWatcher>(ShowControlWindow);
  auto quit = std::make_unique<QuitRequest>();
  if (qtui::QtTray* tray = platform.Tray()) {
    tray->SetMenu({{"&Open", ShowControlWindow}, {"&Quit", [&quit] { quit->Post(); }}});
  }

  int exitCode = app::ProgramMain();
  // A start ended by the session (a signal) before the icon showed is no failure.
  if (exitCode == program::kExitOk && !iconWatch.Shown() && !win::SessionHasEnded())
    exitCode = program::kExitFailure;

  if (qtui::QtTray* tray = platform.Tray()) tray->SetMenu({});
  quit.reset();
  showRequests.reset();
  win::UninstallSessionEndSignals();
  // Runs of the driver's entry that never answered are stopped before their blocks go.
  win::CurrentShellService()->StopRuns(std::chrono::seconds(2));
  driver::ReleaseAbandonedDriverCalls();
  control.reset();
  cardDriver->Uninstall();
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread is made: a later start's request must wait for its watcher.
  program::BlockShowRequests();

  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const program::CommandLine line = program::ParseCommandLine(arguments);
  switch (line.action) {
    case program::CommandLineAction::Help:
      std::cout << program::UsageText();
      return program::kExitOk;
    case program::CommandLineAction::Version:
      std::cout << program::VersionText();
      return program::kExitOk;
    case program::CommandLineAction::Wrong:
      std::cerr << "orvano-manager: unknown argument '" << line.wrongArgument << "'\n"
                << program::UsageText();
      return program::kExitUsage;
    case program::CommandLineAction::Run:
      break;
  }

  // One copy per configuration directory: the registry file's.
  program::StartDecision start = program::ClaimOrHandOver(win::DefaultRegistryFile().parent_path());
  if (!start.message.empty()) std::cerr << "orvano-manager: " << start.message << '\n';
  if (start.outcome == program::ClaimOutcome::OtherCopyRuns) {
    // Handed over: the running copy shows its control window.
    return start.message.empty() ? program::kExitOk : program::kExitFailure;
  }
  return Run(argc, argv);
}
