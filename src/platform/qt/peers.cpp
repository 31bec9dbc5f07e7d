/*
 * Connects the component model's windowed controls to Qt widgets. Peer::Sync pushes one kind of
 * model change into its widget with the widget's signals blocked, then lets the subclass add its
 * part through SyncOwn; SyncAll replays every kind in turn. Surface paints a control's client area
 * (background, the control's own Paint, then its graphic children) and routes mouse, wheel and
 * tooltip events to the graphic child under the pointer or to the control, running each user
 * action through UserInput. The backend's mouse capture ties a press to its release, so the
 * release and any Click go to the control that was pressed. CreatePeerWidget picks the peer class
 * from the control's class.
 */
#include "platform/qt/peers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/forms.h"
#include "platform/qt/backend.h"
#include "platform/qt/canvas.h"
#include "platform/qt/convert.h"
#include "platform/qt/peers_comctrls.h"
#include "platform/qt/peers_forms.h"
#include "platform/qt/peers_stdctrls.h"

namespace qtui {

using forms::TChange;
using forms::TControl;
using forms::TWinControl;

// With no current backend the action runs directly, so whatever it throws reaches the caller
// unreported.
void UserInput(const std::function<void()>& action) {
  if (QtBackend* backend = CurrentQtBackend()) {
    backend->UserInput(action);
  } else {
    action();
  }
}

namespace {

// An exception raised while painting is reported once the paint is over: a message box inside a
// paint event would paint into a window that is half drawn.
void PaintSafely(TControl& control, QtCanvas& canvas) {
  try {
    control.Paint(canvas);
  } catch (...) {
    // The exception_ptr is captured by value, so the error outlives this catch block; it is
    // rethrown inside UserInput on a later pass of the event loop, after the paint has finished.
    std::exception_ptr error = std::current_exception();
    QMetaObject::invokeMethod(
        qApp, [error] { UserInput([&] { std::rethrow_exception(error); }); }, Qt::QueuedConnection);
  }
}

// Any cursor not listed here, including the default one, shows as the arrow.
Qt::CursorShape ToCursorShape(forms::TCursor cursor) {
  switch (cursor) {
    case forms::crCross:
      return Qt::CrossCursor;
    case forms::crIBeam:
      return Qt::IBeamCursor;
    case forms::crSizeNS:
      return Qt::SizeVerCursor;
    case forms::crSizeWE:
      return Qt::SizeHorCursor;
    case forms::crHourGlass:
      return Qt::WaitCursor;
    case forms::crHandPoint:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// A hint is shown only when the control asks for hints, has hint text, and there is either no
// Application or the Application allows hints.
bool HintShown(const TControl& control) {
  return control.ShowHint() && !control.Hint().empty() &&
         (!forms::Application || forms::Application->ShowHint);
}

// The old platform's speed buttons click themselves in MouseUp; every other control is clicked
// by the release of the left button over it.
bool ClickedOnRelease(const TControl& control) {
  return dynamic_cast<const forms::TSpeedButton*>(&control) == nullptr;
}

// Whether two rectangles of some size share a pixel, without a call into Qt: asked of every
// child at every paint.
bool Overlap(const QRect& a, const QRect& b) {
  // Edges that only touch share no pixel: a at (0,0,10,10) and b at (10,0,5,5) give 10 < 10, which
  // is false, so there is no overlap.
  return a.x() < b.x() + b.width() && b.x() < a.x() + a.width() && a.y() < b.y() + b.height() &&
         b.y() < a.y() + a.height();
}

QPoint OriginOf(const TControl& target, const TWinControl& surfaceControl) {
  // The control sits at (0,0) on its own surface; a graphic child's Left and Top lie in the
  // parent's client area, so subtracting them gives coordinates local to the child.
  return &target == &surfaceControl ? QPoint(0, 0) : QPoint(target.Left(), target.Top());
}

}  // namespace

// ---------------------------------------------------------------- Peer

Peer* PeerOf(const TControl& control) {
  // The cast is unchecked: a control's BackendData must hold a Peer or be null.
  return static_cast<Peer*>(control.BackendData);
}

bool PeerVisible(const TControl& control) {
  if (!control.Visible()) return false;
  // A tab sheet that belongs to no page control follows Visible alone.
  if (const auto* sheet = dynamic_cast<const forms::TTabSheet*>(&control);
      sheet && sheet->PageControl()) {
    return sheet->PageControl()->ActivePage() == sheet;
  }
  return true;
}

void Peer::Sync(TChange change) {
  if (!control_) return;
  QWidget* w = Widget();
  // The blocker lasts to the end of the function, SyncOwn included, so no setter below can emit a
  // signal that would come back as the user's input.
  const QSignalBlocker block(w);
  switch (change) {
    case TChange::Bounds:
      SyncBounds();
      break;
    case TChange::Visible:
      SyncVisible();
      break;
    case TChange::Enabled:
      w->setEnabled(control_->Enabled());
      break;
    case TChange::Font:
      w->setFont(ToQFont(control_->Font()));
      break;
    case TChange::Hint:
      w->setToolTip(HintShown(*control_) ? ShortHint(control_->Hint()) : QString());
      break;
    // Color, Style, Items, Text and State are left entirely to SyncOwn.
    default:
      break;
  }
  SyncOwn(change);
}

void Peer::ApplyFocusPolicy() {
  if (!control_) return;
  if (!Focusable()) {
    Widget()->setFocusPolicy(Qt::NoFocus);
    return;
  }
  // Tab stop with click → StrongFocus; tab stop without → TabFocus; no tab stop with click →
  // ClickFocus; neither → NoFocus.
  if (control_->TabStop()) {
    Widget()->setFocusPolicy(FocusByClick() ? Qt::StrongFocus : Qt::TabFocus);
  } else {
    Widget()->setFocusPolicy(FocusByClick() ? Qt::ClickFocus : Qt::NoFocus);
  }
}

void Peer::SyncAll() {
  ApplyFocusPolicy();
  Widget()->setCursor(ToCursorShape(control_->Cursor()));
  // Bounds comes first and Visible last, so a widget is shown only once its geometry, font and
  // contents are in place.
  for (TChange change :
       {TChange::Bounds, TChange::Enabled, TChange::Font, TChange::Color, TChange::Hint,
        TChange::Style, TChange::Items, TChange::Text, TChange::State, TChange::Visible}) {
    Sync(change);
  }
}

void Peer::SyncBounds() {
  // Negative sizes from the model are clamped to 0, as a widget cannot have a negative size.
  Widget()->setGeometry(control_->Left(), control_->Top(), std::max(0, control_->Width()),
                        std::max(0, control_->Height()));
}

void Peer::SyncVisible() {
  Widget()->setVisible(PeerVisible(*control_));
}

void Peer::ApplyPalette(QWidget& widget, QPalette::ColorRole background,
                        QPalette::ColorRole foreground) {
  QPalette palette = widget.palette();
  const QColor back = ToQColor(control_->Color());
  const QColor fore = ToQColor(control_->Font().Color);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // The background is set in all three groups; the foreground is left alone in the Disabled
    // group, so disabled text keeps Qt's greyed colour.
    palette.setColor(group, background, back);
    if (group != QPalette::Disabled) palette.setColor(group, foreground, fore);
  }
  widget.setPalette(palette);
}

// ---------------------------------------------------------------- Surface

Surface::Surface(Peer& peer, QWidget* parent) : QWidget(parent), peer_(peer) {
  // The background is the control's colour, painted here; nothing shows through.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves arrive even with no button held, so the cursor shape and MouseMove follow the pointer
  // while it hovers.
  setMouseTracking(true);
}

void Surface::paintEvent(QPaintEvent* event) {
  TWinControl* control = peer_.Control();
  if (!control) return;
  QPainter painter(this);
  // The dirty rectangle must be filled here, since WA_OpaquePaintEvent means Qt does not clear it
  // first.
  painter.fillRect(event->rect(), ToQColor(control->Color()));
  {
    // This canvas serves only the control's own Paint; each graphic child gets a fresh canvas on
    // the same painter.
    QtCanvas canvas(painter);
    canvas.Font = control->Font();
    canvas.Brush.Color = control->Color();
    PaintSafely(*control, canvas);
  }
  PaintGraphicChildren(*control, painter, *event);
}

const std::vector<Surface::GraphicChild>& Surface::GraphicChildren(const TWinControl& control) {
  // An empty optional never equals a version, so the first call always builds the list; after that
  // it is rebuilt only when the children's layout version moves.
  if (graphicChildrenVersion_ == control.ChildLayoutVersion()) return graphicChildren_;
  graphicChildren_.clear();
  for (int i = 0; i < control.ControlCount(); ++i) {
    TControl* child = control.Controls(i);
    if (child->Visible() && !child->IsWindowed()) {
      // The list keeps the children's z-order; the index lets painting carry on in the live list
      // if a child's paint changes the layout.
      graphicChildren_.push_back({ToQRect(child->BoundsRect()), child, i});
    }
  }
  graphicChildrenVersion_ = control.ChildLayoutVersion();
  return graphicChildren_;
}

// Graphic children lie on the control's surface, below its windowed children; each is drawn on
// a canvas placed and clipped to its own rectangle, and nothing of one child's drawing state is
// carried to the next, since the canvas sets what every drawing needs.
void Surface::PaintGraphicChildren(TWinControl& control, QPainter& painter,
                                   const QPaintEvent& event) {
  // The region, not its bounding rectangle: two LEDs far apart on a meter repaint those two,
  // not every LED between them. Qt clips all drawing to it on its own.
  const QRegion& dirty = event.region();
  const QRect dirtyBounds = event.rect();
  const bool dirtyIsOneRect = dirty.rectCount() == 1;
  auto paint = [&](TControl& child, const QRect& bounds) {
    // Only a region of several rectangles (or a child of no size) needs the region's answer.
    const bool sized = bounds.width() > 0 && bounds.height() > 0;
    // Example: a dirty region of (0,0,10,10) and (100,0,10,10) has bounds (0,0,110,10); a child at
    // (50,0,10,10) passes this test but fails the region test below, so it is skipped.
    if (sized && !Overlap(dirtyBounds, bounds)) return;
    if ((!sized || !dirtyIsOneRect) && !dirty.intersects(bounds)) return;
    QtCanvas canvas(painter, bounds);
    canvas.Font = child.Font();
    canvas.Brush.Color = child.Color();
    PaintSafely(child, canvas);
  };
  const std::uint64_t version = control.ChildLayoutVersion();
  const std::vector<GraphicChild>& children = GraphicChildren(control);
  for (const GraphicChild& graphic : children) {
    paint(*graphic.control, graphic.bounds);
    // If a child's paint changed the layout, the cached list is out of date; painting carries on
    // from the live child list just after that child, and the return keeps the stale list from
    // being used again.
    if (control.ChildLayoutVersion() == version) continue;
    // A child's painting changed the children: the rest are taken from the list as it is now.
    for (int j = graphic.index + 1; j < control.ControlCount(); ++j) {
      TControl* child = control.Controls(j);
      if (child->Visible() && !child->IsWindowed()) paint(*child, ToQRect(child->BoundsRect()));
    }
    return;
  }
}

TControl* Surface::TargetAt(QPoint pos) const {
  TWinControl* control = peer_.Control();
  if (!control) return nullptr;
  TControl* child = control->ControlAtPos({pos.x(), pos.y()});
  // A windowed child has a widget of its own, so here the point falls to the control.
  if (child && !child->IsWindowed()) return child;
  return control;
}

void Surface::Press(QMouseEvent* event, bool doubleClick) {
  QtBackend* backend = CurrentQtBackend();
  const auto button = ToMouseButton(event->button());
  TWinControl* control = peer_.Control();
  if (!backend || !button || !control) return;
  const QPoint pos = event->position().toPoint();
  TControl* target = TargetAt(pos);
  const QPoint local = pos - OriginOf(*target, *control);
  const forms::TShiftState shift = ToShiftState(event->modifiers(), event->buttons(), doubleClick);
  // The capture is set before any handler runs, so later moves and the release go to this target
  // even off its bounds.
  backend->SetMouseCapture(target);
  // DblClick or ClientPressed may destroy the target; the watch then turns null and MouseDown is
  // skipped.
  QtBackend::Watch watch(target);
  if (doubleClick) UserInput([&] { target->DblClick(); });
  if (*button == forms::TMouseButton::mbLeft && target == control) ClientPressed(pos);
  if (!watch.Get()) return;
  UserInput([&] { target->MouseDown(*button, shift, local.x(), local.y()); });
}

void Surface::mousePressEvent(QMouseEvent* event) {
  Press(event, false);
}

void Surface::mouseDoubleClickEvent(QMouseEvent* event) {
  Press(event, true);
}

void Surface::mouseMoveEvent(QMouseEvent* event) {
  QtBackend* backend = CurrentQtBackend();
  TWinControl* control = peer_.Control();
  if (!backend || !control) return;
  const QPoint pos = event->position().toPoint();
  TControl* target = backend->MouseCapture();
  // The capture is used only if it is this control or one of its children; otherwise the target is
  // found by hit-testing.
  if (!target || !(target == control || target->Parent() == control)) target = TargetAt(pos);
  const QPoint local = pos - OriginOf(*target, *control);
  const Qt::CursorShape shape = ToCursorShape(target->Cursor());
  // The cursor is set only when its shape changes, not on every move.
  if (cursor().shape() != shape) setCursor(shape);
  UserInput([&] {
    target->MouseMove(ToShiftState(event->modifiers(), event->buttons()), local.x(), local.y());
  });
}

void Surface::mouseReleaseEvent(QMouseEvent* event) {
  QtBackend* backend = CurrentQtBackend();
  const auto button = ToMouseButton(event->button());
  TWinControl* control = peer_.Control();
  if (!backend || !button || !control) return;
  const QPoint pos = event->position().toPoint();
  TControl* captured = backend->MouseCapture();
  const bool held = captured && (captured == control || captured->Parent() == control);
  TControl* target = held ? captured : TargetAt(pos);
  // The capture is released only when no button is left held, so letting go of one of two buttons
  // keeps it.
  if (event->buttons() == Qt::NoButton) backend->SetMouseCapture(nullptr);
  const QPoint local = pos - OriginOf(*target, *control);
  const forms::TShiftState shift = ToShiftState(event->modifiers(), event->buttons());
  QtBackend::Watch watch(target);
  // Click needs the left button, a press captured on this surface, a target that is not a speed
  // button, and a release inside the target's client area: a 75×25 button released at local
  // (80,10) gets MouseUp but no Click.
  if (*button == forms::TMouseButton::mbLeft && held && ClickedOnRelease(*target) &&
      QRect(0, 0, target->ClientWidth(), target->ClientHeight()).contains(local)) {
    UserInput([&] { target->Click(); });
  }
  if (!watch.Get()) return;
  UserInput([&] { target->MouseUp(*button, shift, local.x(), local.y()); });
}

void Surface::wheelEvent(QWheelEvent* event) {
  TWinControl* control = peer_.Control();
  const int delta = event->angleDelta().y();
  // A turn with no vertical part is ignored, so Qt passes it on to the parent widget.
  if (!control || delta == 0) {
    event->ignore();
    return;
  }
  const QPoint pos = event->position().toPoint();
  TControl* target = TargetAt(pos);
  const QPoint local = pos - OriginOf(*target, *control);
  const forms::TShiftState shift = ToShiftState(event->modifiers(), event->buttons());
  bool handled = false;
  // The control is watched rather than the target, since the fallback calls the control and the
  // target's handler may destroy it.
  QtBackend::Watch watch(control);
  UserInput([&] { handled = target->MouseWheel(shift, delta, local.x(), local.y()); });
  if (!handled && target != control && watch.Get()) {
    // The control is given the position in its own client coordinates, not the child's.
    UserInput([&] { handled = control->MouseWheel(shift, delta, pos.x(), pos.y()); });
  }
  event->setAccepted(handled);
}

bool Surface::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // The tooltip is chosen for the graphic child under the pointer, not taken from the one
    // tooltip that Sync sets on the widget.
    TControl* target = TargetAt(help->pos());
    if (target && HintShown(*target)) {
      QToolTip::showText(help->globalPos(), ShortHint(target->Hint()), this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

// ---------------------------------------------------------------- PaintedPeer

PaintedPeer::PaintedPeer(TWinControl& control, QWidget* parent)
    : Peer(control), Surface(static_cast<Peer&>(*this), parent) {}

void PaintedPeer::SyncOwn(TChange change) {
  // Bounds and visibility were already applied by setGeometry and setVisible in Sync; every other
  // change repaints the control.
  if (change != TChange::Bounds && change != TChange::Visible) update();
}

// ---------------------------------------------------------------- creation

void ChainTabOrder(forms::TForm& form) {
  std::vector<QWidget*> chain;
  for (TWinControl* control : form.TabOrderList()) {
    Peer* peer = PeerOf(*control);
    // Only focusable peers join the chain; each adjacent pair is linked, so fewer than two widgets
    // link nothing.
    if (peer && peer->Focusable()) chain.push_back(peer->Widget());
  }
  for (std::size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1], chain[i]);
}

TWinControl* ControlOfWidget(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* peer = dynamic_cast<Peer*>(w)) return peer->Control();
    // The walk stops at the first top-level window, so it never reaches a peer in an owner window.
    if (w->isWindow()) break;
  }
  return nullptr;
}

Peer* CreatePeerWidget(TWinControl& control, QWidget* parentClient) {
  // The first class that matches wins; a form is made without the parent client, and any class not
  // listed here gets a painted peer.
  if (auto* form = dynamic_cast<forms::TForm*>(&control)) return new FormPeer(*form);
  if (auto* box = dynamic_cast<forms::TCheckBox*>(&control))
    return new CheckBoxPeer(*box, parentClient);
  if (auto* radio = dynamic_cast<forms::TRadioButton*>(&control))
    return new RadioButtonPeer(*radio, parentClient);
  if (auto* button = dynamic_cast<forms::TButton*>(&control))
    return new ButtonPeer(*button, parentClient);
  if (auto* combo = dynamic_cast<forms::TComboBox*>(&control))
    return new ComboBoxPeer(*combo, parentClient);
  if (auto* edit = dynamic_cast<forms::TEdit*>(&control)) return new EditPeer(*edit, parentClient);
  if (auto* bar = dynamic_cast<forms::TTrackBar*>(&control))
    return new TrackBarPeer(*bar, parentClient);
  if (auto* scroll = dynamic_cast<forms::TScrollBox*>(&control))
    return new ScrollBoxPeer(*scroll, parentClient);
  if (auto* pages = dynamic_cast<forms::TPageControl*>(&control))
    return new PageControlPeer(*pages, parentClient);
  return new PaintedPeer(control, parentClient);
}

}  // namespace qtui
