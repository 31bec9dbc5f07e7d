// Card discovery: which wave devices of the machine belong to which card and channel pair, how
// many cards there are, and each card's device node.
//
// The tables are process-wide, filled by DiscoverCards when the control window is created and
// read by the rest of the program. They hold at most four cards.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace driver {

constexpr int kMaxCards = 4;
constexpr int kPairsPerCard = 4;
constexpr int kChannelsPerCard = 8;
constexpr int kDeviceTableSize = kMaxCards * kPairsPerCard;  // 16

// Device ids by table index card index × 4 + channel pair; -1 = none.
extern std::array<std::int32_t, kDeviceTableSize> WaveInDeviceId;
extern std::array<std::int32_t, kDeviceTableSize> WaveOutDeviceId;
// Device node of card 0..3 as the driver reports it; -1 = none.
extern std::array<std::int32_t, kMaxCards> CardDevNode;
// Card devices accepted, per direction.
extern std::int32_t WaveInDeviceCount;
extern std::int32_t WaveOutDeviceCount;
// (WaveInDeviceCount + WaveOutDeviceCount) div 8, at most four.
extern std::int32_t CardCount;
// True when at least one card was found (and while discovery runs).
extern bool CardsFound;

// Fills the tables from the machine's wave devices and learns each card's device node.
// A card device whose name does not end in "-" and a number raises EConvertError; a counted
// card without a wave-out device for its first pair raises the silent abort. Either leaves the
// tables as far as they were filled (CardCount 0 when the names stopped it).
void DiscoverCards();

// Card index of a device from its product name, which ends in "-" and the number of the pair's
// second channel, counted on across cards ("Orvix-M Playback 9-10": card 1, pair 0).
// `channelPair` receives the pair within the card. Raises EConvertError
// "DevNameChannelPairToCardId: Separator not found." without a '-', and the standard integer
// conversion error when the last part is not a number; ERangeError for fewer than 2 channels
// per card.
std::int32_t DevNameChannelPairToCardId(const std::string& name, std::int32_t channelsPerCard,
                                        std::int32_t& channelPair);

// Card index × 4 + channel pair, or -1 when that lies outside the tables.
std::int32_t DeviceTableIndex(std::int64_t card, std::int64_t channelPair);

}  // namespace driver
