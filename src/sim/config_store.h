// The driver's persistent configuration record, kept in a file of the simulator's state
// directory. The file holds a 16-byte header (magic "ORVSIMC1", record size, CRC-32 of the
// record) and the 880-byte record. A missing file is created with the defaults; a damaged or
// short one is reported, set aside under a new name and replaced by the defaults. One that
// cannot be read at all (permissions, a directory in its place), or that is damaged and cannot
// be set aside, is reported and never replaced: the defaults serve until the simulator ends and
// nothing is saved over it. Writes go to a temporary file, made new (never through a link), that
// is then renamed over the old one, so a crash never leaves half a record. A record file that is
// a symbolic link is followed: the temporary file goes beside the file the link ends at and
// replaces that file, so the link stays (its directory must be the user's alone too).
// Temporary files of writers that were killed are removed at the first load. The directory is
// made 0700; one that belongs to another user or that others can write is
// reported and never read or written.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "sim/records.h"

namespace sim {

// Sensible settings for every card: card 0 the synchronisation master and the others its
// slaves, automatic latency, nothing restricted, MIDI filters off; every reserved range filled
// with non-zero bytes so that a program which does not pass them through is caught.
ConfigRecord DefaultConfigRecord();

std::uint32_t Crc32(std::span<const BYTE> bytes);

// The bytes of a record file holding `record`: the header, then the record.
std::vector<BYTE> EncodeRecordFile(const ConfigRecord& record);
// What is wrong with the bytes of a record file ("checksum mismatch", ...); empty for a whole
// one, whose record is then the bytes after the header.
std::string RecordFileProblem(std::span<const BYTE> bytes);

class ConfigStore {
 public:
  static constexpr char kFileName[] = "driver-config.bin";
  static constexpr std::size_t kHeaderSize = 16;

  ConfigStore(std::filesystem::path directory, std::ostream& errors);

  // The stored record; the file is read (or created) on the first call.
  ConfigRecord Load();
  // Writes atomically; false (reported) when the file cannot be written or must be kept as it
  // is. The record is kept in memory either way.
  bool Save(const ConfigRecord& record);
  std::filesystem::path Path() const { return directory_ / kFileName; }

 private:
  // Renames the damaged file `target` to "<target>.damaged-<n>" (the first free number) and
  // reports it; false (reported) when it could not be renamed.
  bool SetAside(const std::filesystem::path& target, const std::string& reason);
  // The file the record is kept in: the record's name, or the file a chain of symbolic links
  // from it ends at. Empty, with the reason, for a chain that does not end or that ends in a
  // directory others can write.
  std::filesystem::path Target(std::string& problem) const;
  // Removes the temporary files that writers of `target` killed while they saved left behind.
  static void RemoveStaleTemporaryFiles(const std::filesystem::path& target);
  // Why the directory cannot hold the record (made first with `make`); empty when it can.
  std::string DirectoryProblem(bool make) const;

  std::filesystem::path directory_;
  std::ostream& errors_;
  // The file could not be read, or is damaged and could not be set aside: it is not ours to
  // replace.
  bool keepFile_ = false;
  std::string keptBecause_;
};

}  // namespace sim
