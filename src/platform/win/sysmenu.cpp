/*
 * Keeps an editable copy of the system menu for each window, gives out menu handles for those
 * copies, and passes the Windows-style free functions on to whichever SystemMenuService is
 * current. SystemMenuModel stores each copy in menus_, keyed by its handle, together with the
 * window that owns it. A handle comes only from GetSystemMenu with revert FALSE, and the editing
 * calls then act on that handle. Each edit that changes the items sends the window and a full copy
 * of its items to the listeners through Changed. ChooseSystemMenuItem checks the window's current
 * items, whether its copy or the standard ones, before it posts WM_SYSCOMMAND.
 */
#include "platform/win/sysmenu.h"

#include <algorithm>
#include <utility>

#include "platform/win/messages.h"
#include "platform/win/service_slot.h"

namespace win {
namespace {

// These are the only item bits a stored item keeps, so lookup and refusal flags such as
// MF_BYPOSITION and MF_POPUP are never stored.
constexpr UINT kItemFlags = MF_SEPARATOR | MF_CHECKED | MF_GRAYED | MF_DISABLED;

ServiceSlot<SystemMenuService>& Slot() {
  // The slot's factory makes a fresh SystemMenuModel.
  return ImmortalSlot<SystemMenuService>([] { return std::make_shared<SystemMenuModel>(); });
}

MenuItem MakeItem(UINT flags, UINT id, const std::string& text) {
  // For example, MF_BYPOSITION | MF_GRAYED (0x0401) is stored as MF_GRAYED (0x0001), and a
  // separator carries no text, whatever text the caller passed.
  const UINT kept = flags & kItemFlags;
  return MenuItem{kept, id, (kept & MF_SEPARATOR) ? std::string() : text};
}

}  // namespace

// A new vector is built on each call, so editing one window's copy leaves the items other windows
// start from unchanged.
std::vector<MenuItem> StandardSystemMenu() {
  return {
      {MF_STRING, SC_RESTORE, "&Restore"},     {MF_STRING, SC_MOVE, "&Move"},
      {MF_STRING, SC_SIZE, "&Size"},           {MF_STRING, SC_MINIMIZE, "Mi&nimize"},
      {MF_STRING, SC_MAXIMIZE, "Ma&ximize"},   {MF_SEPARATOR, 0, ""},
      {MF_STRING, SC_CLOSE, "&Close\tAlt+F4"},
  };
}

HMENU SystemMenuModel::GetSystemMenu(HWND window, BOOL revert) {
  ForgetDeadWindows();
  // A handle that is not a live window gets 0 and no copy, with revert as well as without.
  if (!IsWindow(window)) return 0;
  // Each window has at most one copy, because a new one is made only when this search finds none.
  const auto it = std::find_if(menus_.begin(), menus_.end(),
                               [&](const auto& entry) { return entry.second.window == window; });
  // Revert drops the copy and tells the listeners that the window shows the standard items again.
  // With no copy nothing changes and no one is told. The answer is 0 in both cases.
  if (revert) {
    if (it != menus_.end()) {
      menus_.erase(it);
      const std::vector<MenuItem> standard = StandardSystemMenu();
      listeners_.Notify([&](SystemMenuListener& l) { l.SystemMenuChanged(window, standard); });
    }
    return 0;
  }
  // Repeated calls without revert return the same handle until the copy is reverted or forgotten.
  if (it != menus_.end()) return it->first;
  HMENU handle;
  // Handles step by 4 from nextHandle_ (0x00020000, then 0x00020004) and start again at 0x00020000
  // once past 0x7FFFFFF0. After such a wrap, the loop skips any handle that still names a copy.
  do {
    handle = nextHandle_;
    nextHandle_ = nextHandle_ >= 0x7FFFFFF0 ? 0x00020000 : nextHandle_ + 4;
  } while (menus_.contains(handle));
  menus_.emplace(handle, Menu{window, StandardSystemMenu()});
  return handle;
}

BOOL SystemMenuModel::AppendMenu(HMENU menu, UINT flags, UINT id, const std::string& text) {
  Menu* m = Find(menu);
  // Both checks come before any change, so a refused call leaves the items as they were and tells
  // no listener.
  if (!m || (flags & MF_POPUP)) return FALSE;
  m->items.push_back(MakeItem(flags, id, text));
  Changed(*m);
  return TRUE;
}

BOOL SystemMenuModel::ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newId,
                                 const std::string& text) {
  Menu* m = Find(menu);
  if (!m || (flags & MF_POPUP)) return FALSE;
  // The MF_BYPOSITION bit of flags decides whether position is an index or a command id. The same
  // flags, stripped by MakeItem, then become the new item's flags.
  const auto item = FindItem(*m, position, flags);
  if (item == m->items.end()) return FALSE;
  *item = MakeItem(flags, newId, text);
  Changed(*m);
  return TRUE;
}

BOOL SystemMenuModel::DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Menu* m = Find(menu);
  if (!m) return FALSE;
  const auto item = FindItem(*m, position, flags);
  if (item == m->items.end()) return FALSE;
  m->items.erase(item);
  Changed(*m);
  return TRUE;
}

DWORD SystemMenuModel::CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  Menu* m = Find(menu);
  if (!m) return MENU_ITEM_NOT_FOUND;
  const auto it = FindItem(*m, item, flags);
  if (it == m->items.end()) return MENU_ITEM_NOT_FOUND;
  // Only the MF_CHECKED bit of flags counts. For example, an unchecked item given MF_CHECKED gives
  // previous 0, its flags gain 0x0008, the listeners are told, and 0 is returned. Checking it
  // again returns MF_CHECKED and tells no one.
  const DWORD previous = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  if (previous != (it->flags & MF_CHECKED)) Changed(*m);
  return previous;
}

std::optional<std::vector<MenuItem>> SystemMenuModel::MenuItems(HMENU menu) {
  const Menu* m = Find(menu);
  if (!m) return std::nullopt;
  // A copy is returned, so callers can keep or change the result without touching the model.
  return m->items;
}

std::vector<MenuItem> SystemMenuModel::SystemMenuItems(HWND window) {
  // The search is linear by window. A window without a copy, including one never passed to
  // GetSystemMenu, shows the standard items.
  for (const auto& [handle, menu] : menus_) {
    if (menu.window == window) return menu.items;
  }
  return StandardSystemMenu();
}

void SystemMenuModel::ForgetSystemMenu(HWND window) {
  // After this, the handle that was given out for the copy no longer names a menu.
  std::erase_if(menus_, [&](const auto& entry) { return entry.second.window == window; });
}

SystemMenuModel::Menu* SystemMenuModel::Find(HMENU menu) {
  const auto it = menus_.find(menu);
  return it == menus_.end() ? nullptr : &it->second;
}

std::vector<MenuItem>::iterator SystemMenuModel::FindItem(Menu& menu, UINT position, UINT flags) {
  // MF_BYCOMMAND is 0, so any flags without MF_BYPOSITION search by command, and the first item
  // with that id wins. By position, an index past the end gives end(); position 7 in the seven
  // standard items is one example.
  if (flags & MF_BYPOSITION) {
    return position < menu.items.size() ? menu.items.begin() + position : menu.items.end();
  }
  return std::find_if(menu.items.begin(), menu.items.end(),
                      [&](const MenuItem& item) { return item.id == position; });
}

void SystemMenuModel::Changed(const Menu& menu) {
  // A copy: a listener may change the menu while it is being told.
  const HWND window = menu.window;
  const std::vector<MenuItem> items = menu.items;
  listeners_.Notify([&](SystemMenuListener& l) { l.SystemMenuChanged(window, items); });
}

void SystemMenuModel::ForgetDeadWindows() {
  // A handle can be given to a new window once its old window has gone; the new window must not
  // inherit the old one's items. (A window destroyed and its handle given out again between two
  // calls is caught only by ForgetSystemMenu; handles come round again after thousands of
  // windows.)
  std::erase_if(menus_, [](const auto& entry) { return !IsWindow(entry.second.window); });
}

void SetSystemMenuService(std::shared_ptr<SystemMenuService> service) {
  Slot().Set(std::move(service));
}

std::shared_ptr<SystemMenuService> CurrentSystemMenuService() {
  return Slot().Get();
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
  // Each free function fetches the current service afresh, so a service set later handles every
  // following call.
  return CurrentSystemMenuService()->GetSystemMenu(window, revert);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const std::string& text) {
  return CurrentSystemMenuService()->AppendMenu(menu, flags, id, text);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newId, const std::string& text) {
  return CurrentSystemMenuService()->ModifyMenu(menu, position, flags, newId, text);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return CurrentSystemMenuService()->DeleteMenu(menu, position, flags);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  return CurrentSystemMenuService()->CheckMenuItem(menu, item, flags);
}

int GetMenuItemCount(HMENU menu) {
  const auto items = CurrentSystemMenuService()->MenuItems(menu);
  // An unknown handle gives -1, which keeps it apart from a copy that has been emptied (0).
  return items ? static_cast<int>(items->size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  const auto items = CurrentSystemMenuService()->MenuItems(menu);
  if (!items || position < 0 || static_cast<std::size_t>(position) >= items->size()) {
    return MENU_ITEM_NOT_FOUND;
  }
  const MenuItem& item = (*items)[static_cast<std::size_t>(position)];
  // A separator answers 0, whatever id it was stored with.
  return item.Separator() ? 0 : item.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  const auto items = CurrentSystemMenuService()->MenuItems(menu);
  if (!items) return MENU_ITEM_NOT_FOUND;
  if (flags & MF_BYPOSITION) {
    // item is unsigned, so only the upper bound needs a check. The flags returned are the stored
    // ones, limited to the bits MakeItem keeps.
    return item < items->size() ? (*items)[item].flags : MENU_ITEM_NOT_FOUND;
  }
  for (const auto& i : *items) {
    if (i.id == item) return i.flags;
  }
  return MENU_ITEM_NOT_FOUND;
}

std::vector<MenuItem> GetMenuItems(HMENU menu) {
  return CurrentSystemMenuService()->MenuItems(menu).value_or(std::vector<MenuItem>{});
}

void ForgetSystemMenu(HWND window) {
  CurrentSystemMenuService()->ForgetSystemMenu(window);
}

BOOL ChooseSystemMenuItem(HWND window, UINT id) {
  const auto items = CurrentSystemMenuService()->SystemMenuItems(window);
  // Separators and grayed or disabled items cannot be chosen. A window without a copy is checked
  // against the standard items.
  const bool offered = std::any_of(items.begin(), items.end(), [&](const MenuItem& item) {
    return !item.Separator() && item.id == id && item.Enabled();
  });
  if (!offered) return FALSE;
  // Posted, as the menu's own loop does once the menu has closed: the command runs from the
  // message loop, not from inside the backend's click handling.
  return PostMessage(window, WM_SYSCOMMAND, id, 0);
}

}  // namespace win
