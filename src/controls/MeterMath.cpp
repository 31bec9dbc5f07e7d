#include "controls/MeterMath.h"

#include <cmath>

namespace controls {

int MeterStep(int level, int levelMax) {
  if (level <= 0) return level;
  // One unit is a 25th of full scale: full scale is 1 + 25 units, log10(26) decades.
  const double unit = levelMax / 25.0;
  if (unit <= 0.0) return kMeterSteps;
  static const double scale = kMeterSteps / std::log10(26.0);
  const double step = std::nearbyint(std::log10(level / unit + 1.0) * scale);
  return step >= kMeterSteps ? kMeterSteps : static_cast<int>(step);
}

}  // namespace controls
