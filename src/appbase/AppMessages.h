// Window messages exchanged between parts of the program (all handled on the user-interface
// thread).
#pragma once

#include "driver/MixerMessages.h"
#include "platform/win/types.h"

namespace app {

constexpr win::UINT UM_WINDOWCLOSED = win::WM_USER + 100;  // LParam: the window that closed
constexpr win::UINT UM_METERPOLL = win::WM_USER + 101;
constexpr win::UINT UM_TRAYNOTIFY = win::WM_USER + 102;  // LParam: the mouse message
// The driver's notifications to the Analog Outputs window.
using driver::UM_MONITORCHANGED;
using driver::UM_MUTECHANGED;
using driver::UM_RECSTATUS;
using driver::UM_VOLUMECHANGED;

}  // namespace app
