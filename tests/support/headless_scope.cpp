/*
 * Installs the headless backend before the application starts and reverses the order on
 * destruction; the base services already exist when either runs.
 */
#include "support/headless_scope.h"

#include "platform/forms/backend.h"
#include "platform/forms/forms.h"

namespace testsupport {

HeadlessScope::HeadlessScope(ServicesOptions options) : ServicesScope(std::move(options)) {
  forms::SetBackend(backend_);
  forms::InitApplication();
}

HeadlessScope::~HeadlessScope() {
  forms::DoneApplication();
  forms::SetBackend(nullptr);
}

}  // namespace testsupport
