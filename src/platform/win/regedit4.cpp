#include "platform/win/regedit4.h"

#include <cstdio>

namespace win {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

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

// "dword:" followed by one to eight hex digits.
bool ParseDword(std::string_view data, DWORD& number) {
  constexpr std::string_view kDword = "dword:";
  if (!StartsWithNoCase(data, kDword)) return false;
  data.remove_prefix(kDword.size());
  if (data.empty() || data.size() > 8) return false;
  DWORD n = 0;
  for (char c : data) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    n = (n << 4) | static_cast<DWORD>(digit);
  }
  number = n;
  return true;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Regedit4Parse Run() {
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    bool headerSeen = false;
    while (NextLine()) {
      const std::string_view line = TrimRight(line_);
      if (continuation_) {
        // The continued lines of a value that is being skipped.
        continuation_ = line.ends_with('\\');
        continue;
      }
      if (TrimLeft(line).empty() || line.starts_with(';')) continue;
      if (!headerSeen) {
        headerSeen = true;
        if (line != kHeader) Problem("not a REGEDIT4 file (no REGEDIT4 header)");
        if (line == kHeader) continue;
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
    continuation_ = data.ends_with('\\');
    if (data == "-") return Problem("removal of value \"" + name + "\" is not supported");
    Problem("value \"" + name + "\" of an unsupported type skipped");
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view line_;
  std::size_t lineNumber_ = 0;
  bool inKey_ = false;
  bool continuation_ = false;
  std::string key_;
  Regedit4Parse result_;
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
      text += name.empty() ? std::string("@") : QuoteRegedit4(name);
      text += '=';
      text += value.type == REG_DWORD ? "dword:" + Hex8(value.number) : QuoteRegedit4(value.text);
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
