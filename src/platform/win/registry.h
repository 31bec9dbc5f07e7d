// The registry of the current user (HKEY_CURRENT_USER), stood in: keys and subkeys holding typed
// values (REG_SZ text and REG_DWORD 32-bit numbers, which the program uses, and values of every
// other type, kept byte for byte), and the form library's ini-style access to it (TRegIniFile).
//
// Key paths are relative to HKEY_CURRENT_USER and separated by backslashes
// ("software\quenlo\Orvano"). Keys and value names compare without regard to case (also of
// letters beyond ASCII, as regtext.h says) and keep the spelling they were created with, as on
// the original platform.
//
// The production store is FileRegistry (regfile.h), a regedit text file; tests install
// MemoryRegistry. User-interface thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/types.h"

namespace win {

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

struct RegValue {
  DWORD type = REG_SZ;
  std::string text;  // REG_SZ, UTF-8
  DWORD number = 0;  // REG_DWORD
  // A value kept as its bytes, as the registry holds them (text types in UTF-16LE): every type
  // other than a text or a number, and a text or number that another tool wrote as bytes. The
  // program does not interpret it; it keeps it unchanged.
  bool keptAsBytes = false;
  std::vector<BYTE> bytes;

  static RegValue String(std::string text) {
    return RegValue{REG_SZ, std::move(text), 0, false, {}};
  }
  static RegValue Dword(DWORD number) { return RegValue{REG_DWORD, {}, number, false, {}}; }
  static RegValue Bytes(DWORD type, std::vector<BYTE> bytes) {
    return RegValue{type, {}, 0, true, std::move(bytes)};
  }
  bool IsString() const { return !keptAsBytes && type == REG_SZ; }
  bool IsDword() const { return !keptAsBytes && type == REG_DWORD; }
  bool operator==(const RegValue&) const = default;
};

// Case-insensitive ordering of key paths in which the separator sorts before every other
// character, so that a key is followed by its own subkeys ("a", "a\b", "a b").
struct KeyPathLess {
  bool operator()(std::string_view a, std::string_view b) const;
};

bool SameRegistryName(std::string_view a, std::string_view b);

struct NamedValue {
  std::string name;
  RegValue value;
  bool operator==(const NamedValue&) const = default;
};

// The values of one key, in the order in which they were first written, found by name in
// constant time (a key may hold tens of thousands of values).
class ValueList {
 public:
  const RegValue* Find(std::string_view name) const;
  // A value that exists keeps its place and spelling.
  void Set(std::string_view name, RegValue value);
  bool Erase(std::string_view name);

  std::vector<NamedValue>::const_iterator begin() const { return values_.begin(); }
  std::vector<NamedValue>::const_iterator end() const { return values_.end(); }
  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  bool operator==(const ValueList& other) const { return values_ == other.values_; }

 private:
  std::vector<NamedValue> values_;
  // The name folded to lower case (as names compare) -> its place in values_.
  std::unordered_map<std::string, std::size_t> places_;
};

// The whole tree of keys and values in memory. Every key's parents exist.
class RegistryTree {
 public:
  using Values = ValueList;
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

// One change of data, as a store keeps it (and as a store that is shared with other writers
// applies it again to what they wrote).
struct RegistryChange {
  enum class Kind { CreateKey, SetValue, DeleteValue, DeleteKey };
  Kind kind = Kind::SetValue;
  std::string key;
  std::string name;  // the value's; empty for a key
  RegValue value;    // SetValue only

  void ApplyTo(RegistryTree& tree) const;
  bool operator==(const RegistryChange&) const = default;
};

// The store behind HKEY_CURRENT_USER. Changes of data are kept at once; a change that cannot be
// kept raises ERegistryException "Konnte Daten für '<name>' nicht setzen" and leaves the store
// as it was. Key names must not contain line breaks (value names and texts may).
//
// Changes made between BeginUpdate and EndUpdate are kept together, in one write: all of them
// or none. EndUpdate raises (naming the first value changed) when they cannot be kept, and the
// store is then as it was at BeginUpdate; CancelUpdate drops them. Updates nest: the outermost
// EndUpdate keeps.
class RegistryService {
 public:
  virtual ~RegistryService() = default;

  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void CancelUpdate() = 0;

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
  void BeginUpdate() override;
  void EndUpdate() override;
  void CancelUpdate() override;
  bool KeyExists(const std::string& key) override;
  void CreateKey(const std::string& key) override;
  bool DeleteKey(const std::string& key) override;
  std::optional<RegValue> QueryValue(const std::string& key, const std::string& name) override;
  void SetValue(const std::string& key, const std::string& name, const RegValue& value) override;
  bool DeleteValue(const std::string& key, const std::string& name) override;
  std::vector<std::string> SubKeyNames(const std::string& key) override;
  std::vector<std::string> ValueNames(const std::string& key) override;

 protected:
  // The current tree, loaded on first use. While an update is open it must stay the same
  // object with the update's changes in it.
  virtual RegistryTree& Tree() = 0;
  // Keeps the changes, which the current tree already holds, or raises ERegistryException
  // naming the first changed value (the tree is then put back by the caller). A store shared
  // with other writers may replace the tree by a fuller one.
  virtual void Keep(const std::vector<RegistryChange>& changes) = 0;
  // Puts the store back after an update that was not kept: by default to the tree before it.
  virtual void PutBack(RegistryTree before) { Tree() = std::move(before); }
  bool UpdateOpen() const { return updateDepth_ > 0; }
  // Keys created since the last write, which the next write keeps (creating a key alone writes
  // nothing).
  const std::vector<RegistryChange>& CreatedKeys() const { return createdKeys_; }

 private:
  void Change(RegistryChange change);

  int updateDepth_ = 0;
  std::optional<RegistryTree> beforeUpdate_;
  std::vector<RegistryChange> pending_;
  std::vector<RegistryChange> createdKeys_;
};

// The name that a failed write of these changes is reported by: the first value's.
const std::string& FirstChangedName(const std::vector<RegistryChange>& changes);

// Groups the changes made while it lives into one write of the store. Commit keeps them (and
// raises as EndUpdate does); leaving without Commit drops them.
class RegistryUpdate {
 public:
  explicit RegistryUpdate(std::shared_ptr<RegistryService> registry);
  ~RegistryUpdate();
  RegistryUpdate(const RegistryUpdate&) = delete;
  RegistryUpdate& operator=(const RegistryUpdate&) = delete;
  void Commit();

 private:
  std::shared_ptr<RegistryService> registry_;
  bool open_ = true;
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
  // How many writes of the store there were (an update is one).
  int writeCount = 0;
  // Answering true makes that change fail as a refused write does (an update with it fails as
  // a whole).
  std::function<bool(const std::string& key, const std::string& name)> refuseWrite;

 protected:
  RegistryTree& Tree() override { return tree; }
  void Keep(const std::vector<RegistryChange>& changes) override;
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

  const std::shared_ptr<RegistryService>& Registry() const { return registry_; }

  // A missing value yields the fallback. A number read as a string gives its decimal text; a
  // value kept as bytes is not the program's and yields the fallback too.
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
