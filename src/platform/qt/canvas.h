// The canvas that controls paint on, over a QPainter: pixel-exact as the old platform drew, with
// no smoothing, one-pixel lines that leave out their end point, frames and fills that cover
// exactly the pixels of their rectangle.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/graphics.h"

namespace qtui {

class QtCanvas : public forms::TCanvas {
 public:
  // The painter's transformation places the painted control; coordinates are its client's.
  explicit QtCanvas(QPainter& painter);

  void FillRect(const forms::TRect& r) override;
  void Rectangle(const forms::TRect& r) override;
  void FrameRect(const forms::TRect& r) override;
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
  void FillPixels(const QRect& r, const QColor& color);

  QPainter& p_;
  std::optional<forms::TFont> fontFor_;
  QFont font_;
};

// An image from encoded bytes (PNG, BMP, ICO), decoded once and kept for the next paint.
QImage DecodeImage(const std::vector<std::uint8_t>& bytes);

}  // namespace qtui
