#include "sim/traffic_log.h"

namespace sim {

TrafficLog::TrafficLog(const std::string& path, std::ostream& errors) {
  if (path.empty()) return;
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) errors << "orvano-sim: the traffic log " << path << " cannot be opened\n";
}

TrafficLog::~TrafficLog() {
  if (file_) std::fclose(file_);
}

void TrafficLog::Write(const std::string& line) {
  if (!file_) return;
  std::lock_guard lock(mutex_);
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace sim
