// The production registry: the tree of the current user kept in a text file as Windows' regedit
// reads it (regedit4.h: REGEDIT4, or a Version 5 file, which stays one), by default
// $XDG_CONFIG_HOME/orvano/registry.reg (~/.config/orvano/registry.reg). What the file holds
// besides the values (the user's comments, keys under other roots) is kept through every save.
//
// The file is shared: another copy of the program, a text editor or the user's own tools may
// write it while the program runs. So every write is a read-modify-write under a lock (the
// directory's, so that two copies of the program take turns): the file as it is now is read,
// the program's own changes are applied to it, and the result replaces the file atomically (a
// temporary file beside it, flushed to the disk, renamed over the old one), so that a kill or a
// full disk leaves either the old or the new file, never a mixture, and nothing that others wrote
// is lost. An update (RegistryService::BeginUpdate) is one such write. A change that cannot be
// written raises ERegistryException (the reason on standard error) and leaves the file and the
// values in memory as they were. Reads see the file as it was last read; a file changed by
// others is read again.
//
// A damaged file is reported on standard error and whatever could be read is used. Before the
// damaged file is ever replaced, a copy of it is kept as "<file>.damaged-<n>", numbered so that
// no earlier copy is ever overwritten. A file that cannot be read, a special file (a named pipe,
// a device, a directory, a socket) or one larger than kMaxRegistryFileSize is never read nor
// overwritten: changes are refused instead, and the refusal is reported once, until the file
// changes. Symbolic links are followed to the real file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/regedit4.h"
#include "platform/win/registry.h"

namespace win {

struct RegistryFileRead;

constexpr std::uintmax_t kMaxRegistryFileSize = 16u << 20;

class FileRegistry : public TreeRegistry {
 public:
  explicit FileRegistry(std::filesystem::path file);

  const std::filesystem::path& File() const { return file_; }
  // What the last read of the file reported (empty when it was sound or missing).
  const std::vector<std::string>& LoadProblems();

  // Which file a path names, and whether it changed, from its status. The change time is part of
  // it: an edit in place that keeps the size and sets the modification time back still moves
  // the change time, which no program can set.
  struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
  };

 protected:
  RegistryTree& Tree() override;
  void Keep(const std::vector<RegistryChange>& changes) override;
  void PutBack(RegistryTree before) override;

 private:
  void Load();
  // The tree of what was read, its damage reported and the damaged file kept aside; sets what
  // is known of the file (its identity, problems, whether it may be replaced).
  RegistryTree TakeIn(const RegistryFileRead& read);
  // Raises the registry exception for the changes, the reason on standard error unless it was
  // reported when the file was read.
  [[noreturn]] void Fail(const std::vector<RegistryChange>& changes, const std::string& reason,
                         bool reported = false);

  std::filesystem::path file_;
  bool loaded_ = false;
  FileIdentity identity_;
  // Why the file as last read must not be replaced (it could not be read or kept aside).
  std::string refusal_;
  RegistryTree tree_;
  // The file's format, comments and keys under other roots, as last read.
  RegFileLayout layout_;
  std::vector<std::string> problems_;
  // The file as others left it, found by a write that then failed.
  std::optional<RegistryTree> fileAfterFailure_;
};

// $XDG_CONFIG_HOME/orvano/registry.reg; a relative or empty XDG_CONFIG_HOME is ignored, as the
// XDG base directory rules ask, in favour of ~/.config.
std::filesystem::path DefaultRegistryFile();

// The file a chain of symbolic links ends at (the path itself when it is no link, or a link to a
// file that does not exist yet). Empty, with the reason, for a chain that does not end.
std::filesystem::path ResolveSymlinks(const std::filesystem::path& file, std::string& error);

// Writes `content` to `file` through a temporary file ("<file>.<pid>.tmp"), fsync and rename.
// Creates the directory when missing. Returns an empty string on success, otherwise the reason.
std::string WriteFileAtomically(const std::filesystem::path& file, const std::string& content);

// Removes the temporary files that writers of `file` left behind when they were killed. Only
// to be called under the file's lock, when no writer can be at work.
void RemoveStaleTemporaryFiles(const std::filesystem::path& file);

}  // namespace win
