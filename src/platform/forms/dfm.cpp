/*
 * Reads a form description text into a DfmObject tree in one pass. A scanner (Next and its
 * helpers) keeps one token of lookahead in tok_, and a recursive-descent parser (ParseObject,
 * ParseValue) consumes it. The scanner advances pos_ and line_ through the text, and every error
 * goes through Fail, which throws EReadError carrying the description's name and a line. Strings
 * are decoded to UTF-8 while they are scanned. Binary data is the one place where the parser reads
 * the raw text itself, relying on the scanner leaving pos_ just after '{'.
 */
#include "platform/forms/dfm.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/win/regtext.h"

namespace forms {

// The message reads name(line): message, for example "Main(12): Unterminated string", while
// Description and Line keep the parts apart.
EReadError::EReadError(const std::string& description, int line, const std::string& message)
    : win::Exception(description + "(" + std::to_string(line) + "): " + message),
      description_(description),
      line_(line) {}

namespace {

enum class Tok { End, Ident, Integer, Float, String, Symbol };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifier, symbol, or the string's UTF-8 text
  std::int64_t integer = 0;
  double number = 0;
  int line = 1;
};

class Parser {
 public:
  // Reading the first token here keeps tok_ always holding the current lookahead; text_ is a view,
  // so the text must outlive the parser.
  Parser(std::string_view text, const std::string& name) : text_(text), name_(name) { Next(); }

  DfmObject ParseRoot() {
    DfmObject root = ParseObject(1);
    // After the root's closing 'end' only blanks may follow; a second top-level object also fails
    // here.
    if (tok_.kind != Tok::End) Fail(tok_.line, "Text after the final 'end'");
    return root;
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw EReadError(name_, line, message);
  }

  bool IsKeyword(const char* word) const {
    return tok_.kind == Tok::Ident && SameWord(tok_.text, word);
  }

  // Compares ASCII letters without regard to case and requires equal length: "END" matches "end",
  // while "ending" does not.
  static bool SameWord(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    }
    return i == a.size() && !b[i];
  }

  void Expect(const char* symbol) {
    if (tok_.kind != Tok::Symbol || tok_.text != symbol) {
      Fail(tok_.line, std::string("'") + symbol + "' expected but " + Describe(tok_) + " found");
    }
    Next();
  }

  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case Tok::End:
        return "end of description";
      case Tok::Ident:
        return "identifier '" + t.text + "'";
      case Tok::Integer:
      case Tok::Float:
        return "number";
      case Tok::String:
        return "string";
      case Tok::Symbol:
        return "'" + t.text + "'";
    }
    return "token";
  }

  // The root is parsed at depth 1, so with kMaxDepth 64 the 65th nested level fails. The dot check
  // is needed because the scanner accepts dotted identifiers for property names such as Font.Name.
  DfmObject ParseObject(int depth) {
    if (depth > kMaxDepth) Fail(tok_.line, "Objects nested too deeply");
    if (!IsKeyword("object")) Fail(tok_.line, "'object' expected but " + Describe(tok_) + " found");
    DfmObject obj;
    obj.line = tok_.line;
    Next();
    if (tok_.kind != Tok::Ident) Fail(tok_.line, "Component name or class expected");
    std::string first = tok_.text;
    Next();
    // The first identifier is a name only when ':' follows; "object TButton" gives an object whose
    // name stays empty.
    if (tok_.kind == Tok::Symbol && tok_.text == ":") {
      Next();
      if (tok_.kind != Tok::Ident) Fail(tok_.line, "Class name expected after ':'");
      obj.name = first;
      obj.className = tok_.text;
      Next();
    } else {
      obj.className = first;
    }
    if (obj.name.find('.') != std::string::npos || obj.className.find('.') != std::string::npos) {
      Fail(obj.line, "Invalid component name or class");
    }
    // Properties and child objects may interleave in any order; both lists keep the order of the
    // text, and repeated property names are all kept.
    for (;;) {
      if (tok_.kind == Tok::End)
        Fail(tok_.line, "'end' expected for object begun in line " + std::to_string(obj.line));
      if (IsKeyword("end")) {
        Next();
        return obj;
      }
      if (IsKeyword("object")) {
        obj.children.push_back(ParseObject(depth + 1));
        continue;
      }
      if (tok_.kind != Tok::Ident)
        Fail(tok_.line, "Property name expected but " + Describe(tok_) + " found");
      DfmProperty prop;
      prop.name = tok_.text;
      prop.line = tok_.line;
      Next();
      Expect("=");
      prop.value = ParseValue();
      obj.properties.push_back(std::move(prop));
    }
  }

  DfmValue ParseValue() {
    DfmValue v;
    v.line = tok_.line;
    switch (tok_.kind) {
      case Tok::Integer:
        v.kind = DfmValue::Kind::Integer;
        v.integer = tok_.integer;
        Next();
        return v;
      case Tok::Float:
        v.kind = DfmValue::Kind::Float;
        v.number = tok_.number;
        Next();
        return v;
      case Tok::String:
        v.kind = DfmValue::Kind::String;
        v.text = tok_.text;
        Next();
        // 'a' + 'b': a long text split over lines.
        while (tok_.kind == Tok::Symbol && tok_.text == "+") {
          Next();
          if (tok_.kind != Tok::String) Fail(tok_.line, "String expected after '+'");
          v.text += tok_.text;
          Next();
        }
        return v;
      case Tok::Ident:
        // Rejecting the keywords makes a missing value an error here instead of taking 'end' or
        // 'object' as an identifier value.
        if (IsKeyword("object") || IsKeyword("end")) Fail(tok_.line, "Property value expected");
        v.kind = DfmValue::Kind::Ident;
        v.text = tok_.text;
        Next();
        return v;
      case Tok::Symbol:
        break;
      case Tok::End:
        Fail(tok_.line, "Property value expected but end of description found");
    }
    // Set elements must be identifiers separated by commas; "[]" gives an empty set.
    if (tok_.text == "[") {
      v.kind = DfmValue::Kind::Set;
      Next();
      while (!(tok_.kind == Tok::Symbol && tok_.text == "]")) {
        if (tok_.kind != Tok::Ident) Fail(tok_.line, "Set element expected");
        v.set.push_back(tok_.text);
        Next();
        if (tok_.kind == Tok::Symbol && tok_.text == ",") {
          Next();
        } else if (!(tok_.kind == Tok::Symbol && tok_.text == "]")) {
          Fail(tok_.line, "',' or ']' expected");
        }
      }
      Next();
      return v;
    }
    // List items are scalar values with no separators, such as ('a' 'b' 12); a string item may
    // itself be joined with '+'. Parentheses, sets and binary data inside a list fail.
    if (tok_.text == "(") {
      v.kind = DfmValue::Kind::List;
      Next();
      while (!(tok_.kind == Tok::Symbol && tok_.text == ")")) {
        if (tok_.kind == Tok::End) Fail(tok_.line, "')' expected");
        if (tok_.kind == Tok::Symbol &&
            (tok_.text == "(" || tok_.text == "[" || tok_.text == "{")) {
          Fail(tok_.line, "Nested lists are not allowed");
        }
        v.list.push_back(ParseValue());
      }
      Next();
      return v;
    }
    // Next has already moved pos_ past '{'; ReadBinary consumes through '}', and the Next after it
    // loads the token that follows.
    if (tok_.text == "{") {
      v.kind = DfmValue::Kind::Binary;
      ReadBinary(v.bytes);
      Next();
      return v;
    }
    if (tok_.text == "<") Fail(tok_.line, "Collections are not supported");
    Fail(tok_.line, "Property value expected but " + Describe(tok_) + " found");
  }

  // Hex digits up to '}', across lines; the scanner sits just after '{'.
  void ReadBinary(std::vector<std::uint8_t>& bytes) {
    // high holds a pending high nibble or -1. "{0A 1F}" yields bytes 0x0A and 0x1F; blanks and
    // line breaks are skipped anywhere, even between the two digits of one byte.
    int high = -1;
    while (pos_ < text_.size() && text_[pos_] != '}') {
      const char c = text_[pos_++];
      if (c == '\n') ++line_;
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else {
        Fail(line_, "Invalid character in binary data");
      }
      if (high < 0) {
        high = digit;
      } else {
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
        high = -1;
      }
    }
    // The text ended before any '}'.
    if (pos_ >= text_.size()) Fail(line_, "'}' expected");
    if (high >= 0) Fail(line_, "Binary data with an odd number of digits");
    ++pos_;
  }

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else {
        break;
      }
    }
  }

  // A token's line is the line on which it starts. Identifiers may contain dots but may not end
  // with one or contain "..": "Font.Name" passes and "Font." fails; a leading dot cannot occur
  // because the first character must be a letter or '_'.
  void Next() {
    SkipBlanks();
    tok_ = Token{};
    tok_.line = line_;
    if (pos_ >= text_.size()) {
      tok_.kind = Tok::End;
      return;
    }
    const char c = text_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                     text_[pos_] == '_' || text_[pos_] == '.')) {
        ++pos_;
      }
      tok_.kind = Tok::Ident;
      tok_.text = std::string(text_.substr(start, pos_ - start));
      if (tok_.text.back() == '.' || tok_.text.find("..") != std::string::npos) {
        Fail(line_, "Invalid identifier '" + tok_.text + "'");
      }
      return;
    }
    if (c == '\'' || c == '#') {
      ReadString();
      return;
    }
    // A sign starts a number only when a digit or '$' follows it directly; "- 5" fails as an
    // invalid character, since '-' is not a symbol.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' ||
        ((c == '-' || c == '+') && pos_ + 1 < text_.size() &&
         (std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])) || text_[pos_ + 1] == '$'))) {
      ReadNumber();
      return;
    }
    // '+' reaches here only when no digit follows it, so it serves to join strings.
    static constexpr std::string_view kSymbols = "=:[](){}<>,+";
    if (kSymbols.find(c) != std::string_view::npos) {
      tok_.kind = Tok::Symbol;
      tok_.text = std::string(1, c);
      ++pos_;  // after '{' the parser reads the binary data straight from the text
      return;
    }
    // Built in steps: GCC 12 at -O3 warns falsely about overlap in the one-expression form.
    std::string shown;
    if (std::isprint(static_cast<unsigned char>(c))) {
      shown.assign(1, c);
    } else {
      shown = "#";
      shown += std::to_string(static_cast<unsigned char>(c));
    }
    std::string message = "Invalid character '";
    message += shown;
    message += "'";
    Fail(line_, message);
  }

  // The sign is applied after the magnitude is read, so "-$1" gives -1.
  void ReadNumber() {
    const std::size_t start = pos_;
    bool negative = false;
    if (text_[pos_] == '-' || text_[pos_] == '+') negative = text_[pos_++] == '-';
    if (pos_ < text_.size() && text_[pos_] == '$') {
      ++pos_;
      const std::size_t digits = pos_;
      while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
      // Up to 16 hex digits are allowed. With 8 or fewer the value is taken as a 32-bit pattern
      // ("$80000000" gives -2147483648); with 9 to 16 it is taken as 64 bits, so
      // "$FFFFFFFFFFFFFFFF" also gives -1.
      if (pos_ == digits || pos_ - digits > 16) Fail(line_, "Invalid hexadecimal number");
      std::uint64_t value = 0;
      std::from_chars(text_.data() + digits, text_.data() + pos_, value, 16);
      // Hex numbers are bit patterns: $FFFFFFFF is -1 as a 32-bit integer.
      std::int64_t v = pos_ - digits <= 8
                           ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value))
                           : static_cast<std::int64_t>(value);
      tok_.kind = Tok::Integer;
      tok_.integer = negative ? -v : v;
      return;
    }
    const std::size_t digits = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
    bool isFloat = false;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      isFloat = true;
      ++pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      isFloat = true;
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
      const std::size_t exp = pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
      if (pos_ == exp) Fail(line_, "Invalid number");
    }
    if (pos_ == digits) Fail(line_, "Invalid number");
    // The float text includes the sign, since start lies before it; "1.", "1.5" and "2e3" are
    // floats, and an 'e' without digits fails above.
    if (isFloat) {
      const std::string s(text_.substr(start, pos_ - start));
      tok_.kind = Tok::Float;
      tok_.number = std::strtod(s.c_str(), nullptr);
      return;
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text_.data() + digits, text_.data() + pos_, value);
    // Magnitudes beyond the int64 range fail: "9223372036854775808" is out of range even with a
    // leading '-', since negation comes after parsing.
    if (ec != std::errc() || end != text_.data() + pos_) Fail(line_, "Number out of range");
    tok_.kind = Tok::Integer;
    tok_.integer = negative ? -value : value;
  }

  // A string token is a run of quoted pieces and #codes with no blanks between them: 'ab'#39'c'
  // gives ab'c. A doubled quote inside quotes gives one quote, and a quoted piece may not cross a
  // line end.
  void ReadString() {
    tok_.kind = Tok::String;
    std::string out;
    while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
      if (text_[pos_] == '#') {
        ++pos_;
        const std::size_t start = pos_;
        std::uint32_t code = 0;
        bool hex = pos_ < text_.size() && text_[pos_] == '$';
        if (hex) ++pos_;
        const std::size_t digits = pos_;
        while (pos_ < text_.size() &&
               (hex ? std::isxdigit(static_cast<unsigned char>(text_[pos_]))
                    : std::isdigit(static_cast<unsigned char>(text_[pos_])))) {
          // This fails on an 8th digit, so at most 7 are read, enough for 1114111 or 10FFFF and
          // small enough to fit the uint32 code.
          if (pos_ - digits >= 7) Fail(line_, "Character code out of range");
          ++pos_;
        }
        if (pos_ == digits) Fail(line_, "Character code expected after '#'");
        std::from_chars(text_.data() + digits, text_.data() + pos_, code, hex ? 16 : 10);
        (void)start;
        // Codes below 256 go through the code page just like a quoted byte would; codes from 256
        // to 0x10FFFF are Unicode code points, and surrogate values fail.
        if (code < 256) {
          AppendCp1252AsUtf8(out, static_cast<unsigned char>(code));
        } else if (code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
          win::AppendUtf8(out, code);
        } else {
          Fail(line_, "Character code out of range");
        }
        continue;
      }
      ++pos_;  // opening quote
      for (;;) {
        if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
          Fail(line_, "Unterminated string");
        }
        const char c = text_[pos_++];
        if (c == '\'') {
          if (pos_ < text_.size() && text_[pos_] == '\'') {
            out += '\'';
            ++pos_;
            continue;
          }
          break;
        }
        AppendCp1252AsUtf8(out, static_cast<unsigned char>(c));
      }
    }
    tok_.text = std::move(out);
  }

  // pos_ indexes the next unread character. line_ starts at 1 and counts only '\n', so a lone '\r'
  // is skipped as a blank without starting a new line.
  std::string_view text_;
  std::string name_;
  std::size_t pos_ = 0;
  int line_ = 1;
  Token tok_;
};

}  // namespace

void AppendCp1252AsUtf8(std::string& out, unsigned char byte) {
  // The five unassigned bytes keep their value, as the code page's conversion does.
  win::AppendUtf8(out, win::Cp1252ToUnicode(byte));
}

// Each call builds a fresh parser, so no state carries over between descriptions.
DfmObject ParseFormDescription(std::string_view text, const std::string& descriptionName) {
  Parser parser(text, descriptionName);
  return parser.ParseRoot();
}

}  // namespace forms
