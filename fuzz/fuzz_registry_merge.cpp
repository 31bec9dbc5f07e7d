// The program's changes merged into a registry file that someone else rewrote meanwhile: the
// program reads file A at start, another writer replaces it by B, and the program then keeps its
// changes. Whatever A and B are, the file written holds every change the program made and every
// value of B the program did not touch, and reads back without a problem.
//
// Input: one byte, the number of changes (up to 15); five bytes per change (what, key, name,
// value, value); then A and B, split at the first "\n=====\n".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/regedit4.h"
#include "platform/win/regfile.h"
#include "platform/win/registry.h"
#include "platform/win/sysutils.h"

namespace {

namespace fs = std::filesystem;

// Says which property broke before stopping, so that a finding can be read without a debugger.
void Check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "%s:%d: the property does not hold\n", __FILE__, line);
  std::abort();
}

// Few names, in several spellings, so that the changes meet the file's values often; one of each
// beyond what Windows-1252 holds, so that files have to become Version 5 files.
constexpr std::string_view kKeys[] = {
    "software\\quenlo\\Orvano\\Orvano",
    "SOFTWARE\\Quenlo\\Orvano\\Orvano",
    "software\\quenlo\\Orvano\\Orvano Analog Inputs",
    "a",
    "a\\b",
    "Größe",
    "Ключ",
};
constexpr std::string_view kNames[] = {"Top", "top", "Left", "", "x", "Größe", "名前", "a\"b\\c"};
// The program's texts are text: a text of bytes that are not UTF-8 is not something it writes.
constexpr std::string_view kTexts[] = {"0",    "1",      "C:\\path\\",   "say \"hi\"", "Größe",
                                       "名前", "a\r\nb", "%SystemRoot%", "€ ‰ Œ"};

const fs::path& Directory() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "fuzz-registry-merge-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr);
    return fs::path(pattern);
  }();
  return dir;
}

// Written as an editor writes: a new file renamed over the old one.
void Replace(const fs::path& file, std::string_view text) {
  const fs::path temp = file.string() + ".editor";
  {
    std::ofstream out(temp, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  fs::rename(temp, file);
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Change {
  bool set = false;  // set the value, or delete it
  std::string key;
  std::string name;
  win::RegValue value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t count = data[0] % 16;
  if (size < 1 + 5 * count) return 0;
  std::vector<Change> changes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* c = data + 1 + 5 * i;
    Change change;
    change.set = (c[0] & 3) != 0;
    change.key = kKeys[c[1] % std::size(kKeys)];
    change.name = kNames[c[2] % std::size(kNames)];
    if (c[0] & 4) {
      change.value = win::RegValue::Dword(static_cast<win::DWORD>(c[3] << 8 | c[4]));
    } else {
      change.value = win::RegValue::String(std::string(kTexts[c[3] % std::size(kTexts)]));
    }
    changes.push_back(change);
  }
  const std::string_view rest(reinterpret_cast<const char*>(data + 1 + 5 * count),
                              size - 1 - 5 * count);
  const std::size_t split = rest.find("\n=====\n");
  const std::string_view a = rest.substr(0, split);
  const std::string_view b = split == std::string_view::npos ? rest : rest.substr(split + 7);

  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Directory()))
    fs::remove(entry.path(), ec);
  const fs::path file = Directory() / "registry.reg";
  Replace(file, a);

  win::FileRegistry registry(file);
  registry.SubKeyNames("");  // the program's first look: the file as A
  Replace(file, b);          // someone else's save

  // What the program changed, as it saw it: a delete of a value it never saw deletes nothing.
  win::RegistryTree touched;  // set: the value itself; deleted: a marker of no value
  bool changed = false;
  try {
    registry.BeginUpdate();
    for (const Change& change : changes) {
      if (change.set) {
        registry.SetValue(change.key, change.name, change.value);
        touched.SetValue(change.key, change.name, change.value);
        changed = true;
      } else if (registry.DeleteValue(change.key, change.name)) {
        touched.SetValue(change.key, change.name, win::RegValue::Bytes(0xDEAD, {}));
        changed = true;
      }
    }
    registry.EndUpdate();
  } catch (const win::ERegistryException&) {
    // A file that may not be replaced (too large, say) refuses the changes: nothing to check.
    return 0;
  }
  if (!changed) return 0;  // nothing was written

  const win::Regedit4Parse theirs = win::ParseRegedit4(b);
  const win::Regedit4Parse result = win::ParseRegedit4(Read(file));
  Check(result.problems.empty());
  // Every change of the program is there.
  for (const auto& [key, values] : touched.AllKeys()) {
    for (const win::NamedValue& v : values) {
      const win::RegValue& value = v.value;
      const win::RegValue* found = result.tree.FindValue(key, v.name);
      if (value.type == 0xDEAD && value.keptAsBytes) {
        Check(found == nullptr);
      } else {
        Check(found != nullptr && *found == value);
      }
    }
  }
  // Every value of theirs that the program did not touch is there as they wrote it.
  for (const auto& [key, values] : theirs.tree.AllKeys()) {
    for (const win::NamedValue& v : values) {
      if (touched.FindValue(key, v.name)) continue;
      const win::RegValue* found = result.tree.FindValue(key, v.name);
      Check(found != nullptr && *found == v.value);
    }
  }
  // Their other roots are kept too; a root's line with nothing readable under it holds nothing
  // to keep (the damaged file's copy keeps its lines).
  auto holdingKeys = [](const win::RegFileLayout& layout) {
    std::vector<std::pair<std::string, win::RegistryTree>> roots;
    for (const auto& root : layout.otherRoots) {
      if (!root.second.AllKeys().empty()) roots.push_back(root);
    }
    return roots;
  };
  Check(holdingKeys(result.layout) == holdingKeys(theirs.layout));
  return 0;
}
