// Panels, bevels, shapes, images and the timer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/stdctrls.h"

namespace forms {

// bvNone draws no bevel and adds nothing to FrameWidth.
enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* owner);
  std::string ClassName() const override { return "TCustomPanel"; }

  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel b);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel b);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int w);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  // These are plain fields that the registry sets directly through BoolField.
  bool FullRepaint = true;
  bool Locked = false;

  void Paint(TCanvas& canvas) override;

 protected:
  // Shrinks the client rectangle by FrameWidth on every side so that aligned children stay inside
  // the border and bevels.
  TRect AlignRect() const override;
  // How deep the border and bevels are, on each side.
  int FrameWidth() const;

 private:
  void StyleChanged();
  // The defaults are one raised outer bevel of width 1, no inner bevel, no border and a centred
  // caption, so a new panel's FrameWidth is 1.
  TPanelBevel bevelInner_ = TPanelBevel::bvNone;
  TPanelBevel bevelOuter_ = TPanelBevel::bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TBorderStyle borderStyle_ = TBorderStyle::bsNone;
  TAlignment alignment_ = TAlignment::taCenter;
};

// Differs from TCustomPanel only in its class name; it inherits the constructor.
class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
  std::string ClassName() const override { return "TPanel"; }
};

// Line shapes hug one edge, and bsSpacer draws nothing.
enum class TBevelShape {
  bsBox,
  bsFrame,
  bsTopLine,
  bsBottomLine,
  bsLeftLine,
  bsRightLine,
  bsSpacer
};
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* owner);
  std::string ClassName() const override { return "TBevel"; }

  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape s);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle s);

  void Paint(TCanvas& canvas) override;

 private:
  // A new bevel is a lowered box.
  TBevelShape shape_ = TBevelShape::bsBox;
  TBevelStyle style_ = TBevelStyle::bsLowered;
};

// stSquare, stRoundSquare and stCircle are drawn on the shorter side of the control, centred along
// the longer one.
enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* owner);
  std::string ClassName() const override { return "TShape"; }

  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType s);
  const TBrush& Brush() const { return brush_; }
  void SetBrush(const TBrush& b);
  const TPen& Pen() const { return pen_; }
  void SetPen(const TPen& p);

  void Paint(TCanvas& canvas) override;

 private:
  // A new shape is a rectangle. brush_ and pen_ are copied onto the canvas in Paint.
  TShapeType shape_ = TShapeType::stRectangle;
  TBrush brush_;
  TPen pen_;
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  std::string ClassName() const override { return "TImage"; }

  // The picture as encoded bytes (PNG, BMP or ICO).
  const std::vector<std::uint8_t>& Picture() const { return picture_; }
  // Takes the vector by value so callers can move their bytes in.
  void SetPicture(std::vector<std::uint8_t> bytes);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);
  // These are plain fields read from descriptions.
  bool Center = false;
  bool Transparent = false;
  bool AutoSize = false;

  void Paint(TCanvas& canvas) override;

 private:
  std::vector<std::uint8_t> picture_;
  bool stretch_ = false;
};

// Runs OnTimer every Interval milliseconds on the user-interface thread while enabled.
class TTimer : public TComponent {
 public:
  // Creates the hidden window that receives the ticks.
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  std::string ClassName() const override { return "TTimer"; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  unsigned Interval() const { return interval_; }
  // An interval of 0 keeps the timer from running.
  void SetInterval(unsigned ms);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

 protected:
  void Loaded() override;

 private:
  // Stops the backend timer and starts it again when the settings allow.
  void Update();
  // Enabled by default with a one-second interval, but nothing runs until a handler is set.
  bool enabled_ = true;
  unsigned interval_ = 1000;
  TNotifyEvent onTimer_;
  // window_ is the hidden window the ticks target. running_ is true only while the backend holds
  // timer 1 for it.
  win::HWND window_ = 0;
  bool running_ = false;
};

class ClassRegistry;
// Registers the extended controls and the timer, with their properties, for form descriptions.
void RegisterExtCtrls(ClassRegistry& registry);

}  // namespace forms
