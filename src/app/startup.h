// The program's start and whole life: check the driver, create the long-lived windows, put the
// icon into the notification area and handle messages until the quit flag is set.
#pragma once

#include "appbase/TrayIcon.h"
#include "platform/win/tray.h"
#include "platform/win/types.h"

namespace app {

// Ends start-up's message loop; set by the control window when no card is found and by the
// hidden main window.
extern bool QuitFlag;
// The one record used to add and to delete the icon.
extern win::NOTIFYICONDATA TrayIconData;

// Returns when the program is to end.
void RunStartup();

// The program entry: the application object with its title, start-up, then the end of every
// form that still exists. Returns the process's exit code.
int ProgramMain();

}  // namespace app
