#include "appbase/TrayIcon.h"

namespace app {

win::HICON TrayIcon = 0;

}  // namespace app
