/*
 * Sends mixer messages on control handles and builds the data they carry. Each wrapper sends one
 * message, with its argument as the first parameter. Data the driver reads or fills lies in a
 * SharedBlock: 16-bit global memory reached through a 16-bit address given to the driver and
 * through a flat pointer used here. Helpers encode peak levels, monitor routes and notification
 * records in those blocks, and place the notification records in an array indexed by card and
 * channel pair.
 */
#include "driver/MixerMessages.h"

#include <utility>

#include "platform/win/bytes.h"
#include "platform/win/sysutils.h"
#include "platform/win/wow16.h"

namespace driver {
namespace {

// The second message parameter is always 0; only MMSYSERR_NOERROR counts as success, and any other
// result gives false.
bool SendOut(win::HWAVEOUT handle, win::UINT message, win::DWORD param1) {
  return win::waveOutMessage(handle, message, param1, 0) == win::MMSYSERR_NOERROR;
}

bool SendIn(win::HWAVEIN handle, win::UINT message, win::DWORD param1) {
  return win::waveInMessage(handle, message, param1, 0) == win::MMSYSERR_NOERROR;
}

}  // namespace

// Each wrapper below passes its argument through unchanged, and the meter start and stop messages
// send 0.
bool WodmGetVolume(win::HWAVEOUT handle, win::DWORD block) {
  return SendOut(handle, WODM_GETVOLUME, block);
}
bool WodmSetVolume(win::HWAVEOUT handle, win::DWORD stereo) {
  return SendOut(handle, WODM_SETVOLUME, stereo);
}
bool MixOutGetMute(win::HWAVEOUT handle, win::DWORD block) {
  return SendOut(handle, MIX_OUT_GET_MUTE, block);
}
bool MixOutSetMute(win::HWAVEOUT handle, win::DWORD stereo) {
  return SendOut(handle, MIX_OUT_SET_MUTE, stereo);
}
bool MixOutMeterStart(win::HWAVEOUT handle) {
  return SendOut(handle, MIX_OUT_METER_START, 0);
}
bool MixOutMeterStop(win::HWAVEOUT handle) {
  return SendOut(handle, MIX_OUT_METER_STOP, 0);
}
bool MixOutGetLevels(win::HWAVEOUT handle, win::DWORD block) {
  return SendOut(handle, MIX_OUT_GET_LEVELS, block);
}
bool MixOutGetMonitor(win::HWAVEOUT handle, win::DWORD block) {
  return SendOut(handle, MIX_OUT_GET_MONITOR, block);
}
bool MixOutSetMonitor(win::HWAVEOUT handle, win::DWORD route) {
  return SendOut(handle, MIX_OUT_SET_MONITOR, route);
}
bool MixOutNotifyAdd(win::HWAVEOUT handle, win::DWORD record) {
  return SendOut(handle, MIX_OUT_NOTIFY_ADD, record);
}
bool MixOutNotifyRemove(win::HWAVEOUT handle, win::DWORD record) {
  return SendOut(handle, MIX_OUT_NOTIFY_REMOVE, record);
}
bool MixGetDevNode(win::HWAVEOUT handle, win::DWORD block) {
  return SendOut(handle, MIX_GET_DEVNODE, block);
}
bool MixInGetGain(win::HWAVEIN handle, win::DWORD block) {
  return SendIn(handle, MIX_IN_GET_GAIN, block);
}
bool MixInSetGain(win::HWAVEIN handle, win::DWORD stereo) {
  return SendIn(handle, MIX_IN_SET_GAIN, stereo);
}
bool MixInMeterStart(win::HWAVEIN handle) {
  return SendIn(handle, MIX_IN_METER_START, 0);
}
bool MixInMeterStop(win::HWAVEIN handle) {
  return SendIn(handle, MIX_IN_METER_STOP, 0);
}
bool MixInGetLevels(win::HWAVEIN handle, win::DWORD block) {
  return SendIn(handle, MIX_IN_GET_LEVELS, block);
}
bool MixInGetMute(win::HWAVEIN handle, win::DWORD block) {
  return SendIn(handle, MIX_IN_GET_MUTE, block);
}
bool MixInSetMute(win::HWAVEIN handle, win::DWORD stereo) {
  return SendIn(handle, MIX_IN_SET_MUTE, stereo);
}
bool MixInNotifyAdd(win::HWAVEIN handle, win::DWORD record) {
  return SendIn(handle, MIX_IN_NOTIFY_ADD, record);
}
bool MixInNotifyRemove(win::HWAVEIN handle, win::DWORD record) {
  return SendIn(handle, MIX_IN_NOTIFY_REMOVE, record);
}

// ---------------------------------------------------------------- SharedBlock

SharedBlock::SharedBlock(win::DWORD size) {
  // The block is zero-filled and locked, and the flat pointer is fixed below so it stays valid
  // while the block is held.
  const win::DWORD address = win::WOWGlobalAllocLock16(win::GMEM_ZEROINIT, size, nullptr);
  // The members are set only once both the allocation and the translation succeed, so a failed
  // block holds nothing to release.
  if (address == 0) return;
  auto* flat = static_cast<std::uint8_t*>(win::WOWGetVDMPointerFix(address, size, win::TRUE));
  if (!flat) {
    // Allocated but not addressable: given back at once, so a failed block holds no memory.
    win::WOWGlobalUnlockFree16(address);
    return;
  }
  address_ = address;
  size_ = size;
  flat_ = flat;
}

SharedBlock::~SharedBlock() {
  Release();
}

// Taking the source's fields and zeroing them leaves the source empty, so its destructor releases
// nothing and the block is freed only once.
SharedBlock::SharedBlock(SharedBlock&& other) noexcept
    : address_(std::exchange(other.address_, 0)),
      size_(std::exchange(other.size_, 0)),
      flat_(std::exchange(other.flat_, nullptr)) {}

SharedBlock& SharedBlock::operator=(SharedBlock&& other) noexcept {
  // Without this test, a self-move would release the very block it is about to keep.
  if (this != &other) {
    Release();
    address_ = std::exchange(other.address_, 0);
    size_ = std::exchange(other.size_, 0);
    flat_ = std::exchange(other.flat_, nullptr);
  }
  return *this;
}

void SharedBlock::Release() {
  // Returns at once for an empty or moved-from block, so Release may be called any number of
  // times.
  if (address_ == 0) return;
  // The flat pointer is unfixed before the block is freed, the reverse of the constructor's order.
  win::WOWGetVDMPointerUnfix(address_);
  win::WOWGlobalUnlockFree16(address_);
  address_ = 0;
  size_ = 0;
  flat_ = nullptr;
}

win::DWORD SharedBlock::AddressAt(std::size_t offset) const {
  // A one-byte check requires offset < size: in a 16-byte block, offset 15 passes and offset 16
  // raises ERangeError.
  CheckRange(offset, 1);
  // Blocks start at offset 0 of their selector and are at most 64 KiB: the offset fits the low
  // word.
  return address_ + static_cast<win::DWORD>(offset);
}

std::span<std::uint8_t> SharedBlock::Bytes() const {
  if (!flat_) return {};
  return {flat_, size_};
}

win::DWORD SharedBlock::Dword(std::size_t offset) const {
  CheckRange(offset, 4);
  return win::GetLE32(Bytes(), offset);
}

// Const because it writes the shared memory, not the object's own fields.
void SharedBlock::SetDword(std::size_t offset, win::DWORD value) const {
  CheckRange(offset, 4);
  win::PutLE32(Bytes(), offset, value);
}

void SharedBlock::CheckRange(std::size_t offset, std::size_t size) const {
  // Written as size > size_ - offset so that no sum can overflow, and the subtraction cannot wrap
  // because offset > size_ is tested first. With 8 bytes, offset 6 and size 4 fails, since 4 > 2.
  if (!flat_ || offset > size_ || size > size_ - offset)
    throw win::ERangeError("Shared block: " + win::IntToStr(static_cast<std::int64_t>(size)) +
                           " bytes at offset " + win::IntToStr(static_cast<std::int64_t>(offset)) +
                           " lie outside its " + win::IntToStr(size_) + " bytes");
}

// ---------------------------------------------------------------- encodings

PeakLevels ReadPeakLevels(const SharedBlock& block, std::size_t offset) {
  // The two levels are consecutive 32-bit words, at offset and at offset + 4, each read as a
  // signed value.
  return PeakLevels{static_cast<std::int32_t>(block.Dword(offset)),
                    static_cast<std::int32_t>(block.Dword(offset + 4))};
}

win::DWORD MakeMonitorRoute(int inputPair, MonitorCondition condition) {
  if (inputPair < -1 || inputPair > 3)
    throw win::ERangeError("Monitor route: input pair " + win::IntToStr(inputPair) +
                           " is outside 0..3");
  const win::WORD pair = inputPair < 0 ? kNoInputPair : static_cast<win::WORD>(inputPair);
  // Only OnRec and OnPunch set a flag; any other condition passes both as false.
  return EncodeMonitorRoute(pair, condition == MonitorCondition::OnRec,
                            condition == MonitorCondition::OnPunch);
}

// ---------------------------------------------------------------- notifications

MixNotifyRecord MixNotifyRecord::For(win::WORD eventMask, win::HWND window, win::UINT message,
                                     win::DWORD lParam) {
  // The 32-bit window handle is converted to the 16-bit handle the record holds, and the message
  // is cut to 16 bits.
  return MixNotifyRecord{eventMask, win::WOWHandle16(window, win::WOW_TYPE_HWND),
                         static_cast<win::WORD>(message), lParam};
}

void MixNotifyRecord::WriteTo(std::span<std::uint8_t> bytes) const {
  if (bytes.size() < kSize)
    throw win::ERangeError("MixNotifyRecord needs " + win::IntToStr(kSize) + " bytes");
  // Layout: the event mask at 0, the window at 2 and the message at 4, each 16 bits, then lParam
  // as 32 bits at 6.
  win::PutLE16(bytes, 0, eventMask);
  win::PutLE16(bytes, 2, window16);
  win::PutLE16(bytes, 4, message);
  win::PutLE32(bytes, 6, lParam);
}

MixNotifyRecord MixNotifyRecord::ReadFrom(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSize)
    throw win::ERangeError("MixNotifyRecord needs " + win::IntToStr(kSize) + " bytes");
  return MixNotifyRecord{win::GetLE16(bytes, 0), win::GetLE16(bytes, 2), win::GetLE16(bytes, 4),
                         win::GetLE32(bytes, 6)};
}

std::size_t NotifyRecordOffset(int card, int pair) {
  if (card < 0 || card >= 4 || pair < 0 || pair >= 4)
    throw win::ERangeError("Notification record: card " + win::IntToStr(card) + ", pair " +
                           win::IntToStr(pair) + " is outside the array");
  // Records lie card by card, four pairs each: card 2, pair 1 is record 2 × 4 + 1 = 9, at offset 9
  // × kSize.
  return MixNotifyRecord::kSize * static_cast<std::size_t>(card * 4 + pair);
}

win::DWORD PutNotifyRecord(const SharedBlock& array, int card, int pair,
                           const MixNotifyRecord& record) {
  const std::size_t offset = NotifyRecordOffset(card, pair);
  const std::span<std::uint8_t> bytes = array.Bytes();
  // The block may be smaller than sixteen records, and a failed block has no bytes at all, so both
  // are rejected here before anything is written.
  if (offset + MixNotifyRecord::kSize > bytes.size())
    throw win::ERangeError("Notification array is too small for card " + win::IntToStr(card) +
                           ", pair " + win::IntToStr(pair));
  record.WriteTo(bytes.subspan(offset, MixNotifyRecord::kSize));
  // Returns the 16-bit address of the record just written, not of the array.
  return array.AddressAt(offset);
}

}  // namespace driver
