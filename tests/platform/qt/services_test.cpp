// The services that show something: the system menu, the notification area's stand-in window,
// the topmost band, the size limits of a window's frame, and the activation of forms.
#include <gmock/gmock.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <map>
#include <string>

#include "platform/qt/services.h"
#include "platform/win/messages.h"
#include "platform/win/sysmenu.h"
#include "platform/win/tray.h"
#include "platform/win/winpos.h"
#include "qt_fixture.h"

namespace qtui::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* kDialog = R"(object Dialog: TTestForm
  BorderStyle = bsDialog
  Caption = 'Dialog'
  ClientWidth = 200
  ClientHeight = 100
  OnClose = RecordClose
  OnActivate = RecordActivate
end
)";

constexpr const char* kSizeable = R"(object Sizeable: TTestForm
  Caption = 'Sizeable'
  ClientWidth = 300
  ClientHeight = 200
  OnActivate = RecordActivate
end
)";

using ServicesTest = QtTest;

// Where the keyboard's keys go in a window: its focus, or the window itself.
QWidget* KeyTarget(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  return focus && focus->window() == window ? focus : window;
}

TEST_F(ServicesTest, AltSpaceOffersTheSystemMenuAndItsChoiceReachesTheForm) {
  TTestForm* form = ShowForm(kDialog);
  form->events.clear();
  const win::HWND hwnd = form->Handle();
  const win::HMENU menu = win::GetSystemMenu(hwnd, win::FALSE);
  win::AppendMenu(menu, win::MF_SEPARATOR, 0);
  win::AppendMenu(menu, win::MF_STRING | win::MF_CHECKED, 0x110, " About...");
  QWidget* window = WidgetOf(form);
  QTest::keyClick(KeyTarget(window), Qt::Key_Space, Qt::AltModifier);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  std::vector<std::string> items;
  for (QAction* action : popup->actions()) {
    items.push_back(action->isSeparator()
                        ? "-"
                        : action->text().toStdString() + (action->isEnabled() ? "" : " (grey)") +
                              (action->isChecked() ? " (ticked)" : ""));
  }
  // A dialog can neither be sized nor minimised nor maximised; a normal window is not restored.
  EXPECT_THAT(items,
              ElementsAre("&Restore (grey)", "&Move", "&Size (grey)", "Mi&nimize (grey)",
                          "Ma&ximize (grey)", "-", "&Close\tAlt+F4", "-", " About... (ticked)"));
  popup->actions().back()->trigger();
  popup->close();
  Settle();
  EXPECT_THAT(form->events, ElementsAre("Dialog.SysCommand 272"));

  // Close, from the context menu of the window's body.
  form->events.clear();
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10),
                          window->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(window, &click);
  popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  popup->actions().at(6)->trigger();
  popup->close();
  Settle();
  EXPECT_THAT(form->events, ElementsAre("Dialog.SysCommand 61536", "Dialog.Close"));
  EXPECT_FALSE(window->isVisible());
}

// Where the window manager keeps Alt+Space, the keys of a context menu open the system menu,
// also with a control of the window holding the focus.
TEST_F(ServicesTest, ShiftF10AndTheMenuKeyOfferTheSystemMenu) {
  TTestForm* form = ShowForm(kDialog);
  const win::HWND hwnd = form->Handle();
  win::AppendMenu(win::GetSystemMenu(hwnd, win::FALSE), win::MF_STRING, 0x110, " About...");
  QWidget* window = WidgetOf(form);
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const Key& k : {Key{Qt::Key_F10, Qt::ShiftModifier}, Key{Qt::Key_Menu, Qt::NoModifier}}) {
    form->events.clear();
    QTest::keyClick(KeyTarget(window), k.key, k.modifiers);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr) << "key " << k.key;
    ASSERT_EQ(popup->actions().back()->text().toStdString(), " About...");
    popup->actions().back()->trigger();
    popup->close();
    Settle();
    EXPECT_THAT(form->events, ElementsAre("Dialog.SysCommand 272"));
  }
  // F10 alone is not a menu key here.
  QTest::keyClick(KeyTarget(window), Qt::Key_F10);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A dialog without an icon of its own shows the program's, not the window manager's generic one.
TEST_F(ServicesTest, AWindowWithoutAnIconOfItsOwnShowsTheProgramsIcon) {
  const QIcon before = QApplication::windowIcon();
  QImage program(16, 16, QImage::Format_ARGB32);
  program.fill(Qt::red);
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(program)));
  TTestForm* form = ShowForm(kDialog);
  ASSERT_TRUE(form->Icon.empty());
  const QImage shown = WidgetOf(form)->windowIcon().pixmap(16, 16).toImage();
  QApplication::setWindowIcon(before);
  ASSERT_FALSE(shown.isNull()) << "no icon: the window manager's generic one";
  EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32).pixel(8, 8), QColor(Qt::red).rgba());
}

// A modal dialog and a message box opened over an always-on-top window stay above it: the dialog
// is transient for the window it was opened from, and both are in the topmost band.
TEST_F(ServicesTest, ModalBoxesStayAboveTheWindowTheyWereOpenedFrom) {
  TTestForm* opener = ShowForm(kSizeable);
  ASSERT_TRUE(win::SetWindowPos(opener->Handle(), win::HWND_TOPMOST, 0, 0, 0, 0,
                                win::SWP_NOMOVE | win::SWP_NOSIZE));
  forms::Application->ActivateForm(opener);
  Settle();
  auto* dialog = new TTestForm(forms::Application, kDialog);
  QWindow* transientParent = nullptr;
  bool dialogOnTop = false;
  bool boxOnTop = false;
  bool looked = false;
  // Looks at the dialog once its loop runs, opens a message box over it and answers that.
  QTimer::singleShot(0, [&] {
    QWidget* shown = WidgetOf(dialog);
    transientParent = shown->windowHandle() ? shown->windowHandle()->transientParent() : nullptr;
    dialogOnTop = shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    QTimer::singleShot(0, [&] {
      QMessageBox* box = QtMessageBoxes::OpenBox();
      if (box) {
        boxOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        for (QAbstractButton* button : box->buttons())
          button->click();
      }
      looked = true;
    });
    win::MessageBox(dialog->Handle(), "Over the dialog.", "Info", win::MB_OK);
    dialog->SetModalResult(forms::mrOk);
    win::PostMessage(dialog->Handle(), win::WM_NULL, 0, 0);  // wakes the dialog's loop
  });
  dialog->ShowModal();
  ASSERT_TRUE(looked);
  EXPECT_EQ(transientParent, WidgetOf(opener)->windowHandle());
  EXPECT_TRUE(dialogOnTop) << "a dialog over an always-on-top window is on top too";
  EXPECT_TRUE(boxOnTop) << "so is a message box";
}

TEST_F(ServicesTest, WithoutANotificationAreaTheIconHasAWindowThatPassesOnTheMouse) {
  constexpr win::UINT UM_TRAY = win::WM_USER + 102;
  std::vector<win::LPARAM> mouse;
  const win::HWND hwnd = win::CreateWindowHandle([&](win::UINT msg, win::WPARAM, win::LPARAM l) {
    if (msg == UM_TRAY) mouse.push_back(l);
    return win::LRESULT{0};
  });
  win::NOTIFYICONDATA data;
  data.cbSize = win::NOTIFYICONDATA_V1_SIZE;
  data.hWnd = hwnd;
  data.uID = 1;
  data.uFlags = win::NIF_MESSAGE | win::NIF_TIP;
  data.uCallbackMessage = UM_TRAY;
  win::SetTip(data, "Settings for Orvano");
  ASSERT_TRUE(win::Shell_NotifyIcon(win::NIM_ADD, &data));
  ASSERT_NE(platform().Tray(), nullptr);
  QWidget* standIn = platform().Tray()->StandInWindow(hwnd, 1);
  ASSERT_NE(standIn, nullptr);  // the offscreen platform has no notification area
  EXPECT_TRUE(standIn->isVisible());
  EXPECT_EQ(standIn->windowTitle(), "Settings for Orvano");

  QTest::mouseClick(standIn, Qt::RightButton);
  Settle();
  EXPECT_THAT(mouse, ElementsAre(win::WM_RBUTTONDOWN, win::WM_RBUTTONUP));
  mouse.clear();
  QTest::mouseClick(standIn, Qt::LeftButton);
  Settle();
  EXPECT_THAT(mouse, ElementsAre(win::WM_LBUTTONDOWN, win::WM_LBUTTONUP));
  mouse.clear();
  QTest::mouseDClick(standIn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(std::count(mouse.begin(), mouse.end(), win::WM_LBUTTONDBLCLK), 1);

  // Closing the stand-in would leave the program out of reach.
  standIn->close();
  EXPECT_TRUE(standIn->isVisible());

  win::SetTip(data, "Changed");
  data.uFlags = win::NIF_TIP;
  ASSERT_TRUE(win::Shell_NotifyIcon(win::NIM_MODIFY, &data));
  EXPECT_EQ(standIn->windowTitle(), "Changed");
  ASSERT_TRUE(win::Shell_NotifyIcon(win::NIM_DELETE, &data));
  EXPECT_EQ(platform().Tray()->StandInWindow(hwnd, 1), nullptr);
  win::DestroyWindowHandle(hwnd);
}

TEST_F(ServicesTest, SetWindowPosPutsTheWindowInAndOutOfTheTopmostBandAndMovesIt) {
  TTestForm* form = ShowForm(kSizeable);
  QWidget* window = WidgetOf(form);
  const win::HWND hwnd = form->Handle();
  constexpr win::UINT kBandOnly = win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE;
  ASSERT_TRUE(win::SetWindowPos(hwnd, win::HWND_TOPMOST, 0, 0, 0, 0, kBandOnly));
  Settle();
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(win::SetWindowPos(hwnd, win::HWND_NOTOPMOST, 0, 0, 0, 0, kBandOnly));
  Settle();
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window->isVisible());

  // The band changes on the window that is there: the same window, still the active one.
  QWindow* native = window->windowHandle();
  const WId id = window->winId();
  window->activateWindow();
  Settle();
  ASSERT_TRUE(window->isActiveWindow());
  for (win::HWND band : {win::HWND_TOPMOST, win::HWND_NOTOPMOST}) {
    ASSERT_TRUE(win::SetWindowPos(hwnd, band, 0, 0, 0, 0, kBandOnly));
    Settle();
    EXPECT_EQ(window->windowHandle(), native);
    EXPECT_EQ(window->winId(), id);
    EXPECT_EQ(native->flags().testFlag(Qt::WindowStaysOnTopHint), band == win::HWND_TOPMOST);
    EXPECT_TRUE(window->isActiveWindow());
  }

  ASSERT_TRUE(win::SetWindowPos(hwnd, 0, 40, 50, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER));
  Settle();
  EXPECT_EQ(form->Left(), 40);
  EXPECT_EQ(form->Top(), 50);
  EXPECT_EQ(window->pos(), QPoint(40, 50));
}

TEST_F(ServicesTest, AWindowsFrameKeepsTheSizeItsFormAllows) {
  TTestForm* dialog = ShowForm(kDialog);
  // A dialog's frame cannot be dragged at all.
  EXPECT_EQ(WidgetOf(dialog)->minimumSize(), QSize(200, 100));
  EXPECT_EQ(WidgetOf(dialog)->maximumSize(), QSize(200, 100));

  auto* form = new TTestForm(forms::Application, kSizeable);
  form->lockedSize = win::SIZE{form->Width(), form->Height()};
  form->Show();
  Settle();
  QWidget* window = WidgetOf(form);
  EXPECT_EQ(window->minimumSize(), QSize(300, 200));
  EXPECT_EQ(window->maximumSize(), QSize(300, 200));
  // A resize that gets past Qt's limits (a window manager's) is held by the form's.
  window->setMinimumSize(0, 0);
  window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  window->resize(400, 300);
  Settle();
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  EXPECT_EQ(window->size(), QSize(300, 200));

  // Without limits of its own the form follows its frame.
  form->lockedSize.reset();
  window->setMinimumSize(0, 0);
  window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  window->resize(400, 300);
  Settle();
  EXPECT_EQ(form->ClientWidth(), 400);
  EXPECT_EQ(form->ClientHeight(), 300);
}

// A sizeable window whose limits hold it at one size (the control window's) is made at that
// size, whatever its description says, so that the window manager sees equal least and most
// sizes and offers no Size or Maximize; the system menu greys Size too.
TEST_F(ServicesTest, AWindowHeldAtOneSizeIsMadeAtItAndCannotBeSized) {
  auto* form = new TTestForm(forms::Application, kSizeable);
  const forms::TPoint frame = form->FrameSize();
  form->lockedSize = win::SIZE{300 + frame.X, 199 + frame.Y};
  form->Show();
  Settle();
  QWidget* window = WidgetOf(form);
  EXPECT_EQ(window->minimumSize(), QSize(300, 199));
  EXPECT_EQ(window->maximumSize(), QSize(300, 199));
  EXPECT_EQ(window->size(), QSize(300, 199));
  EXPECT_EQ(form->ClientHeight(), 199);

  auto offered = [&] {
    std::map<std::string, bool> enabled;
    QTest::keyClick(KeyTarget(window), Qt::Key_Space, Qt::AltModifier);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return enabled;
    for (QAction* action : popup->actions()) {
      if (!action->isSeparator()) enabled[action->text().toStdString()] = action->isEnabled();
    }
    popup->close();
    Settle();
    return enabled;
  };
  std::map<std::string, bool> items = offered();
  EXPECT_TRUE(items["&Move"]);
  EXPECT_FALSE(items["&Size"]);

  form->lockedSize.reset();
  form->SetBounds(form->Left(), form->Top(), form->Width(), form->Height() + 1);
  Settle();
  items = offered();
  EXPECT_TRUE(items["&Move"]);
  EXPECT_TRUE(items["&Size"]);
}

// The icon's menu (right button) runs the program's entries; without a notification area it is
// the stand-in window's.
TEST_F(ServicesTest, TheIconsMenuOffersTheProgramsEntries) {
  const win::HWND hwnd =
      win::CreateWindowHandle([](win::UINT, win::WPARAM, win::LPARAM) { return win::LRESULT{0}; });
  win::NOTIFYICONDATA data;
  data.cbSize = win::NOTIFYICONDATA_V1_SIZE;
  data.hWnd = hwnd;
  data.uFlags = win::NIF_TIP;
  ASSERT_TRUE(win::Shell_NotifyIcon(win::NIM_ADD, &data));
  std::vector<std::string> chosen;
  platform().Tray()->SetMenu(
      {{"&Open", [&] { chosen.push_back("Open"); }}, {"&Quit", [&] { chosen.push_back("Quit"); }}});
  QWidget* standIn = platform().Tray()->StandInWindow(hwnd, 0);
  ASSERT_NE(standIn, nullptr);
  for (const char* item : {"&Quit", "&Open"}) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            standIn->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(standIn, &event);
    Settle();
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup, platform().Tray()->Menu());
    std::vector<std::string> texts;
    QAction* wanted = nullptr;
    for (QAction* action : popup->actions()) {
      texts.push_back(action->text().toStdString());
      if (action->text() == item) wanted = action;
    }
    EXPECT_THAT(texts, ElementsAre("&Open", "&Quit"));
    ASSERT_NE(wanted, nullptr);
    wanted->trigger();
    popup->close();
    Settle();
  }
  EXPECT_THAT(chosen, ElementsAre("Quit", "Open"));

  platform().Tray()->SetMenu({});
  EXPECT_EQ(platform().Tray()->Menu(), nullptr);
  ASSERT_TRUE(win::Shell_NotifyIcon(win::NIM_DELETE, &data));
  win::DestroyWindowHandle(hwnd);
}

TEST_F(ServicesTest, ActivatingAWindowActivatesItsForm) {
  TTestForm* first = ShowForm(kDialog);
  TTestForm* second = ShowForm(kSizeable);
  EXPECT_EQ(forms::Application->ActiveForm(), second);
  first->events.clear();
  WidgetOf(first)->activateWindow();
  Settle();
  EXPECT_EQ(forms::Application->ActiveForm(), first);
  EXPECT_THAT(first->events, ElementsAre("Dialog.Activate"));
}

}  // namespace
}  // namespace qtui::testing
