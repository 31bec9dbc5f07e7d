// The observers of a model: a backend attaches one to show what the model holds. Listeners are
// told after each change; one that is removed while others are being told is not told any more.
#pragma once

#include <algorithm>
#include <vector>

namespace win {

template <class Listener>
class ListenerList {
 public:
  void Add(Listener* listener) {
    if (listener && !Contains(listener)) listeners_.push_back(listener);
  }
  void Remove(Listener* listener) { std::erase(listeners_, listener); }

  template <class Call>
  void Notify(Call&& call) const {
    const std::vector<Listener*> snapshot = listeners_;
    for (Listener* listener : snapshot) {
      if (Contains(listener)) call(*listener);
    }
  }

 private:
  bool Contains(Listener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
  }

  std::vector<Listener*> listeners_;
};

}  // namespace win
