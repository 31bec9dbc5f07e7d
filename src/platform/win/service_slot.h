// The replaceable current instance of a service: production code calls the free functions,
// tests install their own instance. Thread-safe: callers get a shared reference that keeps the
// instance alive for the whole call, even when another thread replaces it meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace win {

template <class Service>
class ServiceSlot {
 public:
  using Factory = std::function<std::shared_ptr<Service>()>;

  explicit ServiceSlot(Factory makeDefault) : makeDefault_(std::move(makeDefault)) {}

  std::shared_ptr<Service> Get() {
    std::lock_guard lock(mutex_);
    if (!current_) current_ = makeDefault_();
    return current_;
  }

  // An empty pointer puts a fresh default instance back.
  void Set(std::shared_ptr<Service> service) {
    std::shared_ptr<Service> previous;
    {
      std::lock_guard lock(mutex_);
      previous = std::exchange(current_, service ? std::move(service) : makeDefault_());
    }
    // The previous instance may end here, outside the lock: its destructor may wait for its
    // own threads, and those may ask for the current instance.
  }

 private:
  std::mutex mutex_;
  Factory makeDefault_;
  std::shared_ptr<Service> current_;
};

// Slots live for the whole process and are never destroyed: a thread that a service started
// (a timer, a DLL run) may still ask for the current instance while the program ends.
template <class Service>
ServiceSlot<Service>& ImmortalSlot(typename ServiceSlot<Service>::Factory makeDefault) {
  static auto* slot = new ServiceSlot<Service>(std::move(makeDefault));
  return *slot;
}

}  // namespace win
