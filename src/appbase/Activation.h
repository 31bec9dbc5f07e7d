// The control window keeps the program's windows on top whenever any of them is activated or
// deactivated. The windows it opens lie below it in the layers, so they reach its handler
// through this hook, which the control window installs while it exists.
#pragma once

#include <functional>

#include "platform/forms/component.h"

namespace app {

using ActiveChangedHandler = std::function<void(forms::TObject* sender)>;

// Installed by the control window once it is created; cleared when it goes.
void SetControlWndActiveChanged(ActiveChangedHandler handler);
// Runs the control window's handler; nothing while no control window exists.
void ControlWndActiveChanged(forms::TObject* sender);

}  // namespace app
