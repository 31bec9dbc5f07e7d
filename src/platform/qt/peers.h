// The Qt widgets that mirror windowed controls. Each control of the model that has a window of
// its own gets one peer; graphic controls (labels, bevels, shapes, images) have none and are
// painted by their parent's peer, which also hands them their mouse input.
//
// Properties flow model → peer with the widget's signals blocked, so a change made by the model
// never comes back as the user's. The user's input flows peer → model as a user action (the
// control's Toggle, UserSelect, Click, MouseDown, ...): the model's rules decide which handlers
// run, and the peer then shows what the model holds.
#pragma once

#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/forms/controls.h"

namespace qtui {

class Peer {
 public:
  explicit Peer(forms::TWinControl& control) : control_(&control) {}
  virtual ~Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Null once the control has gone (or the peer was let go); the widget then waits to be deleted.
  forms::TWinControl* Control() const { return control_; }
  void Detach() { control_ = nullptr; }

  // The widget placed in the parent's client area.
  virtual QWidget* Widget() = 0;
  // Where the children's widgets live, with the control's client origin at (0, 0).
  virtual QWidget* Client() { return Widget(); }

  // Whether the keyboard's focus may come here: by Tab for a tab stop, by a click otherwise
  // (unless FocusByClick says no).
  virtual bool Focusable() const { return true; }
  virtual bool FocusByClick() const { return true; }
  void ApplyFocusPolicy();

  // Shows one kind of change of the model; signals of the widget are blocked meanwhile.
  void Sync(forms::TChange change);
  void SyncAll();
  // A child moved, came or went: what depends on the children's extent follows.
  virtual void ChildGeometryChanged() {}

 protected:
  virtual void SyncBounds();
  virtual void SyncVisible();
  // What the peer adds for one kind of change (text, state, items, style, colours).
  virtual void SyncOwn(forms::TChange change) { (void)change; }
  // Colours and font of a native widget from the control's.
  void ApplyPalette(QWidget& widget, QPalette::ColorRole background,
                    QPalette::ColorRole foreground);

  forms::TWinControl* control_;
};

// Runs a piece of the user's input through the backend, which reports what it raises; without a
// backend it runs as it is.
void UserInput(const std::function<void()>& action);

// The peer of a control's widget, or null.
Peer* PeerOf(const forms::TControl& control);
// Whether the control's window is to be seen (a tab sheet only while its page is active).
bool PeerVisible(const forms::TControl& control);

// Paints a windowed control's client area: its background and Paint, then its graphic children
// in z-order, each translated to its place and clipped to its bounds; and hands the mouse to the
// topmost graphic child under it (holding it from press to release), or to the control itself.
class Surface : public QWidget {
 public:
  Surface(Peer& peer, QWidget* parent);

 protected:
  // The left button went down on the control itself, not on a graphic child (a page control's
  // tabs take it).
  virtual void ClientPressed(QPoint pos) { (void)pos; }
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The wheel goes to the graphic child under it, then to the control; when neither takes it,
  // it goes on to the parent widget (a scroll box scrolls).
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // A visible graphic child and where it lies; index is its place among all the children.
  struct GraphicChild {
    QRect bounds;
    forms::TControl* control;
    int index;
  };

  // The graphic child under a point of the client area, else the control itself.
  forms::TControl* TargetAt(QPoint pos) const;
  void Press(QMouseEvent* event, bool doubleClick);
  void PaintGraphicChildren(forms::TWinControl& control, QPainter& painter,
                            const QPaintEvent& event);
  const std::vector<GraphicChild>& GraphicChildren(const forms::TWinControl& control);

  Peer& peer_;
  // The graphic children as of a layout version of the control's children, so that a paint
  // reads this short list rather than every child (a meter's forty LEDs, of which one or two
  // are to be repainted at a time).
  std::vector<GraphicChild> graphicChildren_;
  std::optional<std::uint64_t> graphicChildrenVersion_;
};

// Panels, group boxes, tab sheets, page controls, speed buttons and every control that paints
// itself (the program's own faders and meters). One that is a tab stop (a fader, a speed button,
// a page control's tabs) takes the focus by Tab only, so that a click or a drag goes on as it
// always did, and draws its own focus mark; its keys come through the form (QtBackend).
class PaintedPeer : public Peer, public Surface {
 public:
  PaintedPeer(forms::TWinControl& control, QWidget* parent);
  QWidget* Widget() override { return this; }
  bool Focusable() const override { return control_ && control_->TabStop(); }
  bool FocusByClick() const override { return false; }

 protected:
  void SyncOwn(forms::TChange change) override;
};

// The peers of the standard controls, the common controls and the forms are in peers_stdctrls,
// peers_comctrls and peers_forms; the extended controls (panels) and the speed buttons are painted
// peers, and the other classes of extctrls are graphic controls, painted by their parent's peer.

// Makes the peer for a windowed control, of the kind its class asks for.
Peer* CreatePeerWidget(forms::TWinControl& control, QWidget* parentClient);
// Qt's focus chain through a form's windows in the model's tab order (TabOrderList), so that the
// window system's own moves (the first focus of a window, arrows on a button) agree with Tab.
void ChainTabOrder(forms::TForm& form);
// The control whose window holds a widget (the widget of its peer, or a part inside it), or null.
forms::TWinControl* ControlOfWidget(QWidget* widget);

}  // namespace qtui
