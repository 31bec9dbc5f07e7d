// Form utilities of every window: the state of chosen controls and the window's placement in
// the registry, the window's options in its system menu, staying on top, closing and freeing.
#pragma once

#include <functional>
#include <string>

#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/win/registry.h"
#include "platform/win/winpos.h"

namespace app {

// Key of the product under HKEY_CURRENT_USER, before the caller's key name.
inline constexpr char kSettingsRoot[] = "software\\quenlo\\";

// Open "software\quenlo\" + keyName and read (or write) the window's section: the caption
// followed by the suffix. Persisted are the named components whose Tag holds every bit of
// tagMask, and with placement the window's bounds and hint switch. A save is one write of the
// registry. A restored window whose title bar would lie off every screen is moved onto the
// nearest one; a stored width or height below the smallest the window can be dragged to keeps
// the window's designed one.
void LoadFormSettings(forms::TForm* form, const std::string& keyName,
                      const std::string& sectionSuffix, int tagMask, bool withPlacement);
void SaveFormSettings(forms::TForm* form, const std::string& keyName,
                      const std::string& sectionSuffix, int tagMask, bool withPlacement);
void ReadFormSettings(forms::TForm* form, win::TRegIniFile& settings,
                      const std::string& sectionSuffix, int tagMask, bool withPlacement);
void WriteFormSettings(forms::TForm* form, win::TRegIniFile& settings,
                       const std::string& sectionSuffix, int tagMask, bool withPlacement);

// Appends the window's options to the system menu of the panel's window: a separator, one item
// per check box on the panel (by left, then top), a separator, " Show Window Control Area",
// " Show Hints", a separator and " About...". Returns the menu.
win::HMENU AddSysMenuItems(forms::TPanel* panel, forms::TForm* aboutBox, bool extraSeparator);
// Refreshes the item of a check box, a panel or a window; anything else is ignored.
void UpdateSysMenuItem(forms::TControl* control);

// Command identifiers of the system-menu items. Each stands for one object of the window; all
// are multiples of 16 (the system keeps the low four bits of a command for itself) and lie well
// below the system's own commands (0xF000 and up).
constexpr win::UINT kAboutCommand = 0x0010;
constexpr win::UINT kHintsCommand = 0x0020;
// A component owned by the window is named by its place in the window's ownership order.
win::UINT SysMenuCommand(forms::TComponent* component);
// The component of the window an identifier stands for (the window itself for the hints
// item); null for the about box's item and for anything unknown.
forms::TComponent* SysMenuObject(forms::TForm* form, win::UINT command);

// Answers WM_GETMINMAXINFO for a window that may be dragged between `smallest` and `largest`
// and is maximised to `largest` at the top left of the screen.
void LimitWindowSize(forms::TMessage& message, win::POINT smallest, win::POINT largest);

// Into or out of the topmost band, without moving, sizing or activating the window.
void SetStayOnTop(forms::TForm* form, bool on);

// A window's state that cannot be saved as it closes (a registry that cannot be written, a full
// disk) never keeps the window open: the state is simply not kept. While a close runs, with the
// closes it sets off (the control window's unticks every box, each of which closes a window),
// the first failure is kept; the scope opened first reports it once everything has closed.
class SaveFailureScope {
 public:
  SaveFailureScope();
  ~SaveFailureScope();  // an outermost scope left by an exception forgets what it kept
  SaveFailureScope(const SaveFailureScope&) = delete;
  SaveFailureScope& operator=(const SaveFailureScope&) = delete;
  // The outermost scope raises the failure it kept, for its caller to report; an inner scope
  // leaves it to the outermost.
  void Raise();
  // The outermost scope shows it as the application shows an exception; an inner one leaves it.
  void Report();
};

// Runs a closing window's save. Inside a SaveFailureScope a failure is kept (the first one)
// instead of raised, and `failedBefore` set: a window whose save failed is neither saved nor
// reported again as it closes a second time (the control window closes it again on its notice).
// Outside any scope a failure is raised.
void SaveAsItCloses(bool& failedBefore, const std::function<void()>& save);

// Closes the window the variable holds, frees it and clears the variable; nothing when empty.
// A save that failed in the close is raised once the window is gone.
template <class T>
void CloseAndFreeForm(T*& form) {
  if (!form) return;
  SaveFailureScope failures;
  T* closing = form;
  closing->Close();
  forms::TComponent::Free(closing);
  form = nullptr;
  failures.Raise();
}

forms::TTabSheet* PageByIndex(forms::TPageControl* pages, int index);
// Stops the current operation with the silent abort when the page is not one of the control's.
int PageIndexOf(forms::TPageControl* pages, forms::TTabSheet* page);

}  // namespace app
