// The driver's persistent configuration record, kept in a file of the simulator's state
// directory. The file holds a 16-byte header (magic "ORVSIMC1", record size, CRC-32 of the
// record) and the 880-byte record. A missing file is created with the defaults; a damaged or
// short one is reported, set aside under a new name and replaced by the defaults; one that
// cannot be read at all (permissions, a directory in its place) is reported and never replaced:
// the defaults serve until the simulator ends. Writes go to a temporary file, made new (never
// through a link), that is then renamed over the old one, so a crash never leaves half a record.
// Temporary files of writers that were killed are removed at the first load. The directory is
// made 0700; one that belongs to another user or that others can write is
// reported and never read or written.
#pragma once

#include <filesystem>
#include <ostream>

#include "sim/records.h"

namespace sim {

// Sensible settings for every card: card 0 the synchronisation master and the others its
// slaves, automatic latency, nothing restricted, MIDI filters off; every reserved range filled
// with non-zero bytes so that a program which does not pass them through is caught.
ConfigRecord DefaultConfigRecord();

std::uint32_t Crc32(std::span<const BYTE> bytes);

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
  void SetAside(const std::string& reason);
  // Removes the temporary files that writers killed while they saved left behind.
  void RemoveStaleTemporaryFiles();
  // Why the directory cannot hold the record (made first with `make`); empty when it can.
  std::string DirectoryProblem(bool make) const;

  std::filesystem::path directory_;
  std::ostream& errors_;
  bool keepFile_ = false;  // the file could not be read: it is not ours to replace
  std::string keptBecause_;
};

}  // namespace sim
