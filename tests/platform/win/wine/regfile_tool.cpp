// The registry file as the program reads and writes it, for the test against a real regedit:
//
//   orvano-regfile dump <file>   prints what the program reads from the file, as JSON: every key
//                                of every root with its values as the registry holds them (type
//                                and bytes: a text in UTF-16LE with its terminating zero, a
//                                number in four bytes), the file's format and its problems
//   orvano-regfile edit <file>   changes the file through the program's own store, one change a
//                                line of standard input, all of them in one update:
//                                  set <key> <name> sz <text>
//                                  set <key> <name> dword <8 hex digits>
//                                  set <key> <name> <type in decimal> <bytes>
//                                  delvalue <key> <name>
//                                  delkey <key>
//                                where key, name, text and bytes are written as hex digits, two
//                                for each byte (text in UTF-8), "-" for none.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/regedit4.h"
#include "platform/win/regfile.h"
#include "platform/win/registry.h"
#include "platform/win/regtext.h"

namespace {

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

bool Unhex(const std::string& hex, std::string& bytes) {
  bytes.clear();
  if (hex == "-") return true;
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &value) != 1) return false;
    bytes += static_cast<char>(value);
  }
  return true;
}

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The value as the registry holds it: its type and its bytes.
std::string RegistryBytes(const win::RegValue& value) {
  if (value.IsString()) return win::Utf8ToUtf16Le(value.text) + std::string(2, '\0');
  if (value.IsDword()) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
      bytes += static_cast<char>((value.number >> shift) & 0xFF);
    return bytes;
  }
  return std::string(value.bytes.begin(), value.bytes.end());
}

void DumpTree(const std::string& root, const win::RegistryTree& tree, bool& first) {
  for (const auto& [key, values] : tree.AllKeys()) {
    std::cout << (first ? "" : ",\n") << "  " << Json(root + (key.empty() ? "" : "\\" + key))
              << ": {";
    first = false;
    bool firstValue = true;
    for (const auto& [name, value] : values) {
      std::cout << (firstValue ? "" : ", ") << Json(name) << ": [" << value.type << ", \""
                << Hex(RegistryBytes(value)) << "\"]";
      firstValue = false;
    }
    std::cout << "}";
  }
}

int Dump(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "orvano-regfile: cannot read " << file << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const win::Regedit4Parse parsed = win::ParseRegedit4(text.str());
  std::cout << "{\"format\": " << (parsed.layout.format == win::RegFileFormat::Version5 ? "5" : "4")
            << ", \"problems\": [";
  for (std::size_t i = 0; i < parsed.problems.size(); ++i)
    std::cout << (i ? ", " : "") << Json(parsed.problems[i]);
  std::cout << "], \"keys\": {\n";
  bool first = true;
  const auto& layout = parsed.layout;
  for (std::size_t i = 0; i <= layout.otherRoots.size(); ++i) {
    if (i == layout.currentUserPlace) DumpTree("HKEY_CURRENT_USER", parsed.tree, first);
    if (i < layout.otherRoots.size())
      DumpTree(layout.otherRoots[i].first, layout.otherRoots[i].second, first);
  }
  std::cout << "\n}}\n";
  return 0;
}

int Edit(const std::string& file) {
  auto registry = std::make_shared<win::FileRegistry>(file);
  for (const auto& problem : registry->LoadProblems())
    std::cerr << "orvano-regfile: " << problem << "\n";
  win::RegistryUpdate update(registry);
  std::string line;
  int number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    std::istringstream words(line);
    std::string command, keyHex, nameHex, type, dataHex, key, name, data;
    words >> command >> keyHex >> nameHex >> type >> dataHex;
    if (command.empty()) continue;
    const bool read = Unhex(keyHex, key) && Unhex(nameHex.empty() ? "-" : nameHex, name) &&
                      Unhex(dataHex.empty() ? "-" : dataHex, data);
    if (read && command == "set" && type == "sz") {
      registry->SetValue(key, name, win::RegValue::String(data));
    } else if (read && command == "set" && type == "dword") {
      registry->SetValue(
          key, name,
          win::RegValue::Dword(static_cast<win::DWORD>(std::stoul(dataHex, nullptr, 16))));
    } else if (read && command == "set" && !type.empty()) {
      registry->SetValue(key, name,
                         win::RegValue::Bytes(static_cast<win::DWORD>(std::stoul(type)),
                                              std::vector<win::BYTE>(data.begin(), data.end())));
    } else if (read && command == "delvalue") {
      registry->DeleteValue(key, name);
    } else if (read && command == "delkey") {
      registry->DeleteKey(key);
    } else {
      std::cerr << "orvano-regfile: line " << number << " not understood: " << line << "\n";
      return 2;
    }
  }
  update.Commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "dump") return Dump(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "edit") return Edit(argv[2]);
  std::cerr << "usage: orvano-regfile dump|edit <registry file>\n";
  return 2;
}
