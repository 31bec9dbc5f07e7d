// The deterministic test signals behind the simulated peak levels. Every source (an input
// channel, or the playback of an output channel) carries the chosen signal as a function of time
// only, so a test that fixes the clock knows every level in advance. The card's gains, volumes,
// mutes and monitor routes then shape what the meters read, as on a real card.
//
// Sources are numbered inputs first, card by card (card x 8 + channel), then the playback of the
// outputs from kPlaybackSourceBase on in the same order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

constexpr std::int32_t kLevelFullScale = 32767;
constexpr int kPlaybackSourceBase = 32;

enum class TestSignal {
  // Like programme material: every channel swells and flutters at its own pace, with pauses,
  // some channels hot enough to clip now and then, some quiet, and some silent (nothing
  // plugged in or playing). The default.
  Programme,
  Silence,    // nothing on any channel
  FullScale,  // every channel at full scale all the time
  // Every channel at full scale for the first kImpulseWidthMs of every kImpulsePeriodMs (one
  // poll of the mixer windows), silent otherwise: shows the meters' rise, fall and peak hold.
  Impulse,
  // A slow sine on every channel from silence to full scale and back over kSinePeriodMs, each
  // channel of a card kSineStepMs behind the one before: a wave travels across the meters.
  Sine,
};

constexpr std::uint32_t kImpulsePeriodMs = 1000;
constexpr std::uint32_t kImpulseWidthMs = 100;
constexpr std::uint32_t kSinePeriodMs = 4000;
constexpr std::uint32_t kSineStepMs = kSinePeriodMs / 8;

// The name used in ORVANO_SIM_SIGNAL ("programme", "silence", "full", "impulse", "sine").
std::string_view TestSignalName(TestSignal signal);
// Any case, blanks around ignored; empty for an unknown name.
std::optional<TestSignal> ParseTestSignal(std::string_view name);
// The names, for messages: "programme, silence, full, impulse or sine".
std::string TestSignalNames();

// What source `source` (0-based) carries at `timeMs`, as a fraction of full scale: 0 is
// silence, 1 full scale; programme material may go beyond 1 on a hot channel (it clips).
double SourceSignal(TestSignal signal, int source, std::uint32_t timeMs);

// A level in 0..kLevelFullScale from a fraction of full scale (clipped at full scale).
std::int32_t ToLevel(double fraction);

}  // namespace sim
