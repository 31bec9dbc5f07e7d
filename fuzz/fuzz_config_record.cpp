// Reads an arbitrary 880-byte configuration record through every field accessor and writes the
// values back: reading must change nothing, writing back numbers and filter words must give the
// same bytes, and writing a flag may only turn a non-zero dword into -1.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win/bytes.h"
#include "settings/DriverConfig.h"

namespace {

using settings::DriverConfigRecord;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Bytes of the record that differ from `before` lie only in flag dwords that were non-zero and
// are now -1.
void CheckOnlyFlagsNormalised(const DriverConfigRecord& record,
                              const std::array<std::uint8_t, DriverConfigRecord::kSize>& before) {
  for (std::size_t i = 0; i < DriverConfigRecord::kSize; ++i) {
    if (record.Bytes()[i] == before[i]) continue;
    const std::size_t dword = i & ~std::size_t{3};
    Check(win::GetLE32(before, dword) != 0 && win::GetLE32(record.Bytes(), dword) == 0xFFFFFFFF);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, DriverConfigRecord::kSize> original{};
  std::memcpy(original.data(), data, std::min(size, original.size()));
  DriverConfigRecord record(original);

  // Numbers and words written back as read.
  for (int c = 0; c < settings::kMaxCards; ++c) {
    const settings::CardConfig card = record.Card(c);
    card.SetLatency(card.Latency());
    card.SetRestrictedRate(card.RestrictedRate());
    card.SetRestrictedRes(card.RestrictedRes());
    card.SetRestrictedDevIndex(card.RestrictedDevIndex());
    card.SetKerning(card.Kerning());
    card.SetPreload(card.Preload());
    for (int p = 0; p < settings::kMidiPortCount; ++p) {
      const settings::MidiPortConfig port = card.MidiPort(p);
      for (int w = 0; w < settings::kCmdFilterWords; ++w) {
        port.SetCmdFilters(w, port.CmdFilters(w));
        for (int ch = 0; ch < settings::kMidiChannels; ++ch)
          port.SetCmdFilterOn(w, ch, port.CmdFilterOn(w, ch));
      }
      port.SetSysDataFilters(port.SysDataFilters());
      for (int bit = 0; bit < 16; ++bit)
        port.SetSysDataFilterOn(bit, port.SysDataFilterOn(bit));
    }
  }
  Check(std::memcmp(record.Bytes().data(), original.data(), original.size()) == 0);

  // Flags and the mode written back as read: the states stay, only their encoding may change.
  std::array<settings::SyncMode, settings::kMaxCards> modes{};
  for (int c = 0; c < settings::kMaxCards; ++c) {
    const settings::CardConfig card = record.Card(c);
    modes[static_cast<std::size_t>(c)] = card.Mode();
    card.SetMsgRate(card.MsgRate());
    card.SetSyncPlay(card.SyncPlay());
    card.SetSyncRec(card.SyncRec());
    card.SetSyncGroup(card.SyncGroup());
    card.SetWriteIsPlayCursor(card.WriteIsPlayCursor());
    card.SetRestrictedDev(card.RestrictedDev());
    for (int p = 0; p < settings::kMidiPortCount; ++p) {
      const settings::MidiPortConfig port = card.MidiPort(p);
      port.SetOptStream(port.OptStream());
      port.SetFiltersOn(port.FiltersOn());
    }
  }
  const bool mark = record.RemovalMark();
  record.SetRemovalMark(mark);
  CheckOnlyFlagsNormalised(record, original);
  for (int c = 0; c < settings::kMaxCards; ++c) {
    const settings::CardConfig card = record.Card(c);
    card.SetMode(modes[static_cast<std::size_t>(c)]);
    Check(card.Mode() == modes[static_cast<std::size_t>(c)]);
    Check(card.SyncChainA() == card.SyncChainB());
  }
  Check(record.RemovalMark() == mark);

  // The same bytes as an on-the-fly block.
  settings::OnTheFlyBlock block;
  std::memcpy(block.Bytes().data(), original.data(), settings::OnTheFlyBlock::kSize);
  const auto before = block.Bytes();
  std::array<std::uint8_t, settings::OnTheFlyBlock::kSize> copy{};
  std::memcpy(copy.data(), before.data(), copy.size());
  block.SetKerning(block.Kerning());
  block.SetPreload(block.Preload());
  Check(std::memcmp(block.Bytes().data(), copy.data(), copy.size()) == 0);
  return 0;
}
