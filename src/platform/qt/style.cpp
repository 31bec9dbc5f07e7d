/*
 * Implements a QProxyStyle over Fusion that paints controls in the old 3-D manner, using the forms
 * colour constants. Small helpers draw one-pixel frames, which Sunken, Raised and ButtonBevel
 * stack; others draw arrows, check and radio indicators, focus dots, track bars and message-box
 * icons. The drawPrimitive, drawControl and drawComplexControl overrides send chosen elements to
 * these helpers and hand the rest to Fusion. subControlRect and hitTestComplexControl share one
 * geometry for sliders, combo boxes and scroll bars, so what is drawn and what is clicked agree.
 * ClassicPalette gives the same colours to the parts Qt draws itself.
 */
#include "platform/qt/style.h"

#include <QCommonStyle>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

#include "platform/forms/graphics.h"
#include "platform/qt/convert.h"

namespace qtui {
namespace {

// Each colour helper converts its forms constant on every call.
QColor Face() {
  return ToQColor(forms::clBtnFace);
}
QColor Highlight() {
  return ToQColor(forms::clBtnHighlight);
}
QColor Light() {
  return ToQColor(forms::cl3DLight);
}
QColor Shadow() {
  return ToQColor(forms::clBtnShadow);
}
QColor DarkShadow() {
  return ToQColor(forms::cl3DDkShadow);
}
QColor Window() {
  return ToQColor(forms::clWindow);
}
QColor Ink() {
  return ToQColor(forms::clBtnText);
}

// One pixel of frame as the old platform's 3-D frames were drawn: the top row and left column
// in one colour, the right column and bottom row (with both far corners) in the other.
// Returns the rectangle inside the frame.
QRect Frame(QPainter* p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  // An empty rectangle is returned unchanged, with nothing drawn.
  if (r.width() <= 0 || r.height() <= 0) return r;
  p->fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
  p->fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
  p->fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
  p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
  // Worked example: a 5×5 rectangle at (0,0) gets the top-left colour on row 0 for x 0..3 and
  // column 0 for y 0..3, and returns (1,1) at 3×3.
  return r.adjusted(1, 1, -1, -1);
}

// Two frames going inward, shadow over highlight and then dark shadow over light, so a sunken area
// loses two pixels on each side.
QRect Sunken(QPainter* p, QRect r) {
  r = Frame(p, r, Shadow(), Highlight());
  return Frame(p, r, DarkShadow(), Light());
}

// The reverse pairing of Sunken, also two pixels deep.
QRect Raised(QPainter* p, QRect r) {
  r = Frame(p, r, Highlight(), DarkShadow());
  return Frame(p, r, Light(), Shadow());
}

// A push button's face; pressed buttons have a flat dark frame.
QRect ButtonBevel(QPainter* p, QRect r, bool pressed, bool isDefault) {
  // The default button first gets an extra dark outline, so its face sits one pixel further in.
  if (isDefault) r = Frame(p, r, DarkShadow(), DarkShadow());
  if (pressed) {
    // When pressed, a default button gets one more frame in the shadow colour; any other button
    // gets a dark frame and then a shadow/face frame.
    r = Frame(p, r, isDefault ? Shadow() : DarkShadow(), isDefault ? Shadow() : DarkShadow());
    if (!isDefault) r = Frame(p, r, Shadow(), Face());
  } else {
    r = Raised(p, r);
  }
  p->fillRect(r, Face());
  return r;
}

enum class Arrow { Up, Down, Left, Right };

// The solid arrow of scroll bars and combo boxes: rows of 7, 5, 3 and 1 pixels.
void DrawArrow(QPainter* p, const QRect& r, Arrow arrow, bool enabled, int shift = 0) {
  // A shift of 1 moves the arrow one pixel down and right, as in a pressed button.
  const QPoint c = r.center() + QPoint(shift, shift);
  // Row i has half-width 3 - i, giving widths 7, 5, 3 and 1; Down runs from one row above the
  // centre and Up ends there, so both cover the same four rows.
  auto draw = [&](const QColor& color, int offset) {
    for (int i = 0; i < 4; ++i) {
      const int half = 3 - i;
      switch (arrow) {
        case Arrow::Down:
          p->fillRect(QRect(c.x() - half + offset, c.y() - 1 + i + offset, 2 * half + 1, 1), color);
          break;
        case Arrow::Up:
          p->fillRect(QRect(c.x() - half + offset, c.y() + 2 - i + offset, 2 * half + 1, 1), color);
          break;
        case Arrow::Right:
          p->fillRect(QRect(c.x() - 1 + i + offset, c.y() - half + offset, 1, 2 * half + 1), color);
          break;
        case Arrow::Left:
          p->fillRect(QRect(c.x() + 2 - i + offset, c.y() - half + offset, 1, 2 * half + 1), color);
          break;
      }
    }
  };
  // A disabled arrow is embossed: a highlight copy one pixel down and right, then the shadow arrow
  // over it.
  if (!enabled) {
    draw(Highlight(), 1);
    draw(Shadow(), 0);
    return;
  }
  draw(Ink(), 0);
}

// The check box's 13 × 13 box and its tick.
void DrawCheckIndicator(QPainter* p, const QStyleOption* option) {
  // The box is centred vertically in the option rectangle and aligned to its left edge.
  const QRect box(option->rect.x(), option->rect.y() + (option->rect.height() - 13) / 2, 13, 13);
  const bool enabled = option->state & QStyle::State_Enabled;
  const bool pressed = option->state & QStyle::State_Sunken;
  const bool grayed = option->state & QStyle::State_NoChange;
  const QRect inner = Sunken(p, box);
  // The inside takes the window colour only when the box is enabled, not pressed and not
  // indeterminate; otherwise it takes the face colour.
  p->fillRect(inner, enabled && !pressed && !grayed ? Window() : Face());
  // Only checked or indeterminate boxes get the tick.
  if (!(option->state & (QStyle::State_On | QStyle::State_NoChange))) return;
  static const char* const kTick[] = {"......#", ".....##", "#...###", "##.###.",
                                      "#####..", ".###...", "..#...."};
  const QColor ink = enabled && !grayed ? Ink() : Shadow();
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 7; ++x) {
      // The 7×7 pattern starts one pixel inside the sunken area, each '#' one pixel.
      if (kTick[y][x] == '#') p->fillRect(QRect(inner.x() + 1 + x, inner.y() + 1 + y, 1, 1), ink);
    }
  }
}

// The radio button's 12 × 12 circle: the outer ring shadowed at the top left and lit at the
// bottom right, the inner ring dark and light, and the dot.
void DrawRadioIndicator(QPainter* p, const QStyleOption* option) {
  static const char* const kRings[] = {"....OOOO....", "..OOIIIIOO..", ".OIIWWWWIIO.",
                                       ".OIWWWWWWIO.", "OIWWWWWWWWIO", "OIWWWWWWWWIO",
                                       "OIWWWWWWWWIO", "OIWWWWWWWWIO", ".OIWWWWWWIO.",
                                       ".OIIWWWWIIO.", "..OOIIIIOO..", "....OOOO...."};
  static const char* const kDot[] = {".##.", "####", "####", ".##."};
  const QPoint at(option->rect.x(), option->rect.y() + (option->rect.height() - 12) / 2);
  const bool enabled = option->state & QStyle::State_Enabled;
  const bool pressed = option->state & QStyle::State_Sunken;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Pixels above the anti-diagonal (x + y < 11) take the shadowed colours and the rest the lit
      // ones: (0,4) is shadow and (11,4) is highlight.
      const bool topLeft = x + y < 11;
      QColor color;
      switch (kRings[y][x]) {
        case 'O':
          color = topLeft ? Shadow() : Highlight();
          break;
        case 'I':
          color = topLeft ? DarkShadow() : Light();
          break;
        case 'W':
          color = enabled && !pressed ? Window() : Face();
          break;
        // Any other character leaves the pixel unpainted.
        default:
          continue;
      }
      p->fillRect(QRect(at.x() + x, at.y() + y, 1, 1), color);
    }
  }
  if (!(option->state & QStyle::State_On)) return;
  const QColor ink = enabled ? Ink() : Shadow();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The 4×4 dot sits 4 pixels in from the corner of the 12×12 area, which centres it.
      if (kDot[y][x] == '#') p->fillRect(QRect(at.x() + 4 + x, at.y() + 4 + y, 1, 1), ink);
    }
  }
}

// A dotted rectangle, every other pixel, as the old focus rectangles. On a highlighted field the
// dots take the colour the old platform's inverting rectangle gave them.
void DrawFocusRect(QPainter* p, const QRect& r, const QColor& ink = Ink()) {
  // Dots step two pixels from the top-left corner along the top and left edges.
  for (int x = r.left(); x <= r.right(); x += 2) {
    p->fillRect(QRect(x, r.top(), 1, 1), ink);
    if (((x - r.left()) + (r.height() - 1)) % 2 == 0) p->fillRect(QRect(x, r.bottom(), 1, 1), ink);
  }
  for (int y = r.top(); y <= r.bottom(); y += 2) {
    p->fillRect(QRect(r.left(), y, 1, 1), ink);
    if (((y - r.top()) + (r.width() - 1)) % 2 == 0) p->fillRect(QRect(r.right(), y, 1, 1), ink);
  }
}

// Track bar geometry: the channel runs 8 pixels in from both ends; the thumb is 11 pixels
// across and up to 21 long, pointed towards the ticks when they are on one side only.
constexpr int kChannelInset = 8;
// kThumbWidth is the thumb's size along the travel, and kThumbLength its largest size across it.
constexpr int kThumbWidth = 11;
constexpr int kThumbLength = 21;
// Ticks stand kTickGap pixels off the thumb and are kTickLength long.
constexpr int kTickGap = 2;
constexpr int kTickLength = 3;

struct SliderLayout {
  QRect channel;  // along the travel, 4 pixels thick
  QRect thumb;
  QRect groove;  // the travel of the thumb (what Qt maps positions over)
  bool before;   // ticks above or left
  bool after;    // ticks below or right
};

// Every rectangle comes from the option alone, so drawing, subControlRect and hit testing all
// agree.
SliderLayout LayOutSlider(const QStyleOptionSlider& s) {
  const bool horizontal = s.orientation == Qt::Horizontal;
  const QRect r = s.rect;
  const int along = horizontal ? r.width() : r.height();
  const int across = horizontal ? r.height() : r.width();
  SliderLayout l;
  l.before = s.tickPosition & QSlider::TicksAbove;
  l.after = s.tickPosition & QSlider::TicksBelow;
  // The thumb length is the space across less 4, kept between 6 and 21.
  const int thumb = std::min(kThumbLength, std::max(6, across - 4));
  const int ticks = kTickGap + kTickLength;
  const int total = thumb + (l.before ? ticks : 0) + (l.after ? ticks : 0);
  // Worked example: a horizontal bar 30 high with ticks below gets thumb 21 (capped from 26),
  // ticks 5 and total 26, so start is 2 and the ticks fill the 5 pixels after the thumb.
  const int start = std::max(0, (across - total) / 2) + (l.before ? ticks : 0);
  // The travel is the channel length less one thumb width: a bar 100 long gives 100 - 16 - 11 = 73
  // positions for the thumb's leading edge.
  const int travel = std::max(0, along - 2 * kChannelInset - kThumbWidth);
  const int offset =
      QStyle::sliderPositionFromValue(s.minimum, s.maximum, s.sliderPosition, travel, s.upsideDown);
  // With ticks on one side the channel centres on the thumb body without its 5-pixel point,
  // shifting 5 further when the ticks are above only; thumb 21 with ticks below gives start + 8 -
  // 2 = start + 6.
  const int channelAcross =
      start + (thumb - (l.before != l.after ? 5 : 0)) / 2 - 2 + (l.before && !l.after ? 5 : 0);
  if (horizontal) {
    l.groove = QRect(r.x() + kChannelInset, r.y() + start, along - 2 * kChannelInset, thumb);
    l.channel = QRect(r.x() + kChannelInset, r.y() + channelAcross, along - 2 * kChannelInset, 4);
    // The thumb's leading edge sits offset pixels along the groove, which starts where the channel
    // starts.
    l.thumb = QRect(l.groove.x() + offset, r.y() + start, kThumbWidth, thumb);
  } else {
    l.groove = QRect(r.x() + start, r.y() + kChannelInset, thumb, along - 2 * kChannelInset);
    l.channel = QRect(r.x() + channelAcross, r.y() + kChannelInset, 4, along - 2 * kChannelInset);
    l.thumb = QRect(r.x() + start, l.groove.y() + offset, thumb, kThumbWidth);
  }
  return l;
}

void DrawSlider(QPainter* p, const QStyleOptionSlider& s) {
  const SliderLayout l = LayOutSlider(s);
  const bool horizontal = s.orientation == Qt::Horizontal;
  const bool enabled = s.state & QStyle::State_Enabled;
  p->fillRect(Sunken(p, l.channel), Window());
  // Ticks at every interval from the minimum, and at both ends.
  if ((l.before || l.after) && s.maximum >= s.minimum) {
    // A tick interval of zero or less is treated as 1.
    const int interval = std::max(1, s.tickInterval);
    // The same travel as LayOutSlider, since the groove is kChannelInset in from both ends; adding
    // half the thumb width lines each tick up with the thumb's centre.
    const int travel = (horizontal ? l.groove.width() : l.groove.height()) - kThumbWidth;
    auto tickAt = [&](int value) {
      const int pos =
          QStyle::sliderPositionFromValue(s.minimum, s.maximum, value, travel, s.upsideDown) +
          kThumbWidth / 2;
      if (horizontal) {
        const int x = l.groove.x() + pos;
        if (l.before) p->fillRect(QRect(x, l.thumb.top() - kTickGap - kTickLength, 1, 3), Ink());
        if (l.after) p->fillRect(QRect(x, l.thumb.bottom() + 1 + kTickGap, 1, 3), Ink());
      } else {
        const int y = l.groove.y() + pos;
        if (l.before) p->fillRect(QRect(l.thumb.left() - kTickGap - kTickLength, y, 3, 1), Ink());
        if (l.after) p->fillRect(QRect(l.thumb.right() + 1 + kTickGap, y, 3, 1), Ink());
      }
    };
    const long span = static_cast<long>(s.maximum) - s.minimum;
    // Ticks at each interval are skipped when there would be more than 1000 of them; the maximum's
    // tick is drawn either way.
    if (span / interval <= 1000) {
      for (long v = s.minimum; v < s.maximum; v += interval)
        tickAt(static_cast<int>(v));
    }
    tickAt(s.maximum);
  }
  // The thumb: raised; pointed towards the ticks when they are on one side only.
  const QRect t = l.thumb;
  const bool pointed = l.before != l.after;
  if (!pointed) {
    p->fillRect(Raised(p, t), Face());
  } else {
    const int point = horizontal ? t.width() / 2 : t.height() / 2;  // 5
    QPolygon face;
    // Built for a horizontal bar pointing down, then turned as the ticks ask.
    auto map = [&](int along, int across) {
      // along: 0..10 across the thumb's width; across: 0..length-1 towards the point.
      if (horizontal) {
        return l.after ? QPoint(t.x() + along, t.y() + across)
                       : QPoint(t.x() + along, t.bottom() - across);
      }
      return l.after ? QPoint(t.x() + across, t.y() + along)
                     : QPoint(t.right() - across, t.y() + along);
    };
    const int length = horizontal ? t.height() : t.width();
    // body is where the slopes begin: length 21 gives body 15 and the point at 20.
    const int body = length - point - 1;
    // Five vertices: the flat far edge, both sides down to body, and the point in the middle of
    // the width.
    face << map(0, 0) << map(10, 0) << map(10, body) << map(5, length - 1) << map(0, body);
    p->setPen(Qt::NoPen);
    p->setBrush(Face());
    p->drawPolygon(face);
    // Steps pixel by pixel in thumb coordinates, so map turns every edge to fit the bar's
    // orientation and tick side.
    auto line = [&](int a1, int c1, int a2, int c2, const QColor& color) {
      const int steps = std::max(std::abs(a2 - a1), std::abs(c2 - c1));
      for (int i = 0; i <= steps; ++i) {
        const int a = a1 + (steps ? (a2 - a1) * i / steps : 0);
        const int c = c1 + (steps ? (c2 - c1) * i / steps : 0);
        p->fillRect(QRect(map(a, c), QSize(1, 1)), color);
      }
    };
    line(0, 0, 9, 0, Highlight());                // far edge
    line(0, 0, 0, body, Highlight());             // left side
    line(0, body, 5, length - 1, Highlight());    // left slope to the point
    line(10, 0, 10, body, DarkShadow());          // right side
    line(10, body, 5, length - 1, DarkShadow());  // right slope
    line(9, 1, 9, body, Shadow());                // inner right side
    line(9, body, 5, length - 2, Shadow());       // inner right slope
    line(1, 1, 8, 1, Light());                    // inner far edge
    line(1, 1, 1, body, Light());                 // inner left side
  }
  // A disabled slider shows no focus dots.
  if (!enabled) return;
  // The focus dots go round the whole control rectangle, not just the thumb.
  if (s.state & QStyle::State_HasFocus) DrawFocusRect(p, s.rect);
}

// 32 × 32 pictures of the classic message box icons, drawn without smoothing.
QPixmap MessageIcon(QStyle::StandardPixmap icon) {
  // Drawn into a transparent pixmap; a pixmap kind not listed stays fully transparent.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Ink(), 0));
  // Draws an outlined ellipse in the window colour with a tail, then covers the join of the tail
  // with a rectangle that has no outline.
  auto balloon = [&] {
    p.setBrush(Window());
    p.drawEllipse(QRect(1, 0, 29, 23));
    const QPolygon tail({QPoint(7, 19), QPoint(4, 30), QPoint(14, 22)});
    p.drawPolygon(tail);
    p.setPen(Qt::NoPen);
    p.drawRect(QRect(7, 19, 7, 3));
    p.setPen(QPen(Ink(), 0));
  };
  auto sign = [&](const QString& text, const QRect& where, const QColor& color) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(20);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(color);
    p.drawText(where, Qt::AlignCenter, text);
  };
  switch (icon) {
    case QStyle::SP_MessageBoxCritical:
      p.setBrush(ToQColor(forms::clRed));
      p.drawEllipse(QRect(2, 2, 27, 27));
      // Two diagonal runs of twelve 3×2 window-coloured blocks, starting at (9,9) and at (20,9).
      for (int i = 0; i < 12; ++i) {
        p.fillRect(QRect(9 + i, 9 + i, 3, 2), Window());
        p.fillRect(QRect(20 - i, 9 + i, 3, 2), Window());
      }
      break;
    case QStyle::SP_MessageBoxWarning:
      p.setBrush(ToQColor(forms::clYellow));
      p.drawPolygon(QPolygon({QPoint(15, 1), QPoint(30, 28), QPoint(1, 28)}));
      p.fillRect(QRect(14, 9, 4, 11), Ink());
      p.fillRect(QRect(14, 22, 4, 3), Ink());
      break;
    case QStyle::SP_MessageBoxInformation:
      balloon();
      sign(QStringLiteral("i"), QRect(1, 0, 29, 23), ToQColor(forms::clBlue));
      break;
    case QStyle::SP_MessageBoxQuestion:
      balloon();
      sign(QStringLiteral("?"), QRect(1, 0, 29, 23), ToQColor(forms::clBlue));
      break;
    default:
      break;
  }
  return pixmap;
}

}  // namespace

// Only the four message-box pixmaps are replaced; every other standard icon comes from Fusion.
QIcon ClassicStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
  switch (icon) {
    case SP_MessageBoxCritical:
    case SP_MessageBoxWarning:
    case SP_MessageBoxInformation:
    case SP_MessageBoxQuestion:
      return QIcon(MessageIcon(icon));
    default:
      return QProxyStyle::standardIcon(icon, option, widget);
  }
}

QPalette ClassicPalette() {
  QPalette p;
  // Each role is set for all colour groups; the disabled group is then overridden for the text
  // roles and for Base.
  auto set = [&](QPalette::ColorRole role, forms::TColor color) {
    p.setColor(QPalette::All, role, ToQColor(color));
  };
  set(QPalette::Window, forms::clBtnFace);
  set(QPalette::WindowText, forms::clWindowText);
  set(QPalette::Base, forms::clWindow);
  set(QPalette::AlternateBase, forms::clBtnFace);
  set(QPalette::Text, forms::clWindowText);
  set(QPalette::Button, forms::clBtnFace);
  set(QPalette::ButtonText, forms::clBtnText);
  set(QPalette::Light, forms::clBtnHighlight);
  set(QPalette::Midlight, forms::cl3DLight);
  set(QPalette::Mid, forms::clBtnShadow);
  set(QPalette::Dark, forms::clBtnShadow);
  set(QPalette::Shadow, forms::cl3DDkShadow);
  set(QPalette::Highlight, forms::clHighlight);
  set(QPalette::HighlightedText, forms::clHighlightText);
  set(QPalette::ToolTipBase, forms::clInfoBk);
  set(QPalette::ToolTipText, forms::clInfoText);
  set(QPalette::BrightText, forms::clWhite);
  set(QPalette::PlaceholderText, forms::clGrayText);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, ToQColor(forms::clGrayText));
  }
  p.setColor(QPalette::Disabled, QPalette::Base, ToQColor(forms::clBtnFace));
  return p;
}

// The proxy wraps a Fusion style made here, which draws every element not overridden.
ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  switch (element) {
    // Indicators are drawn whole here, so Fusion's versions never show.
    case PE_IndicatorCheckBox:
      DrawCheckIndicator(painter, option);
      return;
    case PE_IndicatorRadioButton:
      DrawRadioIndicator(painter, option);
      return;
    case PE_FrameFocusRect:
      DrawFocusRect(painter, option->rect);
      return;
    case PE_PanelLineEdit: {
      const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
      QRect r = option->rect;
      // A frameless line edit (lineWidth 0) gets only its fill.
      if (frame && frame->lineWidth > 0) r = Sunken(painter, r);
      // A disabled edit takes the Disabled group's Base, which ClassicPalette sets to the button
      // face.
      painter->fillRect(r, option->palette.brush(option->state & State_Enabled ? QPalette::Active
                                                                               : QPalette::Disabled,
                                                 QPalette::Base));
      return;
    }
    case PE_FrameLineEdit:
      Sunken(painter, option->rect);
      return;
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel: {
      const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
      const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
      // Either Sunken (pressed) or On (checked toggle) gives the pressed bevel.
      ButtonBevel(painter, option->rect, option->state & (State_Sunken | State_On), isDefault);
      return;
    }
    case PE_PanelTipLabel:
      painter->fillRect(option->rect, ToQColor(forms::clInfoBk));
      // A one-pixel frame in the text colour goes round the tip.
      Frame(painter, option->rect, Ink(), Ink());
      return;
    case PE_FrameMenu:
    case PE_PanelMenu:
      painter->fillRect(option->rect, Face());
      Raised(painter, option->rect);
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
  }
}

void ClassicStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  switch (element) {
    case CE_PushButtonBevel:
      // Routed through drawPrimitive so the bevel matches PE_PanelButtonCommand.
      drawPrimitive(PE_PanelButtonCommand, option, painter, widget);
      return;
    case CE_PushButton: {
      QProxyStyle::drawControl(element, option, painter, widget);
      // The focused button shows the dotted rectangle one pixel inside its bevel (and inside
      // the default button's frame), whether the focus came by the keyboard or the mouse, as
      // the old platform always showed it.
      const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
      if (!button || !(option->state & State_HasFocus)) return;
      // The default button's extra dark outline moves the focus dots one pixel further in: 4
      // instead of 3.
      const int inset = button->features & QStyleOptionButton::DefaultButton ? 4 : 3;
      const QRect mark = option->rect.adjusted(inset, inset, -inset, -inset);
      if (mark.width() > 0 && mark.height() > 0) DrawFocusRect(painter, mark);
      return;
    }
    case CE_ComboBoxLabel: {
      const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      // Editable combo boxes fall back to Fusion's drawing of the label.
      if (!combo || combo->editable) break;
      // The field is the edit area less one pixel on each side; with focus it is filled with the
      // highlight colour and the text takes HighlightedText.
      const QRect field =
          subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget).adjusted(1, 1, -1, -1);
      const bool focused = option->state & State_HasFocus;
      if (focused) painter->fillRect(field, ToQColor(forms::clHighlight));
      drawItemText(painter, field.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   combo->palette, option->state & State_Enabled, combo->currentText,
                   focused ? QPalette::HighlightedText : QPalette::Text);
      // The focus dots are drawn over the highlight in a fixed colour rather than the text colour.
      if (focused) DrawFocusRect(painter, field, QColor(255, 255, 127));
      return;
    }
    case CE_ScrollBarSlider:
      painter->fillRect(Raised(painter, option->rect), Face());
      return;
    default:
      break;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void ClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
  switch (control) {
    case CC_ComboBox: {
      const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      if (!combo) break;
      const bool enabled = option->state & State_Enabled;
      // Without a frame the whole rectangle is filled, matching the zero frame that subControlRect
      // uses.
      const QRect inner = combo->frame ? Sunken(painter, option->rect) : option->rect;
      painter->fillRect(inner, enabled ? Window() : Face());
      const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
      // The arrow looks pressed only while it is the active part and the mouse is holding it down.
      const bool pressed =
          combo->activeSubControls == SC_ComboBoxArrow && (option->state & State_Sunken);
      if (pressed) {
        painter->fillRect(Frame(painter, arrow, Shadow(), Shadow()), Face());
      } else {
        painter->fillRect(Raised(painter, arrow), Face());
      }
      // The pressed arrow shifts one pixel along with the button face.
      DrawArrow(painter, arrow, Arrow::Down, enabled, pressed ? 1 : 0);
      return;
    }
    case CC_Slider: {
      const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
      if (!slider) break;
      DrawSlider(painter, *slider);
      return;
    }
    case CC_ScrollBar: {
      const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
      if (!bar) break;
      const bool enabled = option->state & State_Enabled;
      const bool horizontal = bar->orientation == Qt::Horizontal;
      // The track is the classic dither of face and highlight.
      const QRect groove = subControlRect(CC_ScrollBar, bar, SC_ScrollBarGroove, widget);
      painter->fillRect(groove, Face());
      painter->fillRect(groove, QBrush(Highlight(), Qt::Dense4Pattern));
      for (SubControl line : {SC_ScrollBarSubLine, SC_ScrollBarAddLine}) {
        const QRect r = subControlRect(CC_ScrollBar, bar, line, widget);
        // Each end button looks pressed only when it is among the active subcontrols.
        const bool pressed = (bar->activeSubControls & line) && (option->state & State_Sunken);
        if (pressed) {
          painter->fillRect(Frame(painter, r, Shadow(), Shadow()), Face());
        } else {
          painter->fillRect(Raised(painter, r), Face());
        }
        const Arrow arrow = line == SC_ScrollBarSubLine ? (horizontal ? Arrow::Left : Arrow::Up)
                                                        : (horizontal ? Arrow::Right : Arrow::Down);
        // The arrows also look disabled when the range is empty, such as minimum 0 and maximum 0.
        DrawArrow(painter, r, arrow, enabled && bar->maximum > bar->minimum, pressed ? 1 : 0);
      }
      // A disabled bar or an empty range gets no thumb.
      if (enabled && bar->maximum > bar->minimum) {
        const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        painter->fillRect(Raised(painter, thumb), Face());
      }
      return;
    }
    default:
      break;
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl sub, const QWidget* widget) const {
  switch (control) {
    case CC_ComboBox: {
      const QRect r = option->rect;
      const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      // A combo box with frame off has no 2-pixel frame; an option that is not a combo-box option
      // counts as framed.
      const int frame = combo && !combo->frame ? 0 : 2;
      const QRect inner = r.adjusted(frame, frame, -frame, -frame);
      // Worked example: a 100×21 combo gives an inner area of 96×17 at (2,2), an arrow 16 wide at
      // x 82 and an edit field 80 wide.
      const int arrowWidth = std::min(16, inner.width());
      switch (sub) {
        case SC_ComboBoxArrow:
          return QRect(inner.right() - arrowWidth + 1, inner.top(), arrowWidth, inner.height());
        case SC_ComboBoxEditField:
          return QRect(inner.left(), inner.top(), inner.width() - arrowWidth, inner.height());
        case SC_ComboBoxFrame:
        case SC_ComboBoxListBoxPopup:
          // The frame and the popup both use the whole control rectangle.
          return r;
        default:
          break;
      }
      break;
    }
    case CC_Slider: {
      const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
      if (!slider) break;
      const SliderLayout l = LayOutSlider(*slider);
      switch (sub) {
        case SC_SliderHandle:
          return l.thumb;
        case SC_SliderGroove:
          return l.groove;
        case SC_SliderTickmarks:
          // Tick marks may fall anywhere in the control.
          return option->rect;
        default:
          break;
      }
      break;
    }
    case CC_ScrollBar: {
      // The classic layout: a square button at each end, the thumb sized by the page.
      static QCommonStyle common;
      // A function-local QCommonStyle, built on first use and shared by every call, supplies this
      // geometry instead of Fusion.
      return common.subControlRect(control, option, sub, widget);
    }
    default:
      break;
  }
  return QProxyStyle::subControlRect(control, option, sub, widget);
}

QStyle::SubControl ClassicStyle::hitTestComplexControl(ComplexControl control,
                                                       const QStyleOptionComplex* option,
                                                       const QPoint& pos,
                                                       const QWidget* widget) const {
  if (control == CC_Slider) {
    // The handle is tested before the groove because it lies inside the groove.
    if (subControlRect(control, option, SC_SliderHandle, widget).contains(pos)) {
      return SC_SliderHandle;
    }
    if (subControlRect(control, option, SC_SliderGroove, widget).contains(pos)) {
      return SC_SliderGroove;
    }
    return SC_None;
  }
  if (control == CC_ScrollBar) {
    // The first rectangle that holds the point wins, so the end buttons and the thumb come before
    // the page areas.
    for (SubControl sub : {SC_ScrollBarSubLine, SC_ScrollBarAddLine, SC_ScrollBarSlider,
                           SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
      if (subControlRect(control, option, sub, widget).contains(pos)) return sub;
    }
    return SC_None;
  }
  if (control == CC_ComboBox) {
    // Any point outside the arrow counts as the edit field, points on the frame included.
    return subControlRect(control, option, SC_ComboBoxArrow, widget).contains(pos)
               ? SC_ComboBoxArrow
               : SC_ComboBoxEditField;
  }
  return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

int ClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
  switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
      // 13 and 12 match the boxes that DrawCheckIndicator and DrawRadioIndicator draw.
      return 13;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      return 12;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
      return 4;
    case PM_DefaultFrameWidth:
    case PM_ComboBoxFrameWidth:
      // 2 is the depth of the Sunken and Raised frames.
      return 2;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
      return 1;
    case PM_ButtonDefaultIndicator:
      // No extra margin: ButtonBevel draws the default outline inside the button's own rectangle.
      return 0;
    case PM_ScrollBarExtent:
      return 16;
    case PM_ScrollBarSliderMin:
      return 8;
    case PM_SliderLength:
      // The slider sizes are the same constants LayOutSlider uses.
      return kThumbWidth;
    case PM_SliderThickness:
    case PM_SliderControlThickness:
      return kThumbLength;
    case PM_ToolTipLabelFrameWidth:
      return 1;
    case PM_MenuPanelWidth:
      return 2;
    case PM_MessageBoxIconSize:
      return 32;
    case PM_FocusFrameHMargin:
    case PM_FocusFrameVMargin:
      return 1;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

int ClassicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* data) const {
  switch (hint) {
    case SH_ComboBox_Popup:  // a list that drops below the box
    // Clicking the groove pages with the left button instead of jumping to the point, and no
    // widget animates.
    case SH_Slider_AbsoluteSetButtons:
    case SH_ScrollBar_LeftClickAbsolutePosition:
    case SH_Widget_Animate:
    case SH_Widget_Animation_Duration:
    case SH_DialogButtonBox_ButtonsHaveIcons:
      return 0;
    case SH_Slider_PageSetButtons:
      return Qt::LeftButton;
    case SH_UnderlineShortcut:
    // Mnemonic underlines show at all times, and disabled text is asked for etched, which
    // drawItemText below provides.
    case SH_EtchDisabledText:
    case SH_ComboBox_ListMouseTracking:
      return 1;
    default:
      return QProxyStyle::styleHint(hint, option, widget, data);
  }
}

void ClassicStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                const QPalette& palette, bool enabled, const QString& text,
                                QPalette::ColorRole textRole) const {
  if (enabled) {
    QProxyStyle::drawItemText(painter, rect, flags, palette, true, text, textRole);
    return;
  }
  // Disabled text is etched: a lit copy one pixel down and right under the shadowed text.
  painter->save();
  painter->setPen(Highlight());
  painter->drawText(rect.translated(1, 1), flags, text);
  painter->setPen(Shadow());
  painter->drawText(rect, flags, text);
  painter->restore();
}

}  // namespace qtui
