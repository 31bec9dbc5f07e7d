// The Windows services that show something, over Qt: message boxes, the notification-area icon
// and the topmost band of windows.
#pragma once

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/msgbox.h"
#include "platform/win/tray.h"
#include "platform/win/winpos.h"

class QMenu;
class QMessageBox;

namespace qtui {

// MessageBox as a modal Qt dialog: the text, the caption, the icon and the buttons that the
// style names. While it is open the application goes on handling its messages, as the old
// platform's box did (timers tick, posted notices arrive).
class QtMessageBoxes : public win::MessageBoxService {
 public:
  int Show(win::HWND owner, const std::string& text, const std::string& caption,
           win::UINT style) override;

  // The box being shown, or null: for tests that answer it.
  static QMessageBox* OpenBox();
};

// One entry of the icons' menu.
struct TrayMenuItem {
  std::string text;
  std::function<void()> action;
};

// Shows the icons of the tray model: in the notification area, or, on a desktop without one,
// each in a small window of its own, so that the program stays within reach. The user's clicks
// go to the icon's window as its callback message, as the shell sent them; the right button
// also opens the menu the program gives (SetMenu), as desktops expect of a notification icon.
class QtTray : public win::TrayListener {
 public:
  explicit QtTray(std::shared_ptr<win::TrayModel> model);
  ~QtTray() override;
  QtTray(const QtTray&) = delete;
  QtTray& operator=(const QtTray&) = delete;

  void TrayIconAdded(const win::TrayIconState& icon) override;
  void TrayIconModified(const win::TrayIconState& icon) override;
  void TrayIconDeleted(const win::TrayIconState& icon) override;

  // The stand-in window of an icon, or null when the notification area shows it.
  QWidget* StandInWindow(win::HWND hWnd, win::UINT uID) const;

  // The menu of every icon, now and later; no items: none.
  void SetMenu(std::vector<TrayMenuItem> items);
  QMenu* Menu() const { return menu_.get(); }

 private:
  struct Shown {
    QPointer<QSystemTrayIcon> tray;
    QPointer<QWidget> standIn;
  };
  void Apply(Shown& shown, const win::TrayIconState& icon);
  void Click(win::HWND hWnd, win::UINT uID, std::initializer_list<win::UINT> messages);

  std::shared_ptr<win::TrayModel> model_;
  std::map<std::pair<win::HWND, win::UINT>, Shown> shown_;
  std::unique_ptr<QMenu> menu_;
};

// Applies the model's window positions: the topmost band (without activating the window when
// asked not to), and moves and sizes of the program's forms.
class QtWindowPlacement : public win::WindowPosListener {
 public:
  explicit QtWindowPlacement(std::shared_ptr<win::WindowPosModel> model);
  ~QtWindowPlacement() override;
  QtWindowPlacement(const QtWindowPlacement&) = delete;
  QtWindowPlacement& operator=(const QtWindowPlacement&) = delete;

  void WindowPosChanged(win::HWND window, const win::WindowPosState& state,
                        win::UINT flags) override;

 private:
  std::shared_ptr<win::WindowPosModel> model_;
};

}  // namespace qtui
