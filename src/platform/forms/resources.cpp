/*
 * Keeps one process-wide table that maps upper-cased names to the registered pointer and size, and
 * one mutex guards every access. Registering a name again, in any case, replaces the earlier
 * entry. Find copies the bytes, while View returns a span over the registered memory itself. Names
 * gives each name as spelled at its latest registration, ordered by its upper-cased key.
 */
#include "platform/forms/resources.h"

#include <cctype>
#include <map>
#include <mutex>

namespace forms {
namespace {

struct Entry {
  std::string name;
  const unsigned char* data;
  std::size_t size;
};

struct Table {
  std::mutex mutex;
  std::map<std::string, Entry> entries;
};

Table& TheTable() {
  // This is a function-local static built on first use, so a Register call made from another
  // static initialiser still finds it constructed.
  static Table table;
  return table;
}

std::string Key(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

void Resources::Register(const std::string& name, const unsigned char* data, std::size_t size) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  t.entries[Key(name)] = Entry{name, data, size};
}

std::optional<std::vector<std::uint8_t>> Resources::Find(const std::string& name) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(Key(name));
  if (it == t.entries.end()) return std::nullopt;
  return std::vector<std::uint8_t>(it->second.data, it->second.data + it->second.size);
}

std::optional<std::span<const std::uint8_t>> Resources::View(const std::string& name) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(Key(name));
  if (it == t.entries.end()) return std::nullopt;
  return std::span<const std::uint8_t>(it->second.data, it->second.size);
}

std::vector<std::string> Resources::Names() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> names;
  for (const auto& [key, entry] : t.entries)
    names.push_back(entry.name);
  return names;
}

}  // namespace forms
