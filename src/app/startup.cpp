#include "app/startup.h"

#include <array>
#include <cstdio>

#include "app/Mixctrl.h"
#include "app/tbmainf.h"
#include "appbase/AppMessages.h"
#include "appbase/about.h"
#include "driver/DriverCall.h"
#include "driver/DriverErrors.h"
#include "platform/forms/forms.h"
#include "platform/win/icons.h"
#include "platform/win/msgbox.h"

namespace app {

bool QuitFlag = false;
win::NOTIFYICONDATA TrayIconData;

namespace {

void FillTrayIconData() {
  TrayIconData = win::NOTIFYICONDATA{};
  TrayIconData.cbSize = win::NOTIFYICONDATA_V1_SIZE;
  TrayIconData.hWnd = MixControlWnd ? MixControlWnd->Handle() : 0;
  TrayIconData.uID = 0;
  TrayIconData.uFlags = win::NIF_MESSAGE | win::NIF_ICON | win::NIF_TIP;
  TrayIconData.uCallbackMessage = UM_TRAYNOTIFY;
  TrayIconData.hIcon = TrayIcon;
  win::SetTip(TrayIconData, "Settings for Orvano");
}

}  // namespace

void RunStartup() {
  driver::DriverCallEnabled = 1;
  // Zero-filled: should the command not get through, the record says nothing of its own.
  std::array<std::uint8_t, driver::CardStateRecord::kSize> record{};
  const bool answered = driver::DriverCall(driver::DriverCallEnabled, driver::kGetStates, record);
  const auto states = driver::CardStateRecord::Decode(record);
  driver::CheckCardStates(states);
  if (!answered) {
    // A driver that cannot be started or does not answer would otherwise end the program
    // without a word; the user hears what the control window says when no card is found.
    win::MessageBox(0, "Orvano driver could not be opened.", "Error",
                    win::MB_OK | win::MB_ICONERROR);
    return;
  }
  // The session may have ended while the driver's messages were shown: the program ends.
  if (states.overall != 1 || forms::Application->Terminated()) return;

  forms::Application->CreateForm(frmMain);
  forms::Application->CreateForm(MixControlWnd);
  forms::Application->CreateForm(AboutBox);

  TrayIcon = win::LoadIcon("MIXERICON");
  FillTrayIconData();
  if (!QuitFlag && win::Shell_NotifyIcon(win::NIM_ADD, &TrayIconData)) {
    do {
      forms::Application->HandleMessage();
    } while (!QuitFlag);
    win::Shell_NotifyIcon(win::NIM_DELETE, &TrayIconData);
  }
  win::DestroyIcon(TrayIcon);
  TrayIcon = 0;
}

int ProgramMain() {
  forms::InitApplication();
  forms::Application->Title = "Orvano Manager";
  int exitCode = 0;
  try {
    RunStartup();
  } catch (...) {
    // A window that cannot even be built ends the program, after saying why.
    forms::Application->HandleException(nullptr);
    exitCode = 1;
  }
  // The windows go with the application; each clears its global reference as it goes.
  forms::DoneApplication();
  return exitCode;
}

}  // namespace app
