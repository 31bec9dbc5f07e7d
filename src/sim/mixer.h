// The live mixer of one card: input gains, output volumes, mutes, monitor routes, metering,
// the record and punch-in status of the inputs, the notification records registered by windows,
// and the peak levels that all of this produces. Plain state without locking or posting: the
// driver holds its lock around every call and posts the notifications that a change yields.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/win/types.h"
#include "platform/win/wave.h"
#include "sim/records.h"
#include "sim/signal.h"

namespace sim {

// A window message that a change asks to post: to the window with 16-bit handle window16.
struct Notification {
  WORD window16 = 0;
  UINT message = 0;
  win::WPARAM wParam = 0;
  win::LPARAM lParam = 0;
  bool operator==(const Notification&) const = default;
};

// A registered MixNotifyRecord, known by the 16:16 address it was registered with and by the
// control handle it came on (its device gives card, direction and pair).
struct Registration {
  win::WaveDirection direction = win::WaveDirection::Out;
  int pair = 0;
  DWORD handle = 0;
  DWORD address = 0;
  MixNotifyRecord record;
};

using Levels = std::pair<std::int32_t, std::int32_t>;  // left, right

class CardMixer {
 public:
  // Unity input gain is 0x8000 (fader position 128); outputs start at full volume.
  static constexpr WORD kDefaultGain = 0x6400;
  static constexpr WORD kDefaultVolume = 0xFFFF;

  // The sources of the card carry `signal`.
  CardMixer(int card, DWORD devNode, TestSignal signal = TestSignal::Programme);

  int Card() const { return card_; }
  DWORD DevNode() const { return devNode_; }

  WORD InputGain(int channel) const { return gain_.at(channel); }
  WORD OutputVolume(int channel) const { return volume_.at(channel); }
  bool InputMuted(int channel) const { return inMute_.at(channel); }
  bool OutputMuted(int channel) const { return outMute_.at(channel); }
  DWORD MonitorRoute(int pair) const { return route_.at(pair); }
  bool InputMetering(int pair) const { return inMeter_.at(pair); }
  bool OutputMetering(int pair) const { return outMeter_.at(pair); }
  bool Recording(int pair) const { return recording_.at(pair); }
  bool PunchedIn(int pair) const { return punchIn_.at(pair); }

  // Stereo values: low word the pair's left channel, high word its right channel.
  DWORD GainStereo(int pair) const;
  DWORD VolumeStereo(int pair) const;
  DWORD InputMuteStereo(int pair) const;  // 0xFFFF muted, 0 not
  DWORD OutputMuteStereo(int pair) const;

  // Changes. Each appends the notifications it causes to `posts`; an unchanged value causes
  // none.
  void SetGainStereo(int pair, DWORD stereo);
  void SetVolumeStereo(int pair, DWORD stereo, std::vector<Notification>& posts);
  void SetInputMuteStereo(int pair, DWORD stereo);  // any non-zero word mutes
  void SetOutputMuteStereo(int pair, DWORD stereo, std::vector<Notification>& posts);
  // False, and nothing changes, for a route that names no input pair of the card.
  bool SetMonitorRoute(int pair, DWORD route, std::vector<Notification>& posts);
  void SetInputMetering(int pair, bool on) { inMeter_.at(pair) = on; }
  void SetOutputMetering(int pair, bool on) { outMeter_.at(pair) = on; }
  void SetRecording(int pair, bool on, std::vector<Notification>& posts);
  void SetPunchIn(int pair, bool on, std::vector<Notification>& posts);

  // Record and punch-in status bits of an input pair.
  WORD InputStatus(int pair) const;
  // The input pair heard on an output pair now (the route, with its record and punch-in
  // conditions applied), or -1.
  int MonitoredInput(int outputPair) const;

  // Peak levels as MIX_IN_GET_LEVELS / MIX_OUT_GET_LEVELS report them at `timeMs`: 0 while the
  // pair's metering is stopped.
  Levels InputLevels(int pair, std::uint32_t timeMs) const;
  Levels OutputLevels(int pair, std::uint32_t timeMs) const;

  // Registrations; adding the same address in the same direction again replaces the record.
  void AddRegistration(const Registration& registration);
  bool RemoveRegistration(win::WaveDirection direction, DWORD address);
  // The handle is closing: its registrations go with it. Returns how many were dropped.
  std::size_t DropRegistrationsOf(DWORD handle);
  std::size_t RegistrationCount() const { return registrations_.size(); }

 private:
  void Notify(win::WaveDirection direction, int pair, WORD event, WORD status,
              std::vector<Notification>& posts) const;
  double InputSignal(int channel, std::uint32_t timeMs) const;
  double OutputSignal(int channel, std::uint32_t timeMs) const;

  int card_;
  DWORD devNode_;
  TestSignal signal_;
  std::array<WORD, kChannelsPerCard> gain_;
  std::array<WORD, kChannelsPerCard> volume_;
  std::array<bool, kChannelsPerCard> inMute_{};
  std::array<bool, kChannelsPerCard> outMute_{};
  std::array<DWORD, kPairsPerCard> route_;
  std::array<bool, kPairsPerCard> inMeter_{};
  std::array<bool, kPairsPerCard> outMeter_{};
  std::array<bool, kPairsPerCard> recording_{};
  std::array<bool, kPairsPerCard> punchIn_{};
  std::vector<Registration> registrations_;
};

}  // namespace sim
