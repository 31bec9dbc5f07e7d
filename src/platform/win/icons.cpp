#include "platform/win/icons.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace win {
namespace {

struct IconTable {
  std::mutex mutex;
  IconResourceFinder finder;
  std::unordered_map<HICON, std::shared_ptr<const IconImage>> icons;
  // Icon handles live in a range of their own, apart from window handles, so that one passed
  // for the other is noticed.
  HICON nextHandle = 0x00010000;
};

IconTable& Table() {
  static auto* table = new IconTable();
  return *table;
}

}  // namespace

void SetIconResourceFinder(IconResourceFinder finder) {
  IconTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.finder = std::move(finder);
}

HICON LoadIcon(const std::string& resourceName) {
  IconTable& t = Table();
  IconResourceFinder finder;
  {
    std::lock_guard lock(t.mutex);
    finder = t.finder;
  }
  if (!finder) return 0;
  // The finder runs outside the lock: it may take its time, or load icons itself.
  auto bytes = finder(resourceName);
  if (!bytes) return 0;
  auto image = std::make_shared<const IconImage>(IconImage{resourceName, std::move(*bytes)});
  std::lock_guard lock(t.mutex);
  HICON handle;
  do {
    handle = t.nextHandle;
    t.nextHandle = t.nextHandle >= 0x7FFFFFF0 ? 0x00010000 : t.nextHandle + 4;
  } while (t.icons.contains(handle));
  t.icons.emplace(handle, std::move(image));
  return handle;
}

BOOL DestroyIcon(HICON icon) {
  IconTable& t = Table();
  std::lock_guard lock(t.mutex);
  return t.icons.erase(icon) > 0 ? TRUE : FALSE;
}

std::shared_ptr<const IconImage> FindIconImage(HICON icon) {
  IconTable& t = Table();
  std::lock_guard lock(t.mutex);
  const auto it = t.icons.find(icon);
  return it == t.icons.end() ? nullptr : it->second;
}

std::size_t LiveIconCount() {
  IconTable& t = Table();
  std::lock_guard lock(t.mutex);
  return t.icons.size();
}

void ResetIcons() {
  IconTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.icons.clear();
  t.nextHandle = 0x00010000;
}

}  // namespace win
