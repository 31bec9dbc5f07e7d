/*
 * Rectangle arithmetic, system-colour and colour-name lookup, font size conversion, text output,
 * 3D frames and "&" accelerator parsing for captions. Most are free functions or small methods
 * that keep no state of their own beyond two constant tables. Frame3D changes the canvas pen while
 * it draws and puts it back afterwards.
 */
#include "platform/forms/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/win/sysutils.h"

namespace forms {

// Overlap of two rectangles. When they do not overlap, the result is a default rectangle rather
// than inverted bounds: {0,0,10,10} and {20,0,30,10} give Left 20 and Right 10, which is empty, so
// {} is returned.
TRect TRect::Intersect(const TRect& o) const {
  TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
          std::min(Bottom, o.Bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

// An empty operand is ignored, so a union with a default {} rectangle does not stretch the result
// out to the origin.
TRect TRect::Union(const TRect& o) const {
  if (IsEmpty()) return o;
  if (o.IsEmpty()) return *this;
  return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right),
          std::max(Bottom, o.Bottom)};
}

namespace {

// The classic (Windows 95 standard) scheme.
constexpr std::array<TColor, 25> kSystemColors = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // background
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // app work space
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // gray text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3D dark shadow
    RGB(223, 223, 223),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
};

// Names as form descriptions write them, searched in order by IdentToColor.
const std::pair<const char*, TColor> kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clNone", clNone},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
};

}  // namespace

// Ordinary colours lose their top byte. A system colour's low byte indexes kSystemColors, and any
// index past the 25 entries gives black.
TColor ColorToRGB(TColor color) {
  if (!IsSystemColor(color)) return color & 0x00FFFFFF;
  const auto index = static_cast<std::size_t>(color & 0xFF);
  return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
}

// Exact, case-sensitive match. On failure `color` is left unchanged.
bool IdentToColor(const std::string& ident, TColor& color) {
  for (const auto& [name, value] : kColorNames) {
    if (ident == name) {
      color = value;
      return true;
    }
  }
  return false;
}

// Height is stored negative, in pixels at 96 per inch: a Height of -16 gives lround(16 * 72 / 96)
// = 12 points.
int TFont::Size() const {
  return static_cast<int>(std::lround(-Height * 72.0 / 96.0));
}

// SetSize(10) stores -lround(13.33) = -13, and Size() then reads lround(9.75) = 10, so whole point
// sizes round-trip.
void TFont::SetSize(int points) {
  Height = -static_cast<int>(std::lround(points * 96.0 / 72.0));
}

// The bounds are measured from the text, and DT_NOPREFIX keeps "&" literal.
void TCanvas::TextOut(int x, int y, const std::string& text) {
  DrawText({x, y, x + TextWidth(text), y + TextHeight(text)}, text, DT_LEFT | DT_NOPREFIX);
}

// Each pass draws one ring and shrinks `rect` by a pixel on every side, so the caller gets back
// the area inside the frame.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  const TPen saved = canvas.Pen;
  canvas.Pen.Width = 1;
  for (int i = 0; i < width; ++i) {
    const int right = rect.Right - 1;
    const int bottom = rect.Bottom - 1;
    canvas.Pen.Color = topColor;
    canvas.Line(rect.Left, bottom, rect.Left, rect.Top);
    canvas.Line(rect.Left, rect.Top, right, rect.Top);
    canvas.Pen.Color = bottomColor;
    canvas.Line(right, rect.Top, right, bottom);
    canvas.Line(right, bottom, rect.Left - 1, bottom);
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
  canvas.Pen = saved;
}

// "&&" is a literal ampersand and is skipped. The first single "&" decides the key: a letter,
// upper-cased ("Save &as" gives 'A'), or a digit. Any other character after it, or no "&" at all,
// gives 0, and an "&" at the very end is never examined.
win::WORD AcceleratorKey(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    const char c = caption[i + 1];
    if (c == '&') {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') return static_cast<win::WORD>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<win::WORD>(c);
    return 0;
  }
  return 0;
}

// "&&" becomes "&" and a lone "&" is dropped, including one at the end: "R&&D &Tools&" becomes
// "R&D Tools".
std::string StripAccelerator(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

}  // namespace forms
