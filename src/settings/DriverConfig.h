// The driver's persistent configuration of every card: the 880-byte DriverConfigRecord (four
// 220-byte CardConfig slices, each with four 24-byte MidiPortConfig), and the 144-byte
// OnTheFlyBlock that carries the two GigaSampler values.
//
// Fields are read and written in place, little-endian, in the record's own bytes: the
// configuration is a wire format shared with the driver, and every byte the program does not
// interpret (reserved ranges, filter bits without a box, the removal mark in the dialog) must
// reach the driver again exactly as getconfig delivered it. CardConfig and MidiPortConfig are
// views onto a record's bytes; they live no longer than the record they came from.
//
// Flags are dwords: zero is off and any other value is on; the program writes -1 for on and 0
// for off. A flag that is only read keeps whatever value the driver gave it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "platform/win/bytes.h"
#include "platform/win/sysutils.h"
#include "platform/win/types.h"

namespace settings {

constexpr int kMaxCards = 4;
constexpr int kMidiPortCount = 4;
constexpr int kCmdFilterWords = 7;
constexpr int kMidiChannels = 16;

constexpr win::DWORD kFlagOn = 0xFFFFFFFF;  // -1
constexpr win::DWORD kFlagOff = 0;

// Byte offsets of the fields, within a MidiPortConfig and within a CardConfig.
namespace layout {
constexpr std::size_t kMidiPortSize = 24;
constexpr std::size_t kOptStream = 0;
constexpr std::size_t kFiltersOn = 4;
constexpr std::size_t kCmdFilters = 8;  // seven words
constexpr std::size_t kSysDataFilters = 22;

constexpr std::size_t kCardConfigSize = 220;
constexpr std::size_t kRemovalMark = 0;  // slice 0 only; reserved in the other slices
constexpr std::size_t kMaster = 8;
constexpr std::size_t kMsgRate = 28;
constexpr std::size_t kSyncPlay = 36;
constexpr std::size_t kSyncRec = 40;
constexpr std::size_t kSyncGroup = 44;
constexpr std::size_t kSyncChainA = 48;
constexpr std::size_t kSyncChainB = 52;
constexpr std::size_t kWriteIsPlayCursor = 76;
constexpr std::size_t kLatency = 80;
constexpr std::size_t kRestrictedRate = 84;
constexpr std::size_t kRestrictedRes = 88;
constexpr std::size_t kRestrictedDev = 92;
constexpr std::size_t kRestrictedDevIndex = 96;
constexpr std::size_t kKerning = 112;
constexpr std::size_t kPreload = 116;
constexpr std::size_t kMidiPorts = 120;  // four MidiPortConfig

constexpr std::size_t kDriverConfigRecordSize = kCardConfigSize * kMaxCards;  // 880

constexpr std::size_t kOnTheFlyBlockSize = 144;
constexpr std::size_t kOnTheFlyKerning = 40;
constexpr std::size_t kOnTheFlyPreload = 44;
}  // namespace layout

// The clock synchronisation mode, kept in the flags master, syncChainA and syncChainB.
enum class SyncMode { Master, Slave, Autonomous };

// Only the Out ports (indexes 0 and 1) offer stream optimizing.
constexpr bool IsMidiOutPort(int port) {
  return port == 0 || port == 1;
}

// The dialog lists the channel messages in another order than the words of cmdFilters (MIDI
// status order): the word that a command position of the dialog edits.
inline constexpr std::array<int, kCmdFilterWords> kCmdFilterWordOfPosition = {1, 0, 2, 5, 3, 4, 6};
// Raises ERangeError for a position outside 0..6.
int CmdFilterWordOfPosition(int position);

namespace detail {

[[noreturn]] void ThrowIndexError(const char* what, int index, int count);

inline void CheckIndex(const char* what, int index, int count) {
  if (index < 0 || index >= count) ThrowIndexError(what, index, count);
}

// Reading and writing fields of a fixed-size byte range in place.
template <class Byte, std::size_t N>
class FieldAccess {
 public:
  static constexpr bool kWritable = !std::is_const_v<Byte>;

  explicit FieldAccess(std::span<Byte, N> bytes) : bytes_(bytes) {}

  std::span<Byte, N> Bytes() const { return bytes_; }

 protected:
  bool Flag(std::size_t offset) const { return win::GetLE32(bytes_, offset) != 0; }
  void SetFlag(std::size_t offset, bool on) const requires kWritable {
    win::PutLE32(bytes_, offset, on ? kFlagOn : kFlagOff);
  }
  std::int32_t Int(std::size_t offset) const { return win::GetLE32Signed(bytes_, offset); }
  void SetInt(std::size_t offset, std::int32_t value) const requires kWritable {
    win::PutLE32(bytes_, offset, static_cast<win::DWORD>(value));
  }
  win::WORD Word(std::size_t offset) const { return win::GetLE16(bytes_, offset); }
  void SetWord(std::size_t offset, win::WORD value) const requires kWritable {
    win::PutLE16(bytes_, offset, value);
  }

  std::span<Byte, N> bytes_;
};

}  // namespace detail

// One MIDI port's settings, 24 bytes: optStream, filtersOn, cmdFilters, sysDataFilters.
template <class Byte>
class BasicMidiPortConfig : public detail::FieldAccess<Byte, layout::kMidiPortSize> {
  using Base = detail::FieldAccess<Byte, layout::kMidiPortSize>;

 public:
  static constexpr std::size_t kSize = layout::kMidiPortSize;
  using Base::Base;

  bool OptStream() const { return this->Flag(layout::kOptStream); }
  void SetOptStream(bool on) const requires Base::kWritable {
    this->SetFlag(layout::kOptStream, on);
  }
  bool FiltersOn() const { return this->Flag(layout::kFiltersOn); }
  void SetFiltersOn(bool on) const requires Base::kWritable {
    this->SetFlag(layout::kFiltersOn, on);
  }

  // Word 0..6 of cmdFilters (MIDI status order 8n..En); bit c is MIDI channel c + 1.
  win::WORD CmdFilters(int word) const { return this->Word(CmdFilterOffset(word)); }
  void SetCmdFilters(int word, win::WORD channels) const requires Base::kWritable {
    this->SetWord(CmdFilterOffset(word), channels);
  }
  // Channel 0..15 (MIDI channel 1..16).
  bool CmdFilterOn(int word, int channel) const {
    return (CmdFilters(word) & ChannelBit(channel)) != 0;
  }
  void SetCmdFilterOn(int word, int channel, bool on) const requires Base::kWritable {
    const win::WORD bit = ChannelBit(channel);
    const win::WORD old = CmdFilters(word);
    SetCmdFilters(word, static_cast<win::WORD>(on ? old | bit : old & ~bit));
  }

  win::WORD SysDataFilters() const { return this->Word(layout::kSysDataFilters); }
  void SetSysDataFilters(win::WORD bits) const requires Base::kWritable {
    this->SetWord(layout::kSysDataFilters, bits);
  }
  // Bit 0..15; changes that bit alone, so bits without a box keep the driver's value.
  bool SysDataFilterOn(int bit) const { return (SysDataFilters() & BitOf(bit)) != 0; }
  void SetSysDataFilterOn(int bit, bool on) const requires Base::kWritable {
    const win::WORD mask = BitOf(bit);
    const win::WORD old = SysDataFilters();
    SetSysDataFilters(static_cast<win::WORD>(on ? old | mask : old & ~mask));
  }

 private:
  static std::size_t CmdFilterOffset(int word) {
    detail::CheckIndex("cmdFilters word", word, kCmdFilterWords);
    return layout::kCmdFilters + 2 * static_cast<std::size_t>(word);
  }
  static win::WORD ChannelBit(int channel) {
    detail::CheckIndex("MIDI channel", channel, kMidiChannels);
    return static_cast<win::WORD>(1u << channel);
  }
  static win::WORD BitOf(int bit) {
    detail::CheckIndex("sysDataFilters bit", bit, 16);
    return static_cast<win::WORD>(1u << bit);
  }
};

using MidiPortConfig = BasicMidiPortConfig<std::uint8_t>;
using ConstMidiPortConfig = BasicMidiPortConfig<const std::uint8_t>;

// One card's settings, 220 bytes.
template <class Byte>
class BasicCardConfig : public detail::FieldAccess<Byte, layout::kCardConfigSize> {
  using Base = detail::FieldAccess<Byte, layout::kCardConfigSize>;

 public:
  static constexpr std::size_t kSize = layout::kCardConfigSize;
  using Base::Base;

  bool Master() const { return this->Flag(layout::kMaster); }
  void SetMaster(bool on) const requires Base::kWritable { this->SetFlag(layout::kMaster, on); }
  // On: clock and sample-rate conflict messages are shown (chkNoMsgRate shows the inverse).
  bool MsgRate() const { return this->Flag(layout::kMsgRate); }
  void SetMsgRate(bool on) const requires Base::kWritable { this->SetFlag(layout::kMsgRate, on); }
  // Start/stop synchronisation of the playback devices, of the record devices, of both.
  bool SyncPlay() const { return this->Flag(layout::kSyncPlay); }
  void SetSyncPlay(bool on) const requires Base::kWritable { this->SetFlag(layout::kSyncPlay, on); }
  bool SyncRec() const { return this->Flag(layout::kSyncRec); }
  void SetSyncRec(bool on) const requires Base::kWritable { this->SetFlag(layout::kSyncRec, on); }
  bool SyncGroup() const { return this->Flag(layout::kSyncGroup); }
  void SetSyncGroup(bool on) const requires Base::kWritable {
    this->SetFlag(layout::kSyncGroup, on);
  }
  // Written together, as SetMode does: on in Master and Slave mode.
  bool SyncChainA() const { return this->Flag(layout::kSyncChainA); }
  void SetSyncChainA(bool on) const requires Base::kWritable {
    this->SetFlag(layout::kSyncChainA, on);
  }
  bool SyncChainB() const { return this->Flag(layout::kSyncChainB); }
  void SetSyncChainB(bool on) const requires Base::kWritable {
    this->SetFlag(layout::kSyncChainB, on);
  }
  // Optimized cursor handling for DirectSound.
  bool WriteIsPlayCursor() const { return this->Flag(layout::kWriteIsPlayCursor); }
  void SetWriteIsPlayCursor(bool on) const requires Base::kWritable {
    this->SetFlag(layout::kWriteIsPlayCursor, on);
  }
  // DirectSound latency in ms; 0 = automatic.
  std::int32_t Latency() const { return this->Int(layout::kLatency); }
  void SetLatency(std::int32_t value) const requires Base::kWritable {
    this->SetInt(layout::kLatency, value);
  }
  // 0 = playback format not restricted; otherwise the only sample rate in Hz.
  std::int32_t RestrictedRate() const { return this->Int(layout::kRestrictedRate); }
  void SetRestrictedRate(std::int32_t value) const requires Base::kWritable {
    this->SetInt(layout::kRestrictedRate, value);
  }
  // 0 = not restricted; 1 = 8 bit; 2 = 16 bit (always stereo).
  std::int32_t RestrictedRes() const { return this->Int(layout::kRestrictedRes); }
  void SetRestrictedRes(std::int32_t value) const requires Base::kWritable {
    this->SetInt(layout::kRestrictedRes, value);
  }
  // The card's DirectSound playback devices are limited to one.
  bool RestrictedDev() const { return this->Flag(layout::kRestrictedDev); }
  void SetRestrictedDev(bool on) const requires Base::kWritable {
    this->SetFlag(layout::kRestrictedDev, on);
  }
  // That device: channel pair 0..3 of this card; -1 = none.
  std::int32_t RestrictedDevIndex() const { return this->Int(layout::kRestrictedDevIndex); }
  void SetRestrictedDevIndex(std::int32_t value) const requires Base::kWritable {
    this->SetInt(layout::kRestrictedDevIndex, value);
  }
  // GigaSampler granularity 0..3 and latency 2..50.
  std::int32_t Kerning() const { return this->Int(layout::kKerning); }
  void SetKerning(std::int32_t value) const requires Base::kWritable {
    this->SetInt(layout::kKerning, value);
  }
  std::int32_t Preload() const { return this->Int(layout::kPreload); }
  void SetPreload(std::int32_t value) const requires Base::kWritable {
    this->SetInt(layout::kPreload, value);
  }

  // Master when master is on; otherwise Slave when either chain flag is on; else Autonomous.
  SyncMode Mode() const {
    if (Master()) return SyncMode::Master;
    if (SyncChainA() || SyncChainB()) return SyncMode::Slave;
    return SyncMode::Autonomous;
  }
  // Rewrites all three flags: Master -1/-1/-1, Slave 0/-1/-1, Autonomous 0/0/0.
  void SetMode(SyncMode mode) const requires Base::kWritable {
    SetMaster(mode == SyncMode::Master);
    SetSyncChainA(mode != SyncMode::Autonomous);
    SetSyncChainB(mode != SyncMode::Autonomous);
  }

  // Port 0..3: Midi Out 1, Midi Out 2, Midi In 1, Midi In 2, as the dialog lists them.
  BasicMidiPortConfig<Byte> MidiPort(int port) const {
    detail::CheckIndex("MIDI port", port, kMidiPortCount);
    return BasicMidiPortConfig<Byte>(
        this->bytes_.template subspan<layout::kMidiPorts, layout::kMidiPortSize * kMidiPortCount>()
            .subspan(layout::kMidiPortSize * static_cast<std::size_t>(port))
            .template first<layout::kMidiPortSize>());
  }
};

using CardConfig = BasicCardConfig<std::uint8_t>;
using ConstCardConfig = BasicCardConfig<const std::uint8_t>;

// The whole configuration, 880 bytes: the CardConfig of card index n starts at byte 220 n.
class DriverConfigRecord {
 public:
  static constexpr std::size_t kSize = layout::kDriverConfigRecordSize;

  DriverConfigRecord() = default;  // all zeros
  explicit DriverConfigRecord(std::span<const std::uint8_t, kSize> bytes);

  std::span<std::uint8_t, kSize> Bytes() { return bytes_; }
  std::span<const std::uint8_t, kSize> Bytes() const { return bytes_; }

  // The first dword of the record: set to -1 before the record is handed back when Windows asks
  // to remove a card, whichever card that is.
  bool RemovalMark() const { return win::GetLE32(bytes_, layout::kRemovalMark) != 0; }
  void SetRemovalMark(bool on) {
    win::PutLE32(bytes_, layout::kRemovalMark, on ? kFlagOn : kFlagOff);
  }

  // Card index 0..3; raises ERangeError otherwise (the record has no further slice).
  CardConfig Card(int card);
  ConstCardConfig Card(int card) const;

  bool operator==(const DriverConfigRecord&) const = default;

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

// The two GigaSampler values sent with setconfig_onthefly, 144 bytes. The program sets only
// these two fields; the rest stays zero. The block names no card.
class OnTheFlyBlock {
 public:
  static constexpr std::size_t kSize = layout::kOnTheFlyBlockSize;

  std::int32_t Kerning() const { return win::GetLE32Signed(bytes_, layout::kOnTheFlyKerning); }
  void SetKerning(std::int32_t value) {
    win::PutLE32(bytes_, layout::kOnTheFlyKerning, static_cast<win::DWORD>(value));
  }
  std::int32_t Preload() const { return win::GetLE32Signed(bytes_, layout::kOnTheFlyPreload); }
  void SetPreload(std::int32_t value) {
    win::PutLE32(bytes_, layout::kOnTheFlyPreload, static_cast<win::DWORD>(value));
  }

  std::span<std::uint8_t, kSize> Bytes() { return bytes_; }
  std::span<const std::uint8_t, kSize> Bytes() const { return bytes_; }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

// The transfers through the driver command channel; each is true when the driver answered.
// getconfig: the record then holds the driver's whole configuration (unchanged on false).
bool GetConfig(std::int32_t enabled, DriverConfigRecord& record);
// setconfig: sends the whole record; it then holds what the driver copied back.
bool SetConfig(std::int32_t enabled, DriverConfigRecord& record);
// setconfig_onthefly.
bool SetConfigOnTheFly(std::int32_t enabled, OnTheFlyBlock& block);
// reconfigurable: true only when the driver answered and accepts a new configuration now.
bool Reconfigurable(std::int32_t enabled);

}  // namespace settings
