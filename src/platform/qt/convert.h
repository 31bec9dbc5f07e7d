// Conversions between the component model's values and Qt's: colours, fonts, rectangles, texts
// and the state of the mouse and keyboard.
#pragma once

#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QRect>
#include <QString>
#include <optional>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/graphics.h"

namespace qtui {

// A colour value 0x00BBGGRR, or a system colour as the classic scheme paints it.
QColor ToQColor(forms::TColor color);

// The family that stands in for a font name of the old platform ("Arial" → "Liberation Sans").
QString FontFamilyFor(const std::string& name);
// The font at the pixel size that Height gives (negative: the character height; positive: the
// cell height), drawn without smoothing as the old screens showed it.
QFont ToQFont(const forms::TFont& font);
// Width and height of a text in a font, as labels and tabs measure it (accelerators stripped).
int TextWidth(const forms::TFont& font, const std::string& text);
int TextHeight(const forms::TFont& font);

inline QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string Utf8(const QString& text) {
  return text.toStdString();
}
// The part of a hint shown in the tooltip: the text before "|".
QString ShortHint(const std::string& hint);

inline QRect ToQRect(const forms::TRect& r) {
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}
inline forms::TRect ToTRect(const QRect& r) {
  return forms::Bounds(r.x(), r.y(), r.width(), r.height());
}

std::optional<forms::TMouseButton> ToMouseButton(Qt::MouseButton button);
forms::TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons,
                                bool doubleClick = false);
// The virtual-key code of a key the controls or the windows handle themselves (the arrows and
// page keys, Tab, Enter, Escape, Space, letters and digits), or none.
std::optional<win::WORD> ToVirtualKey(int qtKey);

}  // namespace qtui
