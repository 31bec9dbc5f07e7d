// Reads arbitrary bytes as a registry file (REGEDIT4, or Windows' UTF-16 export), as the program
// does at start: whatever is read must survive the program's own save. Parsing, writing the tree
// and parsing again gives the same tree with no problem, and writing that gives the same text.
// And nothing is dropped without a word: when a REGEDIT4 text reads without a problem, every
// value line in it (found here by a plain scan of the lines) names a value that was read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win/regedit4.h"
#include "platform/win/registry.h"

namespace {

// Says which property broke before stopping, so that a finding can be read without a debugger.
void Check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "%s:%d: the property does not hold\n", __FILE__, line);
  std::abort();
}

bool Ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
    line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  return line;
}

// Every value line of a REGEDIT4 text without removals has its value in what was read: under
// HKEY_CURRENT_USER in the tree, under another root in the layout's copy of that root.
void CheckEveryValueLineWasRead(std::string_view text, const win::Regedit4Parse& parse) {
  if (!text.starts_with("REGEDIT4")) return;
  if (text.find("=-") != std::string_view::npos || text.find("[-") != std::string_view::npos)
    return;  // a removal further down may take a value away again
  const win::RegistryTree* section = nullptr;
  std::string path;
  bool continued = false;  // the line before ended a list of bytes with a backslash
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    const bool wasContinued = continued;
    continued = false;
    if (wasContinued) {
      // Comments and blank lines may stand inside a list; its own lines go on with a backslash.
      continued = line.empty() || line.front() == ';' || line.front() == '#' ||
                  line.find('\\') != std::string_view::npos;
      continue;
    }
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.rfind(']');
      if (close == std::string_view::npos) return;  // not a key line: the scan stops knowing
      const std::string_view full = line.substr(1, close - 1);
      const std::size_t slash = full.find('\\');
      const std::string_view root = full.substr(0, slash);
      path = slash == std::string_view::npos ? "" : std::string(full.substr(slash + 1));
      section = nullptr;
      // The bytes of a REGEDIT4 file are Windows-1252: a plain scan knows the name only when
      // it is ASCII, the same in either.
      if (!Ascii(full)) continue;
      if (win::SameRegistryName(root, "HKEY_CURRENT_USER")) {
        section = &parse.tree;
      } else {
        for (const auto& [name, tree] : parse.layout.otherRoots) {
          if (win::SameRegistryName(name, root)) section = &tree;
        }
      }
      continue;
    }
    if (line.front() != '"' && line.front() != '@') continue;
    std::string name;
    std::size_t after = 1;
    if (line.front() == '"') {
      after = win::UnquoteRegedit4(line, 0, name);
      if (after == std::string_view::npos) continue;
    }
    const std::string_view data = Trimmed(line.substr(after));
    continued = data.ends_with('\\') && data.find("hex") != std::string_view::npos;
    if (!data.starts_with('=') || !section || !Ascii(name)) continue;
    Check(section->FindValue(path, name) != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const win::Regedit4Parse first = win::ParseRegedit4(text);
  if (first.problems.empty()) CheckEveryValueLineWasRead(text, first);
  const std::string written = win::FormatRegedit4(first.tree);
  const win::Regedit4Parse second = win::ParseRegedit4(written);
  Check(second.problems.empty());
  Check(second.tree == first.tree);
  Check(win::FormatRegedit4(second.tree) == written);
  return 0;
}
