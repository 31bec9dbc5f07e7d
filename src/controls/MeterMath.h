// The arithmetic of the fader and the LED meters, without any control: where the knob stands
// for a position and which position a knob place gives, which LED a level lights on the
// logarithmic scale, how long a peak is held, how LEDs stack and which colour each gets. The
// controls in audioctl32 call these and keep only their state; the mixer windows and tests can
// ask the same questions without building a form.
//
// Integers from ratios and logarithms are rounded to the nearest integer with halves going to
// the even neighbour (the processor's default rounding: 2.5 gives 2, 3.5 gives 4); integer
// division truncates toward zero.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace controls {

// ---------------------------------------------------------------- rounding and clamping

namespace detail {

// Halves to the even neighbour in plain steps, for constant evaluation. x must be finite and lie
// within +-2^62.
constexpr long long RoundHalfEvenInSteps(double x) {
  long long below = static_cast<long long>(x);  // truncated toward zero
  if (static_cast<double>(below) > x) --below;  // now the floor
  // Exact, except just below zero, where its rounding cannot change which neighbour is nearer.
  const double fraction = x - static_cast<double>(below);
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return below % 2 == 0 ? below : below + 1;
}

}  // namespace detail

// Halves to the even neighbour. At run time the processor rounds (its default mode does exactly
// this, without the branches that would cost the meters on every level write); at compile time
// the same result comes in steps. x must be finite and lie within +-2^62 (every caller's does:
// ratios of int quantities).
constexpr long long RoundHalfEven(double x) {
  if (std::is_constant_evaluated()) return detail::RoundHalfEvenInSteps(x);
  return static_cast<long long>(std::nearbyint(x));
}

// A wide intermediate brought back into the int range, so that extreme geometry saturates
// instead of wrapping round.
constexpr int ClampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// ---------------------------------------------------------------- fader

// Pixel range of the knob's centre: the fader's height less the move restriction at either end.
// A fader no taller than twice its move restriction has none (a negative travel would drive the
// knob below the groove and turn the drag clamp upside down).
constexpr int FaderTravel(int height, int moveRestriction) {
  return ClampToInt(std::max(0LL, static_cast<long long>(height) - 2LL * moveRestriction));
}

// A written Position: below Min gives Min; otherwise above Max gives Max (so with Min above Max
// a value below Min still gives Min).
constexpr int ClampFaderPosition(int value, int minimum, int maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// Where the knob stands between Min (0.0, bottom) and Max (1.0, top); 0.0 for equal bounds. A
// Position outside the bounds gives a ratio outside 0..1 (see IsFaderRatio).
constexpr double FaderPositionRatio(int position, int minimum, int maximum) {
  if (maximum == minimum) return 0.0;
  return (static_cast<double>(position) - minimum) / (static_cast<double>(maximum) - minimum);
}

// The ratio of a knob place: offset pixels above its lowest place, of travel; 0.0 without travel.
constexpr double FaderOffsetRatio(int offset, int travel) {
  if (travel <= 0) return 0.0;
  return static_cast<double>(offset) / travel;
}

// Only ratios within 0..1 can be applied; a NaN is none of them.
constexpr bool IsFaderRatio(double ratio) {
  return ratio >= 0.0 && ratio <= 1.0;
}

// The Position a ratio stands for: round((Max - Min) x ratio + Min).
constexpr int FaderPosition(double ratio, int minimum, int maximum) {
  return ClampToInt(RoundHalfEven((static_cast<double>(maximum) - minimum) * ratio + minimum));
}

// The knob's place for a ratio: round(travel x ratio) pixels above its lowest place.
constexpr int FaderOffset(double ratio, int travel) {
  return ClampToInt(RoundHalfEven(travel * ratio));
}

// The knob's place after the mouse moved from `anchor` to `y` inside the knob (down is
// positive): the knob follows pixel for pixel, held within 0..travel.
constexpr int FaderDragOffset(int offset, int anchor, int y, int travel) {
  const long long moved = static_cast<long long>(y) - anchor;
  return ClampToInt(std::clamp<long long>(offset - moved, 0, std::max(0, travel)));
}

// The knob's left edge, centred on the groove (coordinates of the fader's parent).
constexpr int FaderKnobLeft(int left, int width, int knobWidth) {
  return ClampToInt(static_cast<long long>(width / 2) + left - knobWidth / 2);
}

// The knob's top edge: its centre moveRestriction + offset pixels above the groove's bottom edge
// (coordinates of the fader's parent).
constexpr int FaderKnobTop(int top, int height, int knobHeight, int offset, int moveRestriction) {
  return ClampToInt(static_cast<long long>(top) + height - knobHeight / 2 - offset -
                    moveRestriction);
}

// ---------------------------------------------------------------- LED column

// LEDs that fit a column: adjacent LEDs share their frame line, so they stack at a pitch of
// lumiHeight - 1. A lumiHeight below 2 leaves no pitch to stack by: no LEDs.
constexpr int LedCount(int height, int lumiHeight) {
  const long long pitch = static_cast<long long>(lumiHeight) - 1;
  if (pitch < 1) return 0;
  return ClampToInt(std::max(0LL, height / pitch));
}

// Top edge of LED `index` (0 at the bottom); the bottom LED leaves two pixels below it.
constexpr int LedTop(int height, int lumiHeight, int index) {
  return ClampToInt(static_cast<long long>(height) - lumiHeight - 2 -
                    static_cast<long long>(index) * (static_cast<long long>(lumiHeight) - 1));
}

// After a resize: true when the column needs other LEDs than the `count` it has (room for one
// more, or no longer room for all), false when they only move.
constexpr bool LedsNeedRebuild(int height, int lumiHeight, int count) {
  const long long pitch = static_cast<long long>(lumiHeight) - 1;
  return pitch < 1 || height >= (count + 1LL) * pitch + 2 || height < count * pitch + 2;
}

// The LED a bar graph's level lights up to: round(level / levelMax x (count - 1)). levelMax and
// count must be positive and level at most levelMax.
constexpr int BarLedIndex(int level, int levelMax, int count) {
  return ClampToInt(RoundHalfEven(static_cast<double>(level) / levelMax * (count - 1)));
}

enum class LedBand { Green, Orange, Red };

// Counted from the top: `red` red LEDs, then `orange` orange ones, then green. Negative counts
// count as none; counts above the number of LEDs colour what there is.
constexpr LedBand LedBandOf(int index, int count, int red, int orange) {
  const long long fromTop = static_cast<long long>(count) - 1 - index;
  const long long reds = std::max(0, red);
  const long long oranges = std::max(0, orange);
  if (fromTop < reds) return LedBand::Red;
  if (fromTop < reds + oranges) return LedBand::Orange;
  return LedBand::Green;
}

// ---------------------------------------------------------------- level meter

// Top of the meter's logarithmic scale: its bar graph's full scale.
constexpr int kMeterSteps = 511;

// The step on the 0..511 scale that a raw level maps to:
// round(511 x log10(1 + 25 level / levelMax) / log10(26)), so levelMax gives 511 and
// levelMax / 25 gives 109. Levels of 0 and below pass unchanged (they light nothing). A level
// beyond full scale is the loudest, clipping signal: it gives full scale rather than a step the
// bar graph would drop, which would show it as silence; so does any level without a positive
// levelMax.
int MeterStep(int level, int levelMax);

// Ticks a peak stays lit after the last write that reached it: holdMs div intervalMs, an
// interval of 0 counted as 1 ms so that a held peak still goes out in the end.
constexpr int HoldTicks(unsigned holdMs, unsigned intervalMs) {
  return static_cast<int>(holdMs / std::max(1u, intervalMs));
}

}  // namespace controls
