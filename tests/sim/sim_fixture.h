// A fresh machine (see testsupport::ServicesScope) on which the test installs the simulated
// driver, and helpers that talk to the driver the way the program does (command line through
// the runner, records through 16-bit blocks, mixer messages on control handles).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win/messages.h"
#include "platform/win/mmreg.h"
#include "platform/win/wave.h"
#include "platform/win/wow16.h"
#include "support/services_scope.h"

namespace sim::testing {

// A zero-filled 16-bit block, freed at the end of the scope.
class Block16 {
 public:
  explicit Block16(DWORD size) : size_(size) {
    address_ = win::WOWGlobalAllocLock16(win::GMEM_ZEROINIT, size, nullptr);
    flat_ = static_cast<BYTE*>(win::WOWGetVDMPointer(address_, size, win::TRUE));
  }
  ~Block16() {
    if (address_) win::WOWGlobalUnlockFree16(address_);
  }
  Block16(const Block16&) = delete;
  Block16& operator=(const Block16&) = delete;
  DWORD address() const { return address_; }
  BYTE* flat() const { return flat_; }
  std::vector<BYTE> Bytes() const { return {flat_, flat_ + size_}; }
  DWORD Dword(std::size_t offset = 0) const {
    return static_cast<DWORD>(flat_[offset]) | (static_cast<DWORD>(flat_[offset + 1]) << 8) |
           (static_cast<DWORD>(flat_[offset + 2]) << 16) |
           (static_cast<DWORD>(flat_[offset + 3]) << 24);
  }
  void SetDword(std::size_t offset, DWORD value) {
    for (int i = 0; i < 4; ++i)
      flat_[offset + i] = static_cast<BYTE>(value >> (8 * i));
  }

 private:
  DWORD size_;
  DWORD address_ = 0;
  BYTE* flat_ = nullptr;
};

inline std::string CommandLine(const std::string& word, DWORD data, DWORD done) {
  char text[96];
  std::snprintf(text, sizeof text, "orvdrv.DRV,DriverConfig %s $%08X #%08X", word.c_str(), data,
                done);
  return text;
}

inline win::WAVEFORMATEX ControlFormat() {
  win::WAVEFORMATEX f;
  f.wFormatTag = win::WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 44100;
  f.nAvgBytesPerSec = 176400;
  f.nBlockAlign = 4;
  f.wBitsPerSample = 16;
  f.cbSize = 4;
  f.extra = {'C', 'T', 'R', 'L', 0};
  return f;
}

class SimTest : public ::testing::Test, protected testsupport::ServicesScope {
 protected:
  explicit SimTest(testsupport::ServicesOptions options = {}) : ServicesScope(std::move(options)) {}

  void TearDown() override { EXPECT_TRUE(StopRuns()); }

  // The program's side of one configuration command: the record goes into a zero-filled data
  // block, the runner is started, the done flag is polled with an acquire load and then the
  // block is copied back. False when the launch failed.
  bool Call(const std::string& word, std::vector<BYTE>& record) {
    Block16 flag(4);
    Block16 data(static_cast<DWORD>(record.size()));
    std::copy(record.begin(), record.end(), data.flat());
    const auto line = CommandLine(word, data.address(), flag.address());
    if (win::ShellExecute(0, nullptr, "rundll.exe", line.c_str(), "", win::SW_SHOWDEFAULT) <= 32)
      return false;
    while (win::LoadAcquire32(flag.flat()) == 0)
      std::this_thread::yield();
    record = data.Bytes();
    return true;
  }

  win::HWAVEOUT OpenOut(int card, int pair, win::HWND callback = 0) {
    win::HWAVEOUT handle = 0;
    const auto format = ControlFormat();
    EXPECT_EQ(win::waveOutOpen(&handle, OutDeviceId(card, pair), &format, callback, 0,
                               callback ? win::CALLBACK_WINDOW : 0),
              win::MMSYSERR_NOERROR);
    return handle;
  }
  win::HWAVEIN OpenIn(int card, int pair, win::HWND callback = 0) {
    win::HWAVEIN handle = 0;
    const auto format = ControlFormat();
    EXPECT_EQ(win::waveInOpen(&handle, InDeviceId(card, pair), &format, callback, 0,
                              callback ? win::CALLBACK_WINDOW : 0),
              win::MMSYSERR_NOERROR);
    return handle;
  }
  // The machine's own playback device comes first, then the card devices card by card.
  static UINT InDeviceId(int card, int pair) { return static_cast<UINT>(card * 4 + pair); }
  static UINT OutDeviceId(int card, int pair) { return static_cast<UINT>(1 + card * 4 + pair); }

  // Messages posted so far, taken out of the queue.
  std::vector<win::MSG> TakePosted() {
    std::vector<win::MSG> posted;
    while (auto msg = win::PeekMessage())
      posted.push_back(*msg);
    return posted;
  }
};

}  // namespace sim::testing
