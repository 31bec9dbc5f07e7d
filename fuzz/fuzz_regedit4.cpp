// Reads arbitrary bytes as a registry file (REGEDIT4, or Windows' UTF-16 export), as the program
// does at start: whatever is read must survive the program's own save. Parsing, writing the tree
// and parsing again gives the same tree with no problem, and writing that gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win/regedit4.h"
#include "platform/win/registry.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const win::Regedit4Parse first = win::ParseRegedit4(text);
  const std::string written = win::FormatRegedit4(first.tree);
  const win::Regedit4Parse second = win::ParseRegedit4(written);
  Check(second.problems.empty());
  Check(second.tree == first.tree);
  Check(win::FormatRegedit4(second.tree) == written);
  return 0;
}
