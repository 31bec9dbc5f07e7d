#include "platform/qt/convert.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <utility>

namespace qtui {

QColor ToQColor(forms::TColor color) {
  const forms::TColor rgb = forms::ColorToRGB(color);
  return QColor(forms::GetRValue(rgb), forms::GetGValue(rgb), forms::GetBValue(rgb));
}

namespace {

// A face of the old platform and what stands in for it: a face of Debian's font packages with
// the same design widths, drawn narrower up to a character height. The old faces were drawn
// hinted to whole pixels at the small sizes of dialogs, narrower than their outline stand-ins
// are: "MS Sans Serif" was a bitmap face, markedly narrow at every size, and Arial's hinted
// 8-point glyphs a little. Drawn at 86 % of their width there, Liberation's faces fit every
// caption into the width it was designed for (tests/program/captions_test.cpp measures all of
// them); DejaVu Sans would be wider still.
struct StandIn {
  const char* face;
  const char* family;
  int stretch;     // percent of the normal width
  int narrowUpTo;  // ... at character heights up to this many pixels (0: at every height)
};

constexpr int kNarrow = 86;
constexpr StandIn kStandIns[] = {
    {"Arial", "Liberation Sans", kNarrow, 11},
    {"MS Sans Serif", "Liberation Sans", kNarrow, 0},
    {"Microsoft Sans Serif", "Liberation Sans", kNarrow, 0},
    {"Helvetica", "Liberation Sans", kNarrow, 11},
    {"System", "Liberation Sans", kNarrow, 0},
    {"Tahoma", "Liberation Sans", kNarrow, 11},
    {"Times New Roman", "Liberation Serif", 100, 0},
    {"MS Serif", "Liberation Serif", 100, 0},
    {"Courier New", "Liberation Mono", 100, 0},
    {"Courier", "Liberation Mono", 100, 0},
};

const StandIn* StandInFor(const std::string& name) {
  const QString face = Utf8(name);
  for (const StandIn& standIn : kStandIns) {
    if (QString::compare(face, QLatin1String(standIn.face), Qt::CaseInsensitive) == 0) {
      return &standIn;
    }
  }
  return nullptr;
}

}  // namespace

QString FontFamilyFor(const std::string& name) {
  const StandIn* standIn = StandInFor(name);
  return standIn ? QString::fromLatin1(standIn->family) : Utf8(name);
}

namespace {

// Cell height (ascent + descent) per pixel of character height, per family: a positive font
// height names the cell, and the character height is what Qt sizes by.
double CellRatio(const QString& family) {
  static QHash<QString, double> ratios;
  auto it = ratios.find(family);
  if (it != ratios.end()) return *it;
  QFont probe(family);
  probe.setPixelSize(100);
  const QFontMetricsF metrics(probe);
  const double ratio = (metrics.ascent() + metrics.descent()) / 100.0;
  ratios.insert(family, ratio > 0.5 ? ratio : 1.0);
  return ratios.value(family);
}

}  // namespace

QFont ToQFont(const forms::TFont& font) {
  const QString family = FontFamilyFor(font.Name);
  QFont q(family);
  int pixels = font.Height < 0 ? -font.Height
                               : static_cast<int>(std::lround(font.Height / CellRatio(family)));
  if (font.Height == 0) pixels = 11;  // the default height of the old platform
  q.setPixelSize(std::max(1, pixels));
  if (const StandIn* standIn = StandInFor(font.Name);
      standIn && standIn->stretch != 100 &&
      (standIn->narrowUpTo == 0 || q.pixelSize() <= standIn->narrowUpTo)) {
    q.setStretch(standIn->stretch);
  }
  q.setBold(font.Style.Bold);
  q.setItalic(font.Style.Italic);
  q.setUnderline(font.Style.Underline);
  q.setStrikeOut(font.Style.StrikeOut);
  if (font.Pitch == forms::TFontPitch::fpFixed) q.setFixedPitch(true);
  // Text on the old screens was not smoothed; hinted one-bit glyphs also keep screenshots the
  // same on every machine.
  q.setStyleStrategy(QFont::NoAntialias);
  q.setHintingPreference(QFont::PreferFullHinting);
  q.setKerning(false);
  return q;
}

int TextWidth(const forms::TFont& font, const std::string& text) {
  return QFontMetrics(ToQFont(font)).horizontalAdvance(Utf8(forms::StripAccelerator(text)));
}

namespace {

// Ascent and descent per pixel of character height, from the face's design (unhinted), per
// family and weight.
std::pair<double, double> Extents(const QFont& font) {
  static QHash<QString, std::pair<double, double>> extents;
  const QString key = font.family() + (font.bold() ? "/b" : "") + (font.italic() ? "/i" : "");
  auto it = extents.find(key);
  if (it != extents.end()) return *it;
  QFont probe = font;
  probe.setPixelSize(1000);
  probe.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF metrics(probe);
  const std::pair<double, double> e{metrics.ascent() / 1000.0, metrics.descent() / 1000.0};
  extents.insert(key, e);
  return e;
}

}  // namespace

int TextHeight(const forms::TFont& font) {
  // "MS Sans Serif" was a bitmap face: its cells were these, whatever stands in for it now.
  if (QString::compare(Utf8(font.Name), QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
    switch (-font.Height) {
      case 11:
        return 13;
      case 13:
        return 16;
      case 16:
        return 20;
      case 19:
        return 23;
      case 24:
        return 29;
      case 32:
        return 37;
      default:
        break;
    }
  }
  // Outline faces: ascent and descent each rounded up to whole pixels, as the old platform's
  // text metrics gave them (Arial at height -11 has a 13-pixel cell).
  const QFont q = ToQFont(font);
  const auto [ascent, descent] = Extents(q);
  const int pixels = q.pixelSize();
  return static_cast<int>(std::ceil(ascent * pixels - 1e-6) + std::ceil(descent * pixels - 1e-6));
}

QString ShortHint(const std::string& hint) {
  const auto bar = hint.find('|');
  return Utf8(bar == std::string::npos ? hint : hint.substr(0, bar));
}

std::optional<forms::TMouseButton> ToMouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return forms::TMouseButton::mbLeft;
    case Qt::RightButton:
      return forms::TMouseButton::mbRight;
    case Qt::MiddleButton:
      return forms::TMouseButton::mbMiddle;
    default:
      return std::nullopt;
  }
}

forms::TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons,
                                bool doubleClick) {
  forms::TShiftState s;
  s.Shift = modifiers.testFlag(Qt::ShiftModifier);
  s.Alt = modifiers.testFlag(Qt::AltModifier);
  s.Ctrl = modifiers.testFlag(Qt::ControlModifier);
  s.Left = buttons.testFlag(Qt::LeftButton);
  s.Right = buttons.testFlag(Qt::RightButton);
  s.Middle = buttons.testFlag(Qt::MiddleButton);
  s.Double = doubleClick;
  return s;
}

std::optional<win::WORD> ToVirtualKey(int qtKey) {
  // Letters and digits have the same codes in both.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return static_cast<win::WORD>(qtKey);
  }
  switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:  // Shift+Tab, with Shift among the modifiers
      return win::VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return win::VK_RETURN;
    case Qt::Key_Escape:
      return win::VK_ESCAPE;
    case Qt::Key_Space:
      return win::VK_SPACE;
    case Qt::Key_PageUp:
      return win::VK_PRIOR;
    case Qt::Key_PageDown:
      return win::VK_NEXT;
    case Qt::Key_End:
      return win::VK_END;
    case Qt::Key_Home:
      return win::VK_HOME;
    case Qt::Key_Left:
      return win::VK_LEFT;
    case Qt::Key_Up:
      return win::VK_UP;
    case Qt::Key_Right:
      return win::VK_RIGHT;
    case Qt::Key_Down:
      return win::VK_DOWN;
    default:
      return std::nullopt;
  }
}

}  // namespace qtui
