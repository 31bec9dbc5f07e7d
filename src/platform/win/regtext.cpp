/*
 * Converts text between UTF-8 in memory and the Windows-1252 and UTF-16LE forms of registry files,
 * and folds names for case-blind comparison. NextUtf8 is the one decoder the readers share, so a
 * byte that starts no valid sequence reads as one Windows-1252 character everywhere and each step
 * advances at least one byte. AppendUtf8 is the one encoder. UnicodeToCp1252 reverses
 * Cp1252ToUnicode through the same table.
 */
#include "platform/win/regtext.h"

namespace win {
namespace {

// The characters of the bytes 0x80..0x9F; the five unassigned bytes stand for themselves.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

// Only 0x80..0x9F go through the table, at index byte - 0x80; every other byte is its own code
// point.
char32_t Cp1252ToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

// Code points outside 0x00..0x7F and 0xA0..0xFF are searched for in the table, so the code point
// at entry 5 gives back 0x85.
int UnicodeToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c) return 0x80 + i;
  }
  return -1;
}

Utf8Char NextUtf8(std::string_view text, std::size_t pos) {
  // Reading past the end gives 0, which is no continuation byte, so a sequence cut off by the end
  // of the text fails instead of reading beyond it.
  const auto at = [&](std::size_t i) {
    return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0;
  };
  const unsigned char b = at(0);
  if (b < 0x80) return {b, 1, true};
  std::size_t length = 0;
  char32_t c = 0;
  // The second byte's range, narrower after a few lead bytes: no overlong forms, no surrogates,
  // nothing past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // Lead bytes 0x80..0xC1 and 0xF5..0xFF leave length at 0, so they are never valid.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    c = b & 0x0F;
    // E0 followed by 0x80..0x9F would be overlong; ED followed by 0xA0..0xBF would encode a
    // surrogate.
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    c = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  }
  bool valid = length > 0 && at(1) >= low && at(1) <= high;
  // Each continuation byte adds six bits: E2 82 AC gives ((0x2 << 6 | 0x02) << 6) | 0x2C = 0x20AC.
  for (std::size_t i = 1; valid && i < length; ++i) {
    valid = IsContinuation(at(i));
    c = (c << 6) | (at(i) & 0x3F);
  }
  // An invalid lead keeps length 1, so the bytes after it are read again as characters of their
  // own.
  if (!valid) return {Cp1252ToUnicode(b), 1, false};
  return {c, length, true};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char next = NextUtf8(text, i);
    if (!next.valid) return false;
    i += next.length;
  }
  return true;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The size of the code point picks one to four bytes: 0x20AC is below 0x10000 and takes three, E2
// 82 AC.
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

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += NextUtf8(text, i).length)
    ++count;
  return count;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char b : bytes)
    AppendUtf8(text, Cp1252ToUnicode(static_cast<unsigned char>(b)));
  return text;
}

bool Utf8ToCp1252(std::string_view text, std::string& bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char next = NextUtf8(text, i);
    // An invalid byte b arrives as Cp1252ToUnicode(b), which maps back to b, so only characters
    // that Windows-1252 lacks make this fail.
    const int byte = UnicodeToCp1252(next.c);
    if (byte < 0) return false;
    bytes += static_cast<char>(byte);
    i += next.length;
  }
  return true;
}

std::string Utf16LeToUtf8(std::string_view bytes, bool& damaged) {
  std::string text;
  text.reserve(bytes.size() / 2);
  auto unit = [&](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    // A high surrogate pairs only with a low one that follows it: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(text, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A lone low surrogate, or a high one without its partner, becomes U+FFFD.
    if (u >= 0xD800 && u <= 0xDFFF) {
      damaged = true;
      AppendUtf8(text, 0xFFFD);
      continue;
    }
    AppendUtf8(text, u);
  }
  // An odd byte count leaves a last byte that makes no unit.
  if (i < bytes.size()) {
    damaged = true;
    AppendUtf8(text, 0xFFFD);
  }
  return text;
}

std::string Utf8ToUtf16Le(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  auto put = [&](char32_t u) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>((u >> 8) & 0xFF);
  };
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char next = NextUtf8(text, i);
    // Code points from 0x10000 up are split into a surrogate pair: 0x1F600 gives D83D, then DE00.
    if (next.c >= 0x10000) {
      put(0xD800 + ((next.c - 0x10000) >> 10));
      put(0xDC00 + ((next.c - 0x10000) & 0x3FF));
    } else {
      put(next.c);
    }
    i += next.length;
  }
  return bytes;
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  if (c < 0x100) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0xB5) return 0x3BC;  // the micro sign is the Greek small mu
    return c;
  }
  if (c < 0x180) {
    // Latin Extended-A: pairs of capital and small letter, the capital first. The dotted and
    // dotless i and the long s are left alone: their folds are not letters of the same
    // length, and a fold never changes a name's length (key paths are compared by prefix).
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
      // Here the capital is even and the small letter odd: 0x100 and 0x101 both give 0x101.
      return c | 1;
    }
    // In these ranges the capital is odd: 0x139 gives 0x13A, and 0x13A stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    return c;
  }
  // 0x388..0x38A become 0x3AD..0x3AF, and 0x38E and 0x38F become 0x3CD and 0x3CE; 0x3A2 is
  // unassigned and kept.
  if (c >= 0x386 && c <= 0x3AB) {  // Greek capitals, with their accented forms
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x391 && c != 0x3A2) return c + 0x20;
    return c;
  }
  if (c == 0x3C2) return 0x3C3;  // final sigma
  // Cyrillic: 0x400..0x40F fold to 0x450..0x45F, and 0x410..0x42F to 0x430..0x44F.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

std::string FoldName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x80) {
      folded += static_cast<char>((b >= 'A' && b <= 'Z') ? b + 0x20 : b);
      ++i;
      continue;
    }
    const Utf8Char next = NextUtf8(name, i);
    if (next.valid) {
      AppendUtf8(folded, FoldCase(next.c));
    } else {
      // An invalid byte is copied as it is, and the step of 1 moves on, so folding never rejects a
      // name.
      folded += name[i];
    }
    i += next.length;
  }
  return folded;
}

}  // namespace win
