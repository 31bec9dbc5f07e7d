#include "platform/qt/backend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/qt/convert.h"
#include "platform/qt/peers.h"
#include "platform/qt/peers_forms.h"
#include "platform/qt/peers_stdctrls.h"
#include "platform/win/messages.h"
#include "platform/win/winpos.h"

namespace qtui {

using forms::TChange;
using forms::TControl;
using forms::TWinControl;

namespace {

QtBackend* gCurrent = nullptr;

// Who wakes Qt's event loop when a message is posted from any thread. The loop's dispatcher
// is dropped under the lock before it goes, so a late post never touches it.
struct WakeTarget {
  std::mutex mutex;
  QAbstractEventDispatcher* dispatcher = nullptr;
};

std::shared_ptr<WakeTarget>& Wake() {
  static auto target = std::make_shared<WakeTarget>();
  return target;
}

}  // namespace

QtBackend* CurrentQtBackend() {
  return gCurrent;
}

// The keys of a window of the program go to the model before the widget with the focus sees
// them (see FilterKey); and Alt with a letter is kept from Qt's own shortcuts (the buttons'
// mnemonics), so that the model alone answers accelerators.
class QtBackend::KeyFilter : public QObject {
 public:
  explicit KeyFilter(QtBackend& backend) : backend_(backend) {}
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        backend_.FilterKey(receiver, static_cast<QKeyEvent*>(event))) {
      return true;
    }
    if (event->type() == QEvent::ShortcutOverride &&
        backend_.OverridesShortcut(receiver, static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
    return QObject::eventFilter(receiver, event);
  }

 private:
  QtBackend& backend_;
};

// Tells a form where the window system moved the focus among its controls' widgets.
class QtBackend::FocusFilter : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      Report(receiver, static_cast<QFocusEvent*>(event));
    }
    return QObject::eventFilter(receiver, event);
  }

 private:
  // The focus that goes with the window's deactivation stays with the control, as Qt keeps it:
  // the control is still the one the keys will reach when the window is active again. The focus
  // that comes with an activation is told: a window's first activation gives it to the first tab
  // stop, and a later one gives back what the form has already.
  static void Report(QObject* receiver, const QFocusEvent* event) {
    auto* peer = dynamic_cast<Peer*>(receiver);
    forms::TWinControl* control = peer ? peer->Control() : nullptr;
    forms::TForm* form = control ? control->ParentForm() : nullptr;
    if (!form || form == control) return;
    if (event->type() == QEvent::FocusIn) {
      // A click gives the focus where the mouse is; it scrolls nothing into view.
      const bool scroll = event->reason() != Qt::MouseFocusReason;
      qtui::UserInput([&] { form->FocusChanged(control, scroll); });
      return;
    }
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason ||
        form->ActiveControl() != control) {
      return;
    }
    qtui::UserInput([&] { form->FocusChanged(nullptr); });
  }
};

QtBackend::QtBackend()
    : keyFilter_(std::make_unique<KeyFilter>(*this)),
      focusFilter_(std::make_unique<FocusFilter>()) {
  gCurrent = this;
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    app->installEventFilter(keyFilter_.get());
    appState_ = QObject::connect(
        app, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
          if (!forms::Application) return;
          UserInput([&] { forms::Application->SetActive(state == Qt::ApplicationActive); });
        });
  }
  {
    auto target = Wake();
    std::lock_guard lock(target->mutex);
    target->dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  }
  win::SetQueueWakeup([target = Wake()] {
    std::lock_guard lock(target->mutex);
    if (target->dispatcher) target->dispatcher->wakeUp();
  });
}

QtBackend::~QtBackend() {
  win::SetQueueWakeup(nullptr);
  {
    auto target = Wake();
    std::lock_guard lock(target->mutex);
    target->dispatcher = nullptr;
  }
  QObject::disconnect(appState_);
  if (QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(keyFilter_.get());
  for (auto& [key, timer] : timers_)
    delete timer;
  timers_.clear();
  // Forms that are still there keep their controls, but lose their windows.
  if (forms::Application) {
    for (forms::TForm* form : forms::Application->Forms()) {
      if (Peer* peer = PeerOf(*form)) ReleasePeerTree(peer->Widget());
    }
  }
  inputDepth_ = 0;
  DeleteGoneWidgets();
  if (gCurrent == this) gCurrent = nullptr;
}

// ---------------------------------------------------------------- watching controls

QtBackend::Watch::Watch(TControl* control) : control_(control) {
  if (gCurrent) gCurrent->watches_.push_back(this);
}

QtBackend::Watch::~Watch() {
  if (gCurrent) std::erase(gCurrent->watches_, this);
}

// ---------------------------------------------------------------- mirroring

Peer* QtBackend::CreatePeerTree(TWinControl& control, QWidget* parentClient) {
  Peer* peer = CreatePeerWidget(control, parentClient);
  control.BackendData = peer;
  peer->Widget()->installEventFilter(focusFilter_.get());
  peer->SyncAll();
  for (int i = 0; i < control.ControlCount(); ++i) {
    if (auto* child = dynamic_cast<TWinControl*>(control.Controls(i))) {
      CreatePeerTree(*child, peer->Client());
    }
  }
  peer->ChildGeometryChanged();
  return peer;
}

void QtBackend::ReleasePeerTree(QWidget* widget) {
  if (!widget) return;
  QList<QWidget*> widgets = widget->findChildren<QWidget*>();
  widgets.prepend(widget);
  for (QWidget* w : widgets) {
    auto* peer = dynamic_cast<Peer*>(w);
    if (!peer || !peer->Control()) continue;
    if (capture_ == peer->Control()) capture_ = nullptr;
    peer->Control()->BackendData = nullptr;
    peer->Detach();
  }
  widget->hide();
  gone_.emplace_back(widget);
}

void QtBackend::DeleteGoneWidgets() {
  // Only outside the handling of input: the widget whose event is being handled may be among
  // them, and Qt goes on using it once the handler returns.
  if (inputDepth_ > 0) return;
  std::vector<QPointer<QWidget>> gone;
  gone.swap(gone_);
  for (const QPointer<QWidget>& widget : gone)
    delete widget.data();
}

void QtBackend::SyncChildren(Peer& peer) {
  TWinControl& control = *peer.Control();
  QWidget* client = peer.Client();
  // Children that went: to their new parent's window, or away until they are shown again.
  for (QObject* object : client->children()) {
    auto* child = dynamic_cast<Peer*>(object);
    if (!child || !child->Control() || child->Control()->Parent() == &control) continue;
    TWinControl* parent = child->Control()->Parent();
    if (Peer* parentPeer = parent ? PeerOf(*parent) : nullptr) {
      child->Widget()->setParent(parentPeer->Client());
      child->Sync(TChange::Bounds);
      child->Sync(TChange::Visible);
    } else {
      ReleasePeerTree(child->Widget());
    }
  }
  // Children that came, and the stacking of all of them as the model orders them.
  bool created = false;
  std::vector<QWidget*> order;
  for (int i = 0; i < control.ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(control.Controls(i));
    if (!child) continue;
    Peer* childPeer = PeerOf(*child);
    if (!childPeer) {
      childPeer = CreatePeerTree(*child, client);
      created = true;
    } else if (childPeer->Widget()->parentWidget() != client) {
      childPeer->Widget()->setParent(client);
      childPeer->Sync(TChange::Bounds);
      childPeer->Sync(TChange::Visible);
    }
    order.push_back(childPeer->Widget());
  }
  std::vector<QWidget*> stacked;
  for (QObject* object : client->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    if (w && std::find(order.begin(), order.end(), w) != order.end()) stacked.push_back(w);
  }
  if (stacked != order) {
    for (QWidget* w : order)
      w->raise();
  }
  peer.ChildGeometryChanged();
  client->update();
  if (forms::TForm* form = created ? control.ParentForm() : nullptr) ChainTabOrder(*form);
}

void QtBackend::ControlChanged(TControl& control, TChange change) {
  Peer* peer = PeerOf(control);
  if (!peer && control.IsWindowed() && control.Parent() && PeerOf(*control.Parent())) {
    // A control put on a shown parent while it was being loaded gets its window now.
    SyncChildren(*PeerOf(*control.Parent()));
    peer = PeerOf(control);
  }
  if (peer) {
    if (change == TChange::Children) SyncChildren(*peer);
    peer->Sync(change);
  }
  if ((change == TChange::Bounds || change == TChange::Visible) && control.Parent()) {
    if (Peer* parent = PeerOf(*control.Parent())) parent->ChildGeometryChanged();
  }
}

void QtBackend::ControlDestroyed(TControl& control) {
  if (capture_ == &control) capture_ = nullptr;
  for (Watch* watch : watches_) {
    if (watch->control_ == &control) watch->control_ = nullptr;
  }
  if (Peer* peer = PeerOf(control)) ReleasePeerTree(peer->Widget());
}

void QtBackend::InvalidateRect(TControl& control, const forms::TRect& rect) {
  if (Peer* peer = PeerOf(control)) {
    peer->Client()->update(ToQRect(rect));
    return;
  }
  TWinControl* parent = control.Parent();
  Peer* parentPeer = parent ? PeerOf(*parent) : nullptr;
  if (!parentPeer) return;
  if (control.IsWindowed()) {
    SyncChildren(*parentPeer);
    return;
  }
  // A graphic control repaints only its own rectangle of its parent's surface.
  parentPeer->Client()->update(ToQRect(rect.Offset(control.Left(), control.Top())));
}

void QtBackend::FormShown(forms::TForm& form, bool modal) {
  // The old platform held a window to the limits it gives (WM_GETMINMAXINFO) when it made the
  // window, whatever size its description named: a window that keeps one size is made at it.
  if (form.HandleAllocated()) {
    const win::SIZE allowed =
        win::ConstrainWindowSize(form.Handle(), {form.Width(), form.Height()});
    if (allowed.cx != form.Width() || allowed.cy != form.Height()) {
      form.SetBounds(form.Left(), form.Top(), allowed.cx, allowed.cy);
    }
  }
  auto* peer = static_cast<FormPeer*>(PeerOf(form));
  if (!peer) {
    peer = static_cast<FormPeer*>(CreatePeerTree(form, nullptr));
    ChainTabOrder(form);
  }
  peer->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
  peer->ApplyIcon();
  // A modal box stays above the window it was opened from (the window manager keeps a transient
  // window above its parent) and above every always-on-top window of the program: hidden behind
  // one, it would take every click away from a program that looks frozen.
  FormPeer* opener = modal ? OpenerOf(form) : nullptr;
  peer->SetTopmost(win::IsWindowTopmost(form.Handle()) || (modal && AnyTopmostShown(&form)), true);
  peer->winId();  // the native window, for its transient parent
  if (QWindow* native = peer->windowHandle())
    native->setTransientParent(opener ? opener->windowHandle() : nullptr);
  peer->Sync(TChange::Bounds);
  peer->show();
}

FormPeer* QtBackend::OpenerOf(const forms::TForm& form) {
  forms::TForm* active = forms::Application ? forms::Application->ActiveForm() : nullptr;
  if (active && active != &form && active->Visible()) {
    if (auto* peer = static_cast<FormPeer*>(PeerOf(*active)); peer && peer->windowHandle())
      return peer;
  }
  // Opened while no window of the program was active (from the icon's menu, say): the window
  // the window system last activated, when it is one of the program's.
  auto* peer = dynamic_cast<FormPeer*>(QApplication::activeWindow());
  return peer && peer->Control() && &peer->Form() != &form ? peer : nullptr;
}

bool QtBackend::AnyTopmostShown(const forms::TForm* except) {
  if (!forms::Application) return false;
  for (forms::TForm* other : forms::Application->Forms()) {
    if (other != except && other->Visible() && other->HandleAllocated() &&
        win::IsWindowTopmost(other->Handle()))
      return true;
  }
  return false;
}

void QtBackend::FormHidden(forms::TForm& form) {
  if (Peer* peer = PeerOf(form)) peer->Widget()->hide();
}

void QtBackend::FormActivate(forms::TForm& form) {
  if (Peer* peer = PeerOf(form)) {
    peer->Widget()->raise();
    peer->Widget()->activateWindow();
  }
}

void QtBackend::FocusControl(forms::TWinControl& control) {
  Peer* peer = PeerOf(control);
  if (peer && peer->Focusable()) peer->Widget()->setFocus(Qt::OtherFocusReason);
}

forms::TForm* QtBackend::FindForm(win::HWND hwnd) {
  if (!forms::Application || hwnd == 0) return nullptr;
  for (forms::TForm* form : forms::Application->Forms()) {
    if (form->HandleAllocated() && form->Handle() == hwnd) return form;
  }
  return nullptr;
}

FormPeer* QtBackend::FindFormPeer(win::HWND hwnd) {
  forms::TForm* form = FindForm(hwnd);
  return form ? static_cast<FormPeer*>(PeerOf(*form)) : nullptr;
}

// ---------------------------------------------------------------- input

void QtBackend::UserInput(const std::function<void()>& action) {
  ++inputDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{inputDepth_};
  if (forms::Application) {
    forms::Application->UserAction(action);
  } else {
    try {
      action();
    } catch (...) {
    }
  }
}

namespace {

// The form whose window has the keyboard and whose key this is: only its first delivery, to the
// widget with the focus (or the window without one), not the same event passed on to parents;
// and not while a popup (a list's drop-down, a menu) has the keys.
FormPeer* KeyWindow(QObject* receiver) {
  if (QApplication::activePopupWidget()) return nullptr;
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget) return nullptr;
  QWidget* focus = QApplication::focusWidget();
  if (widget != focus && !(focus == nullptr && widget->isWindow())) return nullptr;
  auto* formPeer = dynamic_cast<FormPeer*>(widget->window());
  return formPeer && formPeer->Control() ? formPeer : nullptr;
}

Qt::KeyboardModifiers KeyModifiers(const QKeyEvent& event) {
  return event.modifiers() & ~Qt::KeypadModifier;
}

}  // namespace

bool QtBackend::OverridesShortcut(QObject* receiver, QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = KeyModifiers(*event);
  const std::optional<win::WORD> key = ToVirtualKey(event->key());
  return key && *key >= '0' && *key <= 'Z' && modifiers.testFlag(Qt::AltModifier) &&
         !modifiers.testFlag(Qt::ControlModifier) && KeyWindow(receiver);
}

bool QtBackend::FilterKey(QObject* receiver, QKeyEvent* event) {
  FormPeer* formPeer = KeyWindow(receiver);
  if (!formPeer) return false;
  const Qt::KeyboardModifiers modifiers = KeyModifiers(*event);
  const int qtKey = event->key();
  // Alt+Space is the old platform's key for the system menu; on a Linux desktop the window
  // manager usually takes it (and the title bar's icon) for its own menu, so the keys that open
  // a context menu there, Shift+F10 and the Menu key, open the program's system menu too.
  const bool systemMenuKey = (qtKey == Qt::Key_Space && modifiers == Qt::AltModifier) ||
                             (qtKey == Qt::Key_F10 && modifiers == Qt::ShiftModifier) ||
                             (qtKey == Qt::Key_Menu && modifiers == Qt::NoModifier);
  if (systemMenuKey) {
    formPeer->ShowSystemMenu(formPeer->mapToGlobal(QPoint(0, 0)));
    return true;
  }
  const std::optional<win::WORD> code = ToVirtualKey(qtKey);
  if (!code) return false;
  // A key held down presses a button once, as a click does; the arrows and the page keys repeat.
  if (event->isAutoRepeat() && (*code == win::VK_SPACE || *code == win::VK_RETURN)) return true;
  forms::TForm* form = &formPeer->Form();
  // The form's focus is where the window's is, whatever moved it last.
  forms::TWinControl* focused = ControlOfWidget(QApplication::focusWidget());
  if (focused == form || (focused && focused->ParentForm() != form)) focused = nullptr;
  bool handled = false;
  UserInput([&] {
    if (focused && focused != form->ActiveControl() && focused->CanFocus()) {
      form->FocusChanged(focused, false);
    }
    handled = form->UserKeyDown(*code, ToShiftState(modifiers, Qt::NoButton));
  });
  return handled;
}

// ---------------------------------------------------------------- the loop

void QtBackend::WaitForWork() {
  DeleteGoneWidgets();
  if (win::PendingMessageCount() > 0) return;
  // Returns once Qt has handled something (input, paint, a timer) or a post has woken it.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtBackend::ProcessEvents() {
  DeleteGoneWidgets();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtBackend::SetTimer(win::HWND hwnd, unsigned id, unsigned milliseconds) {
  KillTimer(hwnd, id);
  auto* timer = new QTimer(&timerOwner_);
  // The old platform's shortest timer period.
  timer->setInterval(static_cast<int>(std::max(10u, milliseconds)));
  QObject::connect(timer, &QTimer::timeout,
                   [hwnd, id] { win::PostMessage(hwnd, win::WM_TIMER, id, 0); });
  timer->start();
  timers_[{hwnd, id}] = timer;
}

void QtBackend::KillTimer(win::HWND hwnd, unsigned id) {
  auto it = timers_.find({hwnd, id});
  if (it == timers_.end()) return;
  delete it->second;
  timers_.erase(it);
}

forms::TPoint QtBackend::MeasureText(const forms::TFont& font, const std::string& text) {
  return {TextWidth(font, text), TextHeight(font)};
}

forms::TRect QtBackend::ScreenRect() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    return ToTRect(screen->availableGeometry());
  }
  return forms::Backend::ScreenRect();
}

}  // namespace qtui
