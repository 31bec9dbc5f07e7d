// The notification-area icon (resource "MIXERICON"): loaded by start-up, shown in the
// notification area and used by the mixer windows as their own icon.
#pragma once

#include "platform/win/types.h"

namespace app {

extern win::HICON TrayIcon;

}  // namespace app
