#include "platform/qt/canvas.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFontMetrics>
#include <QHash>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <list>
#include <utility>

#include "platform/qt/convert.h"

namespace qtui {

using forms::TBrushStyle;
using forms::TPenStyle;
using forms::TRect;

namespace {

constexpr QPainter::RenderHints kSmoothing =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

// The pixels two rectangles share; empty (no width or height) when they share none.
QRect Common(const QRect& a, const QRect& b) {
  const int left = std::max(a.x(), b.x());
  const int top = std::max(a.y(), b.y());
  const int right = std::min(a.x() + a.width(), b.x() + b.width());
  const int bottom = std::min(a.y() + a.height(), b.y() + b.height());
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter) : p_(painter) {
  // Changed only when set: every change of the hints makes the paint engine recompute its
  // state, and one painter serves all the controls of a surface.
  if (p_.renderHints() & kSmoothing) p_.setRenderHints(kSmoothing, false);
}

QtCanvas::QtCanvas(QPainter& painter, const QRect& area) : QtCanvas(painter) {
  area_ = area;
}

QtCanvas::~QtCanvas() {
  if (!painterPlaced_) return;
  p_.setTransform(QTransform());
  p_.setClipping(false);
}

void QtCanvas::PlacePainter() {
  if (!area_ || painterPlaced_) return;
  // Replacing the clip keeps the paint event's region in force underneath.
  p_.setTransform(QTransform::fromTranslate(area_->x(), area_->y()));
  p_.setClipRect(QRect(QPoint(0, 0), area_->size()), Qt::ReplaceClip);
  painterPlaced_ = true;
}

void QtCanvas::FillPixels(const QRect& r, const QColor& color) {
  if (r.width() <= 0 || r.height() <= 0) return;
  QRect target = r;
  if (area_) {
    // The same pixels as the placed painter's clip would leave.
    target = Common(r, QRect(QPoint(0, 0), area_->size()));
    if (target.width() <= 0 || target.height() <= 0) return;
    if (!painterPlaced_) target.translate(area_->topLeft());
  }
  p_.fillRect(target, color);
}

void QtCanvas::FillRect(const TRect& r) {
  if (Brush.Style == TBrushStyle::bsClear) return;
  FillPixels(ToQRect(r), ToQColor(Brush.Color));
}

void QtCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  const QColor c = ToQColor(Brush.Color);
  FillPixels(QRect(r.Left, r.Top, r.Width(), 1), c);
  FillPixels(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
  FillPixels(QRect(r.Left, r.Top, 1, r.Height()), c);
  FillPixels(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void QtCanvas::DrawFocusRect(const TRect& r) {
  if (r.IsEmpty()) return;
  const QColor c = ToQColor(Font.Color);
  // Every other pixel of the frame, counted from its top left corner, as the old platform's
  // dotted focus frame.
  auto dot = [&](int x, int y) {
    if ((x - r.Left + y - r.Top) % 2 == 0) FillPixels(QRect(x, y, 1, 1), c);
  };
  for (int x = r.Left; x < r.Right; ++x) {
    dot(x, r.Top);
    dot(x, r.Bottom - 1);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    dot(r.Left, y);
    dot(r.Right - 1, y);
  }
}

void QtCanvas::Rectangle(const TRect& r) {
  if (r.IsEmpty()) return;
  const int w = Pen.Style == TPenStyle::psClear ? 0 : std::max(1, Pen.Width);
  const bool filled = Brush.Style != TBrushStyle::bsClear;
  if (w == 0) {
    if (filled) FillPixels(ToQRect(r), ToQColor(Brush.Color));
    return;
  }
  // The pen runs centred on the rectangle's edge lines (Left and Right - 1), as the old
  // platform's Rectangle drew it; the brush fills what lies inside the pen.
  const int a = w / 2;
  const QRect outer(r.Left - a, r.Top - a, r.Width() - 1 + w, r.Height() - 1 + w);
  const QRect inside = outer.adjusted(w, w, -w, -w);
  if (Pen.Style != TPenStyle::psSolid) {
    if (filled) FillPixels(inside, ToQColor(Brush.Color));
    PlacePainter();
    p_.setPen(OutlinePen());
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    return;
  }
  const QColor c = ToQColor(Pen.Color);
  if (filled) {
    // The pen's colour under the whole rectangle, then the brush inside: the same pixels as
    // four edges and a fill, in two fills (an LED meter draws many of these at every tick).
    FillPixels(outer, c);
    FillPixels(inside, ToQColor(Brush.Color));
    return;
  }
  FillPixels(QRect(outer.left(), outer.top(), outer.width(), w), c);
  FillPixels(QRect(outer.left(), outer.bottom() - w + 1, outer.width(), w), c);
  FillPixels(QRect(outer.left(), outer.top(), w, outer.height()), c);
  FillPixels(QRect(outer.right() - w + 1, outer.top(), w, outer.height()), c);
}

QPen QtCanvas::OutlinePen() const {
  if (Pen.Style == TPenStyle::psClear) return QPen(Qt::NoPen);
  QPen pen(ToQColor(Pen.Color));
  pen.setWidth(Pen.Width <= 1 ? 0 : Pen.Width);  // 0: the cosmetic one-pixel pen
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (Pen.Style == TPenStyle::psDash) pen.setDashPattern({6, 2});
  if (Pen.Style == TPenStyle::psDot) pen.setDashPattern({1, 1});
  return pen;
}

void QtCanvas::Line(int x1, int y1, int x2, int y2) {
  if (Pen.Style == TPenStyle::psClear || (x1 == x2 && y1 == y2)) return;
  const int w = std::max(1, Pen.Width);
  if (Pen.Style == TPenStyle::psSolid) {
    const QColor c = ToQColor(Pen.Color);
    const int a = (w - 1) / 2;
    // The end point is not drawn.
    if (y1 == y2) {
      const int left = x2 > x1 ? x1 : x2 + 1;
      FillPixels(QRect(left, y1 - a, std::abs(x2 - x1), w), c);
      return;
    }
    if (x1 == x2) {
      const int top = y2 > y1 ? y1 : y2 + 1;
      FillPixels(QRect(x1 - a, top, w, std::abs(y2 - y1)), c);
      return;
    }
    if (w == 1) {
      // Bresenham's steps, which the old platform's lines took too.
      const int dx = std::abs(x2 - x1);
      const int dy = -std::abs(y2 - y1);
      const int sx = x1 < x2 ? 1 : -1;
      const int sy = y1 < y2 ? 1 : -1;
      int err = dx + dy;
      int x = x1;
      int y = y1;
      while (x != x2 || y != y2) {
        FillPixels(QRect(x, y, 1, 1), c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
          err += dy;
          x += sx;
        }
        if (e2 <= dx) {
          err += dx;
          y += sy;
        }
      }
      return;
    }
  }
  PlacePainter();
  p_.setPen(OutlinePen());
  p_.drawLine(x1, y1, x2, y2);
}

void QtCanvas::Ellipse(const TRect& r) {
  if (r.IsEmpty()) return;
  PlacePainter();
  p_.setPen(OutlinePen());
  p_.setBrush(Brush.Style == TBrushStyle::bsClear ? QBrush(Qt::NoBrush)
                                                  : QBrush(ToQColor(Brush.Color)));
  p_.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

void QtCanvas::RoundRect(const TRect& r, int rx, int ry) {
  if (r.IsEmpty()) return;
  PlacePainter();
  p_.setPen(OutlinePen());
  p_.setBrush(Brush.Style == TBrushStyle::bsClear ? QBrush(Qt::NoBrush)
                                                  : QBrush(ToQColor(Brush.Color)));
  // The corner sizes are those of the corner ellipses: twice the radius.
  p_.drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), rx / 2.0, ry / 2.0,
                     Qt::AbsoluteSize);
}

const QFont& QtCanvas::CurrentFont() {
  if (!font_ || !(*fontFor_ == Font)) {
    font_ = ToQFont(Font);
    fontFor_ = Font;
  }
  return *font_;
}

void QtCanvas::DrawText(const TRect& r, const std::string& text, unsigned flags) {
  int qflags = 0;
  if (flags & forms::DT_CENTER) {
    qflags |= Qt::AlignHCenter;
  } else if (flags & forms::DT_RIGHT) {
    qflags |= Qt::AlignRight;
  } else {
    qflags |= Qt::AlignLeft;
  }
  // Vertical placement applies to single lines only, as on the old platform.
  if ((flags & forms::DT_SINGLELINE) && (flags & forms::DT_VCENTER)) {
    qflags |= Qt::AlignVCenter;
  } else if ((flags & forms::DT_SINGLELINE) && (flags & forms::DT_BOTTOM)) {
    qflags |= Qt::AlignBottom;
  } else {
    qflags |= Qt::AlignTop;
  }
  if (flags & forms::DT_SINGLELINE) qflags |= Qt::TextSingleLine;
  if (flags & forms::DT_WORDBREAK) qflags |= Qt::TextWordWrap;
  if (!(flags & forms::DT_NOPREFIX)) qflags |= Qt::TextShowMnemonic;
  PlacePainter();
  p_.setFont(CurrentFont());
  const QRect rect = ToQRect(r);
  const QString shown = Utf8(text);
  if (Brush.Style == TBrushStyle::bsSolid) {
    // An opaque background fills behind the text itself, not the whole rectangle.
    FillPixels(p_.boundingRect(rect, qflags, shown).intersected(rect), ToQColor(Brush.Color));
  }
  p_.setPen(ToQColor(Font.Color));
  p_.save();
  p_.setClipRect(rect, Qt::IntersectClip);
  p_.drawText(rect, qflags, shown);
  p_.restore();
}

int QtCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(CurrentFont()).horizontalAdvance(Utf8(text));
}

int QtCanvas::TextHeight(const std::string&) {
  return qtui::TextHeight(Font);
}

void QtCanvas::DrawImage(const TRect& r, const std::vector<std::uint8_t>& bytes, bool stretch) {
  const QImage image = DecodeImage(bytes);
  if (image.isNull() || r.IsEmpty()) return;
  PlacePainter();
  if (stretch) {
    p_.drawImage(ToQRect(r), image);
    return;
  }
  p_.save();
  p_.setClipRect(ToQRect(r), Qt::IntersectClip);
  p_.drawImage(QPoint(r.Left, r.Top), image);
  p_.restore();
}

QImage DecodeImage(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return {};
  // Keyed by content, so a picture that moves in memory or is copied keeps its decoded image.
  // A handful of pictures is all a window shows; the least recently used goes first.
  constexpr std::size_t kKept = 64;
  static std::list<std::pair<QByteArray, QImage>> cache;
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
  const QByteArray key = QCryptographicHash::hash(data, QCryptographicHash::Md5);
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->first == key) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().second;
    }
  }
  QImage image = QImage::fromData(data);
  cache.emplace_front(key, image);
  if (cache.size() > kKept) cache.pop_back();
  return image;
}

}  // namespace qtui
