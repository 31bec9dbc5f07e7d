// The fader's and the meters' arithmetic on its own: tables of the worked examples and the
// boundaries, without any form.
#include "controls/MeterMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace controls {
namespace {

// The mixer windows' faders and meters.
constexpr int kFaderHeight = 112;
constexpr int kMoveRestriction = 6;
constexpr int kKnobHeight = 26;
constexpr int kGainMin = 31;
constexpr int kGainMax = 164;
constexpr int kMeterLevelMax = 32767;
constexpr int kMeterLeds = 40;

// A raw level as a meter of the mixer windows shows it: the LED it lights up to.
int MeterLed(int level) {
  return BarLedIndex(MeterStep(level, kMeterLevelMax), kMeterSteps, kMeterLeds);
}

// ---------------------------------------------------------------- rounding

static_assert(RoundHalfEven(2.5) == 2);
static_assert(RoundHalfEven(3.5) == 4);
static_assert(RoundHalfEven(97.5) == 98);
// The mixer fader's worked example, at compile time.
static_assert(FaderTravel(kFaderHeight, kMoveRestriction) == 100);
static_assert(FaderPosition(FaderOffsetRatio(50, 100), kGainMin, kGainMax) == 98);
static_assert(FaderKnobTop(0, kFaderHeight, kKnobHeight, 0, kMoveRestriction) == 93);

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbourAndEverythingElseToTheNearest) {
  struct Case {
    double x;
    long long rounded;
  };
  const Case cases[] = {
      {0.0, 0},
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {97.5, 98},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999999999999996, 2},   // just below a half: adding 0.5 and truncating would give 3
      {0.49999999999999994, 0},  // the same trap next to zero
      {2.5000000000000004, 3},
      {-0.49999999999999994, 0},
      {4503599627370495.5, 4503599627370496},  // 2^52 - 0.5: the last halves a double holds
      {4503599627370494.5, 4503599627370494},
      {-4503599627370495.5, -4503599627370496},
      {9007199254740993.0, 9007199254740992},  // not representable: the double is 2^53
      {2147483647.0, 2147483647},
      {-2147483648.5, -2147483648},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.x), c.rounded) << c.x;
    EXPECT_EQ(detail::RoundHalfEvenInSteps(c.x), c.rounded) << c.x;
  }
}

// At compile time the rounding is done in steps; it must agree with the processor's wherever
// the callers' values lie.
TEST(RoundHalfEvenTest, TheCompileTimeStepsAgreeWithTheProcessorsRounding) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> wide(-3e9, 3e9);
  std::uniform_int_distribution<int> halves(-2000000, 2000000);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 100000; ++i) {
    const double values[] = {wide(random), halves(random) / 2.0, unit(random) * 164,
                             std::nextafter(halves(random) / 2.0, 0.0)};
    for (const double x : values)
      ASSERT_EQ(detail::RoundHalfEvenInSteps(x), static_cast<long long>(std::nearbyint(x))) << x;
  }
}

// ---------------------------------------------------------------- fader

TEST(FaderMathTest, WorkedExampleOfTheMixerFader) {
  const int travel = FaderTravel(kFaderHeight, kMoveRestriction);
  EXPECT_EQ(travel, 100);
  // 50 pixels up from the bottom: ratio 0.5, round(133 x 0.5 + 31) = round(97.5) = 98.
  const double ratio = FaderOffsetRatio(50, travel);
  EXPECT_EQ(ratio, 0.5);
  EXPECT_EQ(FaderPosition(ratio, kGainMin, kGainMax), 98);
  // The knob's top at the ends, relative to the fader's top.
  struct Case {
    int position;
    int knobTop;
  };
  for (const Case c : {Case{kGainMin, 93}, Case{kGainMax, -7}}) {
    SCOPED_TRACE(c.position);
    const double r = FaderPositionRatio(c.position, kGainMin, kGainMax);
    const int offset = FaderOffset(r, travel);
    EXPECT_EQ(FaderKnobTop(0, kFaderHeight, kKnobHeight, offset, kMoveRestriction), c.knobTop);
    EXPECT_EQ(FaderKnobTop(200, kFaderHeight, kKnobHeight, offset, kMoveRestriction),
              200 + c.knobTop);
  }
}

TEST(FaderMathTest, OnePixelStepsMoveByOneOnAHundredStepsAndByOneOrTwoOnTheGainRange) {
  for (int offset = 0; offset <= 100; ++offset)
    EXPECT_EQ(FaderPosition(FaderOffsetRatio(offset, 100), 0, 100), offset);

  std::vector<int> steps;
  int previous = FaderPosition(0.0, kGainMin, kGainMax);
  EXPECT_EQ(previous, kGainMin);
  for (int offset = 1; offset <= 100; ++offset) {
    const int position = FaderPosition(FaderOffsetRatio(offset, 100), kGainMin, kGainMax);
    steps.push_back(position - previous);
    previous = position;
  }
  EXPECT_EQ(previous, kGainMax);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 1) + std::count(steps.begin(), steps.end(), 2),
            100);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 2), 33);  // 133 positions over 100 pixels
}

TEST(FaderMathTest, PositionsAndPlacesMapBothWays) {
  struct Case {
    int position, minimum, maximum;
    int travel;
    double ratio;
    int offset;
  };
  const Case cases[] = {
      {31, 31, 164, 100, 0.0, 0},   {164, 31, 164, 100, 1.0, 100},
      {4, 4, 127, 100, 0.0, 0},  // the output fader
      {127, 4, 127, 100, 1.0, 100}, {50, 0, 100, 100, 0.5, 50},
      {50, 0, 100, 141, 0.5, 70},  // 70.5: the even neighbour
      {50, 0, 100, 143, 0.5, 72},  // 71.5
      {7, 7, 7, 100, 0.0, 0},      // equal bounds: no error, the bottom
      {50, 0, 100, 0, 0.5, 0},     // no travel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.position << " in " << c.minimum << ".." << c.maximum
                                      << ", travel " << c.travel);
    EXPECT_EQ(FaderPositionRatio(c.position, c.minimum, c.maximum), c.ratio);
    EXPECT_EQ(FaderOffset(c.ratio, c.travel), c.offset);
    EXPECT_EQ(FaderPosition(c.ratio, c.minimum, c.maximum), c.position);
  }
  EXPECT_EQ(FaderOffsetRatio(37, 0), 0.0);
  EXPECT_EQ(FaderOffsetRatio(0, -5), 0.0);
}

// A Position left outside new bounds gives a ratio outside 0..1, which the fader refuses.
TEST(FaderMathTest, OnlyRatiosWithinZeroToOneAreFaderRatios) {
  EXPECT_EQ(FaderPositionRatio(50, 60, 100), -0.25);
  EXPECT_EQ(FaderPositionRatio(50, 0, 40), 1.25);
  for (const double r : {0.0, 0.5, 1.0})
    EXPECT_TRUE(IsFaderRatio(r)) << r;
  for (const double r : {-0.25, -1e-300, 1.0000000000000002, 1.25, std::nan(""), HUGE_VAL})
    EXPECT_FALSE(IsFaderRatio(r)) << r;
}

TEST(FaderMathTest, WrittenPositionsAreClampedIntoTheBounds) {
  struct Case {
    int value, minimum, maximum, stored;
  };
  const Case cases[] = {
      {20, 31, 164, 31},       {31, 31, 164, 31},   {100, 31, 164, 100},
      {164, 31, 164, 164},     {200, 31, 164, 164}, {INT_MIN, 31, 164, 31},
      {INT_MAX, 31, 164, 164}, {50, 60, 40, 60},  // bounds the wrong way round: below Min wins
      {70, 60, 40, 40},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampFaderPosition(c.value, c.minimum, c.maximum), c.stored)
        << c.value << " in " << c.minimum << ".." << c.maximum;
}

TEST(FaderMathTest, TravelIsTheHeightLessBothRestrictionsAndNeverNegative) {
  struct Case {
    int height, moveRestriction, travel;
  };
  const Case cases[] = {
      {112, 6, 100},
      {149, 4, 141},
      {12, 6, 0},
      {11, 6, 0},
      {0, 4, 0},
      {INT_MAX, 0, INT_MAX},
      {INT_MAX, INT_MIN, INT_MAX},  // saturates instead of wrapping
  };
  for (const Case& c : cases)
    EXPECT_EQ(FaderTravel(c.height, c.moveRestriction), c.travel)
        << c.height << ", " << c.moveRestriction;
}

// The mouse moves down by y - anchor pixels; the knob follows within 0..travel, so a drag past
// an end holds it there and moving back moves it back at once.
TEST(FaderMathTest, DraggingFollowsTheMouseWithinTheTravel) {
  struct Case {
    int offset, anchor, y, travel, moved;
  };
  const Case cases[] = {
      {50, 10, 10, 100, 50},   {50, 10, 9, 100, 51},          {50, 10, 11, 100, 49},
      {50, 10, -90, 100, 100}, {50, 10, -500, 100, 100},      {50, 10, 60, 100, 0},
      {50, 10, 900, 100, 0},   {100, 10, 11, 100, 99},        {0, 13, 12, 100, 1},
      {0, 13, 0, 0, 0},        {5, INT_MIN, INT_MAX, 100, 0}, {5, INT_MAX, INT_MIN, 100, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FaderDragOffset(c.offset, c.anchor, c.y, c.travel), c.moved)
        << c.offset << " " << c.anchor << "->" << c.y << " of " << c.travel;
}

TEST(FaderMathTest, TheKnobIsCentredOnTheGroove) {
  struct Case {
    int left, width, knobWidth, knobLeft;
  };
  const Case cases[] = {
      {100, 4, 18, 93},  // the mixer fader: 4 / 2 + 100 - 9
      {100, 4, 24, 90},         {0, 4, 25, -10}, {10, 5, 3, 11},  // divisions truncate
      {INT_MAX, 4, 0, INT_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FaderKnobLeft(c.left, c.width, c.knobWidth), c.knobLeft);
}

// ---------------------------------------------------------------- LED column

TEST(LedColumnMathTest, LedsStackAtTheirHeightLessOneFromTwoPixelsAboveTheBottom) {
  struct Case {
    int height, lumiHeight, count, firstTop, lastTop;
  };
  const Case cases[] = {
      {163, 5, 40, 156, 0},  // the mixer windows' meters
      {164, 6, 32, 156, 1},  // the defaults
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.height << " / " << c.lumiHeight);
    ASSERT_EQ(LedCount(c.height, c.lumiHeight), c.count);
    EXPECT_EQ(LedTop(c.height, c.lumiHeight, 0), c.firstTop);
    EXPECT_EQ(LedTop(c.height, c.lumiHeight, c.count - 1), c.lastTop);
    EXPECT_EQ(LedTop(c.height, c.lumiHeight, 1), c.firstTop - (c.lumiHeight - 1));
  }
  // Without a pitch to stack by there are no LEDs.
  for (const int lumiHeight : {1, 0, -3, INT_MIN})
    EXPECT_EQ(LedCount(163, lumiHeight), 0) << lumiHeight;
  EXPECT_EQ(LedCount(-10, 5), 0);
  EXPECT_EQ(LedCount(INT_MAX, 2), INT_MAX);
}

TEST(LedColumnMathTest, AResizeRebuildsOnlyWhenAnotherNumberOfLedsFits) {
  struct Case {
    int height;
    bool rebuild;
  };
  // 40 LEDs at a pitch of 4 fit from 162 up to 165 pixels.
  for (const Case c : {Case{161, true}, Case{162, false}, Case{163, false}, Case{165, false},
                       Case{166, true}, Case{203, true}}) {
    EXPECT_EQ(LedsNeedRebuild(c.height, 5, 40), c.rebuild) << c.height;
  }
  EXPECT_TRUE(LedsNeedRebuild(163, 1, 0));  // no pitch
}

TEST(LedColumnMathTest, ALevelLightsUpToTheNearestLedOfALinearScale) {
  struct Case {
    int level, levelMax, count, led;
  };
  const Case cases[] = {
      {0, 100, 32, 0},
      {100, 100, 32, 31},
      {50, 100, 32, 16},  // 15.5: even
      {1, 2, 2, 0},
      {1, 2, 4, 2},  // 0.5 and 1.5: even neighbours
      {511, 511, 40, 39},
      {7, 511, 40, 1},
      {6, 511, 40, 0},
      {-100, 100, 32, -31},
      {INT_MIN, 1, 2, INT_MIN},  // below zero: nothing is lit
  };
  for (const Case& c : cases)
    EXPECT_EQ(BarLedIndex(c.level, c.levelMax, c.count), c.led)
        << c.level << " of " << c.levelMax << " on " << c.count;
}

TEST(LedColumnMathTest, TheTopLedsAreRedThenOrangeThenGreen) {
  struct Case {
    int count, red, orange;
    std::vector<std::pair<int, LedBand>> leds;
  };
  const Case cases[] = {
      {40,
       1,
       12,  // the mixer windows' meters
       {{39, LedBand::Red},
        {38, LedBand::Orange},
        {27, LedBand::Orange},
        {26, LedBand::Green},
        {0, LedBand::Green}}},
      {32,
       2,
       10,  // the defaults
       {{31, LedBand::Red},
        {30, LedBand::Red},
        {29, LedBand::Orange},
        {20, LedBand::Orange},
        {19, LedBand::Green}}},
      {10, -1, -5, {{9, LedBand::Green}}},  // negative counts count as none
      {10, 30, 30, {{0, LedBand::Red}, {9, LedBand::Red}}},
      {10, 0, 30, {{0, LedBand::Orange}}},
  };
  for (const Case& c : cases) {
    for (const auto& [index, band] : c.leds)
      EXPECT_EQ(LedBandOf(index, c.count, c.red, c.orange), band)
          << "LED " << index << " of " << c.count << ", " << c.red << " red, " << c.orange
          << " orange";
  }
}

// ---------------------------------------------------------------- level meter

TEST(MeterMathTest, TheScaleIsLogarithmicFromZeroToFullScale) {
  struct Case {
    int level, levelMax, step;
  };
  const Case cases[] = {
      {32767, 32767, 511},
      {32767 / 25, 32767, 109},  // one unit: log10(2) / log10(26) of the scale
      {1, 32767, 0},
      {0, 32767, 0},
      {-5, 32767, -5},  // passes unchanged and lights nothing
      {INT_MIN, 32767, INT_MIN},
      {100, 100, 511},  // any full scale gives the top
      {4, 100, 109},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MeterStep(c.level, c.levelMax), c.step) << c.level << " of " << c.levelMax;
}

// A clipping input must not look like silence: beyond full scale, and without a positive full
// scale, every level is the top of the scale.
TEST(MeterMathTest, LevelsBeyondFullScaleGiveTheTop) {
  for (const int level : {32875, 32876, 40000, 65535, INT_MAX})
    EXPECT_EQ(MeterStep(level, 32767), 511) << level;
  for (const int levelMax : {0, -100, INT_MIN})
    EXPECT_EQ(MeterStep(1, levelMax), 511) << levelMax;
  EXPECT_EQ(MeterStep(0, 0), 0);
}

TEST(MeterMathTest, TheFirstLevelOfEachNamedLedOfTheMixerMeters) {
  struct Case {
    int level, led;
  };
  const Case cases[] = {
      {56, 1},     {1146, 8}, {9749, 26},  // the top green LED
      {10705, 27},                         // the first orange one
      {31384, 39},                         // the red one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeterLed(c.level), c.led) << c.level;
    EXPECT_EQ(MeterLed(c.level - 1), c.led - 1) << c.level - 1;
  }
  EXPECT_EQ(MeterLed(32767), 39);
  EXPECT_EQ(MeterLed(1), 0);
}

TEST(MeterMathTest, APeakIsHeldForTheHoldTimeInWholeTicks) {
  struct Case {
    unsigned holdMs, intervalMs;
    int ticks;
  };
  const Case cases[] = {
      {3000, 40, 75},  // the mixer windows: 3 s at 40 ms
      {2000, 50, 40},  // the defaults
      {3000, 7, 428},    {39, 40, 0}, {0, 40, 0},
      {3000, 0, 3000},  // an interval of 0 counts as 1 ms: the peak still goes out
      {65535, 1, 65535},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HoldTicks(c.holdMs, c.intervalMs), c.ticks) << c.holdMs << " / " << c.intervalMs;
}

}  // namespace
}  // namespace controls
