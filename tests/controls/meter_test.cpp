// The LED level meters: layout, colours, the logarithmic scale, decay and peak hold, the own
// timer, the cost of an update in repaints, and what happens beyond the documented limits.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/audioctl32.h"
#include "controls_fixture.h"
#include "platform/forms/reader.h"
#include "platform/win/messages.h"
#include "platform/win/mmtimer.h"

namespace controls {
namespace {

class MeterTest : public fixture::ShownFormTest {
 protected:
  // A meter as the mixer windows' descriptions set it up: 40 LEDs of 5 pixels, one red, twelve
  // orange, ticks every 40 ms, a peak held for 3 s.
  TLevelMeter* MakeFormsMeter(forms::TWinControl* parent) {
    auto* meter = new TLevelMeter(form);
    meter->SetParent(parent);
    meter->SetBounds(10, 10, 12, 164);
    meter->SetLumiHeight(5);
    meter->SetHeight(163);
    meter->SetNumLumisRed(1);
    meter->SetNumLumisOrange(12);
    meter->SetTimerInterval(40);
    meter->SetLevelMaxHold(3000);
    return meter;
  }

  static std::vector<int> LitLeds(const TBarGraph& bar) {
    std::vector<int> lit;
    for (int i = 0; i < bar.Count(); ++i) {
      if (bar.Lumi(i)->On()) lit.push_back(i);
    }
    return lit;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
      out.push_back(i);
    return out;
  }
  static forms::TMessage Tick(win::WPARAM wParam = 0) {
    return forms::TMessage{UM_METERTICK, wParam, 0, 0};
  }
  static void TickOnce(TLevelMeter& meter) {
    forms::TMessage message = Tick();
    meter.UMMeterTick(message);
  }
};

TEST_F(MeterTest, LedsFillTheBarFromTheBottomAndOverlapByOnePixel) {
  struct Case {
    int height, lumiHeight, count, firstTop, lastTop;
  };
  for (const Case c : {Case{163, 5, 40, 156, 0}, Case{164, 6, 32, 156, 1}}) {
    auto* bar = new TBarGraph(form);
    bar->SetParent(form);
    bar->SetLumiHeight(c.lumiHeight);
    bar->SetHeight(c.height);
    ASSERT_EQ(bar->Count(), c.count);
    ASSERT_EQ(bar->ControlCount(), c.count);
    for (int i = 0; i < c.count; ++i) {
      const TLumi* led = bar->Lumi(i);
      EXPECT_EQ(bar->Controls(i), led);
      EXPECT_EQ(led->Top(), c.firstTop - i * (c.lumiHeight - 1));
      EXPECT_EQ(led->Height(), c.lumiHeight);
      EXPECT_EQ(led->Left(), 1);
      EXPECT_EQ(led->Width(), 18 - 3);
      EXPECT_FALSE(led->On());
    }
    EXPECT_EQ(bar->Lumi(c.count - 1)->Top(), c.lastTop);
  }
}

TEST_F(MeterTest, TopLedsAreRedThenOrangeThenGreen) {
  auto colourAt = [](const TLevelMeter& meter, int i) { return meter.Lumi(i)->ColorOn(); };
  TLevelMeter* forms = MakeFormsMeter(form);
  ASSERT_EQ(forms->Count(), 40);
  EXPECT_EQ(colourAt(*forms, 39), kLumiRed);
  EXPECT_EQ(colourAt(*forms, 38), kLumiOrange);
  EXPECT_EQ(colourAt(*forms, 27), kLumiOrange);
  EXPECT_EQ(colourAt(*forms, 26), kLumiGreen);
  EXPECT_EQ(colourAt(*forms, 0), kLumiGreen);

  auto* defaults = new TLevelMeter(form);  // 32 LEDs, two red, ten orange
  ASSERT_EQ(defaults->Count(), 32);
  EXPECT_EQ(colourAt(*defaults, 31), kLumiRed);
  EXPECT_EQ(colourAt(*defaults, 30), kLumiRed);
  EXPECT_EQ(colourAt(*defaults, 29), kLumiOrange);
  EXPECT_EQ(colourAt(*defaults, 20), kLumiOrange);
  EXPECT_EQ(colourAt(*defaults, 19), kLumiGreen);
  EXPECT_EQ(defaults->Lumi(0)->Brush().Color, kLumiGrey);
}

TEST_F(MeterTest, TheScaleIsLogarithmicAndTheFirstLevelsOfEachLedAreExact) {
  TLevelMeter* probe = MakeFormsMeter(form);
  EXPECT_EQ(probe->ScaledLevel(32767), 511);
  EXPECT_EQ(probe->ScaledLevel(32767 / 25), 109);
  EXPECT_EQ(probe->ScaledLevel(0), 0);
  EXPECT_EQ(probe->ScaledLevel(-5), -5);

  struct Case {
    int level, led;
  };
  for (const Case c :
       {Case{56, 1}, Case{1146, 8}, Case{9749, 26}, Case{10705, 27}, Case{31384, 39}}) {
    SCOPED_TRACE(c.level);
    TLevelMeter* below = MakeFormsMeter(form);
    below->SetLevel(c.level - 1);
    EXPECT_LT(below->LitIndex(), c.led);
    TLevelMeter* at = MakeFormsMeter(form);
    at->SetLevel(c.level);
    EXPECT_EQ(at->LitIndex(), c.led);
    EXPECT_EQ(LitLeds(*at), Range(0, c.led));
  }
}

// A clipping input must not look like silence: levels beyond full scale light the whole column
// and hold the top LED as the peak.
TEST_F(MeterTest, LevelsBeyondFullScaleAreClampedToFullScale) {
  for (int level : {32767, 32875, 32876, 40000, 65535, INT_MAX}) {
    SCOPED_TRACE(level);
    TLevelMeter* meter = MakeFormsMeter(form);
    meter->SetLevel(level);
    EXPECT_EQ(meter->Level(), level);
    EXPECT_EQ(static_cast<TBarGraph*>(meter)->Level(), 511);
    EXPECT_EQ(LitLeds(*meter), Range(0, 39));
    EXPECT_EQ(meter->PeakIndex(), 39);
    EXPECT_EQ(meter->HoldCountdown(), 75);
  }
}

TEST_F(MeterTest, APlainBarGraphStillIgnoresLevelsAboveItsMaximum) {
  auto* bar = new TBarGraph(form);
  bar->SetParent(form);
  bar->SetLevelMax(100);
  bar->SetLevel(50);
  const std::vector<int> half = LitLeds(*bar);
  EXPECT_EQ(half, Range(0, 16));  // round(0.5 * 31) = 16 (15.5: the even neighbour)
  bar->SetLevel(101);
  EXPECT_EQ(bar->Level(), 50);
  EXPECT_EQ(LitLeds(*bar), half);
  bar->SetLevel(100);
  EXPECT_EQ(LitLeds(*bar), Range(0, 31));
}

TEST_F(MeterTest, APeakIsHeldForSeventyFiveTicksAfterTheLastWriteThatReachedIt) {
  TLevelMeter* meter = MakeFormsMeter(form);
  meter->SetLevel(32767);
  EXPECT_EQ(LitLeds(*meter), Range(0, 39));
  EXPECT_EQ(meter->PeakIndex(), 39);

  meter->SetLevel(1000);  // maps below the column: lights nothing, but re-arms the hold
  EXPECT_EQ(meter->LitIndex(), 39);
  EXPECT_EQ(meter->HoldCountdown(), 75);

  TickOnce(*meter);  // the LED under the fresh peak goes first
  std::vector<int> expected = Range(0, 37);
  expected.push_back(39);
  EXPECT_EQ(LitLeds(*meter), expected);
  TickOnce(*meter);  // finds it off already: the column pauses
  EXPECT_EQ(LitLeds(*meter), expected);
  for (int tick = 3; tick <= 39; ++tick) {
    TickOnce(*meter);
    expected.erase(expected.end() - 2);  // one more LED below the peak
    ASSERT_EQ(LitLeds(*meter), expected) << "tick " << tick;
  }
  EXPECT_EQ(LitLeds(*meter), (std::vector<int>{0, 39}));
  TickOnce(*meter);  // tick 40
  EXPECT_EQ(LitLeds(*meter), std::vector<int>{39});
  for (int tick = 41; tick <= 74; ++tick)
    TickOnce(*meter);
  EXPECT_EQ(LitLeds(*meter), std::vector<int>{39});
  TickOnce(*meter);  // tick 75
  EXPECT_TRUE(LitLeds(*meter).empty());
  EXPECT_EQ(meter->PeakIndex(), 0);
  EXPECT_EQ(meter->LitIndex(), 0);
}

TEST_F(MeterTest, ZeroAndNegativeLevelsLightNothingButReArmTheHoldAtThePeak) {
  TLevelMeter* meter = MakeFormsMeter(form);
  meter->SetLevel(0);
  EXPECT_TRUE(LitLeds(*meter).empty());  // index 0 is not above the lit index

  meter->SetLevelMaxHold(80);  // two ticks
  meter->SetLevel(32767);
  TickOnce(*meter);
  for (int level : {0, -7}) {  // the column stands below the peak: nothing changes
    const std::vector<int> before = LitLeds(*meter);
    meter->SetLevel(level);
    EXPECT_EQ(LitLeds(*meter), before);
    EXPECT_EQ(meter->HoldCountdown(), 1);
  }
  TickOnce(*meter);  // the hold runs out
  EXPECT_EQ(meter->PeakIndex(), 0);
  EXPECT_EQ(LitLeds(*meter), Range(0, 37));

  meter->SetLevel(0);  // the column now stands above the (released) peak: held from here
  EXPECT_EQ(LitLeds(*meter), Range(0, 37));
  EXPECT_EQ(meter->PeakIndex(), 37);
  EXPECT_EQ(meter->HoldCountdown(), 2);
}

TEST_F(MeterTest, OnFalseLeavesTheLedsLitAndOnTrueGoesToFullScale) {
  TLevelMeter* meter = MakeFormsMeter(form);
  meter->SetLevel(3000);
  const std::vector<int> lit = LitLeds(*meter);
  meter->SetOn(false);
  EXPECT_EQ(LitLeds(*meter), lit);
  meter->SetOn(true);
  EXPECT_EQ(LitLeds(*meter), Range(0, 39));
  EXPECT_TRUE(meter->On());
}

TEST_F(MeterTest, ChangingTheRedCountRecoloursOnlyWhatLightsLater) {
  TLevelMeter* meter = MakeFormsMeter(form);
  meter->SetLevel(32767);
  meter->SetNumLumisRed(3);
  EXPECT_EQ(meter->Lumi(37)->ColorOn(), kLumiRed);
  EXPECT_EQ(meter->Lumi(37)->Brush().Color, kLumiOrange);  // lit before: keeps its colour
  for (int i = 0; i < 3; ++i)
    TickOnce(*meter);  // LEDs 38 and 37 go out
  meter->SetLevel(32767);
  EXPECT_EQ(meter->Lumi(37)->Brush().Color, kLumiRed);
}

// Repaints are the cost of a meter: 32 of them are updated 10 times a second. An LED repaints
// (its own rectangle, not the meter) only when its state changes; a write switches on only the
// LEDs between the old and the new top, a tick switches off at most two.
TEST_F(MeterTest, EachWriteAndTickRepaintsOnlyTheLedsThatChange) {
  TLevelMeter* meter = MakeFormsMeter(form);
  meter->SetLevelMaxHold(120);  // a peak held for three ticks
  Settle();
  const int meterPaints = backend().PaintCount(meter);

  auto ledRepaints = [&](const std::function<void()>& act) {
    Settle();
    EXPECT_EQ(backend().PendingPaints(), 0u);
    act();
    const auto queued = static_cast<int>(backend().PendingPaints());
    int painted = 0;
    std::vector<int> before(40);
    for (int i = 0; i < 40; ++i)
      before[i] = backend().PaintCount(meter->Lumi(i));
    Settle();
    for (int i = 0; i < 40; ++i)
      painted += backend().PaintCount(meter->Lumi(i)) - before[i];
    EXPECT_EQ(painted, queued);  // nothing but LEDs asked to be painted
    return painted;
  };
  auto write = [&](int level) { return ledRepaints([&] { meter->SetLevel(level); }); };
  auto tick = [&] { return ledRepaints([&] { TickOnce(*meter); }); };

  EXPECT_EQ(write(1146), 9);   // LEDs 0..8
  EXPECT_EQ(write(1146), 0);   // the same top again
  EXPECT_EQ(write(9749), 18);  // 9..26: LED 8 is lit already
  EXPECT_EQ(write(100), 0);
  EXPECT_EQ(tick(), 1);  // LED 25, under the peak
  EXPECT_EQ(tick(), 0);  // the pause
  EXPECT_EQ(tick(), 2);  // LED 24, and the peak LED 26 whose hold ran out
  EXPECT_EQ(tick(), 1);
  EXPECT_EQ(write(32767), 17);  // 22..39, with 22 still on
  EXPECT_EQ(backend().PaintCount(meter), meterPaints);
}

TEST_F(MeterTest, TheOwnTimerTicksOnlyOnAFormAndOnlyItsCurrentTicksCount) {
  auto* loose = new TLevelMeter(nullptr);  // on no form: only the flag is stored
  loose->SetTimerEnable(true);
  EXPECT_TRUE(loose->TimerEnable());
  EXPECT_EQ(loose->TimerId(), 0u);
  loose->SetTimerEnable(false);
  EXPECT_FALSE(loose->TimerEnable());
  forms::TComponent::Free(loose);
  EXPECT_EQ(timers().ActiveCount(), 0u);

  TLevelMeter* meter = MakeFormsMeter(form);
  meter->SetTimerEnable(true);
  const win::UINT first = meter->TimerId();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(timers().DelayOf(first), 40u);
  meter->SetTimerEnable(true);  // already running: nothing new
  EXPECT_EQ(meter->TimerId(), first);
  EXPECT_EQ(timers().ActiveCount(), 1u);

  meter->SetLevel(32767);
  timers().Advance(40);  // posts the tick; the meter handles it on the interface thread
  EXPECT_TRUE(meter->Lumi(38)->On());
  Settle();
  EXPECT_FALSE(meter->Lumi(38)->On());

  // A tick of another timer is ignored, not even answered.
  const win::HWND window = meter->Handle();
  EXPECT_EQ(win::SendMessage(window, UM_METERTICK, first + 1, 0), 0);
  EXPECT_EQ(meter->LitIndex(), 38);
  EXPECT_EQ(win::SendMessage(window, UM_METERTICK, first, 0), 1);
  EXPECT_EQ(meter->LitIndex(), 37);

  meter->SetTimerInterval(20);  // restarts with the new period
  const win::UINT second = meter->TimerId();
  EXPECT_FALSE(timers().IsActive(first));
  EXPECT_EQ(timers().DelayOf(second), 20u);
  EXPECT_EQ(win::SendMessage(window, UM_METERTICK, first, 0), 0);  // a tick from before

  meter->SetTimerEnable(false);
  EXPECT_EQ(timers().ActiveCount(), 0u);
  EXPECT_EQ(win::SendMessage(window, UM_METERTICK, 12345, 0), 1);  // every tick counts now

  meter->SetTimerEnable(true);
  EXPECT_EQ(timers().ActiveCount(), 1u);
  forms::TComponent::Free(meter);  // stops its timer
  EXPECT_EQ(timers().ActiveCount(), 0u);
  timers().Advance(100);
  Settle();
}

// A timer service whose identifiers carry a high word, as another service's may.
class HighWordTimers : public win::VirtualTimers {
 public:
  static constexpr win::UINT kHigh = 0x00050000;
  win::UINT SetEvent(win::UINT delay, win::UINT resolution, win::TimeCallback callback,
                     win::DWORD_PTR user, win::UINT flags) override {
    const win::UINT id = VirtualTimers::SetEvent(delay, resolution, callback, user, flags);
    return id == 0 ? 0 : id + kHigh;
  }
  win::MMRESULT KillEvent(win::UINT id) override { return VirtualTimers::KillEvent(id - kHigh); }
};

// With the own timer on, a tick counts when the low word of its parameter is the low word of
// the current timer's identifier, as 16-bit window parameters once carried it: what lies above
// the low word, on either side, does not matter.
TEST_F(MeterTest, ATickCountsWhenItsLowWordIsTheTimersLowWord) {
  win::SetTimerService(std::make_shared<HighWordTimers>());
  TLevelMeter* meter = MakeFormsMeter(form);
  meter->SetTimerEnable(true);
  const win::UINT id = meter->TimerId();
  ASSERT_EQ(win::HIWORD(id), 5u);
  meter->SetLevel(32767);
  struct Case {
    const char* name;
    win::WPARAM wParam;
    bool counts;
  };
  const Case cases[] = {
      {"the identifier", id, true},
      {"its low word alone", win::LOWORD(id), true},
      {"another high word", id + 0x10000u, true},
      {"bits above 32", (win::WPARAM{1} << 40) | id, true},
      {"the next identifier", id + 1u, false},
      {"another upper byte of the low word", id ^ 0x0100u, false},
      {"the high word alone", id & 0xFFFF0000u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = meter->LitIndex();
    EXPECT_EQ(win::SendMessage(meter->Handle(), UM_METERTICK, c.wParam, 0), c.counts ? 1 : 0);
    EXPECT_EQ(meter->LitIndex(), c.counts ? before - 1 : before);
  }
  meter->SetTimerEnable(false);
}

TEST_F(MeterTest, AMeterTakenOffItsFormStillStopsItsTimer) {
  auto* panel = new forms::TPanel(form);
  panel->SetParent(form);
  TLevelMeter* meter = MakeFormsMeter(panel);
  meter->SetTimerEnable(true);
  ASSERT_EQ(timers().ActiveCount(), 1u);
  // The panel takes the meter off itself before freeing it, so the meter is on no form then.
  forms::TComponent::Free(panel);
  EXPECT_EQ(timers().ActiveCount(), 0u);
}

TEST_F(MeterTest, AResizeMovesTheLedsWhileTheSameNumberFitsAndRebuildsOtherwise) {
  TLevelMeter* meter = MakeFormsMeter(form);
  meter->SetLevel(32767);
  TLumi* bottom = meter->Lumi(0);

  meter->SetHeight(165);  // 165 < 41 * 4 + 2: still 40 LEDs, moved down by two pixels
  EXPECT_EQ(meter->Lumi(0), bottom);
  EXPECT_EQ(bottom->Top(), 158);
  EXPECT_EQ(meter->Lumi(39)->Top(), 2);
  meter->SetWidth(20);
  EXPECT_EQ(bottom->Width(), 17);

  meter->SetOn(true);
  meter->SetHeight(203);  // room for 50: new, unlit LEDs, then full scale again for _On
  EXPECT_EQ(meter->Count(), 50);
  EXPECT_EQ(meter->Lumi(49)->ColorOn(), kLumiRed);
  // The lit index survives the rebuild, so full scale lights only from there up; the ticks
  // bring the column back into step.
  EXPECT_EQ(LitLeds(*meter), Range(39, 49));
}

// 40 LEDs at a pitch of 4 fit heights from 40 * 4 + 2 = 162 up to, not including, 41 * 4 + 2 =
// 166: inside that band a resize only moves them, on either edge of it the LEDs are made anew
// (unlit, which is how a rebuild shows in a lit meter).
TEST_F(MeterTest, AResizeRebuildsExactlyOnTheEdgesOfTheBandTheLedsFit) {
  struct Case {
    int height;
    bool rebuilt;
    int count;
  };
  for (const Case c :
       {Case{161, true, 40}, Case{162, false, 40}, Case{165, false, 40}, Case{166, true, 41}}) {
    SCOPED_TRACE(c.height);
    TLevelMeter* meter = MakeFormsMeter(form);
    meter->SetLevel(32767);
    ASSERT_EQ(LitLeds(*meter), Range(0, 39));
    meter->SetHeight(c.height);
    EXPECT_EQ(meter->Count(), c.count);
    EXPECT_EQ(meter->ControlCount(), c.count);
    EXPECT_EQ(LitLeds(*meter), c.rebuilt ? std::vector<int>{} : Range(0, 39));
    EXPECT_EQ(meter->Lumi(0)->Top(), c.height - 5 - 2);
  }
}

// Beyond the documented limits the meter stays safe: no crash, no LED outside the column.
TEST_F(MeterTest, OutsideItsLimitsTheMeterStaysSafe) {
  for (int lumiHeight : {1, 0, -3}) {
    SCOPED_TRACE(lumiHeight);
    TLevelMeter* meter = MakeFormsMeter(form);
    meter->SetLumiHeight(lumiHeight);
    EXPECT_EQ(meter->Count(), 0);  // no pitch to stack LEDs by
    meter->SetLevel(32767);
    TickOnce(*meter);
    meter->SetHeight(100);
  }

  TLevelMeter* noInterval = MakeFormsMeter(form);
  noInterval->SetTimerInterval(0);
  noInterval->SetLevel(32767);
  EXPECT_EQ(noInterval->HoldCountdown(), 3000);  // counted as 1 ms: the peak still goes out
  noInterval->SetTimerEnable(true);  // a period of 0 is refused: no timer, the flag is kept
  EXPECT_EQ(noInterval->TimerId(), 0u);
  EXPECT_TRUE(noInterval->TimerEnable());

  for (int levelMax : {0, -100}) {
    TLevelMeter* meter = MakeFormsMeter(form);
    meter->SetLevelMax(levelMax);  // no positive full scale: any signal is beyond it
    meter->SetLevel(1);
    EXPECT_EQ(meter->LitIndex(), 39);
    meter->SetLevel(-1);
    auto* bar = new TBarGraph(form);
    bar->SetLevelMax(levelMax);
    bar->SetLevel(levelMax);
    bar->SetLevel(levelMax - 1);
    EXPECT_TRUE(LitLeds(*bar).empty());
  }

  TLevelMeter* crowded = MakeFormsMeter(form);
  crowded->SetNumLumisRed(30);
  crowded->SetNumLumisOrange(30);  // more coloured LEDs than LEDs
  EXPECT_EQ(crowded->Lumi(10)->ColorOn(), kLumiRed);
  EXPECT_EQ(crowded->Lumi(0)->ColorOn(), kLumiOrange);
  crowded->SetNumLumisRed(-2);
  EXPECT_EQ(crowded->Lumi(39)->ColorOn(), kLumiOrange);

  // A rebuild to fewer LEDs keeps lit and peak indexes above the new count: they name no LED
  // until the ticks have brought them down.
  TLevelMeter* shrunk = MakeFormsMeter(form);
  shrunk->SetLevel(32767);
  shrunk->SetHeight(83);  // 20 LEDs
  ASSERT_EQ(shrunk->Count(), 20);
  EXPECT_EQ(shrunk->LitIndex(), 39);
  EXPECT_EQ(shrunk->PeakIndex(), 39);
  for (int i = 0; i < 80; ++i)
    TickOnce(*shrunk);
  EXPECT_EQ(shrunk->LitIndex(), 0);
  EXPECT_EQ(shrunk->PeakIndex(), 0);
  shrunk->SetLevel(32767);
  EXPECT_EQ(LitLeds(*shrunk), Range(0, 19));
}

class TMeterProbe : public forms::TForm {
 public:
  using forms::TForm::TForm;
  TLevelMeter* mtrIn1 = nullptr;
  TBarGraph* barTest = nullptr;
  void Publish(forms::Publisher& p) override {
    p.Field("mtrIn1", mtrIn1);
    p.Field("barTest", barTest);
  }
};

constexpr const char* kMeterProbe = R"(object MeterProbe: TMeterProbe
  Caption = 'Analog Inputs'
  object mtrIn1: TLevelMeter
    Left = 10
    Top = 20
    Width = 12
    Height = 163
    LumiHeight = 5
    NumLumisRed = 1
    NumLumisOrange = 12
    TimerInterval = 40
    LevelMaxHold = 3000
    Tag = 0
  end
  object barTest: TBarGraph
    Height = 100
    LumiHeight = 11
    LumiColor = clRed
    LevelMax = 10
  end
end
)";

TEST_F(MeterTest, MetersReadFromADescriptionGetTheirLedsForTheFinalSize) {
  auto* read = new TMeterProbe(forms::Application);
  forms::ReadForm(*read, kMeterProbe, "meterprobe.dfm");
  TLevelMeter* meter = read->mtrIn1;
  ASSERT_EQ(meter->Count(), 40);
  EXPECT_EQ(meter->Lumi(39)->ColorOn(), kLumiRed);
  EXPECT_EQ(meter->Lumi(27)->ColorOn(), kLumiOrange);
  EXPECT_EQ(meter->Lumi(0)->Width(), 9);
  EXPECT_EQ(meter->LevelMax(), 32767);
  meter->SetLevel(1146);
  EXPECT_EQ(meter->LitIndex(), 8);
  meter->SetLevel(40000);
  EXPECT_EQ(meter->HoldCountdown(), 75);

  ASSERT_EQ(read->barTest->Count(), 10);
  EXPECT_EQ(read->barTest->Lumi(9)->ColorOn(), forms::clRed);
  read->barTest->SetLevel(10);
  EXPECT_EQ(LitLeds(*read->barTest), Range(0, 9));
}

}  // namespace
}  // namespace controls
