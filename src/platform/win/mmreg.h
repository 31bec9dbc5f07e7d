// Registered multimedia identifiers: manufacturer and product ids that wave devices report in
// their capabilities, and the wave format tags.
#pragma once

#include "platform/win/types.h"

namespace win {

// The card maker's registered manufacturer id and the products of its card.
constexpr WORD MM_QUENLO = 0x4F51;
constexpr WORD MM_QUENLO_ORVANO_WAVEIN = 19;
constexpr WORD MM_QUENLO_ORVANO_WAVEOUT = 20;

// Wave devices of the machine's own sound hardware.
constexpr WORD MM_MICROSOFT = 1;
constexpr WORD MM_MSFT_GENERIC_WAVEIN = 104;
constexpr WORD MM_MSFT_GENERIC_WAVEOUT = 105;

constexpr WORD WAVE_FORMAT_PCM = 1;

}  // namespace win
