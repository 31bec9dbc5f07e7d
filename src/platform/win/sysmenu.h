// The system menu of a window (GetSystemMenu, AppendMenu, ModifyMenu, CheckMenuItem, ...), stood
// in as a model.
//
// A window's system menu starts as the standard items; the first GetSystemMenu(hwnd, FALSE) gives
// the window a copy of its own that the program may change, and GetSystemMenu(hwnd, TRUE) puts
// the standard menu back. A backend attaches a SystemMenuListener to show the items (as the
// window's context menu, on Alt+Space) and calls ChooseSystemMenuItem when the user picks one,
// which posts WM_SYSCOMMAND with the item's identifier to the window. User-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/listeners.h"
#include "platform/win/types.h"

namespace win {

// How an item is named: by its command identifier or by its position from 0.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
// Kind and state of an item.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
// Submenus are not part of this model: an item with this flag is refused.
constexpr UINT MF_POPUP = 0x0010;

// What the standard items ask of the window (WM_SYSCOMMAND wParam).
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// The answer of CheckMenuItem, GetMenuState and GetMenuItemID for an item that does not exist.
constexpr UINT MENU_ITEM_NOT_FOUND = 0xFFFFFFFF;

struct MenuItem {
  UINT flags = MF_STRING;  // MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DISABLED
  UINT id = 0;
  std::string text;

  bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool Checked() const { return (flags & MF_CHECKED) != 0; }
  bool Enabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
  bool operator==(const MenuItem&) const = default;
};

// Restore, Move, Size, Minimize, Maximize, a separator, Close.
std::vector<MenuItem> StandardSystemMenu();

class SystemMenuListener {
 public:
  virtual ~SystemMenuListener() = default;
  // After every change of a window's system menu, with all its items as they are now.
  virtual void SystemMenuChanged(HWND window, const std::vector<MenuItem>& items) = 0;
};

class SystemMenuService {
 public:
  virtual ~SystemMenuService() = default;
  virtual HMENU GetSystemMenu(HWND window, BOOL revert) = 0;
  virtual BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const std::string& text) = 0;
  virtual BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newId,
                          const std::string& text) = 0;
  virtual BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) = 0;
  virtual DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) = 0;
  // Empty for a handle that names no menu.
  virtual std::optional<std::vector<MenuItem>> MenuItems(HMENU menu) = 0;
  // The items a window's system menu shows now: its copy, or the standard items.
  virtual std::vector<MenuItem> SystemMenuItems(HWND window) = 0;
  // Drops the copy of a window that is being destroyed.
  virtual void ForgetSystemMenu(HWND window) = 0;
};

class SystemMenuModel : public SystemMenuService {
 public:
  // 0 for a handle that names no live window, and for revert (as on the original).
  HMENU GetSystemMenu(HWND window, BOOL revert) override;
  // MF_STRING or MF_SEPARATOR with MF_CHECKED / MF_GRAYED / MF_DISABLED. FALSE for an unknown
  // menu or MF_POPUP.
  BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const std::string& text) override;
  // Replaces the item named by `position` (MF_BYCOMMAND or MF_BYPOSITION in `flags`) as a whole:
  // kind, state, identifier and text all come from the arguments. FALSE when there is no such
  // item.
  BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newId,
                  const std::string& text) override;
  BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) override;
  // The item's previous check state (MF_CHECKED or MF_UNCHECKED), or MENU_ITEM_NOT_FOUND.
  DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) override;
  std::optional<std::vector<MenuItem>> MenuItems(HMENU menu) override;
  std::vector<MenuItem> SystemMenuItems(HWND window) override;

  void ForgetSystemMenu(HWND window) override;

  void AddListener(SystemMenuListener* listener) { listeners_.Add(listener); }
  void RemoveListener(SystemMenuListener* listener) { listeners_.Remove(listener); }

 private:
  struct Menu {
    HWND window = 0;
    std::vector<MenuItem> items;
  };

  Menu* Find(HMENU menu);
  std::vector<MenuItem>::iterator FindItem(Menu& menu, UINT position, UINT flags);
  void Changed(const Menu& menu);
  void ForgetDeadWindows();

  std::map<HMENU, Menu> menus_;
  HMENU nextHandle_ = 0x00020000;
  ListenerList<SystemMenuListener> listeners_;
};

void SetSystemMenuService(std::shared_ptr<SystemMenuService> service);  // empty: a fresh model
std::shared_ptr<SystemMenuService> CurrentSystemMenuService();

HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const std::string& text = {});
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newId, const std::string& text = {});
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// -1 for a handle that names no menu.
int GetMenuItemCount(HMENU menu);
// The identifier of the item at a position (0 for a separator), or MENU_ITEM_NOT_FOUND.
UINT GetMenuItemID(HMENU menu, int position);
// The item's flags (MF_CHECKED, MF_SEPARATOR, ...), or MENU_ITEM_NOT_FOUND.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Every item of a menu, in order; empty for a handle that names no menu.
std::vector<MenuItem> GetMenuItems(HMENU menu);

// For the window's destruction: its copy goes with it, so that a later window given the same
// handle starts with the standard menu.
void ForgetSystemMenu(HWND window);

// The user picks an item of the window's system menu: WM_SYSCOMMAND with the item's identifier
// in wParam is posted to the window. FALSE (nothing posted) when the menu has no enabled item of
// that identifier.
BOOL ChooseSystemMenuItem(HWND window, UINT id);

}  // namespace win
