// The program's entry, for now a demo of the real-window platform: it shows the demo window and
// a notification-area icon (a double-click shows the window again), and runs the application's
// message loop until the window closes or the session ends (SIGTERM, SIGINT, SIGHUP).
#include "app/demo/demo_form.h"
#include "platform/forms/forms.h"
#include "platform/forms/resources.h"
#include "platform/qt/platform.h"
#include "platform/win/broadcast.h"
#include "platform/win/icons.h"
#include "platform/win/tray.h"

int main(int argc, char** argv) {
  qtui::Platform platform(argc, argv);
  forms::InitApplication();
  forms::Application->Title = "Orvano Manager";
  win::SetIconResourceFinder([](const std::string& name) { return forms::Resources::Find(name); });
  demo::RegisterDemoClasses();

  demo::TDemoForm* form = nullptr;
  forms::Application->CreateForm(form);
  form->Show();

  const win::HICON icon = win::LoadIcon("DEMOICON");
  win::NOTIFYICONDATA tray;
  tray.cbSize = win::NOTIFYICONDATA_V1_SIZE;
  tray.hWnd = form->Handle();
  tray.uID = 1;
  tray.uFlags = win::NIF_MESSAGE | win::NIF_ICON | win::NIF_TIP;
  tray.uCallbackMessage = demo::UM_TRAYNOTIFY;
  tray.hIcon = icon;
  win::SetTip(tray, "Settings for Orvano");
  const bool trayShown = win::Shell_NotifyIcon(win::NIM_ADD, &tray) != 0;

  win::InstallSessionEndSignals();
  while (!forms::Application->Terminated())
    forms::Application->HandleMessage();
  win::UninstallSessionEndSignals();

  if (trayShown) win::Shell_NotifyIcon(win::NIM_DELETE, &tray);
  win::DestroyIcon(icon);
  forms::DoneApplication();
  return 0;
}
