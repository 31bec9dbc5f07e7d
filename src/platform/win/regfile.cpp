#include "platform/win/regfile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/win/posix_io.h"
#include "platform/win/regedit4.h"

namespace win {
namespace {

namespace fs = std::filesystem;

// How long a write waits for another writer of the file to finish before it gives up.
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr int kMaxSymlinkHops = 40;
constexpr int kMaxDamagedCopies = 1000;

void Report(const std::string& text) {
  std::fprintf(stderr, "orvano: %s\n", text.c_str());
}

std::int64_t Nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileRegistry::FileIdentity IdentityOf(const struct stat& st) {
  return FileRegistry::FileIdentity{
      true, st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

FileRegistry::FileIdentity IdentityOf(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  return IdentityOf(st);
}

}  // namespace

struct RegistryFileRead {
  enum class Outcome { Missing, Read, Refused };
  Outcome outcome = Outcome::Missing;
  std::string bytes;
  std::string refusal;  // Refused: why
  FileRegistry::FileIdentity identity;
};

namespace {

using FileRead = RegistryFileRead;

// The whole file, never waiting on it (a named pipe without a writer, a device) and never
// reading more than a registry file can sensibly hold.
FileRead ReadRegistryFile(const fs::path& file) {
  FileRead read;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return read;  // first start: an empty registry
    read.outcome = FileRead::Outcome::Refused;
    // The file that is there all the same is known by its identity, so that it is read (and
    // its refusal reported) again only once it changed, not at every access.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
      read.identity = IdentityOf(st);
      if (!S_ISREG(st.st_mode)) {
        read.refusal = "is not read: it is " + FileKindText(st.st_mode);
        return read;
      }
    }
    read.refusal = "cannot be read: " + ErrnoText(error);
    return read;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    read.outcome = FileRead::Outcome::Refused;
    read.refusal = "cannot be read: " + ErrnoText(errno);
    ::close(fd);
    return read;
  }
  read.identity = IdentityOf(st);
  read.outcome = FileRead::Outcome::Refused;
  if (!S_ISREG(st.st_mode)) {
    read.refusal = "is not read: it is " + FileKindText(st.st_mode);
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxRegistryFileSize) {
    read.refusal = "is not read: " + std::to_string(st.st_size) +
                   " bytes, more than a registry file holds (" +
                   std::to_string(kMaxRegistryFileSize >> 20) + " MiB)";
  } else {
    read.outcome = FileRead::Outcome::Read;
    read.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        read.outcome = FileRead::Outcome::Refused;
        read.refusal = "cannot be read: " + ErrnoText(errno);
        break;
      }
      if (n == 0) break;
      read.bytes.append(buffer, static_cast<std::size_t>(n));
      // A file that grows while it is read is held to the same bound.
      if (read.bytes.size() > kMaxRegistryFileSize) {
        read.outcome = FileRead::Outcome::Refused;
        read.refusal = "is not read: more than a registry file holds (" +
                       std::to_string(kMaxRegistryFileSize >> 20) + " MiB)";
        break;
      }
    }
  }
  ::close(fd);
  if (read.outcome == FileRead::Outcome::Refused) read.bytes.clear();
  return read;
}

bool SameContent(const fs::path& file, const std::string& bytes) {
  const FileRead read = ReadRegistryFile(file);
  return read.outcome == FileRead::Outcome::Read && read.bytes == bytes;
}

// Keeps the bytes of a damaged file as "<file>.damaged-<n>", the next free number; nothing new
// when the latest copy holds the same bytes already. The copy's name, or empty with the reason.
fs::path KeepDamagedCopy(const fs::path& file, const std::string& bytes, std::string& error) {
  auto copyName = [&](int n) {
    fs::path copy = file;
    copy += ".damaged-" + std::to_string(n);
    return copy;
  };
  std::error_code ec;
  int next = 1;
  while (next <= kMaxDamagedCopies &&
         fs::symlink_status(copyName(next), ec).type() != fs::file_type::not_found) {
    ++next;
  }
  if (next > 1 && SameContent(copyName(next - 1), bytes)) return copyName(next - 1);
  for (; next <= kMaxDamagedCopies; ++next) {
    fs::path copy = copyName(next);
    // Exclusive: a copy that another writer made meanwhile is never overwritten.
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = "cannot create " + copy.string() + ": " + ErrnoText(errno);
      return {};
    }
    const int writeError = WriteAll(fd, bytes.data(), bytes.size()) ? 0 : (errno ? errno : EIO);
    const bool flushed = writeError == 0 && ::fsync(fd) == 0;
    const int flushError = errno;
    ::close(fd);
    if (writeError != 0 || !flushed) {
      ::unlink(copy.c_str());
      error =
          "cannot write " + copy.string() + ": " + ErrnoText(writeError ? writeError : flushError);
      return {};
    }
    return copy;
  }
  error = "too many copies of damaged files beside it";
  return {};
}

// Writers of one file take turns: an exclusive lock on its directory, held for one
// read-modify-write. Waits a little for another writer, never for ever. Where the file system
// keeps no locks (or the directory cannot be opened to lock it), writers go on without one:
// taking turns is a courtesy between copies of the program, not worth failing a save for.
class DirectoryLock {
 public:
  enum class State { Locked, Busy, Unavailable };

  DirectoryLock(const fs::path& directory, bool wait) {
    fd_ = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Locked;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (!wait || std::chrono::steady_clock::now() >= giveUp) {
        state_ = State::Busy;
        error_ = "another program keeps the directory " + directory.string() + " locked";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  State Held() const { return state_; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string error_;
};

// "<name>.<digits>.tmp" beside the file: a writer's temporary file.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (entry.size() <= name.size() + 1 + kSuffix.size() || !entry.starts_with(name) ||
      entry[name.size()] != '.' || !entry.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view digits = std::string_view(entry).substr(
      name.size() + 1, entry.size() - name.size() - 1 - kSuffix.size());
  return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

FileRegistry::FileRegistry(std::filesystem::path file) : file_(std::move(file)) {}

const std::vector<std::string>& FileRegistry::LoadProblems() {
  Tree();
  return problems_;
}

RegistryTree& FileRegistry::Tree() {
  // A file that others changed is read again; never in the middle of an update, whose changes
  // live in this tree.
  if (!loaded_ || (!UpdateOpen() && IdentityOf(file_) != identity_)) Load();
  return tree_;
}

RegistryTree FileRegistry::TakeIn(const FileRead& read) {
  identity_ = read.identity;
  problems_.clear();
  refusal_.clear();
  // A file that is not there yet starts as REGEDIT4, as the program has always written it.
  layout_ = RegFileLayout{};
  RegistryTree tree;
  if (read.outcome == FileRead::Outcome::Refused) {
    refusal_ = read.refusal;
    problems_.push_back(read.refusal);
    Report("registry file " + file_.string() + " " + read.refusal +
           "; it is left as it is and nothing is saved to it");
  } else if (read.outcome == FileRead::Outcome::Read) {
    Regedit4Parse parsed = ParseRegedit4(read.bytes);
    tree = std::move(parsed.tree);
    layout_ = std::move(parsed.layout);
    problems_ = std::move(parsed.problems);
    for (const auto& problem : problems_)
      Report("registry file " + file_.string() + ": " + problem);
    if (!problems_.empty()) {
      // The damaged file is kept aside before anything replaces it, so that nothing the program
      // could not read is lost; if even that fails, the file is left alone.
      std::string error;
      const fs::path copy = KeepDamagedCopy(file_, read.bytes, error);
      if (copy.empty()) {
        refusal_ = "is left unchanged: cannot keep a copy of it (" + error + ")";
        Report("registry file " + file_.string() + " " + refusal_);
      } else {
        Report("registry file " + file_.string() + ": a copy of it is kept as " + copy.string());
      }
    }
  }
  // Keys created but not yet written stay.
  for (const auto& created : CreatedKeys())
    created.ApplyTo(tree);
  return tree;
}

void FileRegistry::Load() {
  if (!loaded_) {
    // What writers killed in the middle of a write left behind goes at start; skipped when
    // another writer is at work (it cleans up itself).
    std::string error;
    if (const fs::path target = ResolveSymlinks(file_, error); !target.empty()) {
      DirectoryLock lock(target.parent_path(), false);
      if (lock.Held() == DirectoryLock::State::Locked) RemoveStaleTemporaryFiles(target);
    }
  }
  loaded_ = true;
  tree_ = TakeIn(ReadRegistryFile(file_));
}

void FileRegistry::Fail(const std::vector<RegistryChange>& changes, const std::string& reason,
                        bool reported) {
  if (!reported) Report("registry file " + file_.string() + ": " + reason);
  RaiseRegistrySetDataFailed(FirstChangedName(changes));
}

void FileRegistry::PutBack(RegistryTree before) {
  // After a failed write that found the file changed by others, memory follows the file as it
  // is now; otherwise it goes back to what it was.
  tree_ = fileAfterFailure_ ? std::move(*fileAfterFailure_) : std::move(before);
  fileAfterFailure_.reset();
}

void FileRegistry::Keep(const std::vector<RegistryChange>& changes) {
  fileAfterFailure_.reset();
  std::string error;
  const fs::path target = ResolveSymlinks(file_, error);
  if (target.empty()) Fail(changes, error);
  const fs::path dir = target.parent_path();
  std::error_code ec;
  if (!dir.empty()) {
    fs::create_directories(dir, ec);
    if (ec) Fail(changes, "cannot create the directory " + dir.string() + ": " + ec.message());
  }
  DirectoryLock lock(dir, true);
  if (lock.Held() == DirectoryLock::State::Busy) Fail(changes, lock.Error());
  // Only under the lock is every temporary file beside the file certainly a dead writer's.
  if (lock.Held() == DirectoryLock::State::Locked) RemoveStaleTemporaryFiles(target);

  RegistryTree next;
  const FileRead read = ReadRegistryFile(file_);
  if (read.identity == identity_) {
    // Unchanged since it was read: the tree in memory is that file with the changes.
    if (!refusal_.empty()) Fail(changes, refusal_, true);
    next = tree_;
  } else {
    // Changed by others since: the changes go onto the file as it is now, so that what they
    // wrote stays.
    next = TakeIn(read);
    fileAfterFailure_ = next;
    if (!refusal_.empty()) Fail(changes, refusal_, true);
    for (const auto& change : changes)
      change.ApplyTo(next);
  }
  // The file keeps its format, comments and other roots; a REGEDIT4 file that now has to hold
  // text beyond its code page becomes, and then stays, a Version 5 file.
  RegFileFormat written = layout_.format;
  error = WriteFileAtomically(target, FormatRegedit4(next, layout_, &written));
  if (!error.empty()) Fail(changes, error);
  layout_.format = written;
  tree_ = std::move(next);
  fileAfterFailure_.reset();
  identity_ = IdentityOf(file_);
}

std::filesystem::path DefaultRegistryFile() {
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && fs::path(xdg).is_absolute()) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = fs::path(home) / ".config";
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    config = fs::path(user->pw_dir) / ".config";
  } else {
    config = fs::temp_directory_path();
  }
  return config / "orvano" / "registry.reg";
}

std::filesystem::path ResolveSymlinks(const std::filesystem::path& file, std::string& error) {
  fs::path current = file;
  for (int hop = 0; hop <= kMaxSymlinkHops; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::error_code ec;
    const fs::path target = fs::read_symlink(current, ec);
    if (ec) {
      error = "cannot follow the link " + current.string() + ": " + ec.message();
      return {};
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  error = "too many levels of symbolic links at " + file.string();
  return {};
}

std::string WriteFileAtomically(const std::filesystem::path& file, const std::string& content) {
  std::string linkError;
  const fs::path target = ResolveSymlinks(file, linkError);
  if (target.empty()) return linkError;
  const fs::path dir = target.parent_path();
  std::error_code ec;
  if (!dir.empty()) {
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the directory " + dir.string() + ": " + ec.message();
  }
  // One temporary name per process: two programs writing at the same time do not share it.
  // (Built in steps: GCC 12 at -O3 warns falsely about overlap in the one-line form.)
  std::string suffix = ".";
  suffix += std::to_string(::getpid());
  suffix += ".tmp";
  fs::path temp = target;
  temp += suffix;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return "cannot create " + temp.string() + ": " + ErrnoText(errno);

  auto fail = [&](const std::string& what, bool open) {
    const int error = errno;
    if (open) ::close(fd);
    ::unlink(temp.c_str());
    return what + " " + temp.string() + ": " + ErrnoText(error);
  };

  if (!WriteAll(fd, content.data(), content.size())) return fail("cannot write", true);
  // A rewritten file keeps the permissions the user gave it.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  if (::fsync(fd) != 0) return fail("cannot flush", true);
  if (::close(fd) != 0) return fail("cannot close", false);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot rename", false);

  // The rename itself reaches the disk with the directory; losing it only loses this write.
  const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return {};
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    if (IsTemporaryOf(it->path().filename().string(), name) &&
        it->symlink_status(ec).type() == fs::file_type::regular) {
      fs::remove(it->path(), ec);
      ec.clear();
    }
  }
}

}  // namespace win
