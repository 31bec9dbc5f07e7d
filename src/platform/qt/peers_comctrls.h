// The peers of the common controls (comctrls): the page control, whose tabs are painted, and the
// track bar. Tab sheets are painted peers shown only while their page is active.
#pragma once

#include <QSlider>

#include "platform/forms/comctrls.h"
#include "platform/qt/peers.h"

namespace qtui {

// A page control paints its tabs; a press on one selects its page, and only the active page's
// window is shown. Its tabs take the focus by Tab, as the fader does, not by a click.
class PageControlPeer : public PaintedPeer {
 public:
  PageControlPeer(forms::TPageControl& control, QWidget* parent);

 protected:
  void SyncOwn(forms::TChange change) override;
  void ClientPressed(QPoint pos) override;

 private:
  forms::TPageControl& Pages() const { return static_cast<forms::TPageControl&>(*control_); }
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

}  // namespace qtui
