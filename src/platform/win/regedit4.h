// The REGEDIT4 text form of the registry of the current user, as the registry file keeps it:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\software\quenlo\Orvano\Orvano]
//   "chkAnalogInputs"="1"
//   "Top"=dword:0000002a
//   "Other"=hex(2):25,00,54,00,45,00,00,00
//
// Strings are UTF-8 in double quotes, with \\ and \" escaped; a line break inside a string is
// written as \n or \r, so that a value can never break the line structure of the file. Numbers
// are eight lower-case hex digits. Values of any other type (and any value that another tool
// wrote as bytes) keep their bytes: "hex:" for REG_BINARY, "hex(<type>):" for the others; a
// long list goes on over lines that end with a backslash. Keys come in tree order, each parent
// before its subkeys; lines end with a line feed (carriage returns are accepted when reading).
//
// Windows' own export ("Windows Registry Editor Version 5.00", UTF-16LE with a byte order mark)
// is read as well; its text becomes UTF-8 and its byte values stay as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/registry.h"

namespace win {

std::string FormatRegedit4(const RegistryTree& tree);

struct Regedit4Parse {
  RegistryTree tree;
  // One line per part of the text that could not be read ("line 7: ..."); what could be read is
  // in the tree.
  std::vector<std::string> problems;
};

// Reads what it can and reports the rest; never fails as a whole.
Regedit4Parse ParseRegedit4(std::string_view text);

// A string in the file's quoting, and back: the position after the closing quote, or npos when
// the text at `start` is not a complete quoted string.
std::string QuoteRegedit4(std::string_view text);
std::size_t UnquoteRegedit4(std::string_view line, std::size_t start, std::string& text);

}  // namespace win
