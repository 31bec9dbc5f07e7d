#include "controls/audioctl32.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "controls/MeterMath.h"
#include "platform/forms/classes.h"
#include "platform/forms/forms.h"
#include "platform/forms/temporary_change.h"
#include "platform/win/messages.h"
#include "platform/win/sysutils.h"

namespace controls {

using forms::TComponent;
using forms::TObject;

// ================================================================ TSlider

namespace {

// The wheel's turn that makes one notch.
constexpr int kWheelNotch = 120;

// The fader's knob: a plain panel that shows the fader's focus as a dotted frame inside its
// border, under the centre line.
class TSliderKnob : public forms::TPanel {
 public:
  explicit TSliderKnob(TSlider* fader) : forms::TPanel(fader), fader_(fader) {}

  void Paint(forms::TCanvas& canvas) override {
    forms::TPanel::Paint(canvas);
    if (!fader_->Focused()) return;
    const int frame = FrameWidth();
    canvas.Font.Color = forms::clWindowText;
    canvas.DrawFocusRect({frame, frame, Width() - frame, Height() - frame});
  }

 private:
  // The knob is owned by the fader, so it never outlives it.
  TSlider* fader_;
};

}  // namespace

TSlider::TSlider(TComponent* owner) : forms::TCustomPanel(owner) {
  SetTabStop(true);
  // The groove.
  SetBoundsRaw(Left(), Top(), 4, 149);
  SetColor(forms::clBlack);
  SetBevelOuter(forms::TPanelBevel::bvNone);
  SetBevelInner(forms::TPanelBevel::bvLowered);
  SetCaption("");

  // The knob: owned by the fader, but put onto the fader's parent only by PlaceKnob.
  knob_ = new TSliderKnob(this);
  knob_->SetCaption("");
  knob_->SetBounds(0, 0, knobWidth_, knobHeight_);
  knob_->SetCtl3D(false);
  knob_->SetParentCtl3D(false);
  knob_->SetBorderStyle(forms::TBorderStyle::bsSingle);
  knob_->SetBorderWidth(1);
  knob_->SetColor(forms::clBtnFace);
  knob_->OnMouseDown = [this](TObject* sender, forms::TMouseButton button, forms::TShiftState shift,
                              int x, int y) { KnobMouseDown(sender, button, shift, x, y); };
  knob_->OnMouseMove = [this](TObject* sender, forms::TShiftState shift, int x, int y) {
    KnobMouseMove(sender, shift, x, y);
  };
  knob_->OnMouseUp = [this](TObject* sender, forms::TMouseButton button, forms::TShiftState shift,
                            int x, int y) { KnobMouseUp(sender, button, shift, x, y); };
  knob_->OnMouseWheel = [this](TObject*, forms::TShiftState shift, int wheelDelta, forms::TPoint,
                               bool& handled) { handled = WheelTurned(shift, wheelDelta); };

  // The centre line across the knob.
  centreLine_ = new forms::TBevel(knob_);
  centreLine_->SetParent(knob_);
  centreLine_->SetShape(forms::TBevelShape::bsTopLine);
  centreLine_->SetStyle(forms::TBevelStyle::bsLowered);
  centreLine_->SetBounds(1, (knobHeight_ - 4) / 2, knobWidth_ - 5, 2);

  OnResize = [this](TObject* sender) { SliderResize(sender); };
  travel_ = CalcTravel();
}

void TSlider::SetMin(int value) {
  ApplyRatio(PositionRatio());
  minimum_ = value;
}

void TSlider::SetMax(int value) {
  ApplyRatio(PositionRatio());
  maximum_ = value;
}

void TSlider::SetPosition(int value) {
  position_ = ClampFaderPosition(value, minimum_, maximum_);
  ApplyRatio(PositionRatio());
}

void TSlider::SetBtnHeight(int value) {
  knobHeight_ = value;
  if (knob_) knob_->SetHeight(value);
  travel_ = CalcTravel();
  offset_ = FaderOffset(ratio_, travel_);
  MoveKnobToOffset();
  if (centreLine_) centreLine_->SetTop((knobHeight_ - 4) / 2);
}

void TSlider::SetBtnWidth(int value) {
  knobWidth_ = value;
  if (knob_) {
    knob_->SetWidth(value);
    knob_->SetLeft(KnobLeft());
  }
  if (centreLine_) centreLine_->SetWidth(knobWidth_ - 5);
}

void TSlider::SetMoveRestriction(int value) {
  moveRestriction_ = value;
  travel_ = CalcTravel();
  offset_ = FaderOffset(ratio_, travel_);
  MoveKnobToOffset();
}

void TSlider::ApplyRatio(double ratio) {
  // While a description is read, Min, Max and Position are only stored; placement at the end
  // brings the knob in line once.
  if (Loading()) return;
  if (!IsFaderRatio(ratio)) {
    throw win::ERangeError("Wert für Position liegt außerhalb von Min und Max");
  }
  ratio_ = ratio;
  position_ = FaderPosition(ratio_, minimum_, maximum_);
  offset_ = FaderOffset(ratio_, travel_);
  MoveKnobToOffset();
  if (OnChange) OnChange(this);
}

void TSlider::PlaceKnob() {
  if (knob_) {
    knob_->SetLeft(KnobLeft());
    knob_->SetParent(Parent());
  }
  travel_ = CalcTravel();
  ApplyRatio(PositionRatio());
  FitCentreLine();
  placed_ = true;
}

int TSlider::CalcTravel() const {
  return FaderTravel(Height(), moveRestriction_);
}

double TSlider::PositionRatio() const {
  return FaderPositionRatio(position_, minimum_, maximum_);
}

double TSlider::OffsetRatio() const {
  return FaderOffsetRatio(offset_, travel_);
}

int TSlider::KnobLeft() const {
  return FaderKnobLeft(Left(), Width(), knobWidth_);
}

int TSlider::KnobTop() const {
  return FaderKnobTop(Top(), Height(), knobHeight_, offset_, moveRestriction_);
}

void TSlider::MoveKnobToOffset() {
  if (knob_) knob_->SetTop(KnobTop());
}

void TSlider::FitCentreLine() {
  if (!centreLine_) return;
  centreLine_->SetTop((knobHeight_ - 4) / 2);
  centreLine_->SetWidth(knobWidth_ - 5);
}

void TSlider::KnobMouseDown(TObject*, forms::TMouseButton, forms::TShiftState, int, int Y) {
  dragging_ = true;
  dragAnchor_ = Y;
}

void TSlider::KnobMouseMove(TObject*, forms::TShiftState, int, int Y) {
  if (!dragging_) return;
  // The knob follows the mouse pixel for pixel, so the anchor inside the knob stays valid for
  // the whole drag.
  offset_ = FaderDragOffset(offset_, dragAnchor_, Y, travel_);
  const forms::TemporaryChange userMove(movedByUser_, true);
  ApplyRatio(OffsetRatio());
}

void TSlider::KnobMouseUp(TObject*, forms::TMouseButton, forms::TShiftState, int, int) {
  dragging_ = false;
}

int TSlider::PageStep() const {
  const long long range = std::abs(static_cast<long long>(maximum_) - minimum_);
  return static_cast<int>(std::max(1LL, range / 10));
}

void TSlider::UserMoveTo(long long position) {
  const int target = static_cast<int>(
      std::clamp<long long>(position, std::min(minimum_, maximum_), std::max(minimum_, maximum_)));
  const double ratio = FaderPositionRatio(target, minimum_, maximum_);
  // A key at an end moves nothing and sends nothing.
  if (target == position_ && ratio == ratio_) return;
  // The same path and the same report as a drag: the owner cannot tell them apart.
  const forms::TemporaryChange userMove(movedByUser_, true);
  ApplyRatio(ratio);
}

void TSlider::KeyDown(win::WORD& key, forms::TShiftState shift) {
  forms::TCustomPanel::KeyDown(key, shift);
  // Keys with Ctrl or Alt are the window's (its menu, its shortcuts).
  if (key == 0 || shift.Ctrl || shift.Alt) return;
  const long long up = UpDirection();
  long long target = 0;
  switch (key) {
    case win::VK_UP:
    case win::VK_RIGHT:
      target = position_ + up;
      break;
    case win::VK_DOWN:
    case win::VK_LEFT:
      target = position_ - up;
      break;
    case win::VK_PRIOR:
      target = position_ + up * PageStep();
      break;
    case win::VK_NEXT:
      target = position_ - up * PageStep();
      break;
    // Up is more on this fader, so Home goes to the top and End to the bottom, as on the
    // vertical sliders of desktop mixers, and as Page Up and Page Down point.
    case win::VK_HOME:
      target = maximum_;
      break;
    case win::VK_END:
      target = minimum_;
      break;
    default:
      return;
  }
  key = 0;
  // While the hand holds the knob, the drag alone moves it: its anchor is a pixel of the knob.
  if (dragging_ || !CanFocus()) return;
  UserMoveTo(target);
}

bool TSlider::WheelTurned(forms::TShiftState shift, int wheelDelta) {
  if (!CanFocus()) return false;
  // A smooth wheel reports parts of a notch; they add up, and a turn the other way starts
  // afresh.
  if ((wheelRest_ > 0 && wheelDelta < 0) || (wheelRest_ < 0 && wheelDelta > 0)) wheelRest_ = 0;
  const long long turned = static_cast<long long>(wheelRest_) + wheelDelta;
  const long long notches = turned / kWheelNotch;
  wheelRest_ = static_cast<int>(turned % kWheelNotch);
  if (notches == 0 || dragging_) return true;
  // Away from the user is up, towards Max.
  const long long step = shift.Shift ? PageStep() : 1;
  UserMoveTo(position_ + notches * step * UpDirection());
  return true;
}

bool TSlider::MouseWheel(forms::TShiftState shift, int wheelDelta, int x, int y) {
  if (forms::TCustomPanel::MouseWheel(shift, wheelDelta, x, y)) return true;
  return WheelTurned(shift, wheelDelta);
}

void TSlider::DoEnter() {
  forms::TCustomPanel::DoEnter();
  // The form has brought the groove into view; the knob reaches wider, also when it is still
  // to be placed by the paint that the scroll sets off.
  const int knobTop = KnobTop();
  forms::ScrollIntoView(*this, {KnobLeft(), std::min(Top(), knobTop), KnobLeft() + knobWidth_,
                                std::max(Top() + Height(), knobTop + knobHeight_)});
  if (knob_) knob_->Invalidate();
}

void TSlider::DoExit() {
  forms::TCustomPanel::DoExit();
  if (knob_) knob_->Invalidate();
}

void TSlider::SliderResize(TObject*) {
  SetWidth(4);
  travel_ = CalcTravel();
  offset_ = FaderOffset(ratio_, travel_);
  MoveKnobToOffset();
}

void TSlider::Paint(forms::TCanvas& canvas) {
  forms::TCustomPanel::Paint(canvas);
  if (!placed_) PlaceKnob();
  if (!knob_) return;
  knob_->SetLeft(KnobLeft());
  const int top = KnobTop();
  if (knob_->Top() != top) knob_->SetTop(top);
}

void TSlider::Loaded() {
  forms::TCustomPanel::Loaded();
  // Resize events wait while a description is read; the width it gave is undone here, as the
  // resize at the creation of the window would.
  SetWidth(4);
  PlaceKnob();
}

void TSlider::Notification(TComponent* component, forms::TOperation operation) {
  forms::TCustomPanel::Notification(component, operation);
  if (operation != forms::TOperation::opRemove) return;
  // The knob goes before the fader when their common parent is destroyed.
  if (component == knob_) {
    knob_ = nullptr;
    centreLine_ = nullptr;
  }
  if (component == linkCheck_) linkCheck_ = nullptr;
}

// ================================================================ TLumi

TLumi::TLumi(TComponent* owner) : forms::TShape(owner) {
  SetBoundsRaw(Left(), Top(), 16, 6);
  forms::TBrush brush = Brush();
  brush.Color = colorOff_;
  SetBrush(brush);
  forms::TPen pen = Pen();
  pen.Color = forms::clBlack;
  SetPen(pen);
}

void TLumi::SetOn(bool on) {
  if (on == on_) return;
  forms::TBrush brush = Brush();
  brush.Color = on ? colorOn_ : colorOff_;
  SetBrush(brush);  // repaints the LED's own rectangle
  on_ = on;
}

// ================================================================ TBarGraph

TBarGraph::TBarGraph(TComponent* owner) : forms::TPanel(owner) {
  SetBevelOuter(forms::TPanelBevel::bvLowered);
  SetBoundsRaw(Left(), Top(), 18, 164);
  OnResize = [this](TObject* sender) { BarGraphResize(sender); };
  // Virtual, but in a C++ constructor this is the bar graph's own; a meter adds its colouring
  // in its own constructor.
  CreateLumis();
}

void TBarGraph::SetLevel(int level) {
  if (level > levelMax_) return;
  level_ = level;
  // Without a positive maximum or without LEDs there is no scale to light.
  if (levelMax_ <= 0 || count_ <= 0) return;
  const int top = BarLedIndex(level, levelMax_, count_);  // level <= maximum: within the LEDs
  if (top <= litIndex_) return;
  for (int i = litIndex_; i <= top; ++i)
    SwitchLumi(i, true);
  litIndex_ = top;
}

void TBarGraph::SetLevelMax(int value) {
  levelMax_ = value;
}

int TBarGraph::LevelMax() const {
  return levelMax_;
}

void TBarGraph::CreateLumis() {
  count_ = LedCount(Height(), lumiHeight_);
  lumis_.reserve(static_cast<std::size_t>(count_));
  for (int i = 0; i < count_; ++i) {
    auto* lumi = new TLumi(this);
    lumi->SetBounds(1, LedTop(Height(), lumiHeight_, i), Width() - 3, lumiHeight_);
    lumi->SetColorOn(lumiColor_);
    lumi->SetParent(this);
    lumis_.push_back(lumi);
  }
}

void TBarGraph::FreeLumis() {
  lumis_.clear();
  while (ControlCount() > 0)
    Free(Controls(ControlCount() - 1));
}

void TBarGraph::SetLumiHeight(int value) {
  FreeLumis();
  lumiHeight_ = value;
  CreateLumis();
}

void TBarGraph::SetOn(bool on) {
  if (on) {
    SetLevel(LevelMax());
  } else {
    SetLevel(0);
  }
  on_ = on;
}

TLumi* TBarGraph::Lumi(int index) const {
  if (index < 0 || index >= static_cast<int>(lumis_.size())) return nullptr;
  return lumis_[static_cast<std::size_t>(index)];
}

void TBarGraph::SwitchLumi(int index, bool on) {
  // A rebuild to fewer LEDs keeps the lit and peak indexes; above the new count they name no
  // LED and the switch is skipped, until ticks have brought them back down.
  if (TLumi* lumi = Lumi(index)) lumi->SetOn(on);
}

void TBarGraph::BarGraphResize(TObject*) {
  if (LedsNeedRebuild(Height(), lumiHeight_, count_)) {
    FreeLumis();
    CreateLumis();
    SetOn(on_);
  } else {
    for (int i = 0; i < ControlCount(); ++i)
      Controls(i)->SetTop(LedTop(Height(), lumiHeight_, i));
  }
  for (int i = 0; i < ControlCount(); ++i)
    Controls(i)->SetWidth(Width() - 3);
}

void TBarGraph::Loaded() {
  forms::TPanel::Loaded();
  FreeLumis();
  CreateLumis();
}

void TBarGraph::Notification(TComponent* component, forms::TOperation operation) {
  forms::TPanel::Notification(component, operation);
  if (operation != forms::TOperation::opRemove) return;
  // Compared as components: the LED is half destroyed by now.
  std::replace_if(
      lumis_.begin(), lumis_.end(),
      [component](const TLumi* lumi) { return static_cast<const TComponent*>(lumi) == component; },
      nullptr);
}

// ================================================================ TLevelMeter

namespace {

// Runs on the multimedia timer's thread: touches no meter state, only posts the tick.
void MeterTimerProc(win::UINT timerId, win::UINT, win::DWORD_PTR user, win::DWORD_PTR,
                    win::DWORD_PTR) {
  win::PostMessage(static_cast<win::HWND>(user), UM_METERTICK, timerId, 0);
}

}  // namespace

TLevelMeter::TLevelMeter(TComponent* owner) : TBarGraph(owner) {
  // The bar graph's constructor has made the LEDs; the colouring the meter's CreateLumis adds
  // follows here, where the red and orange counts exist.
  ColorLumis();
  TBarGraph::SetLevelMax(kScaleSteps);
  SetLevelMax(32767);
  timerInterval_ = 50;
  levelMaxHold_ = 2000;
  win::timeGetDevCaps(&timerCaps_, sizeof(timerCaps_));
}

TLevelMeter::~TLevelMeter() {
  SetTimerEnable(false);
}

void TLevelMeter::SetNumLumisRed(int value) {
  numLumisRed_ = value;
  ColorLumis();
}

void TLevelMeter::SetNumLumisOrange(int value) {
  numLumisOrange_ = value;
  ColorLumis();
}

void TLevelMeter::SetTimerEnable(bool on) {
  if (on) {
    // Only a meter on a form has a window to which ticks can be posted. A period the timer
    // service refuses (0 ms) starts nothing: the flag stays on and no tick arrives.
    if (timerId_ == 0 && ParentForm() != nullptr) {
      timerId_ = win::timeSetEvent(timerInterval_, timerInterval_, MeterTimerProc,
                                   static_cast<win::DWORD_PTR>(Handle()), win::TIME_PERIODIC);
    }
  } else if (timerId_ != 0) {
    // A running timer is killed wherever the meter now lies: a meter taken off its form (or
    // being destroyed by its parent, which takes it off first) must not leave it running.
    win::timeKillEvent(timerId_);
    timerId_ = 0;
  }
  timerEnabled_ = on;
}

void TLevelMeter::SetTimerInterval(std::uint16_t milliseconds) {
  timerInterval_ = milliseconds;
  if (timerEnabled_) {
    SetTimerEnable(false);
    SetTimerEnable(true);
  }
}

void TLevelMeter::SetLevelMax(int value) {
  levelMax_ = value;
}

int TLevelMeter::LevelMax() const {
  return levelMax_;
}

int TLevelMeter::ScaledLevel(int level) const {
  return MeterStep(level, levelMax_);
}

void TLevelMeter::SetLevel(int level) {
  level_ = level;
  TBarGraph::SetLevel(ScaledLevel(level));
  // Re-armed on every write while the column stands at or above the held peak.
  if (litIndex_ >= peakIndex_) {
    peakIndex_ = litIndex_;
    holdCountdown_ = HoldTicks();
  }
}

int TLevelMeter::HoldTicks() const {
  return controls::HoldTicks(levelMaxHold_, timerInterval_);
}

void TLevelMeter::CreateLumis() {
  TBarGraph::CreateLumis();
  ColorLumis();
}

void TLevelMeter::ColorLumis() {
  for (int i = 0; i < count_; ++i) {
    TLumi* lumi = Lumi(i);
    if (!lumi) continue;
    switch (LedBandOf(i, count_, numLumisRed_, numLumisOrange_)) {
      case LedBand::Red:
        lumi->SetColorOn(kLumiRed);
        break;
      case LedBand::Orange:
        lumi->SetColorOn(kLumiOrange);
        break;
      case LedBand::Green:
        lumi->SetColorOn(kLumiGreen);
        break;
    }
  }
}

void TLevelMeter::UMMeterTick(forms::TMessage& message) {
  // With the own timer on, only its current ticks count. Timer identifiers are compared by
  // their low words, as 16-bit window parameters once carried them.
  if (timerEnabled_ && win::LOWORD(message.WParam) != win::LOWORD(timerId_)) return;
  message.Result = 1;
  if (litIndex_ <= 0) {
    SwitchLumi(0, false);
  } else {
    // Below a fresh peak the LED under it goes first; the next tick finds it already off, so
    // the column pauses for one tick before it falls on.
    if (peakIndex_ != 0 && peakIndex_ <= litIndex_) {
      SwitchLumi(litIndex_ - 1, false);
    } else {
      SwitchLumi(litIndex_, false);
    }
    --litIndex_;
  }
  if (holdCountdown_ > 0) {
    --holdCountdown_;
    if (holdCountdown_ == 0) {
      SwitchLumi(peakIndex_, false);
      peakIndex_ = 0;
    }
  }
}

void TLevelMeter::Dispatch(forms::TMessage& message) {
  if (message.Msg == UM_METERTICK) {
    UMMeterTick(message);
    return;
  }
  TBarGraph::Dispatch(message);
}

// ================================================================ registration

namespace {

using forms::As;
using forms::DfmValue;
using forms::LoadContext;
using forms::PropertySetter;

// The meter's 16-bit millisecond properties.
PropertySetter WordProp(void (TLevelMeter::*set)(std::uint16_t)) {
  return [set](TComponent& c, const DfmValue& v, LoadContext& ctx) {
    const int value = ctx.Int(v);
    if (value < 0 || value > 0xFFFF) ctx.Fail("Value out of range (0..65535)");
    (As<TLevelMeter>(c, ctx).*set)(static_cast<std::uint16_t>(value));
  };
}

}  // namespace

void RegisterAudioctl32() {
  using forms::BoolProp;
  using forms::ColorProp;
  using forms::IntProp;
  forms::ClassRegistry& registry = forms::ClassRegistry::Instance();
  if (registry.Find("TLevelMeter")) return;

  registry.Register<TSlider>("TSlider", "TCustomPanel")
      .Prop("Min", IntProp(&TSlider::SetMin))
      .Prop("Max", IntProp(&TSlider::SetMax))
      .Prop("Position", IntProp(&TSlider::SetPosition))
      .Prop("BtnHeight", IntProp(&TSlider::SetBtnHeight))
      .Prop("BtnWidth", IntProp(&TSlider::SetBtnWidth))
      .Prop("MoveRestriction", IntProp(&TSlider::SetMoveRestriction))
      .Prop("Number", IntProp(&TSlider::SetNumber))
      .Prop("LinkCheck", forms::RefProp(&TSlider::SetLinkCheck))
      .Prop("OnChange", forms::EventField(&TSlider::OnChange));

  registry.Register<TLumi>("TLumi", "TShape")
      .Prop("ColorOn", ColorProp(&TLumi::SetColorOn))
      .Prop("ColorOff", ColorProp(&TLumi::SetColorOff))
      .Prop("ColorFrame", ColorProp(&TLumi::SetColorFrame))
      .Prop("Frame", BoolProp(&TLumi::SetFrame))
      .Prop("_On", BoolProp(&TLumi::SetOn));

  registry.Register<TBarGraph>("TBarGraph", "TPanel")
      .Prop("Level", IntProp(&TBarGraph::SetLevel))
      .Prop("LevelMax", IntProp(&TBarGraph::SetLevelMax))
      .Prop("LumiHeight", IntProp(&TBarGraph::SetLumiHeight))
      .Prop("LumiColor", ColorProp(&TBarGraph::SetLumiColor))
      .Prop("_On", BoolProp(&TBarGraph::SetOn));

  // Level and LevelMax come from the bar graph's table; their writers are the meter's.
  registry.Register<TLevelMeter>("TLevelMeter", "TBarGraph")
      .Prop("NumLumisRed", IntProp(&TLevelMeter::SetNumLumisRed))
      .Prop("NumLumisOrange", IntProp(&TLevelMeter::SetNumLumisOrange))
      .Prop("TimerEnable", BoolProp(&TLevelMeter::SetTimerEnable))
      .Prop("TimerInterval", WordProp(&TLevelMeter::SetTimerInterval))
      .Prop("LevelMaxHold", WordProp(&TLevelMeter::SetLevelMaxHold));
}

}  // namespace controls
