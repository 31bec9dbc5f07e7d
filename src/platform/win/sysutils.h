// The run-time library's exception classes and the few string helpers the system uses.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace win {

// Base of every exception the system raises; the message is shown as it is.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// The silent abort: stops the current action; the application swallows it without a message.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  explicit EAbort(const std::string& message) : Exception(message) {}
};

class EConvertError : public Exception {
  using Exception::Exception;
};
class ERangeError : public Exception {
  using Exception::Exception;
};
class EComponentError : public Exception {
  using Exception::Exception;
};
class EInvalidOperation : public Exception {
  using Exception::Exception;
};
class ERegistryException : public Exception {
  using Exception::Exception;
};
class EOutOfResources : public Exception {
  using Exception::Exception;
};

[[noreturn]] inline void Abort() {
  throw EAbort();
}

// Decimal text of a number, as the run-time library writes it.
inline std::string IntToStr(std::int64_t value) {
  return std::to_string(value);
}

// A decimal or "$"-hex number with optional sign and surrounding blanks; anything else raises
// EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);

// As StrToInt, with a default for text that is not a number.
std::int32_t StrToIntDef(const std::string& text, std::int32_t fallback);

}  // namespace win
