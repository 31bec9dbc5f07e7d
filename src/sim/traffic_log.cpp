#include "sim/traffic_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/posix_io.h"

namespace sim {

TrafficLog::TrafficLog(const std::string& path, std::ostream& errors) {
  if (path.empty()) return;
  // Without waiting: a named pipe nobody reads, or a device, would hold up the start. Only a
  // regular file is taken, made when missing and appended to.
  std::string why;
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat st {};
  if (fd < 0) {
    const int error = errno;
    why = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
              ? "it is " + win::FileKindText(st.st_mode)
              : win::ErrnoText(error);
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "it is " + win::FileKindText(st.st_mode);
  } else if (::fcntl(fd, F_SETFL, O_APPEND) != 0 || !(file_ = ::fdopen(fd, "a"))) {
    why = win::ErrnoText(errno);
  }
  if (!why.empty()) {
    if (fd >= 0 && !file_) ::close(fd);
    errors << "orvano-sim: the traffic log " << path << " cannot be used (" << why
           << "); the simulator runs without it\n";
  }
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
