// The traffic log: one line per configuration command and per mixer message (and per open and
// close of a card device), with parameters and result, so that whoever debugs the program sees
// exactly what it asked of the driver. Thread-safe; every line is flushed at once.
#pragma once

#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>

namespace sim {

class TrafficLog {
 public:
  // An empty path logs nothing. The log is a regular file, made when missing and appended to; a
  // path that names something else (a named pipe, a device, a directory) or cannot be opened is
  // reported on `errors`, and nothing is logged.
  TrafficLog(const std::string& path, std::ostream& errors);
  ~TrafficLog();
  TrafficLog(const TrafficLog&) = delete;
  TrafficLog& operator=(const TrafficLog&) = delete;

  void Write(const std::string& line);
  bool Enabled() const { return file_ != nullptr; }

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
};

}  // namespace sim
