// Colours, fonts, pens, brushes and the canvas that controls paint on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace forms {

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  TRect Intersect(const TRect& o) const;
  TRect Union(const TRect& o) const;
  bool operator==(const TRect&) const = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// A Windows colour value 0x00BBGGRR, or a system colour (0x80000000 | index).
using TColor = std::int32_t;

constexpr TColor RGB(int r, int g, int b) {
  return (b << 16) | (g << 8) | r;
}
constexpr int GetRValue(TColor c) {
  return c & 0xFF;
}
constexpr int GetGValue(TColor c) {
  return (c >> 8) & 0xFF;
}
constexpr int GetBValue(TColor c) {
  return (c >> 16) & 0xFF;
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index));
}
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

inline bool IsSystemColor(TColor c) {
  return (static_cast<std::uint32_t>(c) & 0x80000000u) != 0;
}
// The RGB value of a colour, with system colours as the classic Windows scheme paints them.
TColor ColorToRGB(TColor color);
// "clBtnFace" → value, "$00FF8000" / decimal → value; false for an unknown name.
bool IdentToColor(const std::string& ident, TColor& color);

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

struct TFontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TFontStyles&) const = default;
};

enum class TFontPitch { fpDefault, fpVariable, fpFixed };

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels at 96 dpi
  TColor Color = clWindowText;
  TFontStyles Style;
  int Charset = 1;  // DEFAULT_CHARSET
  TFontPitch Pitch = TFontPitch::fpDefault;
  int Size() const;  // points at 96 dpi, from Height
  void SetSize(int points);
  bool operator==(const TFont&) const = default;
};

enum class TBrushStyle { bsSolid, bsClear };
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

enum class TPenStyle { psSolid, psDash, psDot, psClear };
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

// Text alignment flags for TCanvas::DrawText.
enum TextFlags : unsigned {
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_NOPREFIX = 0x800,
};

// Where a control paints. Coordinates are the painted control's client coordinates; the
// backend translates them. Brush, pen and font are public state, as on the original canvas.
class TCanvas {
 public:
  virtual ~TCanvas() = default;
  TBrush Brush;
  TPen Pen;
  TFont Font;

  virtual void FillRect(const TRect& r) = 0;   // with the brush
  virtual void Rectangle(const TRect& r) = 0;  // pen outline, brush inside
  virtual void FrameRect(const TRect& r) = 0;  // one-pixel frame in the brush colour
  // The focus mark: a one-pixel frame of every other pixel, in the font's colour.
  virtual void DrawFocusRect(const TRect& r) = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;  // with the pen, end point excluded
  virtual void Ellipse(const TRect& r) = 0;
  virtual void RoundRect(const TRect& r, int rx, int ry) = 0;
  // Text with "&" accelerators (underlined, "&&" is "&") unless DT_NOPREFIX.
  virtual void DrawText(const TRect& r, const std::string& text, unsigned flags) = 0;
  virtual int TextWidth(const std::string& text) = 0;
  virtual int TextHeight(const std::string& text) = 0;
  // An image from encoded bytes (PNG, BMP, ICO), scaled to the rectangle when stretch is set.
  virtual void DrawImage(const TRect& r, const std::vector<std::uint8_t>& bytes, bool stretch) = 0;

  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  void LineTo(int x, int y) {
    Line(penPos_.X, penPos_.Y, x, y);
    penPos_ = {x, y};
  }
  void TextOut(int x, int y, const std::string& text);

 private:
  TPoint penPos_;
};

// The three-dimensional frame of the classic look: top-left in one colour, bottom-right in the
// other, `width` pixels deep; shrinks the rectangle by the frame.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// Text without the "&" accelerator marks ("&&" stays one "&").
std::string StripAccelerator(const std::string& caption);
// The key of the caption's accelerator, the character after its first single "&": a letter as
// its capital's virtual-key code ('A' to 'Z'), a digit as its own ('0' to '9'); 0 when the
// caption has none, or one no key of those names.
win::WORD AcceleratorKey(const std::string& caption);

}  // namespace forms
