/*
 * Wraps the system's write, open, fstat and read calls for callers that want a message rather than
 * an errno. WriteAll loops until every byte is out. ReadRegularFile opens without blocking, checks
 * with fstat that the descriptor is a regular file, and reads at most `limit` + 1 bytes;
 * FileKindText names the kind it refused.
 */
#include "platform/win/posix_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace win {

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    // An interrupted write moved nothing, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write would loop for ever; it fails instead, and errno may be stale then.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string FileKindText(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

RegularFileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit) {
  RegularFileRead read;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file or path component leaves the outcome Missing, with no reason.
    if (errno != ENOENT && errno != ENOTDIR) {
      read.outcome = RegularFileRead::Outcome::Refused;
      read.why = ErrnoText(errno);
    }
    return read;
  }
  struct stat st {};
  // If fstat fails, `st` stays zeroed, so the reason reads "it is not a regular file".
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    read.outcome = RegularFileRead::Outcome::Refused;
    read.why = "it is " + FileKindText(st.st_mode);
    ::close(fd);
    return read;
  }
  read.outcome = RegularFileRead::Outcome::Read;
  // One byte past the limit: with limit 4096, a result of 4097 bytes means the file is too large.
  read.bytes.resize(limit + 1);
  std::size_t done = 0;
  while (done < read.bytes.size()) {
    const ssize_t n = ::read(fd, read.bytes.data() + done, read.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.outcome = RegularFileRead::Outcome::Refused;
      read.why = ErrnoText(errno);
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // On a refused read the partial bytes are dropped, so `bytes` is only ever a clean prefix of the
  // file.
  read.bytes.resize(read.outcome == RegularFileRead::Outcome::Read ? done : 0);
  return read;
}

}  // namespace win
