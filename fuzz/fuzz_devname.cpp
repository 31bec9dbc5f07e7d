// Feeds arbitrary device names to the card-name parser and to card discovery. The parser must
// give a card and pair or raise a conversion (or range) error; discovery over any list of
// devices must keep every write inside its tables, leave no handle open and no 16-bit block
// allocated, and never count more than four cards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "doubles/fake_wave_device.h"
#include "driver/CardDiscovery.h"
#include "platform/win/mmreg.h"
#include "platform/win/sysutils.h"
#include "platform/win/wave.h"
#include "platform/win/wow16.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ParseOne(const std::string& name, std::int32_t channelsPerCard) {
  std::int32_t pair = 12345;
  try {
    const std::int32_t card = driver::DevNameChannelPairToCardId(name, channelsPerCard, pair);
    Check(name.find('-') != std::string::npos && channelsPerCard >= 2);
    Check(pair > -(channelsPerCard + 1) / 2 - 1 && pair < (channelsPerCard + 1) / 2);
    const std::int32_t index = driver::DeviceTableIndex(card, pair);
    Check(index >= -1 && index < driver::kDeviceTableSize);
    if (card >= 0 && card < 4 && pair >= 0 && pair < 4) Check(index == card * 4 + pair);
  } catch (const win::EConvertError&) {
    Check(pair == 12345);
  } catch (const win::ERangeError&) {
    Check(channelsPerCard < 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ParseOne(text, 8);
  if (size > 0) ParseOne(text.substr(1), static_cast<std::int8_t>(data[0]));

  // Each line is a device: first byte direction and product, the rest its name.
  auto wave = std::make_shared<win::WaveService>();
  auto memory = std::make_shared<win::Wow16Memory>();
  win::SetWaveService(wave);
  win::SetWow16Memory(memory);
  std::size_t start = 0;
  int devices = 0;
  while (start < text.size() && devices < 48) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const auto kind = static_cast<std::uint8_t>(line[0]);
    const auto direction = kind & 1 ? win::WaveDirection::Out : win::WaveDirection::In;
    const win::WORD mid = kind & 2 ? win::MM_MICROSOFT : win::MM_QUENLO;
    const win::WORD pid = kind & 4 ? static_cast<win::WORD>(kind >> 3)
                                   : (direction == win::WaveDirection::In ? 19 : 20);
    auto device = std::make_shared<driver::testing::FakeWaveDevice>(direction, mid, pid,
                                                                    std::string(line.substr(1)));
    device->devNode = 0x00332211;
    wave->InstallDevice(device);
    ++devices;
  }
  try {
    driver::DiscoverCards();
    Check(driver::CardsFound == (driver::CardCount > 0));
  } catch (const win::EConvertError&) {
    Check(driver::CardCount == 0 && driver::CardsFound);
  } catch (const win::EAbort&) {
    Check(driver::CardCount > 0);
  }
  Check(driver::CardCount >= 0 && driver::CardCount <= driver::kMaxCards);
  Check(driver::WaveInDeviceCount <= devices && driver::WaveOutDeviceCount <= devices);
  Check(wave->OpenHandleCount() == 0);
  Check(memory->LiveBlockCount() == 0);
  win::SetWaveService(nullptr);
  win::SetWow16Memory(nullptr);
  return 0;
}
