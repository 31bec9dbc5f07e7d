// The card's live mixer as the program reaches it: the driver messages sent on control handles,
// the shared blocks through which the driver returns values, the notification records through
// which it reports changes, and the encodings of the values.
//
// Every message goes with dwParam2 = 0, and its sending operation is true exactly when the
// driver answered MMSYSERR_NOERROR. Nothing is shown on failure; the sender decides.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/win/mmsystem.h"
#include "platform/win/types.h"
#include "platform/win/wave.h"

namespace driver {

// ---------------------------------------------------------------- message codes

constexpr win::UINT WODM_GETVOLUME = win::WODM_GETVOLUME;  // 0x10, standard, below DRV_USER
constexpr win::UINT WODM_SETVOLUME = win::WODM_SETVOLUME;  // 0x11
constexpr win::UINT MIX_OUT_GET_MUTE = win::DRV_USER + 1;
constexpr win::UINT MIX_OUT_SET_MUTE = win::DRV_USER + 2;
constexpr win::UINT MIX_OUT_METER_START = win::DRV_USER + 7;
constexpr win::UINT MIX_OUT_METER_STOP = win::DRV_USER + 8;
constexpr win::UINT MIX_OUT_GET_LEVELS = win::DRV_USER + 9;
constexpr win::UINT MIX_OUT_GET_MONITOR = win::DRV_USER + 10;
constexpr win::UINT MIX_OUT_SET_MONITOR = win::DRV_USER + 11;
constexpr win::UINT MIX_OUT_NOTIFY_ADD = win::DRV_USER + 15;
constexpr win::UINT MIX_OUT_NOTIFY_REMOVE = win::DRV_USER + 16;
constexpr win::UINT MIX_GET_DEVNODE = win::DRV_USER + 17;
constexpr win::UINT MIX_IN_GET_GAIN = win::DRV_USER + 50;
constexpr win::UINT MIX_IN_SET_GAIN = win::DRV_USER + 51;
constexpr win::UINT MIX_IN_METER_START = win::DRV_USER + 56;
constexpr win::UINT MIX_IN_METER_STOP = win::DRV_USER + 57;
constexpr win::UINT MIX_IN_GET_LEVELS = win::DRV_USER + 58;
constexpr win::UINT MIX_IN_GET_MUTE = win::DRV_USER + 66;
constexpr win::UINT MIX_IN_SET_MUTE = win::DRV_USER + 67;
constexpr win::UINT MIX_IN_NOTIFY_ADD = win::DRV_USER + 68;
constexpr win::UINT MIX_IN_NOTIFY_REMOVE = win::DRV_USER + 69;

// ---------------------------------------------------------------- sending operations
// `block` is the 16:16 address of a shared block (or of a record inside one); the driver has
// filled it when the operation returns true.

// Wave-out handles.
bool WodmGetVolume(win::HWAVEOUT handle, win::DWORD block);   // 4 bytes: volume stereo value
bool WodmSetVolume(win::HWAVEOUT handle, win::DWORD stereo);  // output volume words
bool MixOutGetMute(win::HWAVEOUT handle, win::DWORD block);   // 4 bytes: mute stereo value
bool MixOutSetMute(win::HWAVEOUT handle, win::DWORD stereo);  // mute words
bool MixOutMeterStart(win::HWAVEOUT handle);
bool MixOutMeterStop(win::HWAVEOUT handle);
bool MixOutGetLevels(win::HWAVEOUT handle, win::DWORD block);   // 8 bytes: PeakLevels
bool MixOutGetMonitor(win::HWAVEOUT handle, win::DWORD block);  // 4 bytes: MonitorRoute
bool MixOutSetMonitor(win::HWAVEOUT handle, win::DWORD route);
bool MixOutNotifyAdd(win::HWAVEOUT handle, win::DWORD record);     // a MixNotifyRecord
bool MixOutNotifyRemove(win::HWAVEOUT handle, win::DWORD record);  // the address it was added with
bool MixGetDevNode(win::HWAVEOUT handle, win::DWORD block);        // 4 bytes: device node
// Wave-in handles.
bool MixInGetGain(win::HWAVEIN handle, win::DWORD block);   // 4 bytes: gain stereo value
bool MixInSetGain(win::HWAVEIN handle, win::DWORD stereo);  // input gain words
bool MixInMeterStart(win::HWAVEIN handle);
bool MixInMeterStop(win::HWAVEIN handle);
bool MixInGetLevels(win::HWAVEIN handle, win::DWORD block);  // 8 bytes: PeakLevels
bool MixInGetMute(win::HWAVEIN handle, win::DWORD block);    // 4 bytes: mute stereo value
bool MixInSetMute(win::HWAVEIN handle, win::DWORD stereo);
bool MixInNotifyAdd(win::HWAVEIN handle, win::DWORD record);  // record-status MixNotifyRecord
bool MixInNotifyRemove(win::HWAVEIN handle, win::DWORD record);

// ---------------------------------------------------------------- shared blocks

// Zero-filled 16-bit global memory that the driver fills and the program reads. Allocated and
// fixed for 32-bit access when made; released (unfix, then free) when destroyed or released.
// A block whose allocation or fix failed is not usable (Ok() false, Address() 0); the program
// sends no message that needs it.
class SharedBlock {
 public:
  static constexpr win::DWORD kStereoSize = 4;  // a stereo value, a MonitorRoute, a device node
  static constexpr win::DWORD kLevelsSize = 8;  // PeakLevels

  SharedBlock() = default;
  explicit SharedBlock(win::DWORD size);
  ~SharedBlock();
  SharedBlock(SharedBlock&& other) noexcept;
  SharedBlock& operator=(SharedBlock&& other) noexcept;
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  bool Ok() const { return flat_ != nullptr; }
  // The 16:16 address (0 when not usable), and the address of a byte inside the block.
  win::DWORD Address() const { return address_; }
  win::DWORD AddressAt(std::size_t offset) const;
  win::DWORD Size() const { return size_; }
  // The block's bytes through its flat pointer; empty when not usable.
  std::span<std::uint8_t> Bytes() const;

  // Little-endian reads and writes; ERangeError outside the block.
  win::DWORD Dword(std::size_t offset = 0) const;
  void SetDword(std::size_t offset, win::DWORD value) const;

  void Release();

 private:
  void CheckRange(std::size_t offset, std::size_t size) const;

  win::DWORD address_ = 0;
  win::DWORD size_ = 0;
  std::uint8_t* flat_ = nullptr;
};

// ---------------------------------------------------------------- value encodings

// Fader ranges of the mixer windows.
constexpr int kGainPositionMin = 31;
constexpr int kGainPositionMax = 164;
constexpr int kVolumePositionMin = 4;
constexpr int kVolumePositionMax = 127;

// A stereo value: low word the pair's left channel (1, 3, 5, 7), high word its right channel.
constexpr win::DWORD StereoValue(win::WORD left, win::WORD right) {
  return static_cast<win::DWORD>(left) | (static_cast<win::DWORD>(right) << 16);
}
constexpr win::WORD LeftWord(win::DWORD stereo) {
  return win::LOWORD(stereo);
}
constexpr win::WORD RightWord(win::DWORD stereo) {
  return win::HIWORD(stereo);
}
// The word of one side: the left (low) word for an even channel, the right (high) word for odd.
constexpr win::WORD ChannelWord(win::DWORD stereo, int channel) {
  return channel % 2 == 0 ? LeftWord(stereo) : RightWord(stereo);
}

// A strip's stereo value from its two faders' words, taken in their order in the strip: each
// shifts the value right by a word and goes into the high word, so the left fader ends low.
constexpr win::DWORD ComposeFaderStereo(win::WORD leftFaderWord, win::WORD rightFaderWord) {
  win::DWORD value = 0;
  for (const win::WORD word : {leftFaderWord, rightFaderWord})
    value = (value >> 16) | (static_cast<win::DWORD>(word) << 16);
  return value;
}

// Input gain word: fader position × 256. Positions are kept within 0..255 so the word cannot
// wrap into a small gain.
constexpr win::WORD GainWord(int position) {
  return static_cast<win::WORD>(std::clamp(position, 0, 255) * 256);
}
// Read back, the high byte is the position (the fader clamps it into its own range).
constexpr int GainPosition(win::WORD word) {
  return word >> 8;
}

// Output volume word: fader position × 512 on the standard volume scale (0xFFFF full).
// Positions are kept within 0..127 so the word cannot wrap.
constexpr win::WORD VolumeWord(int position) {
  return static_cast<win::WORD>(std::clamp(position, 0, kVolumePositionMax) * 512);
}
// Read back: the word shifted right by 9, at least the fader's minimum 4.
constexpr int VolumePosition(win::WORD word) {
  return std::max(word >> 9, kVolumePositionMin);
}

// Mute words: 0xFFFF muted, 0 not; read back, any non-zero word is muted.
constexpr win::WORD MuteWord(bool muted) {
  return muted ? 0xFFFF : 0x0000;
}
constexpr bool IsMuted(win::WORD word) {
  return word != 0;
}
// A strip's mute value from its buttons: left channel's button low, right channel's high.
constexpr win::DWORD ComposeMuteStereo(bool leftDown, bool rightDown) {
  return StereoValue(MuteWord(leftDown), MuteWord(rightDown));
}

// Peak levels of a pair: 8 bytes, the left then the right channel, signed 32-bit each.
struct PeakLevels {
  std::int32_t left = 0;
  std::int32_t right = 0;
  bool operator==(const PeakLevels&) const = default;
};
PeakLevels ReadPeakLevels(const SharedBlock& block, std::size_t offset = 0);

// MonitorRoute: bits 0-7 = 1 to monitor only while recording ("OnRec"), bits 8-15 = 1 to
// monitor only from punch-in on ("OnPunch"), bits 16-31 the input pair 0..3 of the same card
// heard on the output pair, 0xFFFF for none.
constexpr win::WORD kNoInputPair = 0xFFFF;
constexpr win::DWORD kNoMonitoring = 0xFFFF0000;
// The program never sets both flag bytes: a route is unconditional or has one condition.
enum class MonitorCondition { Always, OnRec, OnPunch };
// inputPair -1 for none; ERangeError outside -1..3.
win::DWORD MakeMonitorRoute(int inputPair, MonitorCondition condition);
constexpr win::WORD RouteInputPair(win::DWORD route) {
  return win::HIWORD(route);
}
constexpr bool RouteHasInput(win::DWORD route) {
  return RouteInputPair(route) != kNoInputPair;
}
constexpr bool RouteOnRec(win::DWORD route) {
  return (route & 0xFF) != 0;
}
constexpr bool RouteOnPunch(win::DWORD route) {
  return ((route >> 8) & 0xFF) != 0;
}
// Monitoring waits for recording or for punch-in: a flag byte is set.
constexpr bool RouteConditional(win::DWORD route) {
  return (route & 0xFFFF) != 0;
}
// The route a window sends: the input pair heard (kNoInputPair for none) and a flag byte of 1
// for each armed condition.
constexpr win::DWORD EncodeMonitorRoute(win::WORD inputPair, bool onRec, bool onPunch) {
  return (static_cast<win::DWORD>(inputPair) << 16) | (onPunch ? 0x0100u : 0u) |
         (onRec ? 0x0001u : 0u);
}
// A route with one flag byte set to 1 or cleared; the input pair and the other byte stay as they
// are, also when the driver gave them.
constexpr win::DWORD RouteWithOnRec(win::DWORD route, bool onRec) {
  return (route & ~0x00FFu) | (onRec ? 0x0001u : 0u);
}
constexpr win::DWORD RouteWithOnPunch(win::DWORD route, bool onPunch) {
  return (route & ~0xFF00u) | (onPunch ? 0x0100u : 0u);
}

// ---------------------------------------------------------------- notifications

// Window messages the driver posts to the Analog Outputs window.
constexpr win::UINT UM_RECSTATUS = win::WM_USER + 103;       // 0x467
constexpr win::UINT UM_VOLUMECHANGED = win::WM_USER + 104;   // 0x468
constexpr win::UINT UM_MUTECHANGED = win::WM_USER + 105;     // 0x469
constexpr win::UINT UM_MONITORCHANGED = win::WM_USER + 106;  // 0x46A

// Event masks of a MixNotifyRecord, and the status bits UM_RECSTATUS carries in wParam.
constexpr win::WORD kEventVolumeChanged = 0x0100;
constexpr win::WORD kEventMuteChanged = 0x0200;
constexpr win::WORD kEventMonitorChanged = 0x0400;
constexpr win::WORD kEventRecordStatus = 0x00DC;
constexpr win::WPARAM kStatusRecording = 0x04;
constexpr win::WPARAM kStatusPunchIn = 0x40;
constexpr win::WPARAM kStatusIgnored = 0x100;  // a UM_RECSTATUS with this bit is ignored

// Asks the driver to post `message` with `lParam` to a window when an event of `eventMask`
// occurs. 14 bytes little-endian: mask, 16-bit window handle, message, lParam, then four bytes
// the program does not write.
struct MixNotifyRecord {
  static constexpr std::size_t kSize = 14;
  static constexpr std::size_t kWrittenSize = 10;
  win::WORD eventMask = 0;
  win::WORD window16 = 0;
  win::WORD message = 0;
  win::DWORD lParam = 0;

  // The 16-bit handle from WOWHandle16(window, WOW_TYPE_HWND).
  static MixNotifyRecord For(win::WORD eventMask, win::HWND window, win::UINT message,
                             win::DWORD lParam);
  // Writes the first ten bytes; the last four keep what they hold (zero from the allocation).
  void WriteTo(std::span<std::uint8_t> bytes) const;
  static MixNotifyRecord ReadFrom(std::span<const std::uint8_t> bytes);
  bool operator==(const MixNotifyRecord&) const = default;
};

// A notification array: one record per card index × 4 + pair, in a 224-byte shared block.
constexpr win::DWORD kNotifyArraySize = 16 * MixNotifyRecord::kSize;  // 224
// Byte offset of a record; ERangeError outside cards 0..3 and pairs 0..3.
std::size_t NotifyRecordOffset(int card, int pair);
// Writes the record of (card, pair) into the array and returns its 16:16 address, which
// registering and unregistering pass. A registered record must stay allocated and unchanged
// until it has been unregistered.
win::DWORD PutNotifyRecord(const SharedBlock& array, int card, int pair,
                           const MixNotifyRecord& record);

}  // namespace driver
