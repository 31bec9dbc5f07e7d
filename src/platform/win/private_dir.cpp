/*
 * Checks and makes directories that must be the current user's and not writable by others.
 * PrivateDirectoryProblem and ForeignFileProblem share OwnerAndModeProblem, and
 * MakePrivateDirectory makes the directory and then runs the same check without following a link.
 * DirectoryKey turns a resolved path into a 16-digit hexadecimal FNV-1a key.
 */
#include "platform/win/private_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/win/posix_io.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// Owner is checked before mode, so a mode is reported only for the user's own files; empty means
// neither fails.
std::string OwnerAndModeProblem(const struct stat& st, const fs::path& path, mode_t forbidden) {
  if (st.st_uid != ::getuid()) {
    return path.string() + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  }
  if ((st.st_mode & forbidden) != 0) {
    char mode[8];
    // The type bits are masked off: a directory of mode 0775 checked against 022 reads "mode
    // 0775".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return path.string() + " is open to other users (mode " + mode + ")";
  }
  return {};
}

}  // namespace

std::string PrivateDirectoryProblem(const fs::path& directory, bool followLink, bool strict) {
  struct stat st {};
  // lstat reports a link as a link, so the check on the next line can fire only when links are not
  // followed.
  const int result = followLink ? ::stat(directory.c_str(), &st) : ::lstat(directory.c_str(), &st);
  if (result != 0) return "cannot use " + directory.string() + ": " + ErrnoText(errno);
  if (S_ISLNK(st.st_mode)) return directory.string() + " is a symbolic link, not a directory";
  if (!S_ISDIR(st.st_mode)) return directory.string() + " is not a directory";
  // Strict forbids every group and other bit (077); otherwise only their write bits (022).
  return OwnerAndModeProblem(st, directory, strict ? mode_t{077} : mode_t{022});
}

std::string MakePrivateDirectory(const fs::path& directory, bool strict) {
  std::error_code ec;
  // Errors here are ignored: a parent that could not be made makes mkdir fail below with its
  // reason.
  if (directory.has_parent_path()) fs::create_directories(directory.parent_path(), ec);
  // An existing entry is accepted here because the check below rejects a link, a file or a foreign
  // directory in its place.
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    return "cannot make " + directory.string() + ": " + ErrnoText(errno);
  }
  return PrivateDirectoryProblem(directory, false, strict);
}

fs::path PrivateTemporaryDirectoryName(const std::string& name) {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec || temp.empty()) temp = "/tmp";
  return temp / (name + "-" + std::to_string(::getuid()));
}

std::string DirectoryKey(const fs::path& directory) {
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(directory, ec);
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a, 64 bits
  // When resolving fails, the path as given is hashed.
  for (const char c : (ec ? directory : resolved).string()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  return key;
}

std::string ForeignFileProblem(int fd, const fs::path& file) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "cannot check " + file.string() + ": " + ErrnoText(errno);
  // Always 022, whatever strictness: a file others can read passes.
  return OwnerAndModeProblem(st, file, 022);
}

}  // namespace win
