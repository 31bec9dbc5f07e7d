// Form descriptions: the text format, parsed into a tree of objects and properties.
//
//   object Name: TClass          (or "object TClass" for an unnamed component)
//     Prop = value               integers, floats, 'strings'#228'joined', identifiers,
//     Set = [a, b]               sets, ('string' 'lists'), {hex binary data}
//     object Child: TClass ... end
//   end
//
// Texts are 8-bit code page 1252, as the old platform wrote them; the parser turns them into
// UTF-8 once. #nnn codes above 255 are Unicode code points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/sysutils.h"

namespace forms {

// A description that cannot be read or applied; the message names the description and line.
class EReadError : public win::Exception {
 public:
  EReadError(const std::string& description, int line, const std::string& message);
  const std::string& Description() const { return description_; }
  int Line() const { return line_; }

 private:
  std::string description_;
  int line_;
};

struct DfmValue {
  enum class Kind { Integer, Float, String, Ident, Set, List, Binary };
  Kind kind = Kind::Integer;
  std::int64_t integer = 0;
  double number = 0;
  std::string text;                 // String (UTF-8) or Ident
  std::vector<std::string> set;     // Set: the identifiers
  std::vector<DfmValue> list;       // List: the items
  std::vector<std::uint8_t> bytes;  // Binary
  int line = 0;
};

struct DfmProperty {
  std::string name;  // may be dotted: Font.Name
  DfmValue value;
  int line = 0;
};

struct DfmObject {
  std::string name;  // empty for an unnamed component
  std::string className;
  int line = 0;
  std::vector<DfmProperty> properties;
  std::vector<DfmObject> children;
};

// Raises EReadError for anything malformed. Nesting is limited to kMaxDepth objects.
DfmObject ParseFormDescription(std::string_view text, const std::string& descriptionName);
constexpr int kMaxDepth = 64;

// One code page 1252 byte as UTF-8.
void AppendCp1252AsUtf8(std::string& out, unsigned char byte);

}  // namespace forms
