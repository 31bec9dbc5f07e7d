#include "sim/config_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/win/bytes.h"

namespace sim {
namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'S', 'I', 'M', 'C', '1'};

void PutFlag(std::span<BYTE> slice, std::size_t offset, bool on) {
  win::PutLE32(slice, offset, on ? 0xFFFFFFFFu : 0u);
}

void PutInt(std::span<BYTE> slice, std::size_t offset, std::int32_t value) {
  win::PutLE32(slice, offset, static_cast<DWORD>(value));
}

}  // namespace

ConfigRecord DefaultConfigRecord() {
  using namespace cardcfg;
  ConfigRecord record{};
  for (int card = 0; card < kMaxCards; ++card) {
    std::span<BYTE> slice(record.data() + card * kCardConfigSize, kCardConfigSize);
    for (const Range& r : kReserved) {
      if (card == 0 && r.offset == kRemovalMark) continue;  // the removal mark starts clear
      for (std::size_t i = 0; i < r.size; ++i)
        slice[r.offset + i] = static_cast<BYTE>(0x80 | ((card & 3) << 4) | ((r.offset + i) & 0x0F));
    }
    const bool master = card == 0;
    PutFlag(slice, kMaster, master);
    PutFlag(slice, kSyncChainA, true);
    PutFlag(slice, kSyncChainB, true);
    PutFlag(slice, kMsgRate, true);
    PutFlag(slice, kSyncPlay, true);
    PutFlag(slice, kSyncRec, true);
    PutFlag(slice, kSyncGroup, false);
    PutFlag(slice, kWriteIsPlayCursor, false);
    PutInt(slice, kLatency, 0);
    PutInt(slice, kRestrictedRate, 0);
    PutInt(slice, kRestrictedRes, 0);
    PutFlag(slice, kRestrictedDev, false);
    PutInt(slice, kRestrictedDevIndex, -1);
    PutInt(slice, kKerning, 1);
    PutInt(slice, kPreload, 10);
    for (std::size_t port = 0; port < 4; ++port) {
      std::span<BYTE> p = slice.subspan(kMidiPorts + port * kMidiPortSize, kMidiPortSize);
      const bool out = port < 2;
      PutFlag(p, kOptStream, out);
      PutFlag(p, kFiltersOn, !out);
      // The status bytes without a box in the program (F4, F5, F9, FD and bit 15) filtered, and
      // Active Sensing on the inputs.
      win::PutLE16(p, kSysDataFilters, static_cast<WORD>(0x9130 | (out ? 0 : 0x2000)));
    }
  }
  return record;
}

std::uint32_t Crc32(std::span<const BYTE> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (BYTE b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

ConfigStore::ConfigStore(std::filesystem::path directory, std::ostream& errors)
    : directory_(std::move(directory)), errors_(errors) {}

void ConfigStore::SetAside(const std::string& reason) {
  const auto path = Path();
  std::filesystem::path aside;
  for (int n = 1;; ++n) {
    aside = path;
    aside += ".damaged-" + std::to_string(n);
    if (!std::filesystem::exists(aside)) break;
  }
  std::error_code error;
  std::filesystem::rename(path, aside, error);
  errors_ << "orvano-sim: the configuration file " << path.string() << " is damaged (" << reason
          << "); ";
  if (error) {
    errors_ << "it could not be set aside (" << error.message() << ") and";
  } else {
    errors_ << "it was set aside as " << aside.string() << " and";
  }
  errors_ << " is replaced by the defaults\n";
}

namespace {

enum class ReadOutcome { Missing, Read, Unreadable };

// The file's bytes (at most one more than a whole file holds, so that a huge file is neither read
// whole nor waited on); for an unreadable one, why.
ReadOutcome ReadStoreFile(const std::filesystem::path& path, std::size_t limit,
                          std::vector<BYTE>& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadOutcome::Missing;
    why = std::strerror(errno);
    return ReadOutcome::Unreadable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    ::close(fd);
    return ReadOutcome::Unreadable;
  }
  bytes.resize(limit + 1);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return ReadOutcome::Unreadable;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return ReadOutcome::Read;
}

}  // namespace

ConfigRecord ConfigStore::Load() {
  const auto path = Path();
  std::vector<BYTE> bytes;
  std::string why;
  const ReadOutcome outcome =
      ReadStoreFile(path, kHeaderSize + kDriverConfigRecordSize, bytes, why);
  if (outcome == ReadOutcome::Missing) {
    ConfigRecord defaults = DefaultConfigRecord();
    Save(defaults);
    return defaults;
  }
  if (outcome == ReadOutcome::Unreadable) {
    // Not damaged, only out of reach (permissions, a directory in its place): it may hold the
    // user's settings, so it is never replaced.
    keepFile_ = true;
    errors_ << "orvano-sim: the configuration file " << path.string() << " cannot be read (" << why
            << "); the defaults are used and the file is kept as it is\n";
    return DefaultConfigRecord();
  }
  std::string problem;
  if (bytes.size() < kHeaderSize + kDriverConfigRecordSize) {
    problem = "only " + std::to_string(bytes.size()) + " bytes";
  } else if (bytes.size() > kHeaderSize + kDriverConfigRecordSize) {
    problem = "more than a record";
  } else if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    problem = "not a configuration file of the simulator";
  } else if (win::GetLE32(bytes, 8) != kDriverConfigRecordSize) {
    problem = "wrong record size";
  } else if (win::GetLE32(bytes, 12) !=
             Crc32(std::span(bytes).subspan(kHeaderSize, kDriverConfigRecordSize))) {
    problem = "checksum mismatch";
  }
  if (!problem.empty()) {
    SetAside(problem);
    ConfigRecord defaults = DefaultConfigRecord();
    Save(defaults);
    return defaults;
  }
  ConfigRecord record;
  std::memcpy(record.data(), bytes.data() + kHeaderSize, record.size());
  return record;
}

bool ConfigStore::Save(const ConfigRecord& record) {
  if (keepFile_) {
    errors_ << "orvano-sim: the configuration is not written to " << Path().string()
            << ", which could not be read; it is kept until the simulator ends\n";
    return false;
  }
  std::vector<BYTE> bytes(kHeaderSize + record.size());
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  win::PutLE32(bytes, 8, static_cast<DWORD>(record.size()));
  win::PutLE32(bytes, 12, Crc32(record));
  std::memcpy(bytes.data() + kHeaderSize, record.data(), record.size());

  std::error_code error;
  std::filesystem::create_directories(directory_, error);
  const auto path = Path();
  auto temporary = path;
  temporary += ".tmp-" + std::to_string(::getpid());
  bool written = false;
  if (std::FILE* f = std::fopen(temporary.c_str(), "wb")) {
    written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
              std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    written = std::fclose(f) == 0 && written;
  }
  if (written) {
    std::filesystem::rename(temporary, path, error);
    written = !error;
  }
  if (!written) {
    std::filesystem::remove(temporary, error);
    errors_ << "orvano-sim: the configuration could not be written to " << path.string()
            << "; it is kept until the simulator ends\n";
  }
  return written;
}

}  // namespace sim
