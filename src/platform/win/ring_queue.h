// A first-in, first-out queue on one block of storage that it reuses: once it has held as many
// entries as a busy moment needs, pushing and taking never touch the heap again (a deque takes
// a new block every few hundred entries and gives the old one back, for ever).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace win {

template <class T>
class RingQueue {
 public:
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }

  void push_back(T value) {
    if (count_ == slots_.size()) Grow();
    slots_[(head_ + count_) % slots_.size()] = std::move(value);
    ++count_;
  }
  T& front() { return slots_[head_]; }
  // The slot is emptied (a default value moved in), so what the entry held goes now.
  void pop_front() {
    slots_[head_] = T{};
    head_ = (head_ + 1) % slots_.size();
    --count_;
  }
  void clear() {
    while (!empty())
      pop_front();
    head_ = 0;
  }

 private:
  void Grow() {
    std::vector<T> bigger(slots_.empty() ? 16 : slots_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i)
      bigger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
    slots_.swap(bigger);
    head_ = 0;
  }

  std::vector<T> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace win
