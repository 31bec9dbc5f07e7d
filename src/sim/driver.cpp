/*
 * Simulates a sound card's driver for a program in a 16-bit environment. Install registers
 * DriverConfig with the shell service and installs wave devices: a foreign playback device, plus
 * one input and one output device per pair of each card. Opening a card device with the control
 * format yields a ControlHandle, whose messages reach the card's CardMixer through MixerMessage
 * and HandleMixerMessage. DriverConfig parses a command line, may wait, has Execute move a data
 * block through the program's memory, then raises the done flag. mutex_ guards all shared state;
 * notifications are collected under it and posted only after it is released.
 */
#include "sim/driver.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <stdexcept>

#include "platform/win/broadcast.h"
#include "platform/win/bytes.h"
#include "platform/win/kernel.h"
#include "platform/win/messages.h"
#include "platform/win/mmreg.h"
#include "platform/win/private_dir.h"
#include "platform/win/wow16.h"
#include "sim/command_line.h"

namespace sim {
namespace {

using win::WaveDirection;

// %0*X pads to the given width: Hex(0x1F, 4) gives "0x001F", and Hex(0x1F) gives "0x0000001F".
std::string Hex(DWORD value, int digits = 8) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// A mark and eight hex digits with no 0x, so '$' with 0x00A01234 gives "$00A01234"; the log marks
// data blocks with '$' and done flags with '#'.
std::string Address(char mark, DWORD vp) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%08X", mark, vp);
  return text;
}

const char* DirectionName(WaveDirection direction) {
  return direction == WaveDirection::In ? "waveIn" : "waveOut";
}

// A message parameter as the program passed it: shown whole when it is wider than the 32 bits
// the driver takes, since that is then the fault being reported.
std::string Parameter(win::DWORD_PTR value) {
  // A value within 32 bits is shown like every other word, as 0x and eight digits.
  if (value <= 0xFFFFFFFFu) return Hex(static_cast<DWORD>(value));
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
  return text;
}

// A mixer message's result: the number the program sees, and the name of a failure.
std::string ResultText(DWORD result) {
  const char* name = nullptr;
  switch (result) {
    case win::MMSYSERR_ERROR:
      name = "MMSYSERR_ERROR";
      break;
    case win::MMSYSERR_NODRIVER:
      name = "MMSYSERR_NODRIVER";
      break;
    case win::MMSYSERR_NOTSUPPORTED:
      name = "MMSYSERR_NOTSUPPORTED";
      break;
    case win::MMSYSERR_INVALPARAM:
      name = "MMSYSERR_INVALPARAM";
      break;
    default:
      break;
  }
  // The number always comes first; the four named failures add their name after a space, and any
  // other result shows only the number.
  return std::to_string(result) + (name ? std::string(" ") + name : "");
}

constexpr DWORD kDriverVersion = 0x0400;
constexpr char kControlTag[4] = {'C', 'T', 'R', 'L'};

// PCM, 2 channels, 44100 Hz, 16 bit, and the four extra bytes "CTRL": the format that asks for
// a control handle instead of an audio stream.
bool IsControlFormat(const win::WAVEFORMATEX& f) {
  // Every field must match exactly: 176400 is 44100 samples of 4 bytes, and nBlockAlign 4 is 2
  // channels of 2 bytes. The extra.size() test keeps std::equal within the extra bytes.
  return f.wFormatTag == win::WAVE_FORMAT_PCM && f.nChannels == 2 && f.nSamplesPerSec == 44100 &&
         f.nAvgBytesPerSec == 176400 && f.nBlockAlign == 4 && f.wBitsPerSample == 16 &&
         f.cbSize == 4 && f.extra.size() >= 4 &&
         std::equal(kControlTag, kControlTag + 4, f.extra.begin());
}

bool WriteDword(DWORD vp, DWORD value) {
  std::array<BYTE, 4> bytes{};
  // The value is stored little-endian and written with WOWWriteVDM; a false result is what
  // answer() reports as a block too small or gone.
  win::PutLE32(bytes, 0, value);
  return win::WOWWriteVDM(vp, bytes);
}

bool WriteLevels(DWORD vp, const Levels& levels) {
  std::array<BYTE, 8> bytes{};
  // Eight bytes: the first level at offset 0 and the second at offset 4.
  win::PutLE32(bytes, 0, static_cast<DWORD>(levels.first));
  win::PutLE32(bytes, 4, static_cast<DWORD>(levels.second));
  return win::WOWWriteVDM(vp, bytes);
}

// The driver side of a control handle.
class ControlHandle : public win::WaveInstance {
 public:
  // Holding the driver by shared_ptr keeps it alive for as long as this handle is held.
  ControlHandle(std::shared_ptr<Driver> driver, Driver::Endpoint endpoint, DWORD handle)
      : driver_(std::move(driver)), endpoint_(endpoint), handle_(handle) {}
  DWORD Message(UINT message, win::DWORD_PTR p1, win::DWORD_PTR p2) override {
    // Every message goes to MixerMessage with the endpoint and handle fixed at open time.
    return driver_->MixerMessage(endpoint_, handle_, message, p1, p2);
  }
  win::MMRESULT Close() override { return driver_->Close(endpoint_, handle_); }

 private:
  std::shared_ptr<Driver> driver_;
  Driver::Endpoint endpoint_;
  DWORD handle_;
};

class CardDevice : public win::WaveDevice {
 public:
  CardDevice(std::shared_ptr<Driver> driver, Driver::Endpoint endpoint)
      : driver_(std::move(driver)), endpoint_(endpoint) {}
  WaveDirection Direction() const override { return endpoint_.direction; }
  std::vector<BYTE> Capabilities() const override {
    const std::string name = CardDeviceName(endpoint_.direction, endpoint_.card, endpoint_.pair);
    const DWORD formats = win::WAVE_FORMAT_1S16 | win::WAVE_FORMAT_2S16 | win::WAVE_FORMAT_4S16;
    // Input and output use their own caps layouts; only output claims volume support, left and
    // right.
    if (endpoint_.direction == WaveDirection::In) {
      win::WAVEINCAPSA caps;
      caps.wMid = win::MM_QUENLO;
      caps.wPid = win::MM_QUENLO_ORVANO_WAVEIN;
      caps.vDriverVersion = kDriverVersion;
      caps.SetProductName(name);
      caps.dwFormats = formats;
      caps.wChannels = 2;
      const auto bytes = caps.Encode();
      return {bytes.begin(), bytes.end()};
    }
    win::WAVEOUTCAPSA caps;
    caps.wMid = win::MM_QUENLO;
    caps.wPid = win::MM_QUENLO_ORVANO_WAVEOUT;
    caps.vDriverVersion = kDriverVersion;
    caps.SetProductName(name);
    caps.dwFormats = formats;
    caps.wChannels = 2;
    caps.dwSupport = win::WAVECAPS_VOLUME | win::WAVECAPS_LRVOLUME;
    const auto bytes = caps.Encode();
    return {bytes.begin(), bytes.end()};
  }
  win::MMRESULT Open(const win::WaveOpenParams& params,
                     std::shared_ptr<win::WaveInstance>& instance) override {
    // The format check, injected failures and card removal are all handled in Driver::Open.
    return driver_->Open(endpoint_, params, instance);
  }

 private:
  std::shared_ptr<Driver> driver_;
  Driver::Endpoint endpoint_;
};

// The machine's own playback device: opens succeed, and it knows none of the card's messages.
class OtherMakerDevice : public win::WaveDevice {
 public:
  WaveDirection Direction() const override { return WaveDirection::Out; }
  std::vector<BYTE> Capabilities() const override {
    win::WAVEOUTCAPSA caps;
    caps.wMid = win::MM_MICROSOFT;
    caps.wPid = win::MM_MSFT_GENERIC_WAVEOUT;
    caps.vDriverVersion = 0x0100;
    caps.SetProductName(kOtherDeviceName);
    caps.dwFormats = win::WAVE_FORMAT_4S16;
    caps.wChannels = 2;
    caps.dwSupport = win::WAVECAPS_VOLUME;
    const auto bytes = caps.Encode();
    return {bytes.begin(), bytes.end()};
  }
  win::MMRESULT Open(const win::WaveOpenParams& params,
                     std::shared_ptr<win::WaveInstance>& instance) override {
    struct Stream : win::WaveInstance {
      DWORD Message(UINT, win::DWORD_PTR, win::DWORD_PTR) override {
        return win::MMSYSERR_NOTSUPPORTED;
      }
      win::MMRESULT Close() override { return win::MMSYSERR_NOERROR; }
    };
    // A format query only asks, so it succeeds without an instance; a real open gets a Stream that
    // answers every message with MMSYSERR_NOTSUPPORTED.
    if (!(params.flags & win::WAVE_FORMAT_QUERY)) instance = std::make_shared<Stream>();
    return win::MMSYSERR_NOERROR;
  }
};

}  // namespace

std::string CardDeviceName(WaveDirection direction, int card, int pair) {
  // Channels are numbered from 1 across the card's whole range: card 0, pair 1 starts at 3, so its
  // name ends in "3-4".
  const int first = card * kChannelsPerCard + 2 * pair + 1;
  return std::string(direction == WaveDirection::In ? "Orvix-M Record " : "Orvix-M Playback ") +
         std::to_string(first) + "-" + std::to_string(first + 1);
}

DWORD CardDevNode(int card) {
  // Each card's device node is a fixed base plus the card index.
  return 0x00DE0100u + static_cast<DWORD>(card);
}

Driver::Driver(SimSettings settings, std::filesystem::path stateDirectory, std::ostream& errors)
    : settings_(std::move(settings)),
      errors_(errors),
      store_(std::move(stateDirectory), errors),
      log_(settings_.logPath, errors),
      states_(settings_.EffectiveStates()),
      failMixerMessageAt_(settings_.failMixerMessage) {
  // cards_ and removed_ are both indexed by card number, and removed_ starts all false.
  for (int card = 0; card < settings_.cards; ++card)
    cards_.emplace_back(card, CardDevNode(card), settings_.signal);
  removed_.assign(cards_.size(), false);
}

Driver::~Driver() = default;

void Driver::Install() {
  // The driver must already be owned by a shared_ptr; each device and the shell entry keep it
  // alive through self.
  auto self = shared_from_this();
  auto shell = win::CurrentShellService();
  auto wave = win::CurrentWaveService();
  shell->RegisterEntry(kModuleName, kEntryName,
                       [self](const win::DllRun& run) { self->DriverConfig(run); });
  // The foreign device is installed first, then every card's input pairs, then every card's output
  // pairs. Tokens are kept per card so that AnnounceRemoval can remove one card's devices.
  std::vector<win::WaveService::DeviceToken> other{
      wave->InstallDevice(std::make_shared<OtherMakerDevice>())};
  std::vector<std::vector<win::WaveService::DeviceToken>> cardTokens(cards_.size());
  for (const WaveDirection direction : {WaveDirection::In, WaveDirection::Out}) {
    for (int card = 0; card < static_cast<int>(cards_.size()); ++card) {
      for (int pair = 0; pair < kPairsPerCard; ++pair) {
        cardTokens[card].push_back(wave->InstallDevice(
            std::make_shared<CardDevice>(self, Endpoint{direction, card, pair})));
      }
    }
  }
  // A positive count tells the 16-bit memory to fail that allocation; 0 or less injects nothing.
  if (settings_.failAllocation > 0)
    win::CurrentWow16Memory()->FailNthAllocation(settings_.failAllocation);
  // The services and tokens are stored only after everything is installed; Uninstall and
  // AnnounceRemoval read them under the same lock.
  std::lock_guard lock(mutex_);
  shell_ = std::move(shell);
  wave_ = std::move(wave);
  otherTokens_ = std::move(other);
  cardTokens_ = std::move(cardTokens);
}

void Driver::Uninstall() {
  std::shared_ptr<win::ShellService> shell;
  std::shared_ptr<win::WaveService> wave;
  std::vector<win::WaveService::DeviceToken> tokens;
  {
    std::lock_guard lock(mutex_);
    // Everything is taken out under the lock, and the service calls are made after it is released.
    // A second Uninstall finds nulls and empty lists and does nothing.
    shell = std::exchange(shell_, nullptr);
    wave = std::exchange(wave_, nullptr);
    tokens = std::exchange(otherTokens_, {});
    for (auto& card : cardTokens_)
      tokens.insert(tokens.end(), card.begin(), card.end());
    cardTokens_.clear();
  }
  if (shell) shell->UnregisterModule(kModuleName);
  if (wave) {
    for (auto token : tokens)
      wave->RemoveDevice(token);
  }
}

// ---------------------------------------------------------------------------------------------
// Configuration commands

void Driver::DriverConfig(const win::DllRun& run) {
  std::string problem;
  const auto command = ParseDriverCommand(run.commandLine, &problem);
  if (!command) {
    // Without the addresses there is no flag to set: the caller is left waiting, as it would
    // be with the real driver.
    log_.Write("DriverConfig \"" + run.commandLine + "\" -> not answered: " + problem);
    std::lock_guard lock(mutex_);  // reports from every thread go out one at a time
    errors_ << "orvano-sim: DriverConfig got a command line it cannot read (" << problem << "): \""
            << run.commandLine << "\"\n";
    return;
  }
  const std::string call = "DriverConfig " + command->word + " " +
                           Address('$', command->dataBlock) + " " + Address('#', command->doneFlag);
  DWORD delay;
  bool never;
  {
    // These are read under the lock because SetAnswerDelay and SetNeverAnswer may change them from
    // another thread.
    std::lock_guard lock(mutex_);
    delay = settings_.answerDelayMs;
    never = settings_.neverAnswer;
  }
  // The predicate is always false, so wait returns only on a stop request, and wait_for also when
  // the delay runs out; the stop is checked right after.
  if (never || delay > 0) {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    if (never) {
      cv.wait(lock, run.stop, [] { return false; });
    } else {
      cv.wait_for(lock, run.stop, std::chrono::milliseconds(delay), [] { return false; });
    }
    // A stopped call answers nothing: there is no block transfer and no done flag.
    if (run.stop.stop_requested()) {
      log_.Write(call + " -> stopped before answering");
      return;
    }
  }
  const std::string outcome = Execute(command->word, command->dataBlock);
  // The log line comes first: whoever reads the log after the command returned finds it.
  log_.Write(call + " -> " + outcome);
  // Only now, with the data block complete, the done flag; the release store makes the block
  // visible to the program that sees the flag.
  if (!win::WOWStoreRelease32(command->doneFlag, 1)) {
    log_.Write(call + " -> the done flag names no block");
    std::lock_guard lock(mutex_);
    errors_ << "orvano-sim: the done flag " << Address('#', command->doneFlag)
            << " names no 16-bit block\n";
  }
}

ConfigRecord& Driver::ConfigLocked() {
  // The record is loaded from the store on first use; the caller must hold mutex_.
  if (!config_) config_ = store_.Load();
  return *config_;
}

std::string Driver::Execute(const std::string& word, DWORD dataBlock) {
  // Each command word has a fixed record size; 0 marks a word the driver does not know.
  const std::size_t size = RecordSizeOf(word);
  if (size == 0) return "unknown command word; the data block is untouched";
  // The message is built before the lock so that every early return below can use it.
  std::string tooSmall = "the data block " + Address('$', dataBlock) + " does not hold " +
                         std::to_string(size) + " bytes; nothing transferred";
  std::lock_guard lock(mutex_);
  std::vector<BYTE> block(size);
  if (word == "getstates") {
    // Four little-endian bytes per card state, in card order.
    for (std::size_t i = 0; i < states_.size(); ++i)
      win::PutLE32(block, 4 * i, static_cast<DWORD>(states_[i]));
    if (!win::WOWWriteVDM(dataBlock, block)) return tooSmall;
    std::string text = "answered";
    for (auto state : states_)
      text += " " + std::to_string(state);
    return text;
  }
  if (word == "reconfigurable") {
    // The answer is 1 unless the settings refuse reconfiguration.
    const DWORD answer = settings_.refuseReconfiguration ? 0 : 1;
    win::PutLE32(block, 0, answer);
    if (!win::WOWWriteVDM(dataBlock, block)) return tooSmall;
    return answer ? "answered 1 (may be reconfigured)" : "answered 0 (refused)";
  }
  if (word == "getconfig") {
    const ConfigRecord& record = ConfigLocked();
    if (!win::WOWWriteVDM(dataBlock, record)) return tooSmall;
    return "answered, 880 bytes delivered";
  }
  // The remaining words bring data from the program. The block is read whole before anything
  // changes, so a block that is too small changes nothing.
  if (!win::WOWReadVDM(dataBlock, block)) return tooSmall;
  if (word == "setconfig") {
    ConfigRecord record;
    std::copy(block.begin(), block.end(), record.begin());
    std::string text = "taken, 880 bytes";
    // A non-zero mark is reported, then cleared before the record is kept and saved.
    if (win::GetLE32(record, cardcfg::kRemovalMark) != 0) {
      // The mark announces the removal of a card; it is a message to the running driver, not a
      // setting, so it is not kept for the next start.
      win::PutLE32(record, cardcfg::kRemovalMark, 0);
      text += ", removal mark set";
    }
    ConfigLocked() = record;
    // A failed save still leaves the new record in memory, and later getconfig calls answer with
    // it.
    if (!store_.Save(record)) text += ", not saved";
    return text;
  }
  // setconfig_onthefly: the block names no card; the values apply to every card.
  const auto kerning = win::GetLE32Signed(block, kOnTheFlyKerningOffset);
  const auto preload = win::GetLE32Signed(block, kOnTheFlyPreloadOffset);
  if (kerning < 0 || kerning > 3 || preload < 2 || preload > 50)
    return "refused: kerning " + std::to_string(kerning) + ", preload " + std::to_string(preload) +
           " out of range";
  onTheFly_ = std::make_pair(kerning, preload);
  return "taken, kerning " + std::to_string(kerning) + ", preload " + std::to_string(preload);
}

// ---------------------------------------------------------------------------------------------
// Wave devices and mixer messages

win::MMRESULT Driver::Open(const Endpoint& endpoint, const win::WaveOpenParams& params,
                           std::shared_ptr<win::WaveInstance>& instance) {
  win::MMRESULT result = win::MMSYSERR_NOERROR;
  const bool control = IsControlFormat(params.format);
  {
    std::lock_guard lock(mutex_);
    // A reference to the counter for the open's direction, so the decrement below uses up one
    // injected failure.
    int& failOpens = endpoint.direction == WaveDirection::In ? failInOpens_ : failOutOpens_;
    // The checks run in this order: removed card, then injected failure, then format. A format
    // query also uses up an injected failure.
    if (removed_.at(endpoint.card)) {
      result = win::MMSYSERR_NODRIVER;
    } else if (failOpens > 0) {
      --failOpens;
      result = win::MMSYSERR_ALLOCATED;
    } else if (!control) {
      // The simulator carries no audio: only control handles are offered.
      result = win::WAVERR_BADFORMAT;
    }
  }
  const bool query = (params.flags & win::WAVE_FORMAT_QUERY) != 0;
  // A successful query returns no instance.
  if (result == win::MMSYSERR_NOERROR && !query)
    instance = std::make_shared<ControlHandle>(shared_from_this(), endpoint, params.handle);
  log_.Write(std::string(DirectionName(endpoint.direction)) + "Open device " +
             std::to_string(params.deviceId) + " (card " + std::to_string(endpoint.card) +
             ", pair " + std::to_string(endpoint.pair) + ") " +
             (control ? "control format" : "not the control format") + " callback " +
             Hex(static_cast<DWORD>(params.callback)) + " flags " + Hex(params.flags) + " -> " +
             std::to_string(result) +
             (result == 0 && !query ? ", handle " + Hex(params.handle) : ""));
  return result;
}

win::MMRESULT Driver::Close(const Endpoint& endpoint, DWORD handle) {
  std::size_t dropped;
  {
    std::lock_guard lock(mutex_);
    // Registrations the handle left behind are removed with it; Close always succeeds.
    dropped = cards_.at(endpoint.card).DropRegistrationsOf(handle);
  }
  log_.Write(std::string(DirectionName(endpoint.direction)) + "Close handle " + Hex(handle) +
             " -> 0" +
             (dropped ? ", " + std::to_string(dropped) + " notification(s) still registered dropped"
                      : ""));
  return win::MMSYSERR_NOERROR;
}

DWORD Driver::MixerMessage(const Endpoint& endpoint, DWORD handle, UINT message, win::DWORD_PTR p1,
                           win::DWORD_PTR p2) {
  std::vector<Notification> posts;
  std::string detail;
  DWORD result;
  {
    std::lock_guard lock(mutex_);
    // Every message is counted before any check, so failed messages count too.
    ++mixerMessages_;
    // The injected failure fires once, then the target is cleared.
    if (failMixerMessageAt_ != 0 && mixerMessages_ == failMixerMessageAt_) {
      failMixerMessageAt_ = 0;
      result = win::MMSYSERR_ERROR;
      detail = " (injected failure)";
    } else if (removed_.at(endpoint.card)) {
      result = win::MMSYSERR_NODRIVER;
      detail = " (card removed)";
    } else if (p1 > 0xFFFFFFFFu) {
      result = win::MMSYSERR_INVALPARAM;
      detail = " (dwParam1 wider than 32 bits)";
    } else {
      result = HandleMixerMessage(endpoint, handle, message, static_cast<DWORD>(p1), detail, posts);
    }
    // While keeping is on, each message is recorded with its narrowed p1 and its result.
    if (keepReceived_) {
      received_.push_back({endpoint.direction, handle, endpoint.card, endpoint.pair, message,
                           static_cast<DWORD>(p1), result});
    }
  }
  // The line is built only for a log that is kept: a metering window sends several messages a
  // tick, and nothing of an unlogged one should cost a string.
  if (log_.Enabled()) {
    if (!posts.empty()) detail += ", posts " + std::to_string(posts.size()) + " notification(s)";
    log_.Write(std::string(DirectionName(endpoint.direction)) + "Message handle " + Hex(handle) +
               " (card " + std::to_string(endpoint.card) + ", pair " +
               std::to_string(endpoint.pair) + ") " + MixerMessageName(message) + " dwParam1=" +
               Parameter(p1) + " dwParam2=" + Parameter(p2) + " -> " + ResultText(result) + detail);
  }
  // Notifications are posted only after the lock is released.
  Post(posts);
  return result;
}

// Runs with mutex_ held, since only MixerMessage calls it.
DWORD Driver::HandleMixerMessage(const Endpoint& endpoint, DWORD handle, UINT message, DWORD p1,
                                 std::string& detail, std::vector<Notification>& posts) {
  CardMixer& card = cards_.at(endpoint.card);
  const int pair = endpoint.pair;
  // written is the result of writing the answer into p1's block; false becomes MMSYSERR_INVALPARAM
  // with the block named.
  auto answer = [&](bool written, DWORD value) -> DWORD {
    if (!written) {
      detail = " (block " + Address('$', p1) + " too small or gone)";
      return win::MMSYSERR_INVALPARAM;
    }
    // The two answers of every poll: described only for a log that is kept.
    if (log_.Enabled()) detail = ", block = " + Hex(value);
    return win::MMSYSERR_NOERROR;
  };
  auto levels = [&](const Levels& l) -> DWORD {
    if (!WriteLevels(p1, l)) return answer(false, 0);
    if (log_.Enabled())
      detail = ", levels " + std::to_string(l.first) + " " + std::to_string(l.second);
    return win::MMSYSERR_NOERROR;
  };
  auto notifyAdd = [&]() -> DWORD {
    std::array<BYTE, MixNotifyRecord::kSize> bytes{};
    // The registration record is read from p1 in full; a short or missing block fails like any
    // other answer.
    if (!win::WOWReadVDM(p1, bytes)) return answer(false, 0);
    // The record is copied: a window that frees it without unregistering cannot make the
    // driver read freed memory.
    const MixNotifyRecord record = MixNotifyRecord::Decode(bytes);
    // The registration is kept under the record's address p1, which is how notifyRemove finds it
    // later.
    card.AddRegistration(Registration{endpoint.direction, pair, handle, p1, record});
    detail = ", mask " + Hex(record.eventMask, 4) + " window " + Hex(record.window16, 4) +
             " message " + Hex(record.message, 4) + " lParam " + Hex(record.lParam);
    return win::MMSYSERR_NOERROR;
  };
  auto notifyRemove = [&]() -> DWORD {
    // Removal matches on the record address and the direction only, not on handle or pair.
    if (card.RemoveRegistration(endpoint.direction, p1)) return win::MMSYSERR_NOERROR;
    detail = " (no record registered at " + Address('$', p1) + ")";
    return win::MMSYSERR_INVALPARAM;
  };
  auto unsupported = [&]() -> DWORD {
    detail = std::string(" (not a message of a ") + DirectionName(endpoint.direction) + " handle)";
    return win::MMSYSERR_NOTSUPPORTED;
  };
  // One tick reading serves the level computation of this message.
  const std::uint32_t now = win::GetTickCount();

  if (endpoint.direction == WaveDirection::Out) {
    switch (message) {
      case WODM_GETVOLUME:
        return answer(WriteDword(p1, card.VolumeStereo(pair)), card.VolumeStereo(pair));
      case WODM_SETVOLUME:
        // Output volume, output mute and monitor route setters may add notifications; input gain
        // and mute setters add none.
        card.SetVolumeStereo(pair, p1, posts);
        return win::MMSYSERR_NOERROR;
      case MIX_OUT_GET_MUTE:
        return answer(WriteDword(p1, card.OutputMuteStereo(pair)), card.OutputMuteStereo(pair));
      case MIX_OUT_SET_MUTE:
        card.SetOutputMuteStereo(pair, p1, posts);
        return win::MMSYSERR_NOERROR;
      case MIX_OUT_METER_START:
        card.SetOutputMetering(pair, true);
        return win::MMSYSERR_NOERROR;
      case MIX_OUT_METER_STOP:
        card.SetOutputMetering(pair, false);
        return win::MMSYSERR_NOERROR;
      case MIX_OUT_GET_LEVELS:
        return levels(card.OutputLevels(pair, now));
      case MIX_OUT_GET_MONITOR:
        return answer(WriteDword(p1, card.MonitorRoute(pair)), card.MonitorRoute(pair));
      case MIX_OUT_SET_MONITOR:
        if (card.SetMonitorRoute(pair, p1, posts)) return win::MMSYSERR_NOERROR;
        detail = " (the route names no input pair of the card)";
        return win::MMSYSERR_INVALPARAM;
      case MIX_OUT_NOTIFY_ADD:
        return notifyAdd();
      case MIX_OUT_NOTIFY_REMOVE:
        return notifyRemove();
      case MIX_GET_DEVNODE:
        return answer(WriteDword(p1, card.DevNode()), card.DevNode());
      default:
        return unsupported();
    }
  }
  // Input handles know only input messages; any output message, MIX_GET_DEVNODE included, is
  // unsupported here.
  switch (message) {
    case MIX_IN_GET_GAIN:
      return answer(WriteDword(p1, card.GainStereo(pair)), card.GainStereo(pair));
    case MIX_IN_SET_GAIN:
      card.SetGainStereo(pair, p1);
      return win::MMSYSERR_NOERROR;
    case MIX_IN_METER_START:
      card.SetInputMetering(pair, true);
      return win::MMSYSERR_NOERROR;
    case MIX_IN_METER_STOP:
      card.SetInputMetering(pair, false);
      return win::MMSYSERR_NOERROR;
    case MIX_IN_GET_LEVELS:
      return levels(card.InputLevels(pair, now));
    case MIX_IN_GET_MUTE:
      return answer(WriteDword(p1, card.InputMuteStereo(pair)), card.InputMuteStereo(pair));
    case MIX_IN_SET_MUTE:
      card.SetInputMuteStereo(pair, p1);
      return win::MMSYSERR_NOERROR;
    case MIX_IN_NOTIFY_ADD:
      return notifyAdd();
    case MIX_IN_NOTIFY_REMOVE:
      return notifyRemove();
    default:
      return unsupported();
  }
}

void Driver::Post(const std::vector<Notification>& posts) {
  for (const Notification& n : posts) {
    // A window that has gone in the meantime simply gets nothing.
    const win::HWND hwnd = win::WOWHandle32(n.window16, win::WOW_TYPE_HWND);
    if (hwnd != 0) win::PostMessage(hwnd, n.message, n.wParam, n.lParam);
  }
}

// ---------------------------------------------------------------------------------------------
// Control interface

CardMixer& Driver::CardAt(int card) {
  // Callers hold mutex_. A bad index throws out_of_range, which the control channel reports as the
  // line's problem.
  if (card < 0 || card >= static_cast<int>(cards_.size()))
    throw std::out_of_range("orvano-sim: no card with index " + std::to_string(card));
  return cards_[card];
}

const CardMixer& Driver::CardAt(int card) const {
  // Reuses the checking non-const version; nothing is changed through it.
  return const_cast<Driver*>(this)->CardAt(card);
}

void Driver::CheckChannel(int channel) {
  if (channel < 0 || channel >= kChannelsPerCard)
    throw std::out_of_range("orvano-sim: no channel " + std::to_string(channel));
}

void Driver::CheckPair(int pair) {
  if (pair < 0 || pair >= kPairsPerCard)
    throw std::out_of_range("orvano-sim: no channel pair " + std::to_string(pair));
}

int Driver::CardCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(cards_.size());
}

namespace {
// Even channels use the low word and odd channels the high: stereo 0x11112222 with channel 3 and
// word 0xABCD gives 0xABCD2222.
DWORD WithWord(DWORD stereo, int channel, WORD word) {
  return channel % 2 == 0 ? (stereo & 0xFFFF0000u) | word
                          : (stereo & 0x0000FFFFu) | (static_cast<DWORD>(word) << 16);
}
}  // namespace

void Driver::SetInputGain(int card, int channel, WORD gain) {
  CheckChannel(channel);
  std::lock_guard lock(mutex_);
  CardMixer& c = CardAt(card);
  // channel / 2 is the pair, so channels 2 and 3 share pair 1's stereo word.
  c.SetGainStereo(channel / 2, WithWord(c.GainStereo(channel / 2), channel, gain));
}

void Driver::SetOutputVolume(int card, int channel, WORD volume) {
  CheckChannel(channel);
  std::vector<Notification> posts;
  {
    std::lock_guard lock(mutex_);
    CardMixer& c = CardAt(card);
    c.SetVolumeStereo(channel / 2, WithWord(c.VolumeStereo(channel / 2), channel, volume), posts);
  }
  Post(posts);
}

void Driver::SetInputMute(int card, int channel, bool muted) {
  CheckChannel(channel);
  std::lock_guard lock(mutex_);
  CardMixer& c = CardAt(card);
  // A muted channel's half is 0xFFFF, an unmuted one 0.
  c.SetInputMuteStereo(channel / 2,
                       WithWord(c.InputMuteStereo(channel / 2), channel, muted ? 0xFFFF : 0));
}

void Driver::SetOutputMute(int card, int channel, bool muted) {
  CheckChannel(channel);
  std::vector<Notification> posts;
  {
    std::lock_guard lock(mutex_);
    CardMixer& c = CardAt(card);
    c.SetOutputMuteStereo(
        channel / 2, WithWord(c.OutputMuteStereo(channel / 2), channel, muted ? 0xFFFF : 0), posts);
  }
  Post(posts);
}

bool Driver::SetMonitorRoute(int card, int outputPair, DWORD route) {
  CheckPair(outputPair);
  std::vector<Notification> posts;
  bool valid;
  {
    std::lock_guard lock(mutex_);
    valid = CardAt(card).SetMonitorRoute(outputPair, route, posts);
  }
  Post(posts);
  return valid;
}

void Driver::SetRecording(int card, int inputPair, bool recording) {
  CheckPair(inputPair);
  std::vector<Notification> posts;
  {
    std::lock_guard lock(mutex_);
    CardAt(card).SetRecording(inputPair, recording, posts);
  }
  Post(posts);
}

void Driver::SetPunchIn(int card, int inputPair, bool punchedIn) {
  CheckPair(inputPair);
  std::vector<Notification> posts;
  {
    std::lock_guard lock(mutex_);
    CardAt(card).SetPunchIn(inputPair, punchedIn, posts);
  }
  Post(posts);
}

void Driver::StopTransport(int card) {
  std::vector<Notification> posts;
  {
    std::lock_guard lock(mutex_);
    CardMixer& c = CardAt(card);
    // On each pair punch-in ends before recording, and all the notifications go out together after
    // the lock.
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      c.SetPunchIn(pair, false, posts);
      c.SetRecording(pair, false, posts);
    }
  }
  Post(posts);
}

void Driver::SetCardStates(const CardStates& states) {
  std::lock_guard lock(mutex_);
  states_ = states;
}

void Driver::SetRemovalAnnouncer(RemovalAnnouncer announcer) {
  std::lock_guard lock(mutex_);
  announcer_ = std::move(announcer);
}

bool Driver::AnnounceRemoval(int card) {
  RemovalAnnouncer announcer;
  DWORD devNode;
  {
    std::lock_guard lock(mutex_);
    devNode = CardAt(card).DevNode();
    // An already removed card counts as removed without asking again; for a card that does not
    // exist, CardAt has already thrown.
    if (removed_.at(card)) return true;
    announcer = announcer_;
  }
  // Asked outside the lock: the program answers by sending its configuration back.
  const bool allowed = announcer ? announcer(RemovalNotice{card, devNode})
                                 : !win::BroadcastDeviceQueryRemove(devNode);
  log_.Write("removal of card " + std::to_string(card) + " (device node " + Hex(devNode) +
             ") announced -> " + (allowed ? "removed" : "vetoed"));
  // A veto leaves the card, its devices and removed_ as they were.
  if (!allowed) return false;
  std::shared_ptr<win::WaveService> wave;
  std::vector<win::WaveService::DeviceToken> tokens;
  {
    std::lock_guard lock(mutex_);
    removed_.at(card) = true;
    wave = wave_;
    // The card's tokens are taken out, so a second removal or Uninstall does not remove its
    // devices again.
    if (card < static_cast<int>(cardTokens_.size())) tokens = std::exchange(cardTokens_[card], {});
  }
  if (wave) {
    for (auto token : tokens)
      wave->RemoveDevice(token);
  }
  // Completion is broadcast only when the platform broadcast, not an announcer, was asked.
  if (!announcer) win::BroadcastDeviceRemoveComplete(devNode);
  return true;
}

WORD Driver::InputGain(int card, int channel) const {
  CheckChannel(channel);
  std::lock_guard lock(mutex_);
  return CardAt(card).InputGain(channel);
}
WORD Driver::OutputVolume(int card, int channel) const {
  CheckChannel(channel);
  std::lock_guard lock(mutex_);
  return CardAt(card).OutputVolume(channel);
}
bool Driver::InputMuted(int card, int channel) const {
  CheckChannel(channel);
  std::lock_guard lock(mutex_);
  return CardAt(card).InputMuted(channel);
}
bool Driver::OutputMuted(int card, int channel) const {
  CheckChannel(channel);
  std::lock_guard lock(mutex_);
  return CardAt(card).OutputMuted(channel);
}
DWORD Driver::MonitorRoute(int card, int outputPair) const {
  CheckPair(outputPair);
  std::lock_guard lock(mutex_);
  return CardAt(card).MonitorRoute(outputPair);
}
bool Driver::InputMetering(int card, int pair) const {
  CheckPair(pair);
  std::lock_guard lock(mutex_);
  return CardAt(card).InputMetering(pair);
}
bool Driver::OutputMetering(int card, int pair) const {
  CheckPair(pair);
  std::lock_guard lock(mutex_);
  return CardAt(card).OutputMetering(pair);
}
bool Driver::Recording(int card, int inputPair) const {
  CheckPair(inputPair);
  std::lock_guard lock(mutex_);
  return CardAt(card).Recording(inputPair);
}
bool Driver::PunchedIn(int card, int inputPair) const {
  CheckPair(inputPair);
  std::lock_guard lock(mutex_);
  return CardAt(card).PunchedIn(inputPair);
}
bool Driver::Removed(int card) const {
  std::lock_guard lock(mutex_);
  // Called only for its out_of_range on a card that does not exist.
  CardAt(card);
  return removed_.at(card);
}
Levels Driver::InputLevels(int card, int pair) const {
  CheckPair(pair);
  // The tick is read before the lock is taken.
  const std::uint32_t now = win::GetTickCount();
  std::lock_guard lock(mutex_);
  return CardAt(card).InputLevels(pair, now);
}
Levels Driver::OutputLevels(int card, int pair) const {
  CheckPair(pair);
  const std::uint32_t now = win::GetTickCount();
  std::lock_guard lock(mutex_);
  return CardAt(card).OutputLevels(pair, now);
}
CardStates Driver::States() const {
  std::lock_guard lock(mutex_);
  return states_;
}
ConfigRecord Driver::Config() {
  std::lock_guard lock(mutex_);
  // The first call may load the record from the store.
  return ConfigLocked();
}
std::optional<std::pair<std::int32_t, std::int32_t>> Driver::OnTheFly() const {
  std::lock_guard lock(mutex_);
  return onTheFly_;
}
void Driver::FailOpens(win::WaveDirection direction, int count) {
  std::lock_guard lock(mutex_);
  (direction == WaveDirection::In ? failInOpens_ : failOutOpens_) = std::max(0, count);
}

std::size_t Driver::RegistrationCount() const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const CardMixer& card : cards_)
    count += card.RegistrationCount();
  return count;
}
std::vector<Driver::ReceivedMessage> Driver::ReceivedMessages() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void Driver::KeepReceivedMessages(bool keep) {
  std::lock_guard lock(mutex_);
  keepReceived_ = keep;
  // Turning keeping off also forgets what was kept.
  if (!keep) received_.clear();
}

void Driver::ClearReceivedMessages() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

std::uint64_t Driver::MixerMessageCount() const {
  std::lock_guard lock(mutex_);
  return mixerMessages_;
}
std::filesystem::path Driver::ConfigPath() const {
  // No lock is needed, because the path depends only on the directory given at construction.
  return store_.Path();
}

void Driver::SetAnswerDelay(DWORD milliseconds) {
  std::lock_guard lock(mutex_);
  settings_.answerDelayMs = milliseconds;
}
void Driver::SetNeverAnswer(bool never) {
  std::lock_guard lock(mutex_);
  settings_.neverAnswer = never;
}
void Driver::SetRefuseReconfiguration(bool refuse) {
  std::lock_guard lock(mutex_);
  settings_.refuseReconfiguration = refuse;
}
void Driver::FailMixerMessage(std::uint64_t n) {
  std::lock_guard lock(mutex_);
  // The target counts from the messages already seen: with 10 counted, n = 3 makes the 13th
  // message fail, and 0 cancels a pending failure.
  failMixerMessageAt_ = n == 0 ? 0 : mixerMessages_ + n;
}

std::shared_ptr<Driver> MakeDriverFromEnvironment(std::ostream& errors) {
  const SettingLookup environment = ProcessEnvironment();
  const std::filesystem::path directory = StateDirectory(environment);
  ReportUnknownVariables(SimulatorVariables(), errors);
  // Settings from a directory that someone else can write are someone else's (a log path of
  // their choosing, say): only the environment's count then.
  std::filesystem::path settingsFile = directory / "settings";
  // Checked only when the directory exists; an error from exists counts as not existing.
  if (std::error_code ec; std::filesystem::exists(directory, ec)) {
    if (const std::string problem = win::PrivateDirectoryProblem(directory, true);
        !problem.empty()) {
      errors << "orvano-sim: " << problem << "; its settings file is not read\n";
      settingsFile.clear();
    }
  }
  SimSettings settings = ReadSettings(environment, settingsFile, errors);
  // The driver is made as a shared_ptr, which Install's shared_from_this needs.
  return std::make_shared<Driver>(std::move(settings), directory, errors);
}

}  // namespace sim
