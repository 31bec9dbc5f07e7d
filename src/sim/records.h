// The driver's side of the records, messages and codes that it shares with the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/win/mmsystem.h"

namespace sim {

using win::BYTE;
using win::DWORD;
using win::UINT;
using win::WORD;

constexpr int kMaxCards = 4;
constexpr int kPairsPerCard = 4;
constexpr int kChannelsPerCard = 8;

// Records of the configuration commands.
constexpr std::size_t kCardStateRecordSize = 20;
constexpr std::size_t kReconfigurableSize = 4;
constexpr std::size_t kCardConfigSize = 220;
constexpr std::size_t kDriverConfigRecordSize = kCardConfigSize * kMaxCards;  // 880
constexpr std::size_t kOnTheFlyBlockSize = 144;
constexpr std::size_t kOnTheFlyKerningOffset = 40;
constexpr std::size_t kOnTheFlyPreloadOffset = 44;

using CardStates = std::array<std::int32_t, 5>;  // overall, then cards 1 to 4
using ConfigRecord = std::array<BYTE, kDriverConfigRecordSize>;

constexpr std::int32_t kStateReady = 1;

// Mixer messages on control handles.
constexpr UINT WODM_GETVOLUME = 0x0010;
constexpr UINT WODM_SETVOLUME = 0x0011;
constexpr UINT MIX_OUT_GET_MUTE = win::DRV_USER + 1;
constexpr UINT MIX_OUT_SET_MUTE = win::DRV_USER + 2;
constexpr UINT MIX_OUT_METER_START = win::DRV_USER + 7;
constexpr UINT MIX_OUT_METER_STOP = win::DRV_USER + 8;
constexpr UINT MIX_OUT_GET_LEVELS = win::DRV_USER + 9;
constexpr UINT MIX_OUT_GET_MONITOR = win::DRV_USER + 10;
constexpr UINT MIX_OUT_SET_MONITOR = win::DRV_USER + 11;
constexpr UINT MIX_OUT_NOTIFY_ADD = win::DRV_USER + 15;
constexpr UINT MIX_OUT_NOTIFY_REMOVE = win::DRV_USER + 16;
constexpr UINT MIX_GET_DEVNODE = win::DRV_USER + 17;
constexpr UINT MIX_IN_GET_GAIN = win::DRV_USER + 50;
constexpr UINT MIX_IN_SET_GAIN = win::DRV_USER + 51;
constexpr UINT MIX_IN_METER_START = win::DRV_USER + 56;
constexpr UINT MIX_IN_METER_STOP = win::DRV_USER + 57;
constexpr UINT MIX_IN_GET_LEVELS = win::DRV_USER + 58;
constexpr UINT MIX_IN_GET_MUTE = win::DRV_USER + 66;
constexpr UINT MIX_IN_SET_MUTE = win::DRV_USER + 67;
constexpr UINT MIX_IN_NOTIFY_ADD = win::DRV_USER + 68;
constexpr UINT MIX_IN_NOTIFY_REMOVE = win::DRV_USER + 69;

// The name of a mixer message for the traffic log ("0x4099" for an unknown code).
std::string MixerMessageName(UINT message);

// Window messages the driver posts, and the event bits of the notification records.
constexpr UINT UM_RECSTATUS = 0x0467;
constexpr UINT UM_VOLUMECHANGED = 0x0468;
constexpr UINT UM_MUTECHANGED = 0x0469;
constexpr UINT UM_MONITORCHANGED = 0x046A;
constexpr WORD kEventVolumeChanged = 0x0100;
constexpr WORD kEventMuteChanged = 0x0200;
constexpr WORD kEventMonitorChanged = 0x0400;
constexpr WORD kEventRecordStatus = 0x00DC;  // the record and punch-in status bits together
constexpr WORD kStatusRecording = 0x0004;
constexpr WORD kStatusPunchIn = 0x0040;

// Asks the driver to post a window message on events; 14 bytes little-endian.
struct MixNotifyRecord {
  static constexpr std::size_t kSize = 14;
  WORD eventMask = 0;
  WORD window16 = 0;
  WORD message = 0;
  DWORD lParam = 0;
  DWORD reserved = 0;

  static MixNotifyRecord Decode(std::span<const BYTE, kSize> bytes);
  std::array<BYTE, kSize> Encode() const;
  bool operator==(const MixNotifyRecord&) const = default;
};

// What an output pair monitors: bits 0-7 only while recording, 8-15 only from punch-in on,
// 16-31 the input pair (0xFFFF none).
constexpr WORD kNoInputPair = 0xFFFF;
constexpr DWORD kNoMonitoring = 0xFFFF0000;
constexpr WORD RouteInputPair(DWORD route) {
  return static_cast<WORD>(route >> 16);
}
constexpr bool RouteOnRecord(DWORD route) {
  return (route & 0xFF) != 0;
}
constexpr bool RouteOnPunchIn(DWORD route) {
  return ((route >> 8) & 0xFF) != 0;
}
// A route names an input pair of the card or none.
constexpr bool RouteIsValid(DWORD route) {
  return RouteInputPair(route) == kNoInputPair || RouteInputPair(route) < kPairsPerCard;
}

// Byte layout of the fields of a card's configuration slice that the driver looks at.
namespace cardcfg {
constexpr std::size_t kRemovalMark = 0;  // slice 0 only: byte 0 of the whole record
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
constexpr std::size_t kMidiPorts = 120;
constexpr std::size_t kMidiPortSize = 24;
constexpr std::size_t kOptStream = 0;
constexpr std::size_t kFiltersOn = 4;
constexpr std::size_t kCmdFilters = 8;
constexpr std::size_t kSysDataFilters = 22;

struct Range {
  std::size_t offset;
  std::size_t size;
};
// Reserved ranges of a slice; the first (offset 0) is the removal mark in slice 0.
constexpr std::array<Range, 7> kReserved = {Range{0, 4},  Range{4, 4},   Range{12, 16},
                                            Range{32, 4}, Range{56, 20}, Range{100, 12},
                                            Range{216, 4}};
}  // namespace cardcfg

}  // namespace sim
