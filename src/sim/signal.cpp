#include "sim/signal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace sim {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

struct Named {
  TestSignal signal;
  std::string_view name;
};
constexpr std::array<Named, 5> kNames = {{{TestSignal::Programme, "programme"},
                                          {TestSignal::Silence, "silence"},
                                          {TestSignal::FullScale, "full"},
                                          {TestSignal::Impulse, "impulse"},
                                          {TestSignal::Sine, "sine"}}};

// How loud each channel of a card plays, by its place on the card; a card's channels are taken
// from this table a pair further on than the card before, so that every card looks different.
// Stereo pairs stay together: one hot pair that clips now and then at the default input gain,
// two moderate ones and one with nothing plugged in. The playback runs quieter, leaving room
// for a monitored input, and one of its pairs plays nothing.
constexpr std::array<double, 8> kInputLoudness = {1.5, 1.3, 0.75, 0.6, 0.35, 0.3, 0.0, 0.0};
constexpr std::array<double, 8> kPlaybackLoudness = {0.8, 0.7, 0.0, 0.0, 0.5, 0.45, 0.2, 0.25};

// Below this the swell counts as a pause between phrases: silence.
constexpr double kPauseBelow = 0.25;

double Loudness(int source) {
  const bool playback = source >= kPlaybackSourceBase;
  const int onCard = (playback ? source - kPlaybackSourceBase : source) % 8;
  const int card = (playback ? source - kPlaybackSourceBase : source) / 8;
  const auto place = static_cast<std::size_t>((onCard + 2 * card) % 8);
  return playback ? kPlaybackLoudness[place] : kInputLoudness[place];
}

// A slow swell and a faster flutter, between 0.1 and 1.0, with periods that differ per source so
// that the meters of neighbouring channels do not move together.
double Swell(int source, std::uint32_t timeMs) {
  const double t = static_cast<double>(timeMs);
  const double slow = 1700.0 + 230.0 * source;
  const double fast = 130.0 + 17.0 * source;
  return 0.55 + 0.35 * std::sin(kTwoPi * t / slow + source) + 0.10 * std::sin(kTwoPi * t / fast);
}

double Programme(int source, std::uint32_t timeMs) {
  const double loudness = Loudness(source);
  if (loudness == 0.0) return 0.0;
  const double swell = Swell(source, timeMs);
  return swell < kPauseBelow ? 0.0 : swell * loudness;
}

double Sine(int source, std::uint32_t timeMs) {
  // The phase in whole milliseconds, so that channel k at t is exactly channel 0 at t + k steps.
  const std::uint64_t delay = static_cast<std::uint64_t>(source % 8) * kSineStepMs;
  const auto phase = static_cast<double>((timeMs + delay) % kSinePeriodMs);
  return 0.5 - 0.5 * std::cos(kTwoPi * phase / kSinePeriodMs);
}

}  // namespace

std::string_view TestSignalName(TestSignal signal) {
  for (const Named& n : kNames) {
    if (n.signal == signal) return n.name;
  }
  return "?";
}

std::optional<TestSignal> ParseTestSignal(std::string_view name) {
  const auto first = name.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
  for (const Named& n : kNames) {
    if (std::equal(name.begin(), name.end(), n.name.begin(), n.name.end(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return n.signal;
  }
  return std::nullopt;
}

std::string TestSignalNames() {
  std::string text;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (i > 0) text += i + 1 == kNames.size() ? " or " : ", ";
    text += kNames[i].name;
  }
  return text;
}

double SourceSignal(TestSignal signal, int source, std::uint32_t timeMs) {
  switch (signal) {
    case TestSignal::Silence:
      return 0.0;
    case TestSignal::FullScale:
      return 1.0;
    case TestSignal::Impulse:
      return timeMs % kImpulsePeriodMs < kImpulseWidthMs ? 1.0 : 0.0;
    case TestSignal::Sine:
      return Sine(source, timeMs);
    case TestSignal::Programme:
      break;
  }
  return Programme(source, timeMs);
}

std::int32_t ToLevel(double fraction) {
  const double level = std::clamp(fraction, 0.0, 1.0) * kLevelFullScale;
  return static_cast<std::int32_t>(std::lround(level));
}

}  // namespace sim
