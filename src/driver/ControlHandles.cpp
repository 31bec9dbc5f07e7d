/*
 * Opens and closes the handles that mixer messages are sent on, either one device at a time or a
 * whole card-and-channel range at once. TryOpenControlHandle does the work: it looks the device id
 * up in the discovery tables, so DiscoverCards must have filled them first, and opens that device
 * with ControlFormat. The In and Out wrappers turn a failure into the silent abort.
 * OpenControlHandles fills a caller's array in card-then-channel order, and CloseControlHandles
 * later walks that array with the same count.
 */
#include "driver/ControlHandles.h"

#include <algorithm>

#include "driver/CardDiscovery.h"
#include "platform/win/mmreg.h"
#include "platform/win/sysutils.h"

namespace driver {

win::WAVEFORMATEX ControlFormat() {
  win::WAVEFORMATEX format;
  format.wFormatTag = win::WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 44100;
  // Two channels of 16 bits make 4 bytes per frame, so the byte rate is 4 × 44100 = 176400.
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;  // 176400
  format.wBitsPerSample = 16;
  format.cbSize = 4;
  format.extra = {'C', 'T', 'R', 'L', 0};
  return format;
}

win::MMRESULT TryOpenControlHandle(win::WaveDirection direction, win::HWND callbackWindow,
                                   std::int32_t tableIndex, win::DWORD& handle) {
  // Zeroed first, so every failing path, the early returns included, leaves 0 for
  // CloseControlHandles to skip.
  handle = 0;
  const auto& table = direction == win::WaveDirection::In ? WaveInDeviceId : WaveOutDeviceId;
  // An index past the table (a range beyond four cards) is a device that does not exist.
  if (tableIndex < 0 || tableIndex >= kDeviceTableSize) return win::MMSYSERR_BADDEVICEID;
  const std::int32_t deviceId = table[static_cast<std::size_t>(tableIndex)];
  // A -1 in the table marks a pair that discovery did not find.
  if (deviceId < 0) return win::MMSYSERR_BADDEVICEID;
  const win::WAVEFORMATEX format = ControlFormat();
  const win::DWORD flags = callbackWindow != 0 ? win::CALLBACK_WINDOW : win::CALLBACK_NULL;
  win::DWORD opened = 0;
  const win::MMRESULT result = direction == win::WaveDirection::In
                                   ? win::waveInOpen(&opened, static_cast<win::UINT>(deviceId),
                                                     &format, callbackWindow, 0, flags)
                                   : win::waveOutOpen(&opened, static_cast<win::UINT>(deviceId),
                                                      &format, callbackWindow, 0, flags);
  // The handle is written only on success, so a failed open never leaves a partly valid value.
  if (result == win::MMSYSERR_NOERROR) handle = opened;
  return result;
}

void OpenInControlHandle(win::HWND callbackWindow, std::int32_t tableIndex, win::HWAVEIN& handle) {
  if (TryOpenControlHandle(win::WaveDirection::In, callbackWindow, tableIndex, handle) !=
      win::MMSYSERR_NOERROR)
    win::Abort();
}

void OpenOutControlHandle(win::HWND callbackWindow, std::int32_t tableIndex,
                          win::HWAVEOUT& handle) {
  if (TryOpenControlHandle(win::WaveDirection::Out, callbackWindow, tableIndex, handle) !=
      win::MMSYSERR_NOERROR)
    win::Abort();
}

void OpenControlHandles(win::HWND callbackWindow, win::WaveDirection direction,
                        std::int32_t firstChannel, std::int32_t lastChannel, std::int32_t firstCard,
                        std::int32_t lastCard, std::span<win::DWORD> handles) {
  // This is tested before the range checks, so a reversed range returns quietly even when its
  // bounds lie out of range.
  if (firstCard > lastCard || firstChannel > lastChannel) return;
  // Checked before anything is opened: a channel past 7 would reach into the next card's
  // devices, and a range larger than the array would write past its end.
  if (firstCard < 0 || lastCard >= kMaxCards)
    throw win::ERangeError("OpenControlHandles: cards " + win::IntToStr(firstCard) + ".." +
                           win::IntToStr(lastCard) + " lie outside 0.." +
                           win::IntToStr(kMaxCards - 1));
  if (firstChannel < 0 || lastChannel >= kChannelsPerCard)
    throw win::ERangeError("OpenControlHandles: channels " + win::IntToStr(firstChannel) + ".." +
                           win::IntToStr(lastChannel) + " lie outside 0.." +
                           win::IntToStr(kChannelsPerCard - 1));
  const std::size_t needed = static_cast<std::size_t>(lastCard - firstCard + 1) *
                             static_cast<std::size_t>(lastChannel - firstChannel + 1);
  if (needed > handles.size())
    throw win::ERangeError(
        "OpenControlHandles: " + win::IntToStr(static_cast<std::int64_t>(needed)) +
        " handles do not fit an array of " +
        win::IntToStr(static_cast<std::int64_t>(handles.size())));
  std::size_t k = 0;
  for (std::int32_t card = firstCard; card <= lastCard; ++card) {
    for (std::int32_t channel = firstChannel; channel <= lastChannel; ++channel) {
      // Both channels of a pair open the same device, each with its own handle: card 1, channel 5
      // gives 1 × 4 + 5 / 2 = 6.
      const std::int32_t index = card * kPairsPerCard + channel / 2;
      if (direction == win::WaveDirection::In)
        OpenInControlHandle(callbackWindow, index, handles[k]);
      else
        OpenOutControlHandle(callbackWindow, index, handles[k]);
      ++k;
    }
  }
}

void CloseControlHandles(win::WaveDirection direction, std::size_t count,
                         std::span<win::DWORD> handles) {
  // A count larger than the array is clipped to the array's size, so it cannot read past the end.
  for (win::DWORD& handle : handles.first(std::min(count, handles.size()))) {
    if (handle == 0) continue;
    const win::MMRESULT result =
        direction == win::WaveDirection::In ? win::waveInClose(handle) : win::waveOutClose(handle);
    // A failed close keeps its handle so a later call can retry; entries that are 0 were never
    // opened or are already closed.
    if (result == win::MMSYSERR_NOERROR) handle = 0;
  }
}

}  // namespace driver
