#include "platform/qt/peers_forms.h"

#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/qt/canvas.h"
#include "platform/qt/convert.h"
#include "platform/win/messages.h"
#include "platform/win/sysmenu.h"
#include "platform/win/winpos.h"

namespace qtui {

using forms::TChange;

// ---------------------------------------------------------------- ScrollBoxPeer

ScrollBoxPeer::ScrollBoxPeer(forms::TScrollBox& control, QWidget* parent)
    : Peer(control),
      QWidget(parent),
      client_(new Surface(static_cast<Peer&>(*this), this)),
      horz_(new QScrollBar(Qt::Horizontal, this)),
      vert_(new QScrollBar(Qt::Vertical, this)) {
  horz_->hide();
  vert_->hide();
  QObject::connect(horz_, &QScrollBar::valueChanged, [this](int value) {
    if (!control_) return;
    UserInput([&] { Box().SetHorzPosition(value); });
    LayOut();
  });
  QObject::connect(vert_, &QScrollBar::valueChanged, [this](int value) {
    if (!control_) return;
    UserInput([&] { Box().SetVertPosition(value); });
    LayOut();
  });
}

void ScrollBoxPeer::SyncBounds() {
  Peer::SyncBounds();
  LayOut();
}

void ScrollBoxPeer::SyncOwn(TChange change) {
  if (change == TChange::State || change == TChange::Style || change == TChange::Children) {
    LayOut();
  }
  if (change == TChange::Style || change == TChange::Color) update();
}

void ScrollBoxPeer::LayOut() {
  if (!control_) return;
  const forms::TScrollBox& box = Box();
  const int border = (box.Width() - box.ClientWidth()) / 2;
  const int cw = box.ClientWidth();
  const int ch = box.ClientHeight();
  client_->setGeometry(border, border, cw, ch);
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const bool needHorz = box.HorzScrollBar.Visible && box.HorzRange() > cw;
  const bool needVert = box.VertScrollBar.Visible && box.VertRange() > ch;
  // The bars lie over the client's edges: the model's client area does not give way to them.
  const QSignalBlocker blockHorz(horz_);
  const QSignalBlocker blockVert(vert_);
  horz_->setVisible(needHorz);
  vert_->setVisible(needVert);
  if (needHorz) {
    horz_->setGeometry(border, border + ch - extent, cw - (needVert ? extent : 0), extent);
    horz_->setRange(0, box.HorzRange() - cw);
    horz_->setPageStep(std::max(1, cw));
    horz_->setSingleStep(std::max(1, box.HorzScrollBar.Increment));
    horz_->setValue(box.HorzPosition());
    horz_->raise();
  }
  if (needVert) {
    vert_->setGeometry(border + cw - extent, border, extent, ch - (needHorz ? extent : 0));
    vert_->setRange(0, box.VertRange() - ch);
    vert_->setPageStep(std::max(1, ch));
    vert_->setSingleStep(std::max(1, box.VertScrollBar.Increment));
    vert_->setValue(box.VertPosition());
    vert_->raise();
  }
}

void ScrollBoxPeer::paintEvent(QPaintEvent*) {
  if (!control_) return;
  QPainter painter(this);
  QtCanvas canvas(painter);
  forms::TRect r{0, 0, width(), height()};
  if (Box().BorderStyle() == forms::TBorderStyle::bsSingle) {
    forms::Frame3D(canvas, r, forms::clBtnShadow, forms::clBtnHighlight, 1);
    forms::Frame3D(canvas, r, forms::cl3DDkShadow, forms::cl3DLight, 1);
  }
  canvas.Brush.Color = forms::clBtnFace;
  canvas.FillRect(r);
}

void ScrollBoxPeer::wheelEvent(QWheelEvent* event) {
  QScrollBar* bar = vert_->isVisible() ? vert_ : horz_;
  if (bar->isVisible()) {
    QApplication::sendEvent(bar, event);
  } else {
    event->ignore();
  }
}

// ---------------------------------------------------------------- FormPeer

FormPeer::FormPeer(forms::TForm& form) : Peer(form), Surface(static_cast<Peer&>(*this), nullptr) {
  setAttribute(Qt::WA_QuitOnClose, false);
  ApplyWindowFlags();
}

void FormPeer::SyncBounds() {
  const forms::TForm& form = Form();
  syncing_ = true;
  ApplySizeLimits();
  move(form.Left(), form.Top());
  resize(std::max(1, form.ClientWidth()), std::max(1, form.ClientHeight()));
  syncing_ = false;
}

void FormPeer::ApplySizeLimits() {
  const forms::TForm& form = Form();
  const QSize client(std::max(1, form.ClientWidth()), std::max(1, form.ClientHeight()));
  switch (form.BorderStyle()) {
    case forms::TFormBorderStyle::bsSizeable:
    case forms::TFormBorderStyle::bsSizeToolWin: {
      // The frame can be dragged within the limits the window gives (WM_GETMINMAXINFO).
      const forms::TPoint frame = form.FrameSize();
      const win::MINMAXINFO info = win::QueryMinMaxInfo(const_cast<forms::TForm&>(form).Handle());
      const QSize least(std::max(1, info.ptMinTrackSize.x - frame.X),
                        std::max(1, info.ptMinTrackSize.y - frame.Y));
      const QSize most(std::max(least.width(), info.ptMaxTrackSize.x - frame.X),
                       std::max(least.height(), info.ptMaxTrackSize.y - frame.Y));
      setMinimumSize(least.boundedTo(client));
      setMaximumSize(most.expandedTo(client));
      break;
    }
    default:
      setFixedSize(client);
      break;
  }
}

void FormPeer::ApplyWindowFlags() {
  const forms::TForm& form = Form();
  const forms::TBorderIcons icons = form.BorderIcons();
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  switch (form.BorderStyle()) {
    case forms::TFormBorderStyle::bsNone:
      flags = Qt::Window | Qt::FramelessWindowHint;
      break;
    case forms::TFormBorderStyle::bsDialog:
      flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (icons.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      break;
    case forms::TFormBorderStyle::bsToolWindow:
    case forms::TFormBorderStyle::bsSizeToolWin:
      flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (icons.SystemMenu) flags |= Qt::WindowCloseButtonHint;
      break;
    case forms::TFormBorderStyle::bsSingle:
    case forms::TFormBorderStyle::bsSizeable:
      flags |= Qt::WindowTitleHint;
      if (icons.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (icons.SystemMenu && icons.Minimize) flags |= Qt::WindowMinimizeButtonHint;
      if (icons.SystemMenu && icons.Maximize) flags |= Qt::WindowMaximizeButtonHint;
      break;
  }
  if (topmost_ || form.FormStyle() == forms::TFormStyle::fsStayOnTop) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  if (flags == windowFlags()) return;
  const bool shown = isVisible();
  setWindowFlags(flags);  // hides the window
  if (shown) show();
}

void FormPeer::SetTopmost(bool topmost, bool activate) {
  if (topmost == topmost_) return;
  topmost_ = topmost;
  QWindow* native = windowHandle();
  if (!native) {
    // No window yet: it is made with the flag.
    ApplyWindowFlags();
    return;
  }
  // Changed on the window that is there: setWindowFlags would make a new one (a new window for
  // the window manager) and show it without the focus, so the next key would go nowhere.
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint,
                topmost_ || Form().FormStyle() == forms::TFormStyle::fsStayOnTop);
  if (flags == windowFlags()) return;
  overrideWindowFlags(flags);
  native->setFlags(flags);
  if (activate && isVisible()) activateWindow();
}

namespace {

// _NET_WM_MOVERESIZE's directions for a move or size by the keyboard.
constexpr std::uint32_t kNetWmSizeKeyboard = 9;
constexpr std::uint32_t kNetWmMoveKeyboard = 10;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Asks an X11 window manager to move or size the window by the keyboard (the arrow keys,
// Enter to keep, Escape to go back), as the old platform's Move and Size did. False when the
// display is not X11's.
bool StartKeyboardMoveOrSize(QWindow& window, bool size) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const auto id = static_cast<xcb_window_t>(window.winId());
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
  const xcb_atom_t moveResize = Atom(connection, "_NET_WM_MOVERESIZE");
  if (!geometry || moveResize == XCB_ATOM_NONE) return false;
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = moveResize;
  const QPoint pointer = QCursor::pos();
  event.data.data32[0] = static_cast<std::uint32_t>(pointer.x());
  event.data.data32[1] = static_cast<std::uint32_t>(pointer.y());
  event.data.data32[2] = size ? kNetWmSizeKeyboard : kNetWmMoveKeyboard;
  event.data.data32[3] = 0;  // no button: the keyboard
  event.data.data32[4] = 1;  // asked by an application
  // The window manager takes the pointer and the keyboard for the move: the program lets go of
  // any grab it still holds (the menu's).
  xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
  xcb_send_event(connection, 0, geometry->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
  return true;
}

}  // namespace

void FormPeer::StartMoveOrSize(bool size) {
  QWindow* native = windowHandle();
  if (!native || !isVisible()) return;
  if (StartKeyboardMoveOrSize(*native, size)) return;
  // Elsewhere the window manager's own move or size, by the pointer.
  if (size) {
    native->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
  } else {
    native->startSystemMove();
  }
}

bool FormPeer::CanSize() const {
  const forms::TForm& form = Form();
  const bool sizeable = form.BorderStyle() == forms::TFormBorderStyle::bsSizeable ||
                        form.BorderStyle() == forms::TFormBorderStyle::bsSizeToolWin;
  // A window whose limits hold it at one size cannot be sized either.
  return sizeable && form.WindowState() == forms::TWindowState::wsNormal &&
         minimumSize() != maximumSize();
}

void FormPeer::ApplyIcon() {
  if (!control_) return;
  const auto& bytes = Form().Icon;
  if (bytes.empty()) {
    // A form without an icon of its own shows the program's, as on the old platform; a null
    // icon would leave the window manager's generic one on dialogs and the about box.
    setWindowIcon(QApplication::windowIcon());
    return;
  }
  const QImage image = DecodeImage(bytes);
  if (!image.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void FormPeer::SyncOwn(TChange change) {
  const forms::TForm& form = Form();
  switch (change) {
    case TChange::Text:
      setWindowTitle(Utf8(form.Caption()));
      break;
    case TChange::Style:
      ApplyWindowFlags();
      ApplySizeLimits();
      break;
    case TChange::State: {
      Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
      if (form.WindowState() == forms::TWindowState::wsMinimized) states |= Qt::WindowMinimized;
      if (form.WindowState() == forms::TWindowState::wsMaximized) states |= Qt::WindowMaximized;
      if (states != windowState()) {
        syncing_ = true;
        setWindowState(states);
        syncing_ = false;
      }
      break;
    }
    case TChange::Color:
      update();
      break;
    default:
      break;
  }
}

void FormPeer::closeEvent(QCloseEvent* event) {
  // The window closes as the model decides: the close box asks the form through its system
  // command, as the old platform did, and the form hides itself (or not).
  event->ignore();
  if (!control_) return;
  const win::HWND hwnd = Form().Handle();
  UserInput([&] { win::SendMessage(hwnd, win::WM_SYSCOMMAND, win::SC_CLOSE, 0); });
}

void FormPeer::moveEvent(QMoveEvent* event) {
  Surface::moveEvent(event);
  if (syncing_ || !control_ || !isVisible()) return;
  forms::TForm& form = Form();
  const QPoint at = frameGeometry().topLeft();
  if (at.x() == form.Left() && at.y() == form.Top()) return;
  UserInput([&] { form.SetBounds(at.x(), at.y(), form.Width(), form.Height()); });
}

void FormPeer::resizeEvent(QResizeEvent* event) {
  Surface::resizeEvent(event);
  if (syncing_ || !control_) return;
  forms::TForm& form = Form();
  const QSize size = event->size();
  if (size.width() == form.ClientWidth() && size.height() == form.ClientHeight()) return;
  const forms::TPoint frame = form.FrameSize();
  UserInput([&] {
    form.SetBounds(form.Left(), form.Top(), size.width() + frame.X, size.height() + frame.Y);
  });
  // The window's limits may have held it at another size.
  if (control_ && (form.ClientWidth() != size.width() || form.ClientHeight() != size.height())) {
    Sync(TChange::Bounds);
  }
}

void FormPeer::changeEvent(QEvent* event) {
  Surface::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || syncing_ || !control_) return;
  const Qt::WindowStates states = windowState();
  const forms::TWindowState state =
      states.testFlag(Qt::WindowMinimized)   ? forms::TWindowState::wsMinimized
      : states.testFlag(Qt::WindowMaximized) ? forms::TWindowState::wsMaximized
                                             : forms::TWindowState::wsNormal;
  forms::TForm& form = Form();
  if (state != form.WindowState()) UserInput([&] { form.SetWindowState(state); });
}

void FormPeer::contextMenuEvent(QContextMenuEvent* event) {
  ShowSystemMenu(event->globalPos());
}

bool FormPeer::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && control_ && forms::Application) {
    forms::TForm* form = &Form();
    UserInput([&] { forms::Application->ActivateForm(form); });
  }
  return Surface::event(event);
}

void FormPeer::ShowSystemMenu(QPoint globalPos) {
  if (!control_) return;
  const forms::TForm& form = Form();
  const win::HWND hwnd = const_cast<forms::TForm&>(form).Handle();
  const bool sizeable = form.BorderStyle() == forms::TFormBorderStyle::bsSizeable ||
                        form.BorderStyle() == forms::TFormBorderStyle::bsSizeToolWin;
  const bool boxes = form.BorderStyle() == forms::TFormBorderStyle::bsSingle || sizeable;
  const bool canSize = CanSize();
  const forms::TWindowState state = form.WindowState();
  // The standard commands are offered as the window's state and border allow, as the window
  // manager of the old platform greyed them.
  auto allowed = [&](win::UINT id) {
    switch (id) {
      case win::SC_RESTORE:
        return state != forms::TWindowState::wsNormal;
      case win::SC_MOVE:
        return state != forms::TWindowState::wsMaximized;
      case win::SC_SIZE:
        return canSize;
      case win::SC_MINIMIZE:
        return boxes && form.BorderIcons().Minimize && state != forms::TWindowState::wsMinimized;
      case win::SC_MAXIMIZE:
        return boxes && form.BorderIcons().Maximize && state != forms::TWindowState::wsMaximized;
      default:
        return true;
    }
  };
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const win::MenuItem& item : win::CurrentSystemMenuService()->SystemMenuItems(hwnd)) {
    if (item.Separator()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(Utf8(item.text));
    action->setEnabled(item.Enabled() && allowed(item.id));
    if (item.Checked()) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    const win::UINT id = item.id;
    QPointer<FormPeer> self(this);
    QObject::connect(action, &QAction::triggered, [self, hwnd, id] {
      UserInput([&] { win::ChooseSystemMenuItem(hwnd, id); });
      // Moving and sizing are the window manager's, as they were the old platform's: once the
      // menu has let go of the keyboard.
      if (id == win::SC_MOVE || id == win::SC_SIZE) {
        QTimer::singleShot(0, [self, id] {
          if (self && self->control_) self->StartMoveOrSize(id == win::SC_SIZE);
        });
      }
    });
  }
  // Not a modal loop of Qt's own: the program's messages go on being handled while it is open.
  menu->popup(globalPos);
}
}  // namespace qtui
