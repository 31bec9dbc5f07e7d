/*
 * CardMixer holds one card's mixer state: per-channel gain, volume and mutes, per-pair monitor
 * routes, metering and transport flags, plus the windows registered for its events. Setters that a
 * window can watch compare the new value with the old and, on a real change, call Notify, which
 * appends a Notification for each matching registration to the caller's `posts` vector and sends
 * nothing itself. Levels are computed on demand from the simulated source signals, scaled by gain,
 * mutes, monitoring and volume.
 */
#include "sim/mixer.h"

#include <algorithm>

#include "sim/signal.h"

namespace sim {
namespace {

// A gain of 0x8000 passes the source unchanged; 0x4000 halves it and 0xFFFF nearly doubles it.
constexpr double kUnityGain = 0x8000;
// Volume scales the output by volume / 0xFFFF, so 0xFFFF is full level and 0 is silence.
constexpr double kFullVolume = 0xFFFF;
// Input sources are numbered card * kChannelsPerCard + channel and playback sources start after
// every card's inputs, so the two ranges never overlap.
static_assert(kPlaybackSourceBase == kMaxCards * kChannelsPerCard,
              "the playback sources follow the inputs of every card");

// Left goes in the low word and right in the high word: left 0x1234 and right 0xABCD give
// 0xABCD1234, which the setters split again with LOWORD and HIWORD.
DWORD Stereo(WORD left, WORD right) {
  return static_cast<DWORD>(left) | (static_cast<DWORD>(right) << 16);
}
// A muted channel reads as 0xFFFF, while the setters accept any nonzero word as muted.
WORD MuteWord(bool muted) {
  return muted ? 0xFFFF : 0x0000;
}

// A pair's two channels, as indexes of the per-channel arrays (whose at() refuses a pair out of
// range, a negative one included).
std::size_t LeftChannel(int pair) {
  // Pair 3 maps to channels 6 and 7.
  return 2 * static_cast<std::size_t>(pair);
}
std::size_t RightChannel(int pair) {
  return LeftChannel(pair) + 1;
}

}  // namespace

CardMixer::CardMixer(int card, DWORD devNode, TestSignal signal)
    : card_(card), devNode_(devNode), signal_(signal) {
  gain_.fill(kDefaultGain);
  volume_.fill(kDefaultVolume);
  route_.fill(kNoMonitoring);
}

DWORD CardMixer::GainStereo(int pair) const {
  return Stereo(gain_.at(LeftChannel(pair)), gain_.at(RightChannel(pair)));
}
DWORD CardMixer::VolumeStereo(int pair) const {
  return Stereo(volume_.at(LeftChannel(pair)), volume_.at(RightChannel(pair)));
}
DWORD CardMixer::InputMuteStereo(int pair) const {
  return Stereo(MuteWord(inMute_.at(LeftChannel(pair))), MuteWord(inMute_.at(RightChannel(pair))));
}
DWORD CardMixer::OutputMuteStereo(int pair) const {
  return Stereo(MuteWord(outMute_.at(LeftChannel(pair))),
                MuteWord(outMute_.at(RightChannel(pair))));
}

// Input gain and input mute take no `posts` and never notify, unlike the output setters.
void CardMixer::SetGainStereo(int pair, DWORD stereo) {
  gain_.at(LeftChannel(pair)) = win::LOWORD(stereo);
  gain_.at(RightChannel(pair)) = win::HIWORD(stereo);
}

void CardMixer::SetVolumeStereo(int pair, DWORD stereo, std::vector<Notification>& posts) {
  // Writing the current value returns early, so a repeated set posts nothing.
  if (VolumeStereo(pair) == stereo) return;
  volume_.at(LeftChannel(pair)) = win::LOWORD(stereo);
  volume_.at(RightChannel(pair)) = win::HIWORD(stereo);
  Notify(win::WaveDirection::Out, pair, kEventVolumeChanged, 0, posts);
}

void CardMixer::SetInputMuteStereo(int pair, DWORD stereo) {
  inMute_.at(LeftChannel(pair)) = win::LOWORD(stereo) != 0;
  inMute_.at(RightChannel(pair)) = win::HIWORD(stereo) != 0;
}

void CardMixer::SetOutputMuteStereo(int pair, DWORD stereo, std::vector<Notification>& posts) {
  // The comparison uses the normalised words, so writing 0x0001 over a channel that already reads
  // 0xFFFF is no change and posts nothing.
  const DWORD before = OutputMuteStereo(pair);
  outMute_.at(LeftChannel(pair)) = win::LOWORD(stereo) != 0;
  outMute_.at(RightChannel(pair)) = win::HIWORD(stereo) != 0;
  if (OutputMuteStereo(pair) != before)
    Notify(win::WaveDirection::Out, pair, kEventMuteChanged, 0, posts);
}

bool CardMixer::SetMonitorRoute(int pair, DWORD route, std::vector<Notification>& posts) {
  // An invalid route leaves the state alone and returns false; a valid route equal to the current
  // one returns true without a notification.
  if (!RouteIsValid(route)) return false;
  if (route_.at(pair) == route) return true;
  route_.at(pair) = route;
  Notify(win::WaveDirection::Out, pair, kEventMonitorChanged, 0, posts);
  return true;
}

WORD CardMixer::InputStatus(int pair) const {
  return static_cast<WORD>((recording_.at(pair) ? kStatusRecording : 0) |
                           (punchIn_.at(pair) ? kStatusPunchIn : 0));
}

void CardMixer::SetRecording(int pair, bool on, std::vector<Notification>& posts) {
  if (recording_.at(pair) == on) return;
  recording_.at(pair) = on;
  // The event carries the pair's full status after the change, so a punch-in change also reports
  // the recording bit.
  Notify(win::WaveDirection::In, pair, kEventRecordStatus, InputStatus(pair), posts);
}

void CardMixer::SetPunchIn(int pair, bool on, std::vector<Notification>& posts) {
  if (punchIn_.at(pair) == on) return;
  punchIn_.at(pair) = on;
  Notify(win::WaveDirection::In, pair, kEventRecordStatus, InputStatus(pair), posts);
}

// -1 means the output hears no input; a route with both conditions passes while either recording
// or punch-in is on.
int CardMixer::MonitoredInput(int outputPair) const {
  const DWORD route = route_.at(outputPair);
  const WORD input = RouteInputPair(route);
  if (input == kNoInputPair) return -1;
  const bool onRecord = RouteOnRecord(route);
  const bool onPunch = RouteOnPunchIn(route);
  if (!onRecord && !onPunch) return input;  // unconditional monitoring
  if (onRecord && recording_.at(input)) return input;
  if (onPunch && punchIn_.at(input)) return input;
  return -1;
}

double CardMixer::InputSignal(int channel, std::uint32_t timeMs) const {
  // A muted input is exactly 0 whatever its gain.
  if (inMute_.at(channel)) return 0.0;
  return SourceSignal(signal_, card_ * kChannelsPerCard + channel, timeMs) * gain_.at(channel) /
         kUnityGain;
}

// The playback and the monitored input mixed, then the volume: a full-scale playback with a
// monitored input clips.
double CardMixer::OutputSignal(int channel, std::uint32_t timeMs) const {
  if (outMute_.at(channel)) return 0.0;
  double signal =
      SourceSignal(signal_, kPlaybackSourceBase + card_ * kChannelsPerCard + channel, timeMs);
  // Output channel 5 is output pair 2; if that pair monitors input pair 1, input channel 3 is
  // added, keeping the same side.
  const int input = MonitoredInput(channel / 2);
  if (input >= 0) signal += InputSignal(2 * input + channel % 2, timeMs);
  return signal * volume_.at(channel) / kFullVolume;
}

Levels CardMixer::InputLevels(int pair, std::uint32_t timeMs) const {
  // With metering off the pair reports zeros without computing any signal.
  if (!inMeter_.at(pair)) return {0, 0};
  return {ToLevel(InputSignal(2 * pair, timeMs)), ToLevel(InputSignal(2 * pair + 1, timeMs))};
}

Levels CardMixer::OutputLevels(int pair, std::uint32_t timeMs) const {
  if (!outMeter_.at(pair)) return {0, 0};
  return {ToLevel(OutputSignal(2 * pair, timeMs)), ToLevel(OutputSignal(2 * pair + 1, timeMs))};
}

void CardMixer::AddRegistration(const Registration& registration) {
  // A registration replaces any earlier one with the same direction and address, so registering
  // twice leaves one entry.
  RemoveRegistration(registration.direction, registration.address);
  registrations_.push_back(registration);
}

bool CardMixer::RemoveRegistration(win::WaveDirection direction, DWORD address) {
  return std::erase_if(registrations_, [&](const Registration& r) {
           return r.direction == direction && r.address == address;
         }) > 0;
}

// Drops the handle's registrations of both directions and returns how many went.
std::size_t CardMixer::DropRegistrationsOf(DWORD handle) {
  return std::erase_if(registrations_, [&](const Registration& r) { return r.handle == handle; });
}

void CardMixer::Notify(win::WaveDirection direction, int pair, WORD event, WORD status,
                       std::vector<Notification>& posts) const {
  for (const Registration& r : registrations_) {
    if (r.direction != direction || r.pair != pair || (r.record.eventMask & event) == 0) continue;
    // Output events carry their event bit; a record-status event carries the input's current
    // status bits within the record's mask.
    const WORD bits = direction == win::WaveDirection::Out
                          ? event
                          : static_cast<WORD>(status & r.record.eventMask);
    // The record's 32-bit lParam travels as the LONG it is on the original platform.
    posts.push_back(
        Notification{r.record.window16, r.record.message, bits,
                     static_cast<win::LPARAM>(static_cast<win::LONG>(r.record.lParam))});
  }
}

}  // namespace sim
