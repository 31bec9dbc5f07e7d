// The deterministic test signal behind the simulated peak levels: every source (an input
// channel, or the playback of an output channel) has an envelope that wanders between 0.1 and
// 1.0 of full scale at its own pace, as a function of time only, so a test that fixes the clock
// knows every level in advance.
#pragma once

#include <cstdint>

namespace sim {

constexpr std::int32_t kLevelFullScale = 32767;

// Envelope of source `source` (0-based, any number) at `timeMs`, in 0.1..1.0.
double SourceEnvelope(int source, std::uint32_t timeMs);

// A level in 0..kLevelFullScale from a fraction of full scale (clipped at full scale).
std::int32_t ToLevel(double fraction);

}  // namespace sim
