// Directories for the user's own files (locks, pipes, state). Files there must be the user's:
// a file another user could make or replace in such a place would let them take over what the
// program does with it (signal a process, feed it commands, overwrite a file through a link).
#pragma once

#include <filesystem>
#include <string>

namespace win {

// Why `directory` cannot hold the user's private files: missing, not a directory, owned by
// another user, or writable by others (group or world). With `strict`, also readable or
// searchable by others, as befits a directory of its own in a shared place. A symbolic link is
// followed only with `followLink`. Empty when it can.
std::string PrivateDirectoryProblem(const std::filesystem::path& directory, bool followLink,
                                    bool strict = false);

// Makes `directory` (and its missing parents) when missing, the last one 0700, and checks it
// as PrivateDirectoryProblem does without following a link in its place. Empty when usable;
// otherwise the reason, naming the directory.
std::string MakePrivateDirectory(const std::filesystem::path& directory, bool strict = false);

// The name of a directory of the user's own in the shared temporary directory ($TMPDIR, else
// /tmp): "<temp>/<name>-<uid>". Another user may have made it first, so it is made and checked
// with MakePrivateDirectory(..., strict = true): a real directory of the user that no one else
// can read or write.
std::filesystem::path PrivateTemporaryDirectoryName(const std::string& name);

// A key naming a directory, for the files of the user's that belong to it but are kept
// elsewhere (the one-copy lock, the simulator's control pipe): 16 lower-case hexadecimal digits
// of the 64-bit FNV-1a hash of the directory's path, its links resolved as far as it exists
// (std::filesystem::weakly_canonical; the path as given when that fails). Defined to the bit, so
// that a script can compute it too (tools/orvano-sim does).
std::string DirectoryKey(const std::filesystem::path& directory);

// Why a file opened as `fd` is not the user's own: owned by another user, or writable by others.
// Empty when it is.
std::string ForeignFileProblem(int fd, const std::filesystem::path& file);

}  // namespace win
