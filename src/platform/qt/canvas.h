// The canvas that controls paint on, over a QPainter: pixel-exact as the old platform drew, with
// no smoothing, one-pixel lines that leave out their end point, frames and fills that cover
// exactly the pixels of their rectangle.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/graphics.h"

namespace qtui {

class QtCanvas : public forms::TCanvas {
 public:
  // Draws in the painter's own coordinates.
  explicit QtCanvas(QPainter& painter);
  // Draws a control placed on an area of the painter (a graphic control on its parent's
  // surface): coordinates are the area's own, and nothing is drawn outside it.
  QtCanvas(QPainter& painter, const QRect& area);
  // Gives the painter back as it came if this canvas had to place it.
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  void FillRect(const forms::TRect& r) override;
  void Rectangle(const forms::TRect& r) override;
  void FrameRect(const forms::TRect& r) override;
  void DrawFocusRect(const forms::TRect& r) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void Ellipse(const forms::TRect& r) override;
  void RoundRect(const forms::TRect& r, int rx, int ry) override;
  void DrawText(const forms::TRect& r, const std::string& text, unsigned flags) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;
  void DrawImage(const forms::TRect& r, const std::vector<std::uint8_t>& bytes,
                 bool stretch) override;

 private:
  const QFont& CurrentFont();
  // The pen for outlines, or none for a clear pen.
  QPen OutlinePen() const;
  // Fills a rectangle of the canvas, cut to the area.
  void FillPixels(const QRect& r, const QColor& color);
  // Moves and clips the painter to the area, for what is not drawn as filled rectangles (text,
  // curves, patterned or slanted lines, images).
  void PlacePainter();

  QPainter& p_;
  // Filled rectangles, which are most of what the controls draw (an LED meter's many LEDs), are
  // moved and cut to the area here; changing the painter's transformation and clip for each
  // would cost more than the drawing itself.
  std::optional<QRect> area_;
  bool painterPlaced_ = false;
  std::optional<forms::TFont> fontFor_;
  std::optional<QFont> font_;
};

// An image from encoded bytes (PNG, BMP, ICO), decoded once and kept for the next paint.
QImage DecodeImage(const std::vector<std::uint8_t>& bytes);

}  // namespace qtui
