// The registry of the current user (HKEY_CURRENT_USER), stood in: keys and subkeys holding typed
// values (REG_SZ text and REG_DWORD 32-bit numbers), and the form library's ini-style access to
// it (TRegIniFile).
//
// Key paths are relative to HKEY_CURRENT_USER and separated by backslashes
// ("software\quenlo\Orvano"). Keys and value names compare without regard to ASCII case and keep
// the spelling they were created with, as on the original platform.
//
// The production store is FileRegistry (regfile.h), a REGEDIT4 text file; tests install
// MemoryRegistry. User-interface thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

namespace win {

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

struct RegValue {
  DWORD type = REG_SZ;
  std::string text;  // REG_SZ, UTF-8
  DWORD number = 0;  // REG_DWORD

  static RegValue String(std::string text) { return RegValue{REG_SZ, std::move(text), 0}; }
  static RegValue Dword(DWORD number) { return RegValue{REG_DWORD, {}, number}; }
  bool operator==(const RegValue&) const = default;
};

// Case-insensitive (ASCII) ordering of key paths in which the separator sorts before every other
// character, so that a key is followed by its own subkeys ("a", "a\b", "a b").
struct KeyPathLess {
  bool operator()(std::string_view a, std::string_view b) const;
};

bool SameRegistryName(std::string_view a, std::string_view b);

// The whole tree of keys and values in memory. Every key's parents exist.
class RegistryTree {
 public:
  struct NamedValue {
    std::string name;
    RegValue value;
    bool operator==(const NamedValue&) const = default;
  };
  // Values keep the order in which they were first written.
  using Values = std::vector<NamedValue>;
  using Keys = std::map<std::string, Values, KeyPathLess>;

  // "a\\b\\" and "\a\b" name the key "a\b"; "" is HKEY_CURRENT_USER itself.
  static std::string NormalisePath(std::string_view path);

  bool KeyExists(std::string_view path) const;
  // Creates the key and its parents; an existing key keeps its spelling.
  void CreateKey(std::string_view path);
  // Removes the key with its subkeys and values; false when there was no such key. The root
  // cannot be removed.
  bool DeleteKey(std::string_view path);

  const RegValue* FindValue(std::string_view path, std::string_view name) const;
  // Creates the key when missing; a value that exists keeps its place and spelling.
  void SetValue(std::string_view path, std::string_view name, RegValue value);
  bool DeleteValue(std::string_view path, std::string_view name);

  // Names of the direct subkeys, in key order, and of the values, in their order.
  std::vector<std::string> SubKeyNames(std::string_view path) const;
  std::vector<std::string> ValueNames(std::string_view path) const;

  const Keys& AllKeys() const { return keys_; }
  bool operator==(const RegistryTree&) const = default;

 private:
  Keys keys_;
};

// The store behind HKEY_CURRENT_USER. Changes of data are kept at once; a change that cannot be
// kept raises ERegistryException "Konnte Daten für '<name>' nicht setzen" and leaves the store
// as it was. Key names must not contain line breaks (value names and texts may).
class RegistryService {
 public:
  virtual ~RegistryService() = default;

  virtual bool KeyExists(const std::string& key) = 0;
  // Creating an empty key changes no data: it is kept with the next change of a value, so that
  // opening a key to read from it writes nothing.
  virtual void CreateKey(const std::string& key) = 0;
  virtual bool DeleteKey(const std::string& key) = 0;

  virtual std::optional<RegValue> QueryValue(const std::string& key, const std::string& name) = 0;
  virtual void SetValue(const std::string& key, const std::string& name, const RegValue& value) = 0;
  virtual bool DeleteValue(const std::string& key, const std::string& name) = 0;

  virtual std::vector<std::string> SubKeyNames(const std::string& key) = 0;
  virtual std::vector<std::string> ValueNames(const std::string& key) = 0;
};

// A store whose state is a RegistryTree; subclasses decide how a changed tree is kept.
class TreeRegistry : public RegistryService {
 public:
  bool KeyExists(const std::string& key) override;
  void CreateKey(const std::string& key) override;
  bool DeleteKey(const std::string& key) override;
  std::optional<RegValue> QueryValue(const std::string& key, const std::string& name) override;
  void SetValue(const std::string& key, const std::string& name, const RegValue& value) override;
  bool DeleteValue(const std::string& key, const std::string& name) override;
  std::vector<std::string> SubKeyNames(const std::string& key) override;
  std::vector<std::string> ValueNames(const std::string& key) override;

 protected:
  // The current tree, loaded on first use.
  virtual RegistryTree& Tree() = 0;
  // Keeps `next` as the new state or raises ERegistryException naming `name`; the current tree
  // is replaced only after this returns.
  virtual void Keep(const RegistryTree& next, const std::string& key, const std::string& name) = 0;

 private:
  void Change(const std::string& key, const std::string& name,
              const std::function<void(RegistryTree&)>& change);
};

// The test double: everything in memory; writes are recorded and can be refused.
class MemoryRegistry : public TreeRegistry {
 public:
  struct Write {
    std::string key;
    std::string name;
    bool operator==(const Write&) const = default;
  };

  RegistryTree tree;
  // Every change kept, in order (a deleted key is recorded with an empty name).
  std::vector<Write> writes;
  // Answering true makes that change fail as a refused write does.
  std::function<bool(const std::string& key, const std::string& name)> refuseWrite;

 protected:
  RegistryTree& Tree() override { return tree; }
  void Keep(const RegistryTree& next, const std::string& key, const std::string& name) override;
};

// An empty pointer installs a fresh production store (the file in the user's config directory).
void SetRegistryService(std::shared_ptr<RegistryService> service);
std::shared_ptr<RegistryService> CurrentRegistryService();

// "Konnte Daten für '<name>' nicht setzen", raised for a change of data that the store refuses.
[[noreturn]] void RaiseRegistrySetDataFailed(const std::string& name);

enum class TRegDataType { rdUnknown, rdString, rdInteger };

// The form library's ini-style registry access: a key under HKEY_CURRENT_USER whose subkeys are
// the sections and whose values are the idents. An empty section names the key itself.
class TRegIniFile {
 public:
  // Opens HKEY_CURRENT_USER\<fileName>, creating it when missing.
  explicit TRegIniFile(std::string fileName);
  TRegIniFile(std::string fileName, std::shared_ptr<RegistryService> registry);

  // A missing value yields the fallback. A number read as a string gives its decimal text.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& fallback);
  // A number, or a string holding a decimal number; a string that is not a number, or a missing
  // value, yields the fallback.
  std::int32_t ReadInteger(const std::string& section, const std::string& ident,
                           std::int32_t fallback);
  // Read as an integer: non-zero is true.
  bool ReadBool(const std::string& section, const std::string& ident, bool fallback);

  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  // A 32-bit number; a value that already exists as a string is rewritten as a string holding the
  // decimal number, so that a value stored as text keeps its type.
  void WriteInteger(const std::string& section, const std::string& ident, std::int32_t value);
  // The strings "0" and "1".
  void WriteBool(const std::string& section, const std::string& ident, bool value);

  bool SectionExists(const std::string& section);
  bool ValueExists(const std::string& section, const std::string& ident);
  TRegDataType GetDataType(const std::string& section, const std::string& ident);
  std::vector<std::string> ReadSections();
  std::vector<std::string> ReadSection(const std::string& section);

  // Removes one value, or a whole section with its values.
  void DeleteKey(const std::string& section, const std::string& ident);
  void EraseSection(const std::string& section);

 private:
  std::string SectionKey(const std::string& section) const;

  std::string fileName_;
  std::shared_ptr<RegistryService> registry_;
};

}  // namespace win
