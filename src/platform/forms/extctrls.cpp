/*
 * Implements the panel, bevel, shape, image and timer components and registers their properties
 * for form descriptions. A panel draws a frame of border, outer bevel, border gap and inner bevel.
 * FrameWidth gives the depth of that frame, and AlignRect shrinks the client area by it so aligned
 * children sit inside the frame. Most setters store a value only when it differs and then repaint;
 * panel setters that change the frame depth also realign children. The timer owns a hidden window
 * that receives WM_TIMER, and Update stops and restarts the backend timer whenever a setting
 * changes.
 */
#include "platform/forms/extctrls.h"

#include <algorithm>

#include "platform/forms/backend.h"
#include "platform/forms/classes.h"

namespace forms {
namespace {

// Lowered bevels are dark on the top-left and light on the bottom-right. Any other value, bvRaised
// included, gets the reverse. Callers skip bvNone before calling.
void BevelColors(TPanelBevel bevel, TColor& top, TColor& bottom) {
  top = bevel == TPanelBevel::bvLowered ? clBtnShadow : clBtnHighlight;
  bottom = bevel == TPanelBevel::bvLowered ? clBtnHighlight : clBtnShadow;
}

}  // namespace

// ---------------------------------------------------------------- TCustomPanel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  // A new panel is 185 by 41 at the owner's origin.
  SetBoundsRaw(0, 0, 185, 41);
}

// Shared by the setters that change FrameWidth. AlignRect shrinks by the frame, so aligned
// children must be placed again whenever the frame grows or shrinks.
void TCustomPanel::StyleChanged() {
  Changed(TChange::Style);
  Invalidate();
  AlignControls();
}

void TCustomPanel::SetBevelInner(TPanelBevel b) {
  if (b == bevelInner_) return;
  bevelInner_ = b;
  StyleChanged();
}

void TCustomPanel::SetBevelOuter(TPanelBevel b) {
  if (b == bevelOuter_) return;
  bevelOuter_ = b;
  StyleChanged();
}

// Widths below 1 are stored as 1. The comparison is made against the value before clamping.
void TCustomPanel::SetBevelWidth(int w) {
  if (w == bevelWidth_) return;
  bevelWidth_ = std::max(1, w);
  StyleChanged();
}

// Negative widths are stored as 0.
void TCustomPanel::SetBorderWidth(int w) {
  if (w == borderWidth_) return;
  borderWidth_ = std::max(0, w);
  StyleChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  StyleChanged();
}

// Alignment only moves the caption, not the frame, so unlike StyleChanged no realignment follows.
void TCustomPanel::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed(TChange::Style);
  Invalidate();
}

// The depth of one side of the frame, summed in the order Paint draws its rings. Example:
// BorderWidth 2, bsSingle with Ctl3D, a raised outer bevel of width 1 and no inner bevel give 2 +
// 2 + 1 = 5.
int TCustomPanel::FrameWidth() const {
  int size = borderWidth_;
  // A single border is two one-pixel rings with Ctl3D (the two Frame3D calls in Paint) and one
  // ring without it.
  if (borderStyle_ == TBorderStyle::bsSingle) size += Ctl3D() ? 2 : 1;
  if (bevelOuter_ != TPanelBevel::bvNone) size += bevelWidth_;
  if (bevelInner_ != TPanelBevel::bvNone) size += bevelWidth_;
  return size;
}

// Children are aligned inside the frame: FrameWidth 5 with a 185 by 41 client area gives {5, 5,
// 180, 36}.
TRect TCustomPanel::AlignRect() const {
  const int f = FrameWidth();
  const TRect r = ClientRect();
  return {r.Left + f, r.Top + f, r.Right - f, r.Bottom - f};
}

void TCustomPanel::Paint(TCanvas& canvas) {
  // The same rect is passed to every Frame3D call below, and what is left of it is filled and
  // holds the caption.
  TRect rect = ClientRect();
  if (borderStyle_ == TBorderStyle::bsSingle) {
    if (Ctl3D()) {
      Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
      Frame3D(canvas, rect, cl3DDkShadow, cl3DLight, 1);
    } else {
      Frame3D(canvas, rect, clWindowFrame, clWindowFrame, 1);
    }
  }
  // BevelColors writes top and bottom before each use.
  TColor top;
  TColor bottom;
  if (bevelOuter_ != TPanelBevel::bvNone) {
    BevelColors(bevelOuter_, top, bottom);
    Frame3D(canvas, rect, top, bottom, bevelWidth_);
  }
  // The BorderWidth gap sits between the two bevels and is drawn in the panel's own colour.
  Frame3D(canvas, rect, Color(), Color(), borderWidth_);
  if (bevelInner_ != TPanelBevel::bvNone) {
    BevelColors(bevelInner_, top, bottom);
    Frame3D(canvas, rect, top, bottom, bevelWidth_);
  }
  canvas.Brush.Color = Color();
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.FillRect(rect);
  // The caption is drawn with a clear brush over the fill just made. Left alignment adds no
  // horizontal flag.
  if (!Caption().empty()) {
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Font = Font();
    // The caption is always one line, centred vertically.
    unsigned flags = DT_VCENTER | DT_SINGLELINE;
    if (alignment_ == TAlignment::taCenter) flags |= DT_CENTER;
    if (alignment_ == TAlignment::taRightJustify) flags |= DT_RIGHT;
    canvas.DrawText(rect, Caption(), flags);
  }
}

// ---------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
  // A new bevel is 50 by 50.
  SetBoundsRaw(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape s) {
  if (s == shape_) return;
  shape_ = s;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle s) {
  if (s == style_) return;
  style_ = s;
  Invalidate();
}

void TBevel::Paint(TCanvas& canvas) {
  // A lowered style uses shadow for color1 and highlight for color2; a raised style swaps them.
  TColor color1 = style_ == TBevelStyle::bsLowered ? clBtnShadow : clBtnHighlight;
  TColor color2 = style_ == TBevelStyle::bsLowered ? clBtnHighlight : clBtnShadow;
  const int w = Width();
  const int h = Height();
  // Starts at the bottom-left corner and draws the left and top edges in c1, then the right and
  // bottom edges in c2. Right and Bottom are the last pixel positions, not one past them.
  auto bevelRect = [&](TRect r, TColor c1, TColor c2) {
    canvas.Pen.Color = c1;
    canvas.MoveTo(r.Left, r.Bottom);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    canvas.Pen.Color = c2;
    canvas.LineTo(r.Right, r.Bottom);
    canvas.LineTo(r.Left, r.Bottom);
  };
  auto bevelLine = [&](TColor c, int x1, int y1, int x2, int y2) {
    canvas.Pen.Color = c;
    canvas.Line(x1, y1, x2, y2);
  };
  canvas.Pen.Width = 1;
  canvas.Pen.Style = TPenStyle::psSolid;
  switch (shape_) {
    case TBevelShape::bsBox:
      // The box covers the whole control, so its far corner is at w - 1, h - 1.
      bevelRect({0, 0, w - 1, h - 1}, color1, color2);
      break;
    // The second-colour outline is offset one pixel down and right under the first-colour one,
    // which gives two nested outlines one pixel apart.
    case TBevelShape::bsFrame:
      bevelRect({1, 1, w - 1, h - 1}, color2, color2);
      bevelRect({0, 0, w - 2, h - 2}, color1, color1);
      break;
    // Each line shape draws two adjacent one-pixel lines along its edge, first colour then second.
    // The bottom and right shapes use the last two rows or columns.
    case TBevelShape::bsTopLine:
      bevelLine(color1, 0, 0, w, 0);
      bevelLine(color2, 0, 1, w, 1);
      break;
    case TBevelShape::bsBottomLine:
      bevelLine(color1, 0, h - 2, w, h - 2);
      bevelLine(color2, 0, h - 1, w, h - 1);
      break;
    case TBevelShape::bsLeftLine:
      bevelLine(color1, 0, 0, 0, h);
      bevelLine(color2, 1, 0, 1, h);
      break;
    case TBevelShape::bsRightLine:
      bevelLine(color1, w - 2, 0, w - 2, h);
      bevelLine(color2, w - 1, 0, w - 1, h);
      break;
    // A spacer takes up room and paints nothing.
    case TBevelShape::bsSpacer:
      break;
  }
}

// ---------------------------------------------------------------- TShape

TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
  SetBoundsRaw(0, 0, 65, 65);
}

void TShape::SetShape(TShapeType s) {
  if (s == shape_) return;
  shape_ = s;
  Invalidate();
}

// Brushes are not compared, so every call repaints; SetPen does the same.
void TShape::SetBrush(const TBrush& b) {
  brush_ = b;
  Invalidate();
}

void TShape::SetPen(const TPen& p) {
  pen_ = p;
  Invalidate();
}

// The shape is inset by half the pen width so that a wide pen stays inside the control.
void TShape::Paint(TCanvas& canvas) {
  canvas.Pen = pen_;
  canvas.Brush = brush_;
  const int half = pen_.Width / 2;
  int x = half;
  int y = half;
  // Example: Width 65 with pen width 3 gives half 1, x 1 and w 63. Pen width 1 gives x 0 and w 65.
  int w = Width() - pen_.Width + 1;
  int h = Height() - pen_.Width + 1;
  // With no pen the size drops by one more pixel, so pen width 0 also gives w 65 for Width 65, the
  // same as pen width 1.
  if (pen_.Width == 0) {
    w -= 1;
    h -= 1;
  }
  // Square, rounded square and circle use the shorter side and are centred along the longer one.
  // Example: w 65 and h 41 give x += 12 and w = 41.
  if (w < h && (shape_ == TShapeType::stSquare || shape_ == TShapeType::stRoundSquare ||
                shape_ == TShapeType::stCircle)) {
    y += (h - w) / 2;
    h = w;
  } else if (h < w && (shape_ == TShapeType::stSquare || shape_ == TShapeType::stRoundSquare ||
                       shape_ == TShapeType::stCircle)) {
    x += (w - h) / 2;
    w = h;
  }
  const TRect r = Bounds(x, y, w, h);
  switch (shape_) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare:
      canvas.Rectangle(r);
      break;
    case TShapeType::stRoundRect:
    case TShapeType::stRoundSquare:
      // Each corner curve is a quarter of the shorter side, which is 10 for a 41-pixel square.
      canvas.RoundRect(r, std::min(w, h) / 4, std::min(w, h) / 4);
      break;
    case TShapeType::stEllipse:
    case TShapeType::stCircle:
      canvas.Ellipse(r);
      break;
  }
}

// ---------------------------------------------------------------- TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  SetBoundsRaw(0, 0, 105, 105);
}

// Any byte vector is accepted, an empty one included, and each call repaints.
void TImage::SetPicture(std::vector<std::uint8_t> bytes) {
  picture_ = std::move(bytes);
  Invalidate();
}

void TImage::SetStretch(bool on) {
  if (on == stretch_) return;
  stretch_ = on;
  Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
  // An empty picture draws nothing. stretch_ is passed through to DrawImage.
  if (!picture_.empty()) canvas.DrawImage(ClientRect(), picture_, stretch_);
}

// ---------------------------------------------------------------- TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // The hidden window's callback is the timer's only entry point, and it answers every message
  // with 0.
  window_ = win::CreateWindowHandle([this](win::UINT msg, win::WPARAM, win::LPARAM) {
    // A tick that was already queued when the timer stopped is not delivered.
    if (msg == win::WM_TIMER && running_ && onTimer_) onTimer_(this);
    return win::LRESULT{0};
  });
}

// The backend timer is stopped before the window it targets is destroyed. Identifier 1 is the only
// timer this window uses.
TTimer::~TTimer() {
  if (running_) CurrentBackend().KillTimer(window_, 1);
  win::DestroyWindowHandle(window_);
}

void TTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Update();
}

void TTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

// Handlers can't be compared, so each call goes through Update, which starts or stops the timer as
// the new handler allows.
void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  Update();
}

// Update starts nothing while Loading() holds, so the settings read from a description take effect
// here.
void TTimer::Loaded() {
  TComponent::Loaded();
  Update();
}

// Any running timer is stopped first, so a changed interval restarts the count. It is started
// again only when loading is over, the timer is enabled, the interval is nonzero and a handler
// exists. running_ records whether the backend holds a timer.
void TTimer::Update() {
  if (running_) {
    CurrentBackend().KillTimer(window_, 1);
    running_ = false;
  }
  if (Loading() || !enabled_ || interval_ == 0 || !onTimer_) return;
  CurrentBackend().SetTimer(window_, 1, interval_);
  running_ = true;
}

// ---------------------------------------------------------------- registration

void RegisterExtCtrls(ClassRegistry& registry) {
  // A generic lambda shared by BevelInner and BevelOuter that takes either setter.
  auto panelBevel = [](auto set) {
    return EnumProp(set, {{"bvNone", TPanelBevel::bvNone},
                          {"bvLowered", TPanelBevel::bvLowered},
                          {"bvRaised", TPanelBevel::bvRaised}});
  };
  // TPanel is registered below with TCustomPanel as its parent name and no properties of its own,
  // and relies on these.
  registry.RegisterAbstract("TCustomPanel", "TCustomControl")
      .Prop("BevelInner", panelBevel(&TCustomPanel::SetBevelInner))
      .Prop("BevelOuter", panelBevel(&TCustomPanel::SetBevelOuter))
      .Prop("BevelWidth", IntProp(&TCustomPanel::SetBevelWidth))
      .Prop("BorderWidth", IntProp(&TCustomPanel::SetBorderWidth))
      .Prop("BorderStyle",
            EnumProp(&TCustomPanel::SetBorderStyle,
                     {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}}))
      .Prop("Alignment",
            EnumProp(&TCustomPanel::SetAlignment, {{"taLeftJustify", TAlignment::taLeftJustify},
                                                   {"taRightJustify", TAlignment::taRightJustify},
                                                   {"taCenter", TAlignment::taCenter}}))
      .Prop("FullRepaint", BoolField(&TCustomPanel::FullRepaint))
      .Prop("Locked", BoolField(&TCustomPanel::Locked));
  registry.Register<TPanel>("TPanel", "TCustomPanel");

  registry.Register<TBevel>("TBevel", "TGraphicControl")
      .Prop("Shape", EnumProp(&TBevel::SetShape, {{"bsBox", TBevelShape::bsBox},
                                                  {"bsFrame", TBevelShape::bsFrame},
                                                  {"bsTopLine", TBevelShape::bsTopLine},
                                                  {"bsBottomLine", TBevelShape::bsBottomLine},
                                                  {"bsLeftLine", TBevelShape::bsLeftLine},
                                                  {"bsRightLine", TBevelShape::bsRightLine},
                                                  {"bsSpacer", TBevelShape::bsSpacer}}))
      .Prop("Style", EnumProp(&TBevel::SetStyle, {{"bsLowered", TBevelStyle::bsLowered},
                                                  {"bsRaised", TBevelStyle::bsRaised}}));

  // Each Brush or Pen sub-property copies the current value, changes one field and passes it back,
  // so the other fields keep their values.
  registry.Register<TShape>("TShape", "TGraphicControl")
      .Prop("Shape", EnumProp(&TShape::SetShape, {{"stRectangle", TShapeType::stRectangle},
                                                  {"stSquare", TShapeType::stSquare},
                                                  {"stRoundRect", TShapeType::stRoundRect},
                                                  {"stRoundSquare", TShapeType::stRoundSquare},
                                                  {"stEllipse", TShapeType::stEllipse},
                                                  {"stCircle", TShapeType::stCircle}}))
      .Prop("Brush.Color",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              auto& s = As<TShape>(c, ctx);
              TBrush b = s.Brush();
              b.Color = ctx.Color(v);
              s.SetBrush(b);
            })
      .Prop("Brush.Style",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              auto& s = As<TShape>(c, ctx);
              TBrush b = s.Brush();
              b.Style = ctx.Enum<TBrushStyle>(
                  v, {{"bsSolid", TBrushStyle::bsSolid}, {"bsClear", TBrushStyle::bsClear}});
              s.SetBrush(b);
            })
      .Prop("Pen.Color",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              auto& s = As<TShape>(c, ctx);
              TPen p = s.Pen();
              p.Color = ctx.Color(v);
              s.SetPen(p);
            })
      .Prop("Pen.Width",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              auto& s = As<TShape>(c, ctx);
              TPen p = s.Pen();
              p.Width = ctx.Int(v);
              s.SetPen(p);
            })
      .Prop("Pen.Style", [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
        auto& s = As<TShape>(c, ctx);
        TPen p = s.Pen();
        p.Style = ctx.Enum<TPenStyle>(v, {{"psSolid", TPenStyle::psSolid},
                                          {"psDash", TPenStyle::psDash},
                                          {"psDot", TPenStyle::psDot},
                                          {"psClear", TPenStyle::psClear}});
        s.SetPen(p);
      });

  // Inline picture data and a named picture resource both reach SetPicture as a byte vector.
  registry.Register<TImage>("TImage", "TGraphicControl")
      .Prop("Picture.Data", PictureData([](TComponent& c, std::vector<std::uint8_t> b) {
              static_cast<TImage&>(c).SetPicture(std::move(b));
            }))
      .Prop("Picture.Resource", PictureResource([](TComponent& c, std::vector<std::uint8_t> b) {
              static_cast<TImage&>(c).SetPicture(std::move(b));
            }))
      .Prop("Stretch", BoolProp(&TImage::SetStretch))
      .Prop("Center", BoolField(&TImage::Center))
      .Prop("Transparent", BoolField(&TImage::Transparent))
      .Prop("AutoSize", BoolField(&TImage::AutoSize));

  registry.Register<TTimer>("TTimer", "TComponent")
      .Prop("Enabled", BoolProp(&TTimer::SetEnabled))
      .Prop("Interval",
            [](TComponent& c, const DfmValue& v, LoadContext& ctx) {
              // The value is read as int so that a negative value can be reported with ctx.Fail
              // before the cast to unsigned, where -1 would turn into a huge interval.
              const int ms = ctx.Int(v);
              if (ms < 0) ctx.Fail("Interval must not be negative");
              As<TTimer>(c, ctx).SetInterval(static_cast<unsigned>(ms));
            })
      .Prop("OnTimer", EventProp(&TTimer::SetOnTimer));
}

}  // namespace forms
