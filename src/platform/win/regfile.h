// The production registry: the tree of the current user kept in a REGEDIT4 text file
// (regedit4.h), by default $XDG_CONFIG_HOME/orvano/registry.reg (~/.config/orvano/registry.reg).
//
// The file is read at first use. Every change of data rewrites it atomically: the new text goes
// to a temporary file beside it, is flushed to the disk, and then replaces the old file by a
// rename, so that a crash or a full disk leaves either the old or the new file, never a mixture.
// A change that cannot be written raises ERegistryException and leaves the file and the values in
// memory as they were.
//
// A damaged file is reported on standard error and whatever could be read is used. Before the
// damaged file is ever replaced, a copy of it is kept as "<file>.damaged"; a file that cannot
// even be read (or copied) is never overwritten: changes are refused instead.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/registry.h"

namespace win {

class FileRegistry : public TreeRegistry {
 public:
  explicit FileRegistry(std::filesystem::path file);

  const std::filesystem::path& File() const { return file_; }
  // What the first read of the file reported (empty when it was sound or missing).
  const std::vector<std::string>& LoadProblems();

 protected:
  RegistryTree& Tree() override;
  void Keep(const RegistryTree& next, const std::string& key, const std::string& name) override;

 private:
  void Load();

  std::filesystem::path file_;
  bool loaded_ = false;
  // Set when the file exists but its content could not be read or kept aside.
  bool mustNotOverwrite_ = false;
  RegistryTree tree_;
  std::vector<std::string> problems_;
};

// $XDG_CONFIG_HOME/orvano/registry.reg; a relative or empty XDG_CONFIG_HOME is ignored, as the
// XDG base directory rules ask, in favour of ~/.config.
std::filesystem::path DefaultRegistryFile();

// Writes `content` to `file` through a temporary file, fsync and rename. Creates the directory
// when missing. Returns an empty string on success, otherwise the reason.
std::string WriteFileAtomically(const std::filesystem::path& file, const std::string& content);

}  // namespace win
