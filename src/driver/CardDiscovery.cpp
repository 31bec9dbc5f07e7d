#include "driver/CardDiscovery.h"

#include <algorithm>

#include "driver/ControlHandles.h"
#include "driver/MixerMessages.h"
#include "platform/win/mmreg.h"
#include "platform/win/sysutils.h"
#include "platform/win/wave.h"

namespace driver {

// Before discovery no device is known.
std::array<std::int32_t, kDeviceTableSize> WaveInDeviceId = [] {
  std::array<std::int32_t, kDeviceTableSize> table;
  table.fill(-1);
  return table;
}();
std::array<std::int32_t, kDeviceTableSize> WaveOutDeviceId = WaveInDeviceId;
std::array<std::int32_t, kMaxCards> CardDevNode = {-1, -1, -1, -1};
std::int32_t WaveInDeviceCount = 0;
std::int32_t WaveOutDeviceCount = 0;
std::int32_t CardCount = 0;
bool CardsFound = false;

namespace {

// Strips the blanks on either side.
std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The table index a card device of the maker names, or -1 for a device of another product.
std::int32_t IndexOfCardDevice(win::WORD productId, win::WORD expectedProductId,
                               const std::string& name) {
  if (productId != expectedProductId) return -1;
  std::int32_t pair = 0;
  const std::int32_t card = DevNameChannelPairToCardId(name, kChannelsPerCard, pair);
  return DeviceTableIndex(card, pair);
}

void EnterDevice(std::array<std::int32_t, kDeviceTableSize>& table, std::int32_t& count,
                 std::int32_t index, win::UINT deviceId) {
  if (index < 0) return;
  table[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(deviceId);
  ++count;
}

// Asks the driver for each found card's device node, through one 4-byte shared block.
void LearnDeviceNodes() {
  const SharedBlock block(SharedBlock::kStereoSize);
  if (!block.Ok()) return;  // every CardDevNode entry stays -1
  for (std::int32_t card = 0; card < CardCount; ++card) {
    std::array<win::DWORD, 1> handle{};
    // Raises the silent abort when the card has no wave-out device for its first pair; the
    // block is released on the way out.
    OpenControlHandles(0, win::WaveDirection::Out, 0, 0, card, card, handle);
    // Taken only from an answer: after a failed message the block would still hold the
    // previous card's node (or zero), which would then name the wrong card at its removal.
    if (MixGetDevNode(handle[0], block.Address()))
      CardDevNode[static_cast<std::size_t>(card)] = static_cast<std::int32_t>(block.Dword());
    CloseControlHandles(win::WaveDirection::Out, handle.size(), handle);
  }
}

}  // namespace

std::int32_t DevNameChannelPairToCardId(const std::string& name, std::int32_t channelsPerCard,
                                        std::int32_t& channelPair) {
  // At least one pair per card; fewer would divide by zero or let the card index overflow.
  if (channelsPerCard < 2)
    throw win::ERangeError("DevNameChannelPairToCardId: " + win::IntToStr(channelsPerCard) +
                           " channels per card");
  const auto separator = name.rfind('-');
  if (separator == std::string::npos)
    throw win::EConvertError("DevNameChannelPairToCardId: Separator not found.");
  const std::int64_t n = win::StrToInt(TrimBlanks(name.substr(separator + 1)));
  // Both divisions truncate toward zero; in 64 bits, so that n - 2 cannot overflow (the
  // standard conversion reads "$80000000" as -2147483648).
  const std::int64_t channel = n - 2;
  channelPair = static_cast<std::int32_t>((channel % channelsPerCard) / 2);
  return static_cast<std::int32_t>(channel / channelsPerCard);
}

std::int32_t DeviceTableIndex(std::int64_t card, std::int64_t channelPair) {
  const std::int64_t index = card * kPairsPerCard + channelPair;
  // A card index of 4 or more (or a negative one) has no place in the tables: such a device is
  // skipped and not counted, so it can neither write past the tables nor make up a card.
  if (card < 0 || card >= kMaxCards || index < 0 || index >= kDeviceTableSize) return -1;
  return static_cast<std::int32_t>(index);
}

void DiscoverCards() {
  WaveInDeviceId.fill(-1);
  WaveOutDeviceId.fill(-1);
  CardDevNode.fill(-1);
  CardsFound = true;
  WaveInDeviceCount = 0;
  WaveOutDeviceCount = 0;
  // Cleared too, so that a discovery stopped by a bad name leaves no count of an earlier run.
  CardCount = 0;

  const win::UINT inDevices = win::waveInGetNumDevs();
  for (win::UINT id = 0; id < inDevices; ++id) {
    win::WAVEINCAPSA caps;
    if (win::waveInGetDevCaps(id, &caps, win::WAVEINCAPSA::kSize) != win::MMSYSERR_NOERROR)
      continue;
    if (caps.wMid != win::MM_QUENLO) continue;
    EnterDevice(WaveInDeviceId, WaveInDeviceCount,
                IndexOfCardDevice(caps.wPid, win::MM_QUENLO_ORVANO_WAVEIN, caps.ProductName()), id);
  }
  const win::UINT outDevices = win::waveOutGetNumDevs();
  for (win::UINT id = 0; id < outDevices; ++id) {
    win::WAVEOUTCAPSA caps;
    if (win::waveOutGetDevCaps(id, &caps, win::WAVEOUTCAPSA::kSize) != win::MMSYSERR_NOERROR)
      continue;
    if (caps.wMid != win::MM_QUENLO) continue;
    EnterDevice(WaveOutDeviceId, WaveOutDeviceCount,
                IndexOfCardDevice(caps.wPid, win::MM_QUENLO_ORVANO_WAVEOUT, caps.ProductName()),
                id);
  }

  // A device reported twice counts twice; the card count never exceeds what the tables hold.
  CardCount = std::min((WaveInDeviceCount + WaveOutDeviceCount) / 8, kMaxCards);
  if (CardCount == 0) {
    CardsFound = false;
    return;
  }
  LearnDeviceNodes();
}

}  // namespace driver
