#include "platform/win/regedit4.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/win/regtext.h"

namespace win {
namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
// The roots regedit knows, in its spelling.
constexpr std::string_view kRoots[] = {
    "HKEY_LOCAL_MACHINE",  "HKEY_CURRENT_USER", "HKEY_USERS",           "HKEY_CLASSES_ROOT",
    "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",     "HKEY_PERFORMANCE_DATA"};
// A list of bytes goes on to the next line once its line reached this column, as regedit wraps
// it: with the backslash that continues it, a line stays within 80 columns.
constexpr std::size_t kHexWrapColumn = 77;

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  return s;
}

bool IsComment(std::string_view trimmed) {
  return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

// What followed a key's bracket or a value's data on its line, when it has to stand on a line of
// its own: regedit ignores any text there, but alone on a line only a comment is ignored, so
// other text (a stray "@", say) is made one rather than read back as a broken value.
std::string AsCommentLine(std::string_view inLine) {
  const std::string_view text = TrimLeft(inLine);
  return IsComment(text) ? std::string(text) : "; " + std::string(text);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(s[i]);
    const auto b = static_cast<unsigned char>(prefix[i]);
    if (FoldCase(a) != FoldCase(b)) return false;
  }
  return true;
}

std::string_view KnownRoot(std::string_view name) {
  for (std::string_view root : kRoots) {
    if (name.size() == root.size() && StartsWithNoCase(name, root)) return root;
  }
  return {};
}

// The registry's text types, whose bytes a REGEDIT4 file holds in the ANSI code page.
bool IsTextType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Earlier versions of the program wrote the UTF-16LE bytes of a Version 5 file's text values
// into a REGEDIT4 file unchanged. Such bytes (an even number, every second one zero, ending in a
// zero character) are taken as they are; ANSI text never looks so but for single letters
// between zeros.
bool LooksLikeUtf16Le(const std::vector<BYTE>& bytes) {
  const std::size_t n = bytes.size();
  if (n < 4 || n % 2 != 0 || bytes[n - 1] != 0 || bytes[n - 2] != 0) return false;
  for (std::size_t i = 1; i < n; i += 2) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The registry's bytes of a text value that a REGEDIT4 file holds as ANSI bytes.
std::vector<BYTE> AnsiToRegistry(const std::vector<BYTE>& ansi) {
  if (LooksLikeUtf16Le(ansi)) return ansi;
  std::vector<BYTE> bytes;
  bytes.reserve(ansi.size() * 2);
  for (BYTE b : ansi) {
    const char32_t c = Cp1252ToUnicode(b);
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

// And back; false where ANSI cannot hold them (a character beyond the code page, an odd number
// of bytes) or they would not read back the same.
bool RegistryToAnsi(const std::vector<BYTE>& bytes, std::vector<BYTE>& ansi) {
  if (bytes.size() % 2 != 0) return false;
  ansi.clear();
  ansi.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const int b = UnicodeToCp1252(static_cast<char32_t>(bytes[i] | bytes[i + 1] << 8));
    if (b < 0) return false;
    ansi.push_back(static_cast<BYTE>(b));
  }
  return AnsiToRegistry(ansi) == bytes;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One to eight hex digits.
bool ParseHexNumber(std::string_view digits, DWORD& number) {
  if (digits.empty() || digits.size() > 8) return false;
  DWORD n = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    n = (n << 4) | static_cast<DWORD>(digit);
  }
  number = n;
  return true;
}

// What follows a value's data on its line: nothing, or a comment, kept with the blanks before
// it. False for anything else.
bool TrailingComment(std::string_view rest, std::string& comment) {
  const std::string_view trimmed = TrimLeft(TrimRight(rest));
  if (trimmed.empty()) {
    comment.clear();
    return true;
  }
  if (trimmed.front() != ';') return false;
  comment = std::string(TrimRight(rest));
  return true;
}

// "dword:" followed by one to eight hex digits (blanks may come between).
bool ParseDword(std::string_view data, DWORD& number, std::string& comment) {
  constexpr std::string_view kDword = "dword:";
  if (!StartsWithNoCase(data, kDword)) return false;
  data = TrimLeft(data.substr(kDword.size()));
  std::size_t end = 0;
  while (end < data.size() && HexDigit(data[end]) >= 0)
    ++end;
  return ParseHexNumber(data.substr(0, end), number) && TrailingComment(data.substr(end), comment);
}

// "hex:" (REG_BINARY) or "hex(<type>):"; the rest of `data` after it goes to `list`.
bool ParseHexPrefix(std::string_view data, DWORD& type, std::string_view& list) {
  constexpr std::string_view kHex = "hex";
  if (!StartsWithNoCase(data, kHex)) return false;
  data.remove_prefix(kHex.size());
  type = REG_BINARY;
  if (data.starts_with('(')) {
    const std::size_t close = data.find(')');
    if (close == std::string_view::npos || !ParseHexNumber(data.substr(1, close - 1), type)) {
      return false;
    }
    data.remove_prefix(close + 1);
  }
  if (!data.starts_with(':')) return false;
  list = data.substr(1);
  return true;
}

// Comma-separated bytes of one or two hex digits; blanks around them and a comma at the end
// are allowed.
bool ParseByteList(std::string_view list, std::vector<BYTE>& bytes) {
  bytes.clear();
  list = TrimLeft(TrimRight(list));
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view item =
        TrimLeft(TrimRight(list.substr(0, comma == std::string_view::npos ? list.size() : comma)));
    DWORD byte = 0;
    if (item.size() > 2 || !ParseHexNumber(item, byte)) return false;
    bytes.push_back(static_cast<BYTE>(byte));
    if (comma == std::string_view::npos) break;
    list = TrimLeft(list.substr(comma + 1));
  }
  return true;
}

// Where the comments of a line that holds data belong: a key, or a value of it.
struct Anchor {
  std::string root;
  std::string key;
  bool isValue = false;
  std::string name;
};

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Regedit4Parse Run() {
    if (text_.starts_with("\xFF\xFE")) {
      // Windows' own export: UTF-16LE. Its lines are read from the UTF-8 copy.
      bool damaged = false;
      utf8_ = Utf16LeToUtf8(text_.substr(2), damaged);
      if (damaged) {
        result_.problems.push_back(
            "UTF-16 text with an unpaired surrogate or an odd last byte (read as U+FFFD)");
      }
      text_ = utf8_;
      utf16_ = true;
      result_.layout.format = RegFileFormat::Version5;
    }
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    bool headerSeen = false;
    while (NextLine()) {
      if (lineNumber_ == 1) result_.layout.crlf = rawLine_.ends_with('\r');
      const std::string_view line = TrimRight(line_);
      const std::string_view trimmed = TrimLeft(line);
      if (trimmed.empty()) {
        Blank();
        continue;
      }
      if (IsComment(trimmed)) {
        pending_.emplace_back(line);
        continue;
      }
      if (!headerSeen) {
        headerSeen = true;
        if (trimmed == kHeader4 || trimmed == kHeader5) {
          result_.layout.format =
              trimmed == kHeader5 ? RegFileFormat::Version5 : RegFileFormat::Regedit4;
          continue;
        }
        Problem("not a registry file (no REGEDIT4 header)");
      }
      if (trimmed.starts_with('[')) {
        KeyLine(trimmed);
      } else if (trimmed.starts_with('"') || trimmed.starts_with('@')) {
        ValueLine(trimmed);
      } else {
        Problem("unreadable line");
      }
    }
    if (!keySeen_) {
      MoveLines(pending_, result_.layout.header);
    } else {
      MoveLines(pending_, result_.layout.trailer);
    }
    return std::move(result_);
  }

 private:
  // The next line, decoded: a REGEDIT4 file's line is in Windows-1252, unless it is valid UTF-8
  // (as earlier versions of the program wrote it), which no real Windows-1252 text is but by a
  // rare chance.
  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    lineStart_ = pos_;
    const std::size_t end = text_.find('\n', pos_);
    rawLine_ =
        text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++lineNumber_;
    if (utf16_ || IsAscii(rawLine_) || IsValidUtf8(rawLine_)) {
      line_ = rawLine_;
    } else {
      decoded_ = Cp1252ToUtf8(rawLine_);
      line_ = decoded_;
    }
    return true;
  }

  // Reads the line again next time (a line that ended a list of bytes that ran on too far).
  void PutBackLine() {
    pos_ = lineStart_;
    --lineNumber_;
  }

  void Problem(const std::string& what) {
    result_.problems.push_back("line " + std::to_string(lineNumber_) + ": " + what);
  }

  static void MoveLines(std::vector<std::string>& from, std::vector<std::string>& to) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
  }

  RegFileComments& CommentsOf(const Anchor& anchor) {
    RegKeyComments& key = result_.layout.comments[anchor.root][anchor.key];
    return anchor.isValue ? key.values[FoldName(anchor.name)] : key.key;
  }

  // A blank line sets the comment lines before it apart from what follows: they go with the
  // line that holds data before them, or, at the top, with the file.
  void Blank() {
    if (pending_.empty()) return;
    if (last_) {
      MoveLines(pending_, CommentsOf(*last_).after);
    } else if (!keySeen_) {
      MoveLines(pending_, result_.layout.header);
    }
  }

  // A line that holds data takes the comment lines before it, and those on and inside it.
  void Place(Anchor anchor, const std::string& inLine, std::vector<std::string>& inside) {
    if (!pending_.empty() || !inLine.empty() || !inside.empty()) {
      RegFileComments& comments = CommentsOf(anchor);
      MoveLines(pending_, comments.before);
      if (comments.inLine.empty()) {
        comments.inLine = inLine;
      } else if (!inLine.empty()) {
        comments.after.emplace_back(AsCommentLine(inLine));
      }
      MoveLines(inside, comments.after);
    }
    last_ = std::move(anchor);
  }

  // A comment on a line whose data is gone (a removal) stays, with the next line.
  void KeepComment(const std::string& comment) {
    if (!comment.empty()) pending_.emplace_back(AsCommentLine(comment));
  }

  RegistryTree& TreeOf(std::string_view root) {
    auto& layout = result_.layout;
    if (root == kCurrentUser) {
      if (!currentUserSeen_) layout.currentUserPlace = layout.otherRoots.size();
      currentUserSeen_ = true;
      return result_.tree;
    }
    for (auto& [name, tree] : layout.otherRoots) {
      if (name == root) return tree;
    }
    return layout.otherRoots.emplace_back(std::string(root), RegistryTree{}).second;
  }

  void KeyLine(std::string_view line) {
    keySeen_ = true;
    inKey_ = false;
    // The key's name ends at the last bracket, as regedit reads it; what follows is a comment.
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos) return Problem("key line without closing bracket");
    std::string_view path = line.substr(1, close - 1);
    const std::string rest(TrimRight(line.substr(close + 1)));
    const bool removal = path.starts_with('-');
    if (removal) path.remove_prefix(1);
    const std::size_t slash = path.find('\\');
    const std::string_view root = KnownRoot(path.substr(0, slash));
    if (root.empty()) {
      return Problem("key under an unknown root (" + std::string(path.substr(0, slash)) +
                     ") skipped");
    }
    const std::string key =
        RegistryTree::NormalisePath(slash == std::string_view::npos ? "" : path.substr(slash));
    RegistryTree& tree = TreeOf(root);
    if (removal) {
      if (key.empty()) return Problem("a root key cannot be removed; line skipped");
      tree.DeleteKey(key);
      KeepComment(rest);
      return;
    }
    tree.CreateKey(key);
    root_ = root;
    key_ = key;
    tree_ = &tree;
    inKey_ = true;
    std::vector<std::string> none;
    Place(Anchor{root_, key_, false, {}}, rest, none);
  }

  // A list of bytes that ends with a backslash goes on in the next line that is neither blank
  // nor a comment; the whole list, with the backslashes, line breaks and comments taken out (the
  // comments go to `inside`, the one after the list's end to `comment`). False when the list
  // runs on into a line that is no list (which is then read on its own).
  bool JoinContinuedLines(std::string_view piece, std::string& list,
                          std::vector<std::string>& inside, std::string& comment) {
    for (;;) {
      const std::size_t semicolon = piece.find(';');
      const std::string_view data = TrimRight(piece.substr(0, semicolon));
      const std::string_view note = semicolon == std::string_view::npos
                                        ? std::string_view()
                                        : TrimRight(piece.substr(data.size()));
      const bool continued = data.ends_with('\\');
      list += TrimLeft(continued ? data.substr(0, data.size() - 1) : data);
      if (!continued) {
        comment = note;
        return true;
      }
      if (!note.empty()) inside.emplace_back(TrimLeft(note));
      std::string_view next;
      while (next.empty()) {
        if (!NextLine()) return true;
        const std::string_view line = TrimRight(line_);
        const std::string_view trimmed = TrimLeft(line);
        if (trimmed.empty()) continue;
        if (IsComment(trimmed)) {
          inside.emplace_back(line);
          continue;
        }
        if (trimmed.starts_with('[') || trimmed.starts_with('"') || trimmed.starts_with('@')) {
          PutBackLine();
          return false;
        }
        next = trimmed;
      }
      piece = next;
    }
  }

  void ValueLine(std::string_view line) {
    std::string name;
    std::size_t pos;
    if (line.starts_with('@')) {
      pos = 1;  // the key's default value, which has the empty name
    } else {
      pos = UnquoteRegedit4(line, 0, name);
      if (pos == std::string_view::npos) return Problem("value name not properly quoted");
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
      ++pos;
    if (pos >= line.size() || line[pos] != '=') return Problem("value without '='");
    const std::string_view data = TrimLeft(line.substr(pos + 1));
    std::string comment;
    std::vector<std::string> inside;
    DWORD type = 0;
    std::string_view firstList;
    if (ParseHexPrefix(data, type, firstList)) {
      // A continued list is taken whole, also where the value is then skipped. (Reading on
      // replaces the line that `data` shows.)
      std::string list;
      const bool listEnds = JoinContinuedLines(firstList, list, inside, comment);
      if (!inKey_) return Problem("value outside a key skipped");
      std::vector<BYTE> bytes;
      if (!listEnds) {
        return Problem("value \"" + name + "\" has a list of bytes that runs on; value skipped");
      }
      if (!ParseByteList(list, bytes)) {
        return Problem("value \"" + name + "\" has unreadable bytes; value skipped");
      }
      if (IsTextType(type) && result_.layout.format == RegFileFormat::Regedit4) {
        bytes = AnsiToRegistry(bytes);
      }
      tree_->SetValue(key_, name, RegValue::Bytes(type, std::move(bytes)));
      return Place(Anchor{root_, key_, true, name}, comment, inside);
    }
    if (!inKey_) return Problem("value outside a key skipped");
    if (data.starts_with('"')) {
      std::string text;
      const std::size_t end = UnquoteRegedit4(data, 0, text);
      if (end == std::string_view::npos || !TrailingComment(data.substr(end), comment)) {
        return Problem("string value \"" + name + "\" not properly quoted; value skipped");
      }
      tree_->SetValue(key_, name, RegValue::String(std::move(text)));
      return Place(Anchor{root_, key_, true, name}, comment, inside);
    }
    if (data.starts_with('-') && TrailingComment(data.substr(1), comment)) {
      tree_->DeleteValue(key_, name);
      KeepComment(comment);
      return;
    }
    DWORD number = 0;
    if (ParseDword(data, number, comment)) {
      tree_->SetValue(key_, name, RegValue::Dword(number));
      return Place(Anchor{root_, key_, true, name}, comment, inside);
    }
    Problem("value \"" + name + "\" of an unknown form skipped");
  }

  std::string_view text_;
  std::string utf8_;
  bool utf16_ = false;
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  std::string_view rawLine_;
  std::string_view line_;
  std::string decoded_;
  std::size_t lineNumber_ = 0;
  bool keySeen_ = false;
  bool currentUserSeen_ = false;
  bool inKey_ = false;
  std::string root_;
  std::string key_;
  RegistryTree* tree_ = nullptr;
  // Comment lines not yet given to a line that holds data, and the last such line.
  std::vector<std::string> pending_;
  std::optional<Anchor> last_;
  Regedit4Parse result_;
};

class Writer {
 public:
  Writer(const RegistryTree& tree, const RegFileLayout& layout, RegFileFormat format)
      : tree_(tree), layout_(layout), format_(format) {}

  // The file's bytes; false when the format cannot hold everything (REGEDIT4 only).
  bool Run(std::string& out) {
    if (format_ == RegFileFormat::Version5) {
      out_ = "\xFF\xFE";
      eol_ = "\r\n";
    } else {
      eol_ = layout_.crlf ? "\r\n" : "\n";
    }
    Line(format_ == RegFileFormat::Version5 ? kHeader5 : kHeader4);
    Line("");
    if (!layout_.header.empty()) {
      Lines(layout_.header);
      Line("");
    }
    const auto& others = layout_.otherRoots;
    const std::size_t place = std::min(layout_.currentUserPlace, others.size());
    for (std::size_t i = 0; i <= others.size(); ++i) {
      if (i == place) Root(kCurrentUser, tree_);
      if (i < others.size()) Root(others[i].first, others[i].second);
    }
    Lines(layout_.trailer);
    if (!fits_) return false;
    out = std::move(out_);
    return true;
  }

 private:
  void Line(std::string_view text) {
    if (!fits_) return;
    if (format_ == RegFileFormat::Version5) {
      out_ += Utf8ToUtf16Le(text);
      out_ += Utf8ToUtf16Le(eol_);
      return;
    }
    // A line that the reader would take for UTF-8 would not read back the same.
    std::string bytes;
    if (!Utf8ToCp1252(text, bytes) || (!IsAscii(bytes) && IsValidUtf8(bytes))) {
      fits_ = false;
      return;
    }
    out_ += bytes;
    out_ += eol_;
  }

  void Lines(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
      Line(line);
  }

  // The comments of a line that is gone, where it was.
  void Orphan(const RegFileComments& comments) {
    Lines(comments.before);
    if (!comments.inLine.empty()) Line(AsCommentLine(comments.inLine));
    Lines(comments.after);
  }

  void OrphanKey(const RegKeyComments& comments) {
    Orphan(comments.key);
    for (const auto& [name, value] : comments.values)
      Orphan(value);
  }

  void Root(std::string_view root, const RegistryTree& tree) {
    static const std::map<std::string, RegKeyComments, KeyPathLess> kNone;
    const auto found = layout_.comments.find(std::string(root));
    const auto& notes = found == layout_.comments.end() ? kNone : found->second;
    auto note = notes.begin();
    for (const auto& [key, values] : tree.AllKeys()) {
      // The root key is implied by every section; it gets a section of its own only when it
      // holds values.
      if (key.empty() && values.empty()) continue;
      while (note != notes.end() && KeyPathLess()(note->first, key)) {
        OrphanKey(note->second);
        ++note;
      }
      const RegKeyComments* comments = nullptr;
      if (note != notes.end() && !KeyPathLess()(key, note->first)) comments = &(note++)->second;
      Key(root, key, values, comments);
    }
    for (; note != notes.end(); ++note)
      OrphanKey(note->second);
  }

  void Key(std::string_view root, const std::string& key, const RegistryTree::Values& values,
           const RegKeyComments* comments) {
    static const RegFileComments kNone;
    const RegFileComments& keyComments = comments ? comments->key : kNone;
    Lines(keyComments.before);
    std::string line = "[";
    line += root;
    if (!key.empty()) line += "\\" + key;
    line += "]";
    Line(line + keyComments.inLine);
    Lines(keyComments.after);
    for (const auto& [name, value] : values) {
      const RegFileComments* valueComments = nullptr;
      if (comments) {
        const auto found = comments->values.find(FoldName(name));
        if (found != comments->values.end()) valueComments = &found->second;
      }
      Value(name, value, valueComments ? *valueComments : kNone);
    }
    if (comments) {
      for (const auto& [folded, valueComments] : comments->values) {
        if (!values.Find(folded)) Orphan(valueComments);
      }
    }
    Line("");
  }

  void Value(const std::string& name, const RegValue& value, const RegFileComments& comments) {
    Lines(comments.before);
    std::string line = name.empty() ? std::string("@") : QuoteRegedit4(name);
    line += '=';
    if (value.IsDword()) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(value.number));
      line += digits;
    } else if (value.IsString()) {
      line += QuoteRegedit4(value.text);
    } else {
      Bytes(line, value);
    }
    Line(line + comments.inLine);
    Lines(comments.after);
  }

  // The list of bytes, wrapped as regedit wraps it; `line` ends up as its last line.
  void Bytes(std::string& line, const RegValue& value) {
    std::vector<BYTE> ansi;
    const std::vector<BYTE>* bytes = &value.bytes;
    if (format_ == RegFileFormat::Regedit4 && IsTextType(value.type)) {
      if (!RegistryToAnsi(value.bytes, ansi)) {
        fits_ = false;
        return;
      }
      bytes = &ansi;
    }
    char prefix[24];
    if (value.type == REG_BINARY) {
      std::snprintf(prefix, sizeof prefix, "hex:");
    } else {
      std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
    }
    line += prefix;
    std::size_t column = Utf8Length(line);
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes->size(); ++i) {
      line += kDigits[(*bytes)[i] >> 4];
      line += kDigits[(*bytes)[i] & 0x0F];
      if (i + 1 == bytes->size()) break;
      line += ',';
      column += 3;
      if (column >= kHexWrapColumn) {
        Line(line + "\\");
        line = "  ";
        column = 2;
      }
    }
  }

  const RegistryTree& tree_;
  const RegFileLayout& layout_;
  const RegFileFormat format_;
  std::string eol_;
  std::string out_;
  bool fits_ = true;
};

}  // namespace

std::string QuoteRegedit4(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

std::size_t UnquoteRegedit4(std::string_view line, std::size_t start, std::string& text) {
  text.clear();
  if (start >= line.size() || line[start] != '"') return std::string_view::npos;
  for (std::size_t i = start + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') return i + 1;
    if (c != '\\' || i + 1 == line.size()) {
      text += c;
      continue;
    }
    const char next = line[++i];
    switch (next) {
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      default:
        // \\ and \" stand for the character; so does a backslash before any other one, which
        // regedit drops ("C:\path" is read as "C:path").
        text += next;
    }
  }
  return std::string_view::npos;
}

std::string FormatRegedit4(const RegistryTree& tree, const RegFileLayout& layout,
                           RegFileFormat* written) {
  std::string text;
  RegFileFormat format = layout.format;
  if (!Writer(tree, layout, format).Run(text)) {
    // What REGEDIT4 cannot hold, Version 5 can.
    format = RegFileFormat::Version5;
    Writer(tree, layout, format).Run(text);
  }
  if (written) *written = format;
  return text;
}

Regedit4Parse ParseRegedit4(std::string_view text) {
  return Parser(text).Run();
}

}  // namespace win
