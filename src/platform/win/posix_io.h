// Small helpers over the system's file calls, shared by the files the program and the simulated
// driver write.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace win {

// The system's text for an errno value ("Permission denied").
std::string ErrnoText(int error);

// Writes all `size` bytes to `fd`, again after an interruption. False when a write failed or
// wrote nothing; errno then tells why (when the system set it).
bool WriteAll(int fd, const void* data, std::size_t size);

// A file that is not a regular one, as a message names it: "a directory", "a named pipe", "a
// device", "a socket", else "not a regular file".
std::string FileKindText(mode_t mode);

// The bytes of a file that must be a regular one. Opened without waiting (a named pipe without
// a writer, a device) and its kind checked once open; never more than `limit` + 1 bytes are
// read, so that a file larger than it may be is neither read whole nor waited on (the caller
// tells a file of more than `limit` bytes by the extra byte).
struct RegularFileRead {
  enum class Outcome {
    Missing,  // no file of that name
    Read,
    Refused,  // not a regular file, or it cannot be opened or read: `why` says which
  };
  Outcome outcome = Outcome::Missing;
  std::string bytes;
  std::string why;  // "it is a named pipe", "Permission denied", ...
};
RegularFileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit);

}  // namespace win
