// A variable changed for the length of a scope and put back when the scope ends, also when an
// exception leaves it: a guard flag set around a piece of work can never stay set by mistake.
#pragma once

#include <utility>

namespace forms {

template <class T>
class TemporaryChange {
 public:
  TemporaryChange(T& variable, T value) : variable_(variable), old_(std::move(variable)) {
    variable_ = std::move(value);
  }
  ~TemporaryChange() { variable_ = std::move(old_); }
  TemporaryChange(const TemporaryChange&) = delete;
  TemporaryChange& operator=(const TemporaryChange&) = delete;

 private:
  T& variable_;
  T old_;
};

}  // namespace forms
