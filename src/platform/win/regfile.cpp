#include "platform/win/regfile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/win/regedit4.h"

namespace win {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

void Report(const std::string& text) {
  std::fprintf(stderr, "orvano: %s\n", text.c_str());
}

// A symbolic link (a dotfile kept elsewhere) is followed, so that the rename replaces its
// target rather than the link.
fs::path ResolveLink(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(file, ec)) return file;
  const fs::path target = fs::read_symlink(file, ec);
  if (ec) return file;
  return target.is_absolute() ? target : file.parent_path() / target;
}

// Empty on success, otherwise the reason.
std::string ReadWholeFile(const fs::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrnoText(errno);
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return ErrnoText(error);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return {};
}

}  // namespace

FileRegistry::FileRegistry(std::filesystem::path file) : file_(std::move(file)) {}

const std::vector<std::string>& FileRegistry::LoadProblems() {
  Tree();
  return problems_;
}

RegistryTree& FileRegistry::Tree() {
  if (!loaded_) Load();
  return tree_;
}

void FileRegistry::Load() {
  loaded_ = true;
  std::error_code ec;
  if (!fs::exists(file_, ec) && !ec) return;  // first start: an empty registry

  std::string text;
  if (const std::string error = ReadWholeFile(file_, text); !error.empty()) {
    problems_.push_back("cannot be read: " + error);
  } else {
    Regedit4Parse parsed = ParseRegedit4(text);
    tree_ = std::move(parsed.tree);
    problems_ = std::move(parsed.problems);
  }
  if (problems_.empty()) return;

  for (const auto& problem : problems_)
    Report("registry file " + file_.string() + ": " + problem);
  // The damaged file is kept aside before anything replaces it, so that nothing the program
  // could not read is lost; if even that fails, the file is left alone for good.
  fs::path copy = file_;
  copy += ".damaged";
  fs::copy_file(file_, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    mustNotOverwrite_ = true;
    Report("registry file " + file_.string() + " is left unchanged: cannot keep a copy (" +
           ec.message() + ")");
  } else {
    Report("registry file " + file_.string() + ": a copy of it is kept as " + copy.string());
  }
}

void FileRegistry::Keep(const RegistryTree& next, const std::string&, const std::string& name) {
  Tree();
  if (mustNotOverwrite_) RaiseRegistrySetDataFailed(name);
  const std::string error = WriteFileAtomically(file_, FormatRegedit4(next));
  if (!error.empty()) {
    Report("registry file " + file_.string() + ": " + error);
    RaiseRegistrySetDataFailed(name);
  }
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

std::string WriteFileAtomically(const std::filesystem::path& file, const std::string& content) {
  const fs::path target = ResolveLink(file);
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

  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write", true);
    done += static_cast<std::size_t>(n);
  }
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

}  // namespace win
