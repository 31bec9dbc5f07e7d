/*
 * Keeps the registry as an in-memory tree and layers the shared update protocol and the ini-style
 * access on top of it. RegistryTree stores keys in a map ordered by CompareNames, so each key is
 * followed by its subkeys, and each key's values sit in a ValueList (a vector plus a folded-name
 * index). TreeRegistry sends every change of data through Change: it joins an open update or opens
 * an update of one, applies the change to Tree() and records it in pending_. The outermost
 * EndUpdate then hands pending_, with the keys created before it, to Keep, and puts the tree back
 * from the BeginUpdate snapshot if Keep throws. TRegIniFile maps sections to subkeys of its own
 * key and idents to their values.
 */
#include "platform/win/registry.h"

#include <algorithm>
#include <utility>

#include "platform/win/regfile.h"
#include "platform/win/regtext.h"
#include "platform/win/service_slot.h"
#include "platform/win/sysutils.h"

namespace win {
namespace {

// One character of a name for comparing: its place in key order, in which the separator sorts
// first, so that "a\b" comes straight after "a", and every other character after it by its
// folded case. A byte that is no UTF-8 sorts after every character.
std::uint32_t NextRank(std::string_view name, std::size_t& pos) {
  // An ASCII byte is ranked without decoding. The separator gets 0, and every other character gets
  // at least 1, so "a\b" ranks below "a b".
  const auto b = static_cast<unsigned char>(name[pos]);
  if (b < 0x80) {
    ++pos;
    if (b == '\\') return 0;
    return FoldCase(b) + 1;
  }
  const Utf8Char next = NextUtf8(name, pos);
  pos += next.length;
  // The offending byte stays part of the rank, so different invalid bytes still order apart from
  // each other.
  return next.valid ? FoldCase(next.c) + 1 : 0x110000u + b + 1;
}

// Compares rank by rank, where one rank may span several bytes. When one name runs out first it is
// a prefix of the other and sorts first: "a" against "a\b" returns -1.
int CompareNames(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const std::uint32_t x = NextRank(a, i);
    const std::uint32_t y = NextRank(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

// True when `path` lies below `parent` (which is normalised; "" is the root).
bool IsBelow(std::string_view path, std::string_view parent) {
  // At the root, every key except the root itself lies below.
  if (parent.empty()) return !path.empty();
  // The separator test keeps "ab\c" from counting as below "a", since path[1] is 'b' and not '\\'.
  return path.size() > parent.size() && path[parent.size()] == '\\' &&
         SameRegistryName(path.substr(0, parent.size()), parent);
}

std::string LastComponent(std::string_view path) {
  const auto slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// When the slot has to build a store, its factory makes the production file store on the default
// path.
ServiceSlot<RegistryService>& Slot() {
  return ImmortalSlot<RegistryService>(
      [] { return std::make_shared<FileRegistry>(DefaultRegistryFile()); });
}

// A key's name stands on a line of its own in the registry file, where a line break cannot be
// escaped: such a key is refused rather than allowed to break the file.
void RefuseLineBreaks(const std::string& key, const std::string& name) {
  // `name` is only what the exception reports. For a value change it is the value's name, not the
  // key.
  if (key.find_first_of("\r\n") != std::string::npos) RaiseRegistrySetDataFailed(name);
}

}  // namespace

bool KeyPathLess::operator()(std::string_view a, std::string_view b) const {
  return CompareNames(a, b) < 0;
}

bool SameRegistryName(std::string_view a, std::string_view b) {
  // A fold keeps the length: names of different lengths differ.
  return a.size() == b.size() && CompareNames(a, b) == 0;
}

const RegValue* ValueList::Find(std::string_view name) const {
  // Lookup goes through the folded-name index, so "Foo" finds a value stored as "FOO".
  const auto place = places_.find(FoldName(name));
  return place == places_.end() ? nullptr : &values_[place->second].value;
}

void ValueList::Set(std::string_view name, RegValue value) {
  // The slot offered to a new name is values_.size(), which is exactly where push_back puts it. An
  // existing name keeps both its index and its stored spelling; only its value is replaced.
  const auto [place, added] = places_.try_emplace(FoldName(name), values_.size());
  if (added) {
    values_.push_back(NamedValue{std::string(name), std::move(value)});
  } else {
    values_[place->second].value = std::move(value);
  }
}

bool ValueList::Erase(std::string_view name) {
  const auto place = places_.find(FoldName(name));
  if (place == places_.end()) return false;
  const std::size_t erased = place->second;
  places_.erase(place);
  // Erasing shifts the later values down one place, so every index above the erased one must drop
  // by one. For example, after erasing index 1 of three values, the old index 2 becomes 1. This
  // step is linear in the number of values.
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(erased));
  for (auto& [folded, index] : places_) {
    if (index > erased) --index;
  }
  return true;
}

std::string RegistryTree::NormalisePath(std::string_view path) {
  std::string result;
  std::size_t start = 0;
  // Using <= lets the loop handle the last segment after the final separator. Empty segments from
  // leading, trailing or doubled separators are skipped: "\a\\b\" becomes "a\b".
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!result.empty()) result += '\\';
      result.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return result;
}

bool RegistryTree::KeyExists(std::string_view path) const {
  const std::string key = NormalisePath(path);
  // The root always exists, even though it is only an entry once it holds a value.
  return key.empty() || keys_.contains(key);
}

void RegistryTree::CreateKey(std::string_view path) {
  const std::string key = NormalisePath(path);
  std::size_t end = 0;
  // Visits every prefix in turn: "a\b\c" yields "a", "a\b" and then "a\b\c", where find returns
  // npos and the loop ends. Because the map compares without case, a prefix that already exists
  // keeps its spelling.
  while (end != std::string::npos && !key.empty()) {
    end = key.find('\\', end + 1);
    const std::string prefix = key.substr(0, end);
    if (!keys_.contains(prefix)) keys_.emplace(prefix, Values{});
  }
}

bool RegistryTree::DeleteKey(std::string_view path) {
  const std::string key = NormalisePath(path);
  if (key.empty() || !keys_.contains(key)) return false;
  // Both tests ignore case, so the key and all its descendants go whatever spelling the caller
  // used.
  std::erase_if(keys_, [&](const auto& entry) {
    return SameRegistryName(entry.first, key) || IsBelow(entry.first, key);
  });
  return true;
}

const RegValue* RegistryTree::FindValue(std::string_view path, std::string_view name) const {
  const auto key = keys_.find(NormalisePath(path));
  if (key == keys_.end()) return nullptr;
  return key->second.Find(name);
}

void RegistryTree::SetValue(std::string_view path, std::string_view name, RegValue value) {
  const std::string key = NormalisePath(path);
  auto found = keys_.find(key);
  if (found == keys_.end()) {
    CreateKey(key);
    // The root ("") is no entry of its own until it holds a value.
    found = keys_.try_emplace(key).first;
  }
  found->second.Set(name, std::move(value));
}

bool RegistryTree::DeleteValue(std::string_view path, std::string_view name) {
  const auto key = keys_.find(NormalisePath(path));
  if (key == keys_.end()) return false;
  return key->second.Erase(name);
}

std::vector<std::string> RegistryTree::SubKeyNames(std::string_view path) const {
  const std::string parent = NormalisePath(path);
  std::vector<std::string> names;
  for (const auto& [key, values] : keys_) {
    // Scans every key. Only direct children count, those whose remainder has no separator: under
    // parent "a", "a\b" gives "b" while "a\b\c" is skipped. Names come out in map order.
    if (!IsBelow(key, parent)) continue;
    const std::string_view rest =
        std::string_view(key).substr(parent.empty() ? 0 : parent.size() + 1);
    if (rest.find('\\') == std::string_view::npos) names.push_back(LastComponent(key));
  }
  return names;
}

std::vector<std::string> RegistryTree::ValueNames(std::string_view path) const {
  std::vector<std::string> names;
  const auto key = keys_.find(NormalisePath(path));
  if (key == keys_.end()) return names;
  // Values are listed in the order they were first written.
  for (const auto& value : key->second)
    names.push_back(value.name);
  return names;
}

void RegistryChange::ApplyTo(RegistryTree& tree) const {
  // The results of the delete calls are dropped, so replaying a change onto a tree that lacks its
  // target does nothing.
  switch (kind) {
    case Kind::CreateKey:
      tree.CreateKey(key);
      return;
    case Kind::SetValue:
      tree.SetValue(key, name, value);
      return;
    case Kind::DeleteValue:
      tree.DeleteValue(key, name);
      return;
    case Kind::DeleteKey:
      tree.DeleteKey(key);
      return;
  }
}

const std::string& FirstChangedName(const std::vector<RegistryChange>& changes) {
  // The empty name is returned when every change is a key creation.
  static const std::string none;
  for (const auto& change : changes) {
    if (change.kind != RegistryChange::Kind::CreateKey) return change.name;
  }
  return none;
}

void TreeRegistry::BeginUpdate() {
  // Only the outermost call copies the tree and clears pending_; nested calls only count.
  if (updateDepth_++ > 0) return;
  // What the store is put back to should the update not be kept.
  beforeUpdate_ = Tree();
  pending_.clear();
}

void TreeRegistry::EndUpdate() {
  // An EndUpdate with no open update is ignored.
  if (updateDepth_ == 0) return;
  if (updateDepth_ > 1) {
    --updateDepth_;
    return;
  }
  // The update counts as open until it is kept or put back, so that the tree stays the one
  // that holds its changes.
  std::vector<RegistryChange> changes = std::move(pending_);
  pending_.clear();
  if (!changes.empty()) {
    // Created keys are placed ahead of the values, so they come before them in the kept list. An
    // update with no data changes writes nothing and leaves its created keys for the next write.
    changes.insert(changes.begin(), createdKeys_.begin(), createdKeys_.end());
    try {
      Keep(changes);
    } catch (...) {
      // A failed Keep restores the snapshot and closes every nesting level before the exception is
      // rethrown.
      PutBack(std::move(*beforeUpdate_));
      beforeUpdate_.reset();
      updateDepth_ = 0;
      throw;
    }
    createdKeys_.clear();
  }
  beforeUpdate_.reset();
  updateDepth_ = 0;
}

void TreeRegistry::CancelUpdate() {
  // Cancelling drops the whole update, including outer levels, not just the innermost one.
  if (updateDepth_ == 0) return;
  pending_.clear();
  PutBack(std::move(*beforeUpdate_));
  beforeUpdate_.reset();
  updateDepth_ = 0;
}

bool TreeRegistry::KeyExists(const std::string& key) {
  return Tree().KeyExists(key);
}

void TreeRegistry::CreateKey(const std::string& key) {
  // An existing key records nothing. A new key is only remembered, so a write happens only when
  // data changes.
  RefuseLineBreaks(key, key);
  if (Tree().KeyExists(key)) return;
  Tree().CreateKey(key);
  createdKeys_.push_back(RegistryChange{RegistryChange::Kind::CreateKey, key, "", {}});
}

bool TreeRegistry::DeleteKey(const std::string& key) {
  // Deleting the root or a missing key returns false and writes nothing.
  if (RegistryTree::NormalisePath(key).empty() || !Tree().KeyExists(key)) return false;
  Change(RegistryChange{RegistryChange::Kind::DeleteKey, key, "", {}});
  return true;
}

std::optional<RegValue> TreeRegistry::QueryValue(const std::string& key, const std::string& name) {
  const RegValue* value = Tree().FindValue(key, name);
  return value ? std::optional<RegValue>(*value) : std::nullopt;
}

void TreeRegistry::SetValue(const std::string& key, const std::string& name,
                            const RegValue& value) {
  // Setting a value is recorded and kept even when the value is unchanged.
  Change(RegistryChange{RegistryChange::Kind::SetValue, key, name, value});
}

bool TreeRegistry::DeleteValue(const std::string& key, const std::string& name) {
  // A missing value returns false without starting a write.
  if (!Tree().FindValue(key, name)) return false;
  Change(RegistryChange{RegistryChange::Kind::DeleteValue, key, name, {}});
  return true;
}

std::vector<std::string> TreeRegistry::SubKeyNames(const std::string& key) {
  return Tree().SubKeyNames(key);
}

std::vector<std::string> TreeRegistry::ValueNames(const std::string& key) {
  return Tree().ValueNames(key);
}

void TreeRegistry::Change(RegistryChange change) {
  // Line breaks are checked before any update opens, so there is nothing to undo. If ApplyTo
  // throws, CancelUpdate drops any surrounding update as well.
  RefuseLineBreaks(change.key, change.name);
  // A change on its own is an update of one: kept, or the store is put back as it was.
  BeginUpdate();
  try {
    change.ApplyTo(Tree());
    pending_.push_back(std::move(change));
  } catch (...) {
    CancelUpdate();
    throw;
  }
  EndUpdate();
}

void MemoryRegistry::Keep(const std::vector<RegistryChange>& changes) {
  // Every change is checked before any is recorded, so a refused update records nothing. Key
  // creations are neither checked nor recorded, and writeCount goes up once per Keep.
  for (const auto& change : changes) {
    if (change.kind == RegistryChange::Kind::CreateKey) continue;
    if (refuseWrite && refuseWrite(change.key, change.name))
      RaiseRegistrySetDataFailed(change.name);
  }
  for (const auto& change : changes) {
    if (change.kind != RegistryChange::Kind::CreateKey)
      writes.push_back(Write{change.key, change.name});
  }
  ++writeCount;
}

RegistryUpdate::RegistryUpdate(std::shared_ptr<RegistryService> registry)
    : registry_(std::move(registry)) {
  // Every instance opens exactly one nesting level, which Commit or the destructor closes.
  registry_->BeginUpdate();
}

RegistryUpdate::~RegistryUpdate() {
  if (open_) registry_->CancelUpdate();
}

void RegistryUpdate::Commit() {
  if (!open_) return;
  // open_ is cleared first so that, if EndUpdate throws, the destructor does not cancel an update
  // EndUpdate has already closed.
  open_ = false;
  registry_->EndUpdate();
}

void SetRegistryService(std::shared_ptr<RegistryService> service) {
  Slot().Set(std::move(service));
}

std::shared_ptr<RegistryService> CurrentRegistryService() {
  return Slot().Get();
}

void RaiseRegistrySetDataFailed(const std::string& name) {
  throw ERegistryException("Konnte Daten für '" + name + "' nicht setzen");
}

TRegIniFile::TRegIniFile(std::string fileName)
    : TRegIniFile(std::move(fileName), CurrentRegistryService()) {}

TRegIniFile::TRegIniFile(std::string fileName, std::shared_ptr<RegistryService> registry)
    : fileName_(std::move(fileName)), registry_(std::move(registry)) {
  // The creation is only remembered, so opening the file writes nothing.
  registry_->CreateKey(fileName_);
}

std::string TRegIniFile::SectionKey(const std::string& section) const {
  // An empty section names the file's own key.
  return section.empty() ? fileName_ : fileName_ + "\\" + section;
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& fallback) {
  const auto value = registry_->QueryValue(SectionKey(section), ident);
  if (!value || value->keptAsBytes) return fallback;
  // A DWORD is read as signed: 4294967295 gives "-1".
  if (value->IsDword()) return IntToStr(static_cast<std::int32_t>(value->number));
  return value->text;
}

std::int32_t TRegIniFile::ReadInteger(const std::string& section, const std::string& ident,
                                      std::int32_t fallback) {
  const auto value = registry_->QueryValue(SectionKey(section), ident);
  if (!value || value->keptAsBytes) return fallback;
  // The same signed reading applies, so 0xFFFFFFFF reads as -1.
  if (value->IsDword()) return static_cast<std::int32_t>(value->number);
  return StrToIntDef(value->text, fallback);
}

bool TRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool fallback) {
  // The fallback becomes 1 or 0, so a stored "2" reads as true.
  return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident,
                              const std::string& value) {
  registry_->SetValue(SectionKey(section), ident, RegValue::String(value));
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident,
                               std::int32_t value) {
  // A value stored as text, such as "5", stays text: writing 7 stores "7" as REG_SZ. A missing
  // value, a DWORD or a value kept as bytes is written as a DWORD, and -1 becomes 0xFFFFFFFF.
  if (GetDataType(section, ident) == TRegDataType::rdString) {
    WriteString(section, ident, IntToStr(value));
    return;
  }
  registry_->SetValue(SectionKey(section), ident, RegValue::Dword(static_cast<DWORD>(value)));
}

void TRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  // Because the flag is stored as a string, ReadBool parses it back through ReadInteger.
  WriteString(section, ident, value ? "1" : "0");
}

bool TRegIniFile::SectionExists(const std::string& section) {
  return registry_->KeyExists(SectionKey(section));
}

bool TRegIniFile::ValueExists(const std::string& section, const std::string& ident) {
  return registry_->QueryValue(SectionKey(section), ident).has_value();
}

TRegDataType TRegIniFile::GetDataType(const std::string& section, const std::string& ident) {
  const auto value = registry_->QueryValue(SectionKey(section), ident);
  if (!value) return TRegDataType::rdUnknown;
  if (value->IsString()) return TRegDataType::rdString;
  if (value->IsDword()) return TRegDataType::rdInteger;
  // Values kept as bytes and any other type report rdUnknown.
  return TRegDataType::rdUnknown;
}

std::vector<std::string> TRegIniFile::ReadSections() {
  // Only direct subkeys are returned, not deeper ones.
  return registry_->SubKeyNames(fileName_);
}

std::vector<std::string> TRegIniFile::ReadSection(const std::string& section) {
  return registry_->ValueNames(SectionKey(section));
}

void TRegIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  // Whether the value existed is ignored.
  registry_->DeleteValue(SectionKey(section), ident);
}

void TRegIniFile::EraseSection(const std::string& section) {
  // Refusing an empty section keeps EraseSection("") from deleting the whole file key.
  if (!section.empty()) registry_->DeleteKey(SectionKey(section));
}

}  // namespace win
