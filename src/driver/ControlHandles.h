// Control handles: wave-in and wave-out handles opened with a format that the card's driver
// recognises, on which the program sends mixer messages instead of streaming audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/win/types.h"
#include "platform/win/wave.h"

namespace driver {

// PCM, 2 channels, 44100 Hz, 16 bit, and the four extra bytes "CTRL" (cbSize 4), followed by a
// terminating zero byte that cbSize does not count.
win::WAVEFORMATEX ControlFormat();

// Open one control handle on the device at `tableIndex` of WaveInDeviceId / WaveOutDeviceId,
// with `callbackWindow` (0 = none) as callback window. On failure `handle` is 0 and the silent
// abort is raised, without a message. An index outside the table, or one without a device,
// fails as a bad device id without asking the system.
void OpenInControlHandle(win::HWND callbackWindow, std::int32_t tableIndex, win::HWAVEIN& handle);
void OpenOutControlHandle(win::HWND callbackWindow, std::int32_t tableIndex, win::HWAVEOUT& handle);
// As above, but returns the result instead of raising (MMSYSERR_NOERROR on success).
win::MMRESULT TryOpenControlHandle(win::WaveDirection direction, win::HWND callbackWindow,
                                   std::int32_t tableIndex, win::DWORD& handle);

// Opens one handle per channel, card by card: element k of `handles` gets card c, channel ch
// (on the device of pair ch div 2) for c from firstCard to lastCard and, inside, ch from
// firstChannel to lastChannel. An empty range opens nothing. Raises the silent abort on the
// first failed open; the handles opened before it stay in the array for CloseControlHandles.
// A range outside cards 0..3 or channels 0..7, or one with more handles than `handles` holds,
// raises ERangeError before anything is opened.
void OpenControlHandles(win::HWND callbackWindow, win::WaveDirection direction,
                        std::int32_t firstChannel, std::int32_t lastChannel, std::int32_t firstCard,
                        std::int32_t lastCard, std::span<win::DWORD> handles);

// Closes the first `count` entries (at most the whole array) that are not 0. An entry whose
// close succeeded becomes 0; one that did not close keeps its handle, so closing can be tried
// again.
void CloseControlHandles(win::WaveDirection direction, std::size_t count,
                         std::span<win::DWORD> handles);

}  // namespace driver
