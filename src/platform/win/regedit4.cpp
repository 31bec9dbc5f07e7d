#include "platform/win/regedit4.h"

#include <cstdio>

namespace win {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
// A list of bytes goes on to the next line before a line grows past this width, as regedit
// wraps it.
constexpr std::size_t kHexLineWidth = 77;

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

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameRegistryName(s.substr(0, prefix.size()), prefix);
}

std::string Hex8(DWORD n) {
  char buffer[9];
  std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(n));
  return buffer;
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

// "dword:" followed by one to eight hex digits.
bool ParseDword(std::string_view data, DWORD& number) {
  constexpr std::string_view kDword = "dword:";
  if (!StartsWithNoCase(data, kDword)) return false;
  return ParseHexNumber(data.substr(kDword.size()), number);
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

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16LE (after its byte order mark) to UTF-8; a lone surrogate or an odd last byte becomes
// U+FFFD and is reported.
std::string Utf16LeToUtf8(std::string_view bytes, std::vector<std::string>& problems) {
  std::string text;
  text.reserve(bytes.size() / 2);
  bool unpaired = false;
  auto unit = [&](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(text, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      unpaired = true;
      AppendUtf8(text, 0xFFFD);
      continue;
    }
    AppendUtf8(text, u);
  }
  if (unpaired) problems.push_back("UTF-16 text with an unpaired surrogate (read as U+FFFD)");
  if (i < bytes.size()) {
    problems.push_back("UTF-16 text with an odd number of bytes (the last one read as U+FFFD)");
    AppendUtf8(text, 0xFFFD);
  }
  return text;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Regedit4Parse Run() {
    if (text_.starts_with("\xFF\xFE")) {
      // Windows' own export: UTF-16LE. Its lines are read from the UTF-8 copy.
      utf8_ = Utf16LeToUtf8(text_.substr(2), result_.problems);
      text_ = utf8_;
    }
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    bool headerSeen = false;
    while (NextLine()) {
      const std::string_view line = TrimRight(line_);
      if (TrimLeft(line).empty() || line.starts_with(';')) continue;
      if (!headerSeen) {
        headerSeen = true;
        if (line == kHeader || line == kHeader5) continue;
        Problem("not a registry file (no REGEDIT4 header)");
      }
      if (line.starts_with('[')) {
        KeyLine(line);
      } else if (line.starts_with('"') || line.starts_with('@')) {
        ValueLine(line);
      } else {
        Problem("unreadable line");
      }
    }
    return std::move(result_);
  }

 private:
  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', pos_);
    line_ = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++lineNumber_;
    return true;
  }

  void Problem(const std::string& what) {
    result_.problems.push_back("line " + std::to_string(lineNumber_) + ": " + what);
  }

  void KeyLine(std::string_view line) {
    inKey_ = false;
    if (!line.ends_with(']')) return Problem("key line without closing bracket");
    std::string_view path = line.substr(1, line.size() - 2);
    if (path.starts_with('-')) return Problem("removal of a key is not supported; key skipped");
    if (!StartsWithNoCase(path, kRoot) ||
        (path.size() > kRoot.size() && path[kRoot.size()] != '\\')) {
      return Problem("key outside HKEY_CURRENT_USER skipped");
    }
    key_ = RegistryTree::NormalisePath(path.substr(kRoot.size()));
    result_.tree.CreateKey(key_);
    inKey_ = true;
  }

  // A list of bytes that ends with a backslash goes on in the next line; the whole list, with
  // the backslashes and line breaks taken out.
  std::string JoinContinuedLines(std::string_view first) {
    std::string list(first);
    while (list.ends_with('\\')) {
      list.pop_back();
      if (!NextLine()) break;
      list += TrimLeft(TrimRight(line_));
    }
    return list;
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
    if (pos >= line.size() || line[pos] != '=') return Problem("value without '='");
    const std::string_view data = line.substr(pos + 1);
    DWORD type = 0;
    std::string_view firstList;
    const bool hex = ParseHexPrefix(data, type, firstList);
    // A continued list is taken whole, also where the value is then skipped.
    const std::string list = hex ? JoinContinuedLines(firstList) : std::string();
    if (!inKey_) return Problem("value outside a key skipped");
    if (data.starts_with('"')) {
      std::string text;
      const std::size_t end = UnquoteRegedit4(data, 0, text);
      if (end == std::string_view::npos || end != data.size()) {
        return Problem("string value \"" + name + "\" not properly quoted; value skipped");
      }
      result_.tree.SetValue(key_, name, RegValue::String(std::move(text)));
      return;
    }
    DWORD number = 0;
    if (ParseDword(data, number)) {
      result_.tree.SetValue(key_, name, RegValue::Dword(number));
      return;
    }
    if (hex) {
      std::vector<BYTE> bytes;
      if (!ParseByteList(list, bytes)) {
        return Problem("value \"" + name + "\" has unreadable bytes; value skipped");
      }
      result_.tree.SetValue(key_, name, RegValue::Bytes(type, std::move(bytes)));
      return;
    }
    if (data == "-") return Problem("removal of value \"" + name + "\" is not supported");
    Problem("value \"" + name + "\" of an unknown form skipped");
  }

  std::string_view text_;
  std::string utf8_;
  std::size_t pos_ = 0;
  std::string_view line_;
  std::size_t lineNumber_ = 0;
  bool inKey_ = false;
  std::string key_;
  Regedit4Parse result_;
};

void AppendBytes(std::string& text, std::size_t lineStart, const RegValue& value) {
  char prefix[24];
  if (value.type == REG_BINARY) {
    std::snprintf(prefix, sizeof prefix, "hex:");
  } else {
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
  }
  text += prefix;
  std::size_t width = text.size() - lineStart;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < value.bytes.size(); ++i) {
    const bool last = i + 1 == value.bytes.size();
    // "xx," and room for the backslash that continues the line.
    if (width + 3 + (last ? 0 : 1) > kHexLineWidth) {
      text += "\\\n  ";
      width = 2;
    }
    text += kDigits[value.bytes[i] >> 4];
    text += kDigits[value.bytes[i] & 0x0F];
    width += 2;
    if (!last) {
      text += ',';
      ++width;
    }
  }
}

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
      case '\\':
      case '"':
        text += next;
        break;
      default:
        // Not an escape this format knows: the backslash is an ordinary character.
        text += '\\';
        text += next;
    }
  }
  return std::string_view::npos;
}

std::string FormatRegedit4(const RegistryTree& tree) {
  std::string text(kHeader);
  text += "\n\n";
  for (const auto& [key, values] : tree.AllKeys()) {
    // The root key is implied by every section; it gets a section of its own only when it holds
    // values.
    if (key.empty() && values.empty()) continue;
    text += '[';
    text += kRoot;
    if (!key.empty()) text += "\\" + key;
    text += "]\n";
    for (const auto& [name, value] : values) {
      const std::size_t lineStart = text.size();
      text += name.empty() ? std::string("@") : QuoteRegedit4(name);
      text += '=';
      if (value.IsDword()) {
        text += "dword:" + Hex8(value.number);
      } else if (value.IsString()) {
        text += QuoteRegedit4(value.text);
      } else {
        AppendBytes(text, lineStart, value);
      }
      text += '\n';
    }
    text += '\n';
  }
  return text;
}

Regedit4Parse ParseRegedit4(std::string_view text) {
  return Parser(text).Run();
}

}  // namespace win
