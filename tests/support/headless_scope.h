// The services scope with a user interface: the headless backend and a fresh application
// object on top of fresh services (and the simulated driver, when asked for). The application
// and every form still open go before the services and the driver, as in the program.
#pragma once

#include <memory>

#include "platform/headless/headless.h"
#include "support/services_scope.h"

namespace testsupport {

class HeadlessScope : public ServicesScope {
 public:
  explicit HeadlessScope(ServicesOptions options = {});
  ~HeadlessScope();

  headless::Backend& backend() { return *backend_; }

 private:
  std::shared_ptr<headless::Backend> backend_ = std::make_shared<headless::Backend>();
};

}  // namespace testsupport
