// The registry file's text, in the two forms Windows' registry editor reads and writes:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\software\quenlo\Orvano\Orvano]
//   "chkAnalogInputs"="1"
//   "Top"=dword:0000002a
//   "Other"=hex(2):25,54,45,4d,50,25,00
//
// A REGEDIT4 file is in the ANSI code page (Windows-1252), and so are the bytes of its text-typed
// byte values (hex(1), hex(2), hex(7)); a "Windows Registry Editor Version 5.00" file is in
// UTF-16LE with a byte order mark, and so are those bytes. In memory, text is UTF-8 and the
// bytes of every value are the registry's (text in UTF-16LE), whichever form the file had.
//
// Strings are in double quotes, with \\ and \" escaped; a line break inside a string is written
// as \n or \r, so that a value can never break the line structure of the file; a backslash
// before any other character stands for that character alone, as regedit reads it. Numbers are
// eight lower-case hex digits. Values of any other type (and any value that another tool wrote
// as bytes) keep their bytes: "hex:" for REG_BINARY, "hex(<type>):" for the others; a long list
// goes on over lines that end with a backslash, wrapped as regedit wraps it (within 80 columns).
// Keys come in tree order, each parent before its subkeys.
//
// Reading takes what regedit takes: blanks around "=" and before a line, a "; comment" after a
// key's or a value's line, comment lines and blank lines inside a continued list of bytes,
// "name"=- (the value removed) and [-KEY] (the key removed with its subkeys), applied in the
// order of the file. Comment lines (";" and "#") are the user's: they are kept and written back
// at their place (before the line they stood before, or after the one they followed across a
// blank line; where that line is gone, where it was). Keys under the other roots
// (HKEY_LOCAL_MACHINE, ...) are kept as they are. A file of an earlier version of the program,
// whose non-ASCII text is UTF-8 under the REGEDIT4 header, is still read as it was meant.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/registry.h"

namespace win {

enum class RegFileFormat { Regedit4, Version5 };

// The comments around one line of the file that holds data (a key's line or a value's).
struct RegFileComments {
  std::vector<std::string> before;  // comment lines straight before it
  std::string inLine;               // the comment after it on its line, with the blanks before it
  // Comment lines after it: set apart from what follows by a blank line, or inside its
  // continued list of bytes.
  std::vector<std::string> after;
  bool operator==(const RegFileComments&) const = default;
};

struct RegKeyComments {
  RegFileComments key;
  std::map<std::string, RegFileComments> values;  // by the folded name (FoldName)
  bool operator==(const RegKeyComments&) const = default;
};

// What a registry file holds besides the data of HKEY_CURRENT_USER, kept so that the file the
// program writes back keeps it.
struct RegFileLayout {
  RegFileFormat format = RegFileFormat::Regedit4;
  bool crlf = false;  // a REGEDIT4 file's lines end with CR LF (a Version 5 file's always do)
  // Comment lines at the top, set apart from what follows by a blank line, and those after the
  // last line that holds data.
  std::vector<std::string> header;
  std::vector<std::string> trailer;
  // The keys under the other roots, in the order in which the roots first came, and the place
  // of HKEY_CURRENT_USER among them (how many came before it).
  std::vector<std::pair<std::string, RegistryTree>> otherRoots;
  std::size_t currentUserPlace = 0;
  // By root name, then by key path.
  std::map<std::string, std::map<std::string, RegKeyComments, KeyPathLess>> comments;
  bool operator==(const RegFileLayout&) const = default;
};

// The file of a tree, in the layout's format where that can hold everything (REGEDIT4 cannot
// hold text beyond Windows-1252: such a file becomes a Version 5 file), with the layout's
// comments and other roots. `written`, when given, receives the format written.
std::string FormatRegedit4(const RegistryTree& tree, const RegFileLayout& layout = {},
                           RegFileFormat* written = nullptr);

struct Regedit4Parse {
  RegistryTree tree;
  RegFileLayout layout;
  // One line per part of the text that could not be read ("line 7: ..."); what could be read is
  // in the tree.
  std::vector<std::string> problems;
};

// Reads what it can and reports the rest; never fails as a whole.
Regedit4Parse ParseRegedit4(std::string_view text);

// A string in the file's quoting (UTF-8 text), and back: the position after the closing quote,
// or npos when the text at `start` is not a complete quoted string.
std::string QuoteRegedit4(std::string_view text);
std::size_t UnquoteRegedit4(std::string_view line, std::size_t start, std::string& text);

}  // namespace win
