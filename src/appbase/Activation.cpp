#include "appbase/Activation.h"

#include <utility>

namespace app {

namespace {
ActiveChangedHandler& Handler() {
  static ActiveChangedHandler handler;
  return handler;
}
}  // namespace

void SetControlWndActiveChanged(ActiveChangedHandler handler) {
  Handler() = std::move(handler);
}

void ControlWndActiveChanged(forms::TObject* sender) {
  // A copy, so that a handler that clears the hook (its window going) does not free itself
  // while it runs.
  if (ActiveChangedHandler handler = Handler()) handler(sender);
}

}  // namespace app
