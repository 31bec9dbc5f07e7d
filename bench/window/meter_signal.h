// What both meter windows of the whole-program measurement share: the window's geometry and the
// peak levels they show, so that the system's meters and the hand-written baseline draw the same
// picture from the same signal.
#pragma once

#include <cmath>

namespace meterbench {

constexpr int kMeters = 32;  // four cards of eight channels
constexpr int kLeds = 40;
constexpr int kLedPitch = 4;  // a 5-pixel LED overlaps its neighbour's frame by one pixel
constexpr int kMeterWidth = 12;
constexpr int kMeterHeight = kLeds * kLedPitch + 3;
constexpr int kMeterTop = 12;
constexpr int kMeterGap = 12;
constexpr int kWindowWidth = kMeters * (kMeterWidth + kMeterGap) + kMeterGap;
constexpr int kWindowHeight = kMeterHeight + 2 * kMeterTop;

constexpr int MeterLeft(int meter) {
  return kMeterGap + meter * (kMeterWidth + kMeterGap);
}

// The peak of one channel at one poll: rises and falls like programme material, each channel out
// of phase with the others, and now and then above full scale (32767), as a clipping input is.
inline int PeakLevel(long poll, int channel) {
  const double phase = 0.13 * static_cast<double>(poll) + 0.7 * channel;
  return static_cast<int>(34000.0 * std::fabs(std::sin(phase)) * std::fabs(std::sin(phase / 7)));
}

}  // namespace meterbench
