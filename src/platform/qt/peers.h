// The Qt widgets that mirror windowed controls. Each control of the model that has a window of
// its own gets one peer; graphic controls (labels, bevels, shapes, images, speed buttons) have
// none and are painted by their parent's peer, which also hands them their mouse input.
//
// Properties flow model → peer with the widget's signals blocked, so a change made by the model
// never comes back as the user's. The user's input flows peer → model as a user action (the
// control's Toggle, UserSelect, Click, MouseDown, ...): the model's rules decide which handlers
// run, and the peer then shows what the model holds.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"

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

  // Whether the keyboard's focus may come here: by Tab for a tab stop, by a click otherwise.
  // Controls that paint themselves take none.
  virtual bool Focusable() const { return true; }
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
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The graphic child under a point of the client area, else the control itself.
  forms::TControl* TargetAt(QPoint pos) const;
  void Press(QMouseEvent* event, bool doubleClick);
  bool PressTab(QPoint pos);

  Peer& peer_;
};

// Panels, group boxes, tab sheets, page controls and every control that paints itself (the
// program's own faders and meters).
class PaintedPeer : public Peer, public Surface {
 public:
  PaintedPeer(forms::TWinControl& control, QWidget* parent);
  QWidget* Widget() override { return this; }
  bool Focusable() const override { return false; }

 protected:
  void SyncOwn(forms::TChange change) override;
};

// A scroll box: a frame around a client area whose children the model scrolls, with scroll bars
// over the client's edges while the children reach beyond it.
class ScrollBoxPeer : public Peer, public QWidget {
 public:
  ScrollBoxPeer(forms::TScrollBox& control, QWidget* parent);
  QWidget* Widget() override { return this; }
  QWidget* Client() override { return client_; }
  void ChildGeometryChanged() override { LayOut(); }
  bool Focusable() const override { return false; }

 protected:
  void SyncBounds() override;
  void SyncOwn(forms::TChange change) override;
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  forms::TScrollBox& Box() const { return static_cast<forms::TScrollBox&>(*control_); }
  void LayOut();

  Surface* client_;
  QScrollBar* horz_;
  QScrollBar* vert_;
};

class CheckBoxPeer : public Peer, public QCheckBox {
 public:
  CheckBoxPeer(forms::TCheckBox& control, QWidget* parent);
  QWidget* Widget() override { return this; }

 protected:
  void SyncOwn(forms::TChange change) override;
  // The click's change of state is the model's to make.
  void nextCheckState() override;
};

class RadioButtonPeer : public Peer, public QRadioButton {
 public:
  RadioButtonPeer(forms::TRadioButton& control, QWidget* parent);
  QWidget* Widget() override { return this; }

 protected:
  void SyncOwn(forms::TChange change) override;
  void nextCheckState() override;
  // The arrow keys choose the radio button before or after this one, as in a group of the old
  // platform.
  void keyPressEvent(QKeyEvent* event) override;
};

class ButtonPeer : public Peer, public QPushButton {
 public:
  ButtonPeer(forms::TButton& control, QWidget* parent);
  QWidget* Widget() override { return this; }
  // The user's press of the button, by mouse, Space or Enter.
  void UserClick();

 protected:
  void SyncOwn(forms::TChange change) override;
};

class ComboBoxPeer : public Peer, public QComboBox {
 public:
  ComboBoxPeer(forms::TComboBox& control, QWidget* parent);
  QWidget* Widget() override { return this; }

 protected:
  void SyncOwn(forms::TChange change) override;
};

class EditPeer : public Peer, public QLineEdit {
 public:
  EditPeer(forms::TEdit& control, QWidget* parent);
  QWidget* Widget() override { return this; }

 protected:
  void SyncOwn(forms::TChange change) override;
};

// A track bar keeps the old platform's directions: the minimum at the left or top; Right, Down
// and Page Down move towards the maximum.
class TrackBarPeer : public Peer, public QSlider {
 public:
  TrackBarPeer(forms::TTrackBar& control, QWidget* parent);
  QWidget* Widget() override { return this; }

 protected:
  void SyncOwn(forms::TChange change) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  forms::TTrackBar& Bar() const { return static_cast<forms::TTrackBar&>(*control_); }
  void UserMove(int position);
};

// A form: a top-level window whose client area is ClientWidth × ClientHeight.
class FormPeer : public Peer, public Surface {
 public:
  explicit FormPeer(forms::TForm& form);
  QWidget* Widget() override { return this; }
  bool Focusable() const override { return false; }
  forms::TForm& Form() const { return static_cast<forms::TForm&>(*control_); }

  // The window in the topmost band or out of it, without activating it unless asked.
  void SetTopmost(bool topmost, bool activate);
  // The window's system menu as a context menu at a point of the screen.
  void ShowSystemMenu(QPoint globalPos);
  // The form's icon; without one the window shows the application's.
  void ApplyIcon();

 protected:
  void SyncBounds() override;
  void SyncVisible() override {}  // FormShown and FormHidden show and hide it
  void SyncOwn(forms::TChange change) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void ApplyWindowFlags();
  void ApplySizeLimits();
  bool syncing_ = false;  // geometry set by the model is not the user's
  bool topmost_ = false;
};

// Makes the peer for a windowed control, of the kind its class asks for.
Peer* CreatePeerWidget(forms::TWinControl& control, QWidget* parentClient);
// The Tab key's order through a form's controls: each parent's children by their TabOrder.
void ChainTabOrder(forms::TForm& form);

}  // namespace qtui
