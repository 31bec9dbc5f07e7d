#include "sim/config_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/win/bytes.h"
#include "platform/win/posix_io.h"
#include "platform/win/private_dir.h"
#include "platform/win/regfile.h"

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

std::vector<BYTE> EncodeRecordFile(const ConfigRecord& record) {
  std::vector<BYTE> bytes(ConfigStore::kHeaderSize + record.size());
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  win::PutLE32(bytes, 8, static_cast<DWORD>(record.size()));
  win::PutLE32(bytes, 12, Crc32(record));
  std::memcpy(bytes.data() + ConfigStore::kHeaderSize, record.data(), record.size());
  return bytes;
}

std::string RecordFileProblem(std::span<const BYTE> bytes) {
  constexpr std::size_t kWhole = ConfigStore::kHeaderSize + kDriverConfigRecordSize;
  if (bytes.size() < kWhole) return "only " + std::to_string(bytes.size()) + " bytes";
  if (bytes.size() > kWhole) return "more than a record";
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return "not a configuration file of the simulator";
  if (win::GetLE32(bytes, 8) != kDriverConfigRecordSize) return "wrong record size";
  if (win::GetLE32(bytes, 12) != Crc32(bytes.subspan(ConfigStore::kHeaderSize)))
    return "checksum mismatch";
  return {};
}

bool ConfigStore::SetAside(const std::filesystem::path& target, const std::string& reason) {
  // Renamed, never copied: the damaged bytes stay exactly as they were. Never over a file of that
  // name, which may hold an earlier damaged record (or another simulator's, set aside meanwhile).
  constexpr int kMaxDamagedCopies = 1000;  // past that, something else is wrong here
  std::filesystem::path aside;
  int error = EEXIST;
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    aside = target;
    aside += ".damaged-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      error = 0;
      break;
    }
    error = errno;
    if (error == EEXIST) continue;
    if (error != EINVAL && error != ENOSYS) break;
    // A file system that cannot refuse to replace: the first name free now.
    std::error_code ec;
    if (std::filesystem::symlink_status(aside, ec).type() !=
        std::filesystem::file_type::not_found) {
      error = EEXIST;
      continue;
    }
    error = ::rename(target.c_str(), aside.c_str()) == 0 ? 0 : errno;
    break;
  }
  errors_ << "orvano-sim: the configuration file " << Path().string() << " is damaged (" << reason
          << "); ";
  if (error == 0) {
    errors_ << "it was set aside as " << aside.string() << " and is replaced by the defaults\n";
    return true;
  }
  errors_ << "it could not be set aside (" << win::ErrnoText(error)
          << "), so it is kept as it is and nothing is saved over it: the card runs on the "
             "defaults, and changes to them last until the simulator ends\n";
  return false;
}

void ConfigStore::RemoveStaleTemporaryFiles(const std::filesystem::path& target) {
  // "<record>.tmp-<process>": a process killed while it saved left it. Only a dead process's:
  // another simulator on the same directory may be saving right now.
  const std::string prefix = target.filename().string() + ".tmp-";
  const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || name.size() == prefix.size() ||
        name.size() > prefix.size() + 9 ||
        name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) {
      continue;
    }
    const pid_t writer = static_cast<pid_t>(std::stol(name.substr(prefix.size())));
    if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (it->symlink_status(ignored).type() == std::filesystem::file_type::regular)
      std::filesystem::remove(it->path(), ignored);
  }
}

std::filesystem::path ConfigStore::Target(std::string& problem) const {
  // Followed as the registry file is followed: the user linked the record to where they keep it.
  std::filesystem::path target = win::ResolveSymlinks(Path(), problem);
  if (target.empty() || target == Path()) return target;
  // The link's end is written as the record's own directory is: a directory someone else can
  // write could hold a record, or a link in place of the temporary file, of theirs.
  problem =
      win::PrivateDirectoryProblem(target.has_parent_path() ? target.parent_path() : ".", true);
  return problem.empty() ? target : std::filesystem::path();
}

std::string ConfigStore::DirectoryProblem(bool make) const {
  std::error_code ec;
  if (make) {
    // Made for the user alone; the parents as the user's umask has them.
    if (directory_.has_parent_path())
      std::filesystem::create_directories(directory_.parent_path(), ec);
    if (::mkdir(directory_.c_str(), 0700) != 0 && errno != EEXIST)
      return "cannot make " + directory_.string() + ": " + std::strerror(errno);
  } else if (!std::filesystem::exists(directory_, ec)) {
    return {};
  }
  // Whoever else can write there can plant the record, or a link in place of the temporary file.
  return win::PrivateDirectoryProblem(directory_, true);
}

ConfigRecord ConfigStore::Load() {
  if (const std::string problem = DirectoryProblem(false); !problem.empty()) {
    keepFile_ = true;
    keptBecause_ = problem;
    errors_ << "orvano-sim: " << problem
            << "; the configuration is neither read nor written there, the defaults are used\n";
    return DefaultConfigRecord();
  }
  const auto path = Path();
  std::string linkProblem;
  const std::filesystem::path target = Target(linkProblem);
  if (target.empty()) {
    keepFile_ = true;
    keptBecause_ = linkProblem;
    errors_ << "orvano-sim: the configuration file " << path.string() << " is neither read nor "
            << "written (" << linkProblem << "); the defaults are used\n";
    return DefaultConfigRecord();
  }
  RemoveStaleTemporaryFiles(target);
  // At most one byte more than a whole file holds: a huge file is neither read whole nor waited on.
  const win::RegularFileRead read =
      win::ReadRegularFile(target, kHeaderSize + kDriverConfigRecordSize);
  if (read.outcome == win::RegularFileRead::Outcome::Missing) {
    ConfigRecord defaults = DefaultConfigRecord();
    Save(defaults);
    return defaults;
  }
  if (read.outcome == win::RegularFileRead::Outcome::Refused) {
    // Not damaged, only out of reach (permissions, a directory in its place): it may hold the
    // user's settings, so it is never replaced.
    keepFile_ = true;
    keptBecause_ = "it could not be read";
    errors_ << "orvano-sim: the configuration file " << path.string() << " cannot be read ("
            << read.why << "); the defaults are used and the file is kept as it is\n";
    return DefaultConfigRecord();
  }
  const std::span<const BYTE> bytes(reinterpret_cast<const BYTE*>(read.bytes.data()),
                                    read.bytes.size());
  if (const std::string problem = RecordFileProblem(bytes); !problem.empty()) {
    ConfigRecord defaults = DefaultConfigRecord();
    if (SetAside(target, problem)) {
      Save(defaults);
    } else {
      // Still where it was: saving would write over the only copy of what it holds.
      keepFile_ = true;
      keptBecause_ = "it is damaged and could not be set aside";
    }
    return defaults;
  }
  ConfigRecord record;
  std::memcpy(record.data(), bytes.data() + kHeaderSize, record.size());
  return record;
}

bool ConfigStore::Save(const ConfigRecord& record) {
  if (keepFile_) {
    errors_ << "orvano-sim: the configuration is not written to " << Path().string() << " ("
            << keptBecause_ << "); it is kept until the simulator ends\n";
    return false;
  }
  const std::vector<BYTE> bytes = EncodeRecordFile(record);
  const auto path = Path();
  std::string problem = DirectoryProblem(true);
  const std::filesystem::path target = problem.empty() ? Target(problem) : std::filesystem::path();
  if (target.empty()) {
    errors_ << "orvano-sim: the configuration could not be written to " << path.string() << " ("
            << problem << "); it is kept until the simulator ends\n";
    return false;
  }
  auto temporary = target;
  temporary += ".tmp-" + std::to_string(::getpid());
  // Made new and never through a link: whatever is found under the name (left by a copy with
  // this process's number, or planted) is removed, not written through.
  constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temporary.c_str(), kCreate, 0600);
  if (fd < 0 && errno == EEXIST && ::unlink(temporary.c_str()) == 0)
    fd = ::open(temporary.c_str(), kCreate, 0600);
  bool written = false;
  if (fd >= 0) {
    written = win::WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
  }
  std::error_code error;
  if (written) {
    // Over the file the link ends at, not over the link: the link stays as the user made it.
    std::filesystem::rename(temporary, target, error);
    written = !error;
  }
  if (!written) {
    // Only a file this save made: what stood under the name and could not be replaced stays.
    if (fd >= 0) std::filesystem::remove(temporary, error);
    errors_ << "orvano-sim: the configuration could not be written to " << path.string()
            << "; it is kept until the simulator ends\n";
  }
  return written;
}

}  // namespace sim
