// The character sets of the registry and its files (and of form descriptions, which are in
// Windows-1252 too). Text in memory is UTF-8; the files hold it in
// Windows-1252 (a REGEDIT4 file: the ANSI code page of a Western Windows, which regedit reads it
// in) or in UTF-16LE (a "Windows Registry Editor Version 5.00" file, and text kept as bytes).
//
// Text in memory that is not valid UTF-8 (bytes that no program of ours wrote, read from a file
// of an earlier version) is taken byte by byte as Windows-1252, so that every string has a
// meaning in every form.
//
// Names of keys and values compare as the registry compares them: without regard to case, also
// beyond ASCII (Latin-1 and the rest of Windows-1252, Latin Extended-A, Greek and Cyrillic), by
// Unicode's simple case folding of those letters. A fold keeps the length of a name in bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win {

// The character of a byte in Windows-1252. The five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number, as Windows
// converts them, so that every byte has a character and back.
char32_t Cp1252ToUnicode(unsigned char byte);
// The byte of a character in Windows-1252, or -1 where the code page has none.
int UnicodeToCp1252(char32_t c);

// One character of UTF-8 text at `pos` (which must be inside it): a byte that starts no valid
// sequence (a stray continuation byte, a truncated or overlong sequence, a surrogate) is one
// character on its own, read as Windows-1252, and marked as not valid.
struct Utf8Char {
  char32_t c = 0;
  std::size_t length = 1;
  bool valid = true;
};
Utf8Char NextUtf8(std::string_view text, std::size_t pos);

bool IsValidUtf8(std::string_view text);
bool IsAscii(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);
// How many characters the text has (as NextUtf8 counts them).
std::size_t Utf8Length(std::string_view text);

std::string Cp1252ToUtf8(std::string_view bytes);
// False (and `bytes` incomplete) when a character has no byte in Windows-1252.
bool Utf8ToCp1252(std::string_view text, std::string& bytes);

// UTF-16LE, without a byte order mark. A lone surrogate, or an odd last byte, becomes U+FFFD and
// makes `damaged` true.
std::string Utf16LeToUtf8(std::string_view bytes, bool& damaged);
std::string Utf8ToUtf16Le(std::string_view text);

// A character as names compare it: lower case where the letter has one of the same length.
char32_t FoldCase(char32_t c);
// A name in the form in which equal names are equal strings (invalid bytes stay as they are).
std::string FoldName(std::string_view name);

}  // namespace win
