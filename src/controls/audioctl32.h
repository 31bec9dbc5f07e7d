// The fader and the LED level meters of the mixer windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/MeterMath.h"
#include "platform/forms/controls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "platform/win/mmtimer.h"

namespace controls {

// A meter's decay and hold step: posted by a meter's own timer (WParam = timer identifier) or
// handed on by a mixer window from its own 40 ms timer.
constexpr win::UINT UM_METERTICK = win::WM_USER + 1;

// Colours of the LEDs (Windows colour values 0x00BBGGRR).
constexpr forms::TColor kLumiGreen = 0x00FF00;
constexpr forms::TColor kLumiGrey = 0x808080;
constexpr forms::TColor kLumiOrange = 0x0080FF;
constexpr forms::TColor kLumiRed = 0x0000FF;

// ---------------------------------------------------------------- TSlider

// The vertical fader: a 4-pixel black groove with a rectangular knob that the user drags.
// Position runs from Min (knob at the bottom) to Max (knob at the top). The knob is a panel of
// its own on the fader's parent, put there by PlaceKnob: when the fader has been read from a
// form description (Loaded), or at the first paint of a fader made at run time.
//
// The fader is a tab stop. With the focus it shows a dotted frame inside its knob and moves by
// the keys: Up and Right a position up, Down and Left one down, Page Up and Page Down a tenth of
// its range (at least one position), Home to Max at the top, End to Min at the bottom. The wheel
// over the knob or the groove moves it a position per notch, a tenth with Shift. Each of these
// moves the knob as a drag to the same place would, and reports it the same way.
class TSlider : public forms::TCustomPanel {
 public:
  explicit TSlider(forms::TComponent* owner);
  std::string ClassName() const override { return "TSlider"; }

  int Min() const { return minimum_; }
  // Brings Position and the knob in line with the old bounds first (OnChange fires), then
  // stores the bound; Position is not clamped against it until it is written again.
  void SetMin(int value);
  int Max() const { return maximum_; }
  void SetMax(int value);
  int Position() const { return position_; }
  // Clamped into Min..Max; moves the knob and fires OnChange, even when nothing changed.
  void SetPosition(int value);
  int BtnHeight() const { return knobHeight_; }
  void SetBtnHeight(int value);
  int BtnWidth() const { return knobWidth_; }
  void SetBtnWidth(int value);
  int MoveRestriction() const { return moveRestriction_; }
  void SetMoveRestriction(int value);
  // Carried for the owner window; the fader never reads them.
  int Number() const { return number_; }
  void SetNumber(int value) { number_ = value; }
  forms::TCheckBox* LinkCheck() const { return linkCheck_; }
  void SetLinkCheck(forms::TCheckBox* box) { linkCheck_ = box; }

  // Called with the fader as sender after every move of Position or the knob outside loading.
  forms::TNotifyEvent OnChange;

  // The parts and the state behind them, for the owner and for tests.
  forms::TPanel* Knob() const { return knob_; }
  forms::TBevel* CentreLine() const { return centreLine_; }
  bool Placed() const { return placed_; }
  bool Dragging() const { return dragging_; }
  // True while OnChange reports a move of the user's hand; false for every move made by code
  // (Position written, the knob placed), so that the owner can tell the user's moves from the
  // ones it makes itself.
  bool MovedByUser() const { return movedByUser_; }
  int Travel() const { return travel_; }
  int Offset() const { return offset_; }
  double Ratio() const { return ratio_; }

  // The knob's mouse events; the groove itself takes no input.
  void KnobMouseDown(forms::TObject* Sender, forms::TMouseButton Button, forms::TShiftState Shift,
                     int X, int Y);
  void KnobMouseMove(forms::TObject* Sender, forms::TShiftState Shift, int X, int Y);
  void KnobMouseUp(forms::TObject* Sender, forms::TMouseButton Button, forms::TShiftState Shift,
                   int X, int Y);
  // The groove's resize event: the groove stays 4 pixels wide and the knob keeps its ratio.
  void SliderResize(forms::TObject* Sender);

  // Positions a Page Up or Page Down moves: a tenth of the range, at least one.
  int PageStep() const;
  // The wheel turned over the groove or the knob; true when the fader took the turn.
  bool WheelTurned(forms::TShiftState shift, int wheelDelta);

  void Paint(forms::TCanvas& canvas) override;
  void KeyDown(win::WORD& key, forms::TShiftState shift) override;
  bool MouseWheel(forms::TShiftState shift, int wheelDelta, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;

 protected:
  void Loaded() override;
  void Notification(forms::TComponent* component, forms::TOperation operation) override;

 private:
  // The one place where Position and the knob follow a ratio (0.0 at Min .. 1.0 at Max).
  void ApplyRatio(double ratio);
  void PlaceKnob();
  int CalcTravel() const;
  double PositionRatio() const;
  double OffsetRatio() const;
  int KnobLeft() const;
  int KnobTop() const;
  void MoveKnobToOffset();
  void FitCentreLine();
  // A move of the user's hand to a Position (clamped into the range) by the keys or the wheel.
  void UserMoveTo(long long position);
  // Positions the keys count up from: towards Max, whichever way the bounds lie.
  int UpDirection() const { return maximum_ >= minimum_ ? 1 : -1; }

  bool placed_ = false;
  forms::TPanel* knob_ = nullptr;
  forms::TBevel* centreLine_ = nullptr;
  int offset_ = 0;
  int travel_ = 0;
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
  double ratio_ = 0.0;
  int knobHeight_ = 14;
  int knobWidth_ = 24;
  int moveRestriction_ = 4;
  forms::TCheckBox* linkCheck_ = nullptr;
  int number_ = 0;
  int dragAnchor_ = 0;
  bool dragging_ = false;
  bool movedByUser_ = false;
  // What a smooth wheel turned short of a notch, kept for the next turn the same way.
  int wheelRest_ = 0;
};

// ---------------------------------------------------------------- TLumi

// One LED: a black-framed rectangle filled with its on-colour when on, with grey when off.
// Only a real change of state changes the brush, and so repaints the LED (and only the LED).
class TLumi : public forms::TShape {
 public:
  explicit TLumi(forms::TComponent* owner);
  std::string ClassName() const override { return "TLumi"; }

  // A new colour shows at the next change of state.
  forms::TColor ColorOn() const { return colorOn_; }
  void SetColorOn(forms::TColor color) { colorOn_ = color; }
  forms::TColor ColorOff() const { return colorOff_; }
  void SetColorOff(forms::TColor color) { colorOff_ = color; }
  // Stored for form descriptions; the LED is always drawn with a black frame.
  forms::TColor ColorFrame() const { return colorFrame_; }
  void SetColorFrame(forms::TColor color) { colorFrame_ = color; }
  bool Frame() const { return frame_; }
  void SetFrame(bool on) { frame_ = on; }
  // The published "_On" (a C++ name may not start with an underscore and a capital).
  bool On() const { return on_; }
  void SetOn(bool on);

 private:
  forms::TColor colorOn_ = kLumiGreen;
  forms::TColor colorOff_ = kLumiGrey;
  forms::TColor colorFrame_ = forms::clBlack;
  bool frame_ = true;
  bool on_ = false;
};

// ---------------------------------------------------------------- TBarGraph

// A panel filled from bottom to top with LEDs (LED i is child i, LED 0 at the bottom). A level
// lights the LEDs up to a linear index; the bar graph itself never switches an LED off.
class TBarGraph : public forms::TPanel {
 public:
  explicit TBarGraph(forms::TComponent* owner);
  std::string ClassName() const override { return "TBarGraph"; }

  // Ignored above LevelMax; otherwise lights the LEDs from the lit index up to the level's.
  virtual void SetLevel(int level);
  virtual void SetLevelMax(int value);
  virtual int LevelMax() const;
  // Makes the LEDs for the current size, all off.
  virtual void CreateLumis();
  // Destroys every child control; the count and the indexes keep their values.
  virtual void FreeLumis();

  int Level() const { return level_; }
  int LumiHeight() const { return lumiHeight_; }
  void SetLumiHeight(int value);
  forms::TColor LumiColor() const { return lumiColor_; }
  void SetLumiColor(forms::TColor color) { lumiColor_ = color; }
  // The published "_On": true drives the column to full scale, false writes level 0.
  bool On() const { return on_; }
  void SetOn(bool on);

  // Number of LEDs made by the last CreateLumis.
  int Count() const { return count_; }
  // Highest LED lit by a level (0 = bottom).
  int LitIndex() const { return litIndex_; }
  // LED i, or null for an index that names no LED (e.g. one left above a smaller count).
  TLumi* Lumi(int index) const;

  // The panel's resize event: moves the LEDs when the same number still fits, else rebuilds.
  void BarGraphResize(forms::TObject* Sender);

 protected:
  void Loaded() override;
  void Notification(forms::TComponent* component, forms::TOperation operation) override;
  // Switches an LED; an index without an LED is skipped.
  void SwitchLumi(int index, bool on);

  int count_ = 0;
  int litIndex_ = 0;

 private:
  int levelMax_ = 65535;
  int level_ = 0;
  int lumiHeight_ = 6;
  forms::TColor lumiColor_ = kLumiGreen;
  bool on_ = false;
  std::vector<TLumi*> lumis_;
};

// ---------------------------------------------------------------- TLevelMeter

// A bar graph for audio peaks: a logarithmic scale over 511 steps, red and orange LEDs at the
// top, a fall of one LED per tick and a held peak LED.
class TLevelMeter : public TBarGraph {
 public:
  explicit TLevelMeter(forms::TComponent* owner);
  ~TLevelMeter() override;
  std::string ClassName() const override { return "TLevelMeter"; }

  // Full scale of the bar graph inside a meter: the top of the logarithmic scale.
  static constexpr int kScaleSteps = kMeterSteps;

  int NumLumisRed() const { return numLumisRed_; }
  void SetNumLumisRed(int value);
  int NumLumisOrange() const { return numLumisOrange_; }
  void SetNumLumisOrange(int value);
  bool TimerEnable() const { return timerEnabled_; }
  // Starts the meter's own multimedia timer when the meter lies on a form.
  void SetTimerEnable(bool on);
  std::uint16_t TimerInterval() const { return timerInterval_; }
  void SetTimerInterval(std::uint16_t milliseconds);
  std::uint16_t LevelMaxHold() const { return levelMaxHold_; }
  void SetLevelMaxHold(std::uint16_t milliseconds) { levelMaxHold_ = milliseconds; }
  // The last raw value written.
  int Level() const { return level_; }
  void SetLevel(int level) override;
  void SetLevelMax(int value) override;
  int LevelMax() const override;
  void CreateLumis() override;

  // The step on the 0..511 scale that a raw level maps to (MeterStep with this LevelMax).
  int ScaledLevel(int level) const;

  // One decay and hold step.
  void UMMeterTick(forms::TMessage& message);
  void Dispatch(forms::TMessage& message) override;

  int PeakIndex() const { return peakIndex_; }
  int HoldCountdown() const { return holdCountdown_; }
  win::UINT TimerId() const { return timerId_; }

 private:
  void ColorLumis();
  int HoldTicks() const;

  int numLumisRed_ = 2;
  int numLumisOrange_ = 10;
  bool timerEnabled_ = false;
  std::uint16_t timerInterval_ = 50;
  int levelMax_ = 32767;
  std::uint16_t levelMaxHold_ = 2000;
  int level_ = 0;
  win::TIMECAPS timerCaps_;
  win::UINT timerId_ = 0;
  int peakIndex_ = 0;
  int holdCountdown_ = 0;
};

// Makes the fader and the meters known to form descriptions. Safe to call any number of times.
void RegisterAudioctl32();

}  // namespace controls
