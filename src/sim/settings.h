// The simulator's own settings. The program never reads them: they come from the environment
// or from the file "settings" in the simulator's state directory (the environment wins), one
// NAME=value per line, '#' starting a comment.
//
//   ORVANO_SIM_CARDS               0 to 4 installed cards (default 2)
//   ORVANO_SIM_STATES              overall state, then cards 1 to 4, e.g. "-31,-25,0,0,0"
//                                  (default: ready for the cards present, 0 for the others)
//   ORVANO_SIM_LOG                 path of the traffic log (default: none)
//   ORVANO_SIM_ANSWER_DELAY_MS     configuration commands answer this late, or "never"
//   ORVANO_SIM_REFUSE_RECONFIG     1: "reconfigurable" answers 0
//   ORVANO_SIM_FAIL_MIXER_MESSAGE  n: the n-th mixer message fails (MMSYSERR_ERROR)
//   ORVANO_SIM_FAIL_ALLOCATION     n: the n-th 16-bit allocation after installation fails
//   ORVANO_SIM_SIGNAL              what the channels carry: programme (default), silence, full,
//                                  impulse or sine (see signal.h)
//
// A value that cannot be used is reported on standard error and the next place is tried (the
// file after the environment), then the default. A name the simulator does not know, in the file
// or as an ORVANO_SIM_ variable of the environment, is reported and ignored. The file is read
// only when it is a regular file of at most 64 KiB (a named pipe, a device or a larger file is
// reported and not read, so that it can neither hold up the start nor fill the memory); a
// message quotes at most a short, printable part of what it names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/records.h"
#include "sim/signal.h"

namespace sim {

struct SimSettings {
  int cards = 2;
  // Unset: ready for the cards present (DefaultStates).
  std::optional<CardStates> states;
  std::string logPath;
  DWORD answerDelayMs = 0;
  bool neverAnswer = false;
  bool refuseReconfiguration = false;
  std::uint64_t failMixerMessage = 0;  // 0: none
  std::uint64_t failAllocation = 0;    // 0: none
  TestSignal signal = TestSignal::Programme;

  CardStates EffectiveStates() const;
};

// Overall ready, then ready for each present card and 0 ("no such card") for the rest.
CardStates DefaultStates(int cards);

// Looks a name up: the environment, or a table in tests.
using SettingLookup = std::function<std::optional<std::string>(const std::string& name)>;
SettingLookup ProcessEnvironment();

// $XDG_STATE_HOME/orvano-sim, or ~/.local/state/orvano-sim when XDG_STATE_HOME is unset or not
// an absolute path (the home from the user database when HOME is unset too). Only where the
// user has no home at all, "orvano-sim-<uid>" in the temporary directory, which is used only if
// it is the user's and nobody else can write it (see ConfigStore).
std::filesystem::path StateDirectory(const SettingLookup& environment);

// The names of the process environment's ORVANO_SIM_ variables.
std::vector<std::string> SimulatorVariables();
// Reports each of `names` the simulator does not know (a misspelt ORVANO_SIM_CARD, say).
void ReportUnknownVariables(const std::vector<std::string>& names, std::ostream& errors);

// The settings file's bound.
inline constexpr std::size_t kMaxSettingsFileSize = std::size_t{64} * 1024;

// A value of the settings file with the line it came from.
struct SettingsFileValue {
  std::string value;
  int line = 0;
};
// The values of a settings file's text, one NAME=value a line ('#' starts a comment, blanks
// around the name and the value are dropped; the last line of a name counts). Each other line
// that is not blank is reported, with `where` and its number, and ignored: one without '=', or
// one whose name the simulator does not know.
std::map<std::string, SettingsFileValue> ParseSettingsText(std::string_view text,
                                                           const std::string& where,
                                                           std::ostream& errors);

// Reads the settings from the environment first and then the settings file (may be missing).
SimSettings ReadSettings(const SettingLookup& environment,
                         const std::filesystem::path& settingsFile, std::ostream& errors);
// The settings from the environment first and then the values of the settings file named
// `where`, each value that cannot be used reported, as ReadSettings takes them.
SimSettings ChooseSettings(const SettingLookup& environment,
                           const std::map<std::string, SettingsFileValue>& file,
                           const std::string& where, std::ostream& errors);

}  // namespace sim
