// Window messages exchanged between parts of the program (all handled on the user-interface
// thread).
#pragma once

#include "platform/win/types.h"

namespace app {

constexpr win::UINT UM_WINDOWCLOSED = win::WM_USER + 100;  // LParam: the window that closed
constexpr win::UINT UM_METERPOLL = win::WM_USER + 101;
constexpr win::UINT UM_TRAYNOTIFY = win::WM_USER + 102;  // LParam: the mouse message
constexpr win::UINT UM_RECSTATUS = win::WM_USER + 103;
constexpr win::UINT UM_VOLUMECHANGED = win::WM_USER + 104;
constexpr win::UINT UM_MUTECHANGED = win::WM_USER + 105;
constexpr win::UINT UM_MONITORCHANGED = win::WM_USER + 106;

}  // namespace app
