// The simulated Orvano driver: the 16-bit module "orvdrv.DRV" with its DriverConfig entry, the
// card's wave devices with their control handles and mixer messages, and a control interface
// through which tests and demos change the card "elsewhere" (as another program or the card's
// own panel would).
//
// Install() registers the module with the current shell service and the devices with the
// current wave service: four record and four playback devices per card ("Orvix-M Record 1-2"
// to "... 7-8", then "... 9-10" for the second card and so on), preceded by one playback device
// of another maker. Once installed the driver stays alive until Uninstall(), also for runs and
// handles still under way.
//
// Thread-safe: configuration commands run on the runner's threads, mixer messages on the
// program's user-interface thread, control calls on any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/shell.h"
#include "platform/win/wave.h"
#include "sim/config_store.h"
#include "sim/mixer.h"
#include "sim/records.h"
#include "sim/settings.h"
#include "sim/traffic_log.h"

namespace sim {

inline constexpr char kModuleName[] = "orvdrv.DRV";
inline constexpr char kEntryName[] = "DriverConfig";
// The playback device of the machine's own sound hardware, installed before the card's.
inline constexpr char kOtherDeviceName[] = "Onboard Audio Playback";

// "Orvix-M Record 9-10" for card 1, pair 0, and so on.
std::string CardDeviceName(win::WaveDirection direction, int card, int pair);
// The device node a card reports (MIX_GET_DEVNODE) and Windows names when removing it.
DWORD CardDevNode(int card);

// A card is about to be removed; answered true when the removal may go ahead.
struct RemovalNotice {
  int card = 0;
  DWORD devNode = 0;
};
using RemovalAnnouncer = std::function<bool(const RemovalNotice&)>;

class Driver : public std::enable_shared_from_this<Driver> {
 public:
  // The configuration file and settings live in `stateDirectory`; reports go to `errors`.
  Driver(SimSettings settings, std::filesystem::path stateDirectory,
         std::ostream& errors = std::cerr);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  void Install();
  void Uninstall();

  // The DriverConfig entry, as the runner calls it.
  void DriverConfig(const win::DllRun& run);

  // --- the card, changed elsewhere; every change is notified like one made by the program ---
  int CardCount() const;
  void SetInputGain(int card, int channel, WORD gain);
  void SetOutputVolume(int card, int channel, WORD volume);
  void SetInputMute(int card, int channel, bool muted);
  void SetOutputMute(int card, int channel, bool muted);
  // False for a route that names no input pair of the card.
  bool SetMonitorRoute(int card, int outputPair, DWORD route);
  // The simulated transport: recording and punch-in of an input pair.
  void SetRecording(int card, int inputPair, bool recording);
  void SetPunchIn(int card, int inputPair, bool punchedIn);
  void StopTransport(int card);
  void SetCardStates(const CardStates& states);
  // Asks whether the card may go: by default by broadcasting the removal query of its device
  // node to the program's top-level windows (win::BroadcastDeviceQueryRemove), or through the
  // announcer a test sets. When it may, the card's devices leave the wave service, its open
  // handles answer MMSYSERR_NODRIVER and, by default, the completed removal is broadcast.
  // An empty announcer restores the broadcast.
  void SetRemovalAnnouncer(RemovalAnnouncer announcer);
  bool AnnounceRemoval(int card);

  // --- reading the state ---
  WORD InputGain(int card, int channel) const;
  WORD OutputVolume(int card, int channel) const;
  bool InputMuted(int card, int channel) const;
  bool OutputMuted(int card, int channel) const;
  DWORD MonitorRoute(int card, int outputPair) const;
  bool InputMetering(int card, int pair) const;
  bool OutputMetering(int card, int pair) const;
  bool Recording(int card, int inputPair) const;
  bool PunchedIn(int card, int inputPair) const;
  bool Removed(int card) const;
  // Levels as the next MIX_IN_GET_LEVELS / MIX_OUT_GET_LEVELS would report them now.
  Levels InputLevels(int card, int pair) const;
  Levels OutputLevels(int card, int pair) const;
  CardStates States() const;
  ConfigRecord Config();
  // The GigaSampler values of the last setconfig_onthefly (kerning, preload), if any.
  std::optional<std::pair<std::int32_t, std::int32_t>> OnTheFly() const;
  std::size_t RegistrationCount() const;
  std::uint64_t MixerMessageCount() const;
  std::filesystem::path ConfigPath() const;

  // Every mixer message as the driver received it, oldest first (the traffic log's lines, for
  // tests that check what a window sent on which handle). Kept only when asked for: a running
  // program would otherwise hold every message it ever sent.
  struct ReceivedMessage {
    win::WaveDirection direction;
    DWORD handle;
    int card;
    int pair;
    UINT message;
    DWORD param1;
    DWORD result;
  };
  void KeepReceivedMessages(bool keep);
  std::vector<ReceivedMessage> ReceivedMessages() const;
  void ClearReceivedMessages();

  // --- faults ---
  void SetAnswerDelay(DWORD milliseconds);
  void SetNeverAnswer(bool never);
  void SetRefuseReconfiguration(bool refuse);
  // The n-th mixer message from now (1 = the next) fails with MMSYSERR_ERROR; 0 clears.
  void FailMixerMessage(std::uint64_t n);
  // The next `count` opens of a device of that direction fail with MMSYSERR_ALLOCATED.
  void FailOpens(win::WaveDirection direction, int count);

  // Used by the devices and handles.
  struct Endpoint {
    win::WaveDirection direction;
    int card;
    int pair;
  };
  win::MMRESULT Open(const Endpoint& endpoint, const win::WaveOpenParams& params,
                     std::shared_ptr<win::WaveInstance>& instance);
  DWORD MixerMessage(const Endpoint& endpoint, DWORD handle, UINT message, win::DWORD_PTR p1,
                     win::DWORD_PTR p2);
  win::MMRESULT Close(const Endpoint& endpoint, DWORD handle);

 private:
  CardMixer& CardAt(int card);
  const CardMixer& CardAt(int card) const;
  static void CheckChannel(int channel);
  static void CheckPair(int pair);
  ConfigRecord& ConfigLocked();
  // Runs one configuration command on the blocks; the text says what happened, for the log.
  std::string Execute(const std::string& word, DWORD dataBlock);
  DWORD HandleMixerMessage(const Endpoint& endpoint, DWORD handle, UINT message, DWORD p1,
                           std::string& detail, std::vector<Notification>& posts);
  static void Post(const std::vector<Notification>& posts);

  mutable std::mutex mutex_;
  SimSettings settings_;
  std::ostream& errors_;
  ConfigStore store_;
  TrafficLog log_;
  std::vector<CardMixer> cards_;
  std::vector<bool> removed_;
  CardStates states_;
  std::optional<ConfigRecord> config_;  // loaded on first use
  std::optional<std::pair<std::int32_t, std::int32_t>> onTheFly_;
  std::uint64_t mixerMessages_ = 0;
  bool keepReceived_ = false;
  std::vector<ReceivedMessage> received_;
  int failInOpens_ = 0;
  int failOutOpens_ = 0;
  std::uint64_t failMixerMessageAt_ = 0;
  RemovalAnnouncer announcer_;

  // Installation.
  std::shared_ptr<win::ShellService> shell_;
  std::shared_ptr<win::WaveService> wave_;
  std::vector<win::WaveService::DeviceToken> otherTokens_;
  std::vector<std::vector<win::WaveService::DeviceToken>> cardTokens_;
};

// A driver from the process environment and the settings file of its state directory.
std::shared_ptr<Driver> MakeDriverFromEnvironment(std::ostream& errors = std::cerr);

}  // namespace sim
