#include "platform/qt/services.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <functional>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/qt/backend.h"
#include "platform/qt/canvas.h"
#include "platform/qt/convert.h"
#include "platform/qt/peers.h"
#include "platform/qt/peers_forms.h"
#include "platform/win/icons.h"
#include "platform/win/messages.h"

namespace qtui {

// ---------------------------------------------------------------- message boxes

namespace {

// Guarded pointer to the box that Show currently has open, so OpenBox gives null once that box is
// deleted; a nested Show overwrites it.
QPointer<QMessageBox> gOpenBox;

struct BoxButton {
  int id;
  const char* text;
  QMessageBox::ButtonRole role;
};

// Maps the style's button group to ids, labels and Qt roles in left-to-right order; any group not
// listed, MB_OK among them, gives a lone OK.
std::vector<BoxButton> ButtonsOf(win::UINT style) {
  using R = QMessageBox::ButtonRole;
  switch (style & win::MB_TYPEMASK) {
    case win::MB_OKCANCEL:
      return {{win::IDOK, "OK", R::AcceptRole}, {win::IDCANCEL, "Cancel", R::RejectRole}};
    case win::MB_ABORTRETRYIGNORE:
      return {{win::IDABORT, "&Abort", R::ActionRole},
              {win::IDRETRY, "&Retry", R::ActionRole},
              {win::IDIGNORE, "&Ignore", R::ActionRole}};
    case win::MB_YESNOCANCEL:
      return {{win::IDYES, "&Yes", R::YesRole},
              {win::IDNO, "&No", R::NoRole},
              {win::IDCANCEL, "Cancel", R::RejectRole}};
    case win::MB_YESNO:
      return {{win::IDYES, "&Yes", R::YesRole}, {win::IDNO, "&No", R::NoRole}};
    case win::MB_RETRYCANCEL:
      return {{win::IDRETRY, "&Retry", R::AcceptRole}, {win::IDCANCEL, "Cancel", R::RejectRole}};
    default:
      return {{win::IDOK, "OK", R::AcceptRole}};
  }
}

QMessageBox::Icon IconOf(win::UINT style) {
  // Only the icon bits are compared; an icon value not listed shows no icon.
  switch (style & win::MB_ICONMASK) {
    case win::MB_ICONHAND:
      return QMessageBox::Critical;
    case win::MB_ICONQUESTION:
      return QMessageBox::Question;
    case win::MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case win::MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// What closing the box without a button answers: Cancel where there is one, OK for a lone OK;
// a box with neither cannot be closed that way on the old platform, and answers its default.
int EscapeAnswer(win::UINT style) {
  // For MB_YESNOCANCEL the Cancel entry is found and IDCANCEL returned; for MB_YESNO the loop
  // finds none, and the answer comes from win::DefaultAnswer.
  for (const BoxButton& b : ButtonsOf(style)) {
    if (b.id == win::IDCANCEL) return win::IDCANCEL;
  }
  return (style & win::MB_TYPEMASK) == win::MB_OK ? win::IDOK : win::DefaultAnswer(style);
}

}  // namespace

QMessageBox* QtMessageBoxes::OpenBox() {
  return gOpenBox.data();
}

int QtMessageBoxes::Show(win::HWND owner, const std::string& text, const std::string& caption,
                         win::UINT style) {
  // Without a Qt application no box can be shown, so the style's default answer is returned at
  // once.
  if (!QCoreApplication::instance()) return win::DefaultAnswer(style);
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
    // A box asked for by another thread is shown by the user-interface thread.
    int answer = win::DefaultAnswer(style);
    // BlockingQueuedConnection makes this thread wait until the UI thread has run the nested Show,
    // which is what lets the lambda capture answer and the arguments by reference.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { answer = Show(owner, text, caption, style); },
        Qt::BlockingQueuedConnection);
    return answer;
  }
  QtBackend* backend = CurrentQtBackend();
  FormPeer* ownerPeer = backend ? backend->FindFormPeer(owner) : nullptr;
  // A hidden or unknown owner gives no parent, so the box is not tied to a window the user cannot
  // see.
  QWidget* parent = ownerPeer && ownerPeer->isVisible() ? ownerPeer : nullptr;
  // On the heap: the owner may go while the box is open, and take the box with it.
  QPointer<QMessageBox> box = new QMessageBox(parent);
  // The box is deleted explicitly once its answer is read; the QPointer shows whether its owner
  // has already taken it.
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  box->setWindowTitle(Utf8(caption));
  // Plain text, so characters in the message are not read as rich-text markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(Utf8(text));
  box->setIcon(IconOf(style));
  box->setWindowModality(Qt::ApplicationModal);
  // Kept above the program's always-on-top windows too, or the box hides behind one of them.
  if (QtBackend::AnyTopmostShown(nullptr)) box->setWindowFlag(Qt::WindowStaysOnTopHint);
  const std::vector<BoxButton> buttons = ButtonsOf(style);
  std::vector<std::pair<QAbstractButton*, int>> answers;
  const unsigned defaultIndex = (style >> 8) & 0x3;  // MB_DEFBUTTON1..3
  const int escape = EscapeAnswer(style);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    QPushButton* button = box->addButton(QString::fromLatin1(buttons[i].text), buttons[i].role);
    answers.emplace_back(button, buttons[i].id);
    // Worked example: MB_YESNO with a default index of 2 is clamped to buttons.size() - 1 = 1, so
    // No becomes the default button.
    if (i == std::min<std::size_t>(defaultIndex, buttons.size() - 1)) box->setDefaultButton(button);
    if (buttons[i].id == escape) box->setEscapeButton(button);
  }
  // Published for OpenBox before the box is shown, since the wait below is where a test can answer
  // it.
  gOpenBox = box;
  // With a running forms application the box is only shown, and the application's own loop is
  // pumped until the box closes, is destroyed or the application terminates; otherwise exec runs
  // Qt's loop.
  if (forms::Application && backend) {
    // Not open(): that makes the box modal to its parent only, and a box without one to
    // nothing at all. While it waits, no other window of the program takes input.
    box->show();
    // The application's loop goes on while the box is open.
    while (box && box->isVisible() && !forms::Application->Terminated())
      forms::Application->HandleMessage();
  } else {
    box->exec();
  }
  // Closing without a button, or losing the box, answers as Escape would.
  int answer = escape;
  if (box) {
    QAbstractButton* clicked = box->clickedButton();
    for (const auto& [button, id] : answers) {
      if (button == clicked) answer = id;
    }
    // A box still open when the application terminated answers the style's default instead of the
    // escape answer.
    if (!clicked && forms::Application && forms::Application->Terminated()) {
      answer = win::DefaultAnswer(style);
    }
    // Deleted while the QPointer still tracks it, so gOpenBox turns null with it.
    delete box.data();
  }
  return answer;
}

// ---------------------------------------------------------------- tray

namespace {

// Lookup order: the registered icon's image, then the application's window icon, then a plain
// 32×32 square in the button-face colour.
QIcon IconFor(win::HICON handle) {
  if (auto image = win::FindIconImage(handle)) {
    const QImage decoded = DecodeImage(image->bytes);
    if (!decoded.isNull()) return QIcon(QPixmap::fromImage(decoded));
  }
  QIcon fallback = QGuiApplication::windowIcon();
  if (!fallback.isNull()) return fallback;
  // Never an empty icon: the notification area would show nothing to click.
  QPixmap blank(32, 32);
  blank.fill(ToQColor(forms::clBtnFace));
  return QIcon(blank);
}

// The icon in a small window of its own, for desktops without a notification area.
class TrayStandIn : public QWidget {
 public:
  using Send = std::function<void(std::initializer_list<win::UINT>)>;
  TrayStandIn(Send send, std::function<QMenu*()> menu)
      : send_(std::move(send)), menu_(std::move(menu)) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(120, 40);
    // Left out of Qt's last-window-closed check, so this window alone does not keep the
    // application running.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      // Placed above the bottom-right corner of the primary screen's available area, 8 pixels from
      // the right and 32 from the bottom.
      move(area.right() - width() - 8, area.bottom() - height() - 32);
    }
  }
  // Set by QtTray::Apply and painted centred at 32×32 by paintEvent.
  QIcon icon;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(forms::clBtnFace));
    icon.paint(&p, QRect((width() - 32) / 2, (height() - 32) / 2, 32, 32));
  }
  void mousePressEvent(QMouseEvent* e) override {
    // A press sends only its down message; the up message comes separately from mouseReleaseEvent.
    if (e->button() == Qt::LeftButton) send_({win::WM_LBUTTONDOWN});
    if (e->button() == Qt::RightButton) send_({win::WM_RBUTTONDOWN});
    if (e->button() == Qt::MiddleButton) send_({win::WM_MBUTTONDOWN});
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) send_({win::WM_LBUTTONDBLCLK});
    if (e->button() == Qt::RightButton) send_({win::WM_RBUTTONDBLCLK});
    if (e->button() == Qt::MiddleButton) send_({win::WM_MBUTTONDBLCLK});
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) send_({win::WM_LBUTTONUP});
    if (e->button() == Qt::RightButton) send_({win::WM_RBUTTONUP});
    if (e->button() == Qt::MiddleButton) send_({win::WM_MBUTTONUP});
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    // The menu is fetched on each request, so it follows later SetMenu calls; with no menu nothing
    // opens.
    if (QMenu* menu = menu_()) menu->popup(e->globalPos());
  }
  // Closing it would leave the program out of reach: it stays.
  void closeEvent(QCloseEvent* e) override { e->ignore(); }

 private:
  Send send_;
  std::function<QMenu*()> menu_;
};

}  // namespace

// Icons already in the model are shown at once; later ones arrive through the listener calls.
QtTray::QtTray(std::shared_ptr<win::TrayModel> model) : model_(std::move(model)) {
  model_->AddListener(this);
  for (const win::TrayIconState& icon : model_->Icons())
    TrayIconAdded(icon);
}

QtTray::~QtTray() {
  model_->RemoveListener(this);
  // The shown_ entries own their Qt objects; when one is already gone, data() is null and the
  // delete does nothing.
  for (auto& [key, shown] : shown_) {
    delete shown.tray.data();
    delete shown.standIn.data();
  }
  menu_.reset();
}

void QtTray::Click(win::HWND hWnd, win::UINT uID, std::initializer_list<win::UINT> messages) {
  for (win::UINT message : messages)
    model_->SendMouseMessage(hWnd, uID, message);
}

void QtTray::TrayIconAdded(const win::TrayIconState& icon) {
  const win::HWND hWnd = icon.hWnd;
  const win::UINT uID = icon.uID;
  // Icons are keyed by owner window and id, the pair the model's states carry.
  Shown& shown = shown_[{hWnd, uID}];
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    shown.tray = new QSystemTrayIcon();
    // The shell's sequence of mouse messages for each gesture.
    QObject::connect(shown.tray, &QSystemTrayIcon::activated,
                     [this, hWnd, uID](QSystemTrayIcon::ActivationReason reason) {
                       // Trigger sends WM_LBUTTONDOWN then WM_LBUTTONUP; DoubleClick sends
                       // WM_LBUTTONDBLCLK then WM_LBUTTONUP; other reasons send nothing.
                       switch (reason) {
                         case QSystemTrayIcon::Trigger:
                           Click(hWnd, uID, {win::WM_LBUTTONDOWN, win::WM_LBUTTONUP});
                           break;
                         case QSystemTrayIcon::DoubleClick:
                           Click(hWnd, uID, {win::WM_LBUTTONDBLCLK, win::WM_LBUTTONUP});
                           break;
                         case QSystemTrayIcon::Context:
                           Click(hWnd, uID, {win::WM_RBUTTONDOWN, win::WM_RBUTTONUP});
                           break;
                         case QSystemTrayIcon::MiddleClick:
                           Click(hWnd, uID, {win::WM_MBUTTONDOWN, win::WM_MBUTTONUP});
                           break;
                         default:
                           break;
                       }
                     });
  } else {
    shown.standIn = new TrayStandIn(
        [this, hWnd, uID](std::initializer_list<win::UINT> messages) {
          Click(hWnd, uID, messages);
        },
        [this] { return menu_.get(); });
  }
  Apply(shown, icon);
  // The current menu, which may be null, is attached before the icon appears.
  if (shown.tray) shown.tray->setContextMenu(menu_.get());
  if (shown.tray) shown.tray->show();
  if (shown.standIn) shown.standIn->show();
}

void QtTray::Apply(Shown& shown, const win::TrayIconState& icon) {
  const QIcon image = IconFor(icon.hIcon);
  const QString tip = Utf8(icon.tip);
  if (shown.tray) {
    shown.tray->setIcon(image);
    shown.tray->setToolTip(tip);
  }
  // standIn is only ever set to a TrayStandIn in TrayIconAdded, which makes the cast hold; for a
  // notification-area icon the pointer is null and this block is skipped.
  if (auto* standIn = static_cast<TrayStandIn*>(shown.standIn.data())) {
    standIn->icon = image;
    standIn->setWindowIcon(image);
    standIn->setWindowTitle(tip);
    standIn->setToolTip(tip);
    standIn->update();
  }
}

void QtTray::TrayIconModified(const win::TrayIconState& icon) {
  auto it = shown_.find({icon.hWnd, icon.uID});
  if (it != shown_.end()) Apply(it->second, icon);
}

void QtTray::TrayIconDeleted(const win::TrayIconState& icon) {
  auto it = shown_.find({icon.hWnd, icon.uID});
  if (it == shown_.end()) return;
  // Deleting the entry's objects takes the icon or window off the screen before the entry is
  // dropped.
  delete it->second.tray.data();
  delete it->second.standIn.data();
  shown_.erase(it);
}

QWidget* QtTray::StandInWindow(win::HWND hWnd, win::UINT uID) const {
  auto it = shown_.find({hWnd, uID});
  return it == shown_.end() ? nullptr : it->second.standIn.data();
}

void QtTray::SetMenu(std::vector<TrayMenuItem> items) {
  std::unique_ptr<QMenu> menu;
  if (!items.empty()) {
    menu = std::make_unique<QMenu>();
    for (TrayMenuItem& item : items) {
      QAction* action = menu->addAction(Utf8(item.text));
      // Each item's function is moved into its slot; an empty function makes the entry do nothing.
      QObject::connect(action, &QAction::triggered, [run = std::move(item.action)] {
        if (!run) return;
        if (QtBackend* backend = CurrentQtBackend()) {
          // With a backend the action runs through UserInput; without one it runs directly.
          backend->UserInput(run);
        } else {
          run();
        }
      });
    }
  }
  for (auto& [key, shown] : shown_) {
    if (shown.tray) shown.tray->setContextMenu(menu.get());
  }
  // The old menu goes only once no icon refers to it.
  menu_ = std::move(menu);
}

// ---------------------------------------------------------------- window placement

QtWindowPlacement::QtWindowPlacement(std::shared_ptr<win::WindowPosModel> model)
    : model_(std::move(model)) {
  model_->AddListener(this);
  // The model gets the primary screen's available size, then each screen's available area.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->availableGeometry().size();
    model_->SetScreenSize(win::SIZE{size.width(), size.height()});
  }
  std::vector<win::RECT> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    // Right and bottom are exclusive: an area at x 1920 and 1280 wide gives left 1920 and right
    // 3200.
    screens.push_back(
        win::RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
  }
  model_->SetScreens(std::move(screens));
}

QtWindowPlacement::~QtWindowPlacement() {
  model_->RemoveListener(this);
}

void QtWindowPlacement::WindowPosChanged(win::HWND window, const win::WindowPosState& state,
                                         win::UINT flags) {
  // Windows that are not forms of the program are left alone.
  forms::TForm* form = QtBackend::FindForm(window);
  if (!form) return;
  // Worked case: flags with only SWP_NOSIZE take x and y from the state and keep the form's own
  // Width and Height.
  if (!(flags & win::SWP_NOMOVE) || !(flags & win::SWP_NOSIZE)) {
    const bool move = !(flags & win::SWP_NOMOVE);
    const bool size = !(flags & win::SWP_NOSIZE);
    form->SetBounds(move ? state.x : form->Left(), move ? state.y : form->Top(),
                    size ? state.cx : form->Width(), size ? state.cy : form->Height());
  }
  if (auto* peer = static_cast<FormPeer*>(PeerOf(*form))) {
    // The topmost state is applied on every change, even a plain move; SWP_NOACTIVATE decides the
    // second argument.
    peer->SetTopmost(state.topmost, !(flags & win::SWP_NOACTIVATE));
  }
}

}  // namespace qtui
