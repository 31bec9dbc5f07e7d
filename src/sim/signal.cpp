#include "sim/signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

double SourceEnvelope(int source, std::uint32_t timeMs) {
  // A slow swell and a faster flutter, with periods that differ per source so that the meters
  // of neighbouring channels do not move together.
  const double t = static_cast<double>(timeMs);
  const double slow = 1700.0 + 230.0 * source;
  const double fast = 130.0 + 17.0 * source;
  const double value = 0.55 + 0.35 * std::sin(2 * std::numbers::pi * t / slow + source) +
                       0.10 * std::sin(2 * std::numbers::pi * t / fast);
  return std::clamp(value, 0.1, 1.0);
}

std::int32_t ToLevel(double fraction) {
  const double level = std::clamp(fraction, 0.0, 1.0) * kLevelFullScale;
  return static_cast<std::int32_t>(std::lround(level));
}

}  // namespace sim
