// The peers of the forms unit: the form's top-level window and the scroll box.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QScrollBar>

#include "platform/forms/forms.h"
#include "platform/qt/peers.h"

namespace qtui {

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
  // Move or Size of the system menu: the window manager moves or sizes the window by the
  // keyboard.
  void StartMoveOrSize(bool size);
  // Whether the window's frame can be sized now: a sizeable border, the normal state, and
  // limits that do not hold it at one size.
  bool CanSize() const;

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

}  // namespace qtui
