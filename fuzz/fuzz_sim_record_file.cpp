// Any bytes as the simulated driver's record file, driver-config.bin, in a directory of its own
// (in memory where the system has /dev/shm): loading must never crash, a whole file must give
// its record and stay as it is, and a damaged one must be set aside byte for byte, never altered,
// with the defaults written in its place. A record written and read back must be the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sim/config_store.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A directory of the user's alone (0700), made for one input and removed after it, so that a run
// ended at any time between inputs leaves nothing behind.
class Directory {
 public:
  Directory() {
    const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    std::string name = (base / "orvano-fuzz-record-XXXXXX").string();
    Check(::mkdtemp(name.data()) != nullptr);
    path_ = name;
  }
  ~Directory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const Directory made;
  const fs::path& directory = made.Path();
  const fs::path file = directory / sim::ConfigStore::kFileName;
  std::ofstream(file, std::ios::binary) << bytes;

  std::ostringstream errors;
  const sim::ConfigRecord loaded = sim::ConfigStore(directory, errors).Load();
  const std::string problem = sim::RecordFileProblem(std::span(data, size));
  const std::vector<sim::BYTE> defaults = sim::EncodeRecordFile(sim::DefaultConfigRecord());
  if (problem.empty()) {
    Check(std::memcmp(loaded.data(), data + sim::ConfigStore::kHeaderSize, loaded.size()) == 0);
    Check(Contents(file) == bytes);
    Check(errors.str().empty());
    Check(std::distance(fs::directory_iterator(directory), fs::directory_iterator()) == 1);
  } else {
    Check(loaded == sim::DefaultConfigRecord());
    fs::path aside = file;
    aside += ".damaged-1";
    Check(Contents(aside) == bytes);
    Check(Contents(file) == std::string(defaults.begin(), defaults.end()));
    Check(errors.str().find(problem) != std::string::npos);
    Check(std::distance(fs::directory_iterator(directory), fs::directory_iterator()) == 2);
  }

  // Whatever record the bytes hold, written and read back.
  sim::ConfigRecord record{};
  std::memcpy(record.data(), data, std::min(size, record.size()));
  const std::vector<sim::BYTE> encoded = sim::EncodeRecordFile(record);
  Check(sim::RecordFileProblem(encoded).empty());
  Check(std::memcmp(encoded.data() + sim::ConfigStore::kHeaderSize, record.data(), record.size()) ==
        0);
  return 0;
}
