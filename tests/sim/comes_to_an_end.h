// Whether something that could wait for ever (reading a named pipe nobody writes, a device that
// never ends) comes to an end: it runs in a child process, which is ended when it has not after
// a generous while, so that such a fault fails its test instead of stopping the whole run.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace sim::testing {

inline bool ComesToAnEnd(const std::function<void()>& action) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    action();
    ::_exit(0);
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace sim::testing
