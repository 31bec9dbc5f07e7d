/*
 * Peers for the common controls. A page control is a painted peer that shows only its active sheet
 * and turns clicks on its tab strip into page selection. A track bar wraps QSlider: the user's
 * drags, keys and wheel turns go to the model as a position, and the slider is then synced back to
 * whatever position the model kept.
 */
#include "platform/qt/peers_comctrls.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>

#include "platform/qt/convert.h"

namespace qtui {

using forms::TChange;

// ---------------------------------------------------------------- PageControlPeer

PageControlPeer::PageControlPeer(forms::TPageControl& control, QWidget* parent)
    : PaintedPeer(control, parent) {}

void PageControlPeer::SyncOwn(TChange change) {
  // A page control shows only its active page.
  if (change == TChange::State) {
    for (int i = 0; i < Pages().PageCount(); ++i) {
      if (Peer* page = PeerOf(*Pages().Pages(i))) page->Sync(TChange::Visible);
    }
  }
  PaintedPeer::SyncOwn(change);
}

void PageControlPeer::ClientPressed(QPoint pos) {
  // Clicks below the tab strip's height belong to the page and are ignored here.
  if (!control_ || pos.y() < 0 || pos.y() >= forms::TPageControl::kTabHeight) return;
  forms::TPageControl* pages = &Pages();
  // The tabs as the page control paints them: from x = 2, each its caption's width plus 12.
  int x = 2;
  for (int i = 0; i < pages->PageCount(); ++i) {
    forms::TTabSheet* page = pages->Pages(i);
    // A hidden tab takes no width, yet i still counts it, so the index passed on is the page's
    // index among all pages.
    if (!page->TabVisible()) continue;
    const int w = TextWidth(pages->Font(), page->Caption()) + 12;
    // Example: captions 30 and 40 wide make tabs at [2,44) and [44,96); a click at x = 50 selects
    // page 1.
    if (pos.x() >= x && pos.x() < x + w) {
      UserInput([&] { pages->UserSelectPage(i); });
      return;
    }
    x += w;
  }
}

// ---------------------------------------------------------------- TrackBarPeer

TrackBarPeer::TrackBarPeer(forms::TTrackBar& control, QWidget* parent)
    : Peer(control), QSlider(parent) {
  // Blocked while the model sets the value: whatever arrives here is the user's (mouse drag or
  // a click on the channel).
  QObject::connect(this, &QSlider::valueChanged, [this](int value) { UserMove(value); });
}

void TrackBarPeer::UserMove(int position) {
  if (!control_) return;
  forms::TTrackBar* bar = &Bar();
  UserInput([&] { bar->UserSetPosition(position); });
  // The model may clamp or refuse the position; syncing shows what it holds, and because Sync
  // blocks signals, setValue cannot re-enter UserMove.
  Sync(TChange::State);
}

void TrackBarPeer::SyncOwn(TChange change) {
  forms::TTrackBar& bar = Bar();
  switch (change) {
    case TChange::State:
      setRange(bar.Min(), bar.Max());
      setValue(bar.Position());
      // Qt's steps need at least 1, so a LineSize or PageSize of 0 or less becomes 1.
      setSingleStep(std::max(1, bar.LineSize));
      setPageStep(std::max(1, bar.PageSize));
      break;
    case TChange::Style: {
      const bool vertical = bar.Orientation() == forms::TTrackBarOrientation::trVertical;
      setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
      // The minimum at the top, as the old platform's vertical track bars had it.
      setInvertedAppearance(vertical);
      // With no tick style the tmBoth branch is taken, and there it becomes NoTicks.
      switch (bar.TickStyle == forms::TTickStyle::tsNone ? forms::TTickMark::tmBoth
                                                         : bar.TickMarks) {
        case forms::TTickMark::tmBottomRight:
          setTickPosition(QSlider::TicksBelow);
          break;
        case forms::TTickMark::tmTopLeft:
          setTickPosition(QSlider::TicksAbove);
          break;
        case forms::TTickMark::tmBoth:
          setTickPosition(bar.TickStyle == forms::TTickStyle::tsNone ? QSlider::NoTicks
                                                                     : QSlider::TicksBothSides);
          break;
      }
      setTickInterval(std::max(1, bar.Frequency()));
      break;
    }
    case TChange::Color:
      ApplyPalette(*this, QPalette::Window, QPalette::WindowText);
      break;
    default:
      break;
  }
}

void TrackBarPeer::keyPressEvent(QKeyEvent* event) {
  if (!control_) return;
  const forms::TTrackBar& bar = Bar();
  int position = bar.Position();
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      position -= bar.LineSize;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      position += bar.LineSize;
      break;
    case Qt::Key_PageUp:
      position -= bar.PageSize;
      break;
    case Qt::Key_PageDown:
      position += bar.PageSize;
      break;
    case Qt::Key_Home:
      position = bar.Min();
      break;
    case Qt::Key_End:
      position = bar.Max();
      break;
    // Other keys go to QSlider, whose value changes come back through UserMove.
    default:
      QSlider::keyPressEvent(event);
      return;
  }
  // Example: PageDown from 8 with PageSize 5 gives 13, which is clamped to a Max of 10.
  UserMove(std::clamp(position, bar.Min(), bar.Max()));
}

void TrackBarPeer::wheelEvent(QWheelEvent* event) {
  if (!control_) return;
  const forms::TTrackBar& bar = Bar();
  // Turning the wheel away from the user moves towards the minimum, a line per notch.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0) return;
  UserMove(std::clamp(bar.Position() - notches * bar.LineSize, bar.Min(), bar.Max()));
}
}  // namespace qtui
