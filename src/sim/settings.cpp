/*
 * Builds the simulator's settings. The settings file is read within a size bound and split into
 * NAME=value entries, each tagged with its line number. ChooseSettings then offers each setting's
 * environment value first and the file's value second to a parser for that setting; a value that
 * fails is reported and the next candidate is tried. A setting with no usable candidate keeps its
 * default from SimSettings. Unknown names are reported: from the file by ParseSettingsText, and
 * from the environment by ReportUnknownVariables over SimulatorVariables.
 */
#include "sim/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/win/posix_io.h"
#include "platform/win/private_dir.h"
#include "sim/printable.h"

namespace sim {
namespace {

// Strips spaces, tabs, CRs and LFs from both ends. Text made only of these becomes empty.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The whole trimmed text must be the number. "12x", "", "+3" or a value out of Int's range all
// give nullopt. A leading '-' is accepted only for signed types, so "-1" fails as a DWORD.
template <class Int>
std::optional<Int> ParseInteger(const std::string& text) {
  const std::string t = Trim(text);
  Int value{};
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// Reads exactly five comma-separated integers. With "-31,-25,0,0,0", fields 0 to 3 must each end
// at a comma and field 4 must have none. "1,2,3,4" fails at field 3, which finds no comma, and
// "1,2,3,4,5,6" fails at field 4, which finds one. On the last field, comma is npos, so substr
// takes the rest of the text.
std::optional<CardStates> ParseStates(const std::string& text) {
  CardStates states{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const std::size_t comma = text.find(',', start);
    const bool last = i + 1 == states.size();
    if (last != (comma == std::string::npos)) return std::nullopt;  // five values exactly
    const auto value = ParseInteger<std::int32_t>(text.substr(start, comma - start));
    if (!value) return std::nullopt;
    states[i] = *value;
    start = comma + 1;
  }
  return states;
}

// A blank value counts as false rather than as unusable. The match is case-sensitive, so "Yes" is
// rejected.
std::optional<bool> ParseFlag(const std::string& text) {
  const std::string t = Trim(text);
  if (t == "1" || t == "yes" || t == "true" || t == "on") return true;
  if (t == "0" || t == "no" || t == "false" || t == "off" || t.empty()) return false;
  return std::nullopt;
}

// The names the simulator reads; ORVANO_SIM_CONTROL is its control channel's.
constexpr std::array<const char*, 9> kKnownNames = {
    "ORVANO_SIM_CARDS",           "ORVANO_SIM_STATES",          "ORVANO_SIM_LOG",
    "ORVANO_SIM_ANSWER_DELAY_MS", "ORVANO_SIM_REFUSE_RECONFIG", "ORVANO_SIM_FAIL_MIXER_MESSAGE",
    "ORVANO_SIM_FAIL_ALLOCATION", "ORVANO_SIM_SIGNAL",          "ORVANO_SIM_CONTROL"};

// An exact, case-sensitive match against the nine names.
bool KnownName(const std::string& name) {
  return std::find(kKnownNames.begin(), kKnownNames.end(), name) != kKnownNames.end();
}

// The settings file's text; nothing (reported) for a file that is not a regular one, cannot be
// read or is larger than a settings file is, and nothing (quietly) for a missing one.
std::string ReadSettingsFile(const std::filesystem::path& path, std::ostream& errors) {
  // An empty path means there is no settings file at all, and nothing is reported.
  if (path.empty()) return {};
  const win::RegularFileRead read = win::ReadRegularFile(path, kMaxSettingsFileSize);
  std::string why;
  if (read.outcome == win::RegularFileRead::Outcome::Refused) {
    why = read.why;
  } else if (read.bytes.size() > kMaxSettingsFileSize) {
    why = "it is larger than " + std::to_string(kMaxSettingsFileSize / 1024) +
          " KiB, more than any settings file holds";
  }
  if (!why.empty()) {
    errors << "orvano-sim: the settings file " << path.string() << " is not read (" << why
           << "); only the environment's settings are used\n";
    return {};
  }
  // Any outcome other than Refused returns its bytes, which are empty for a missing file.
  return read.bytes;
}

}  // namespace

// Line numbers count every line, blank and comment lines included, so reports point at the real
// line. '#' anywhere cuts the rest of the line, so a value cannot contain '#'. Only the first '='
// splits a line, so a value may contain '='. For example, "  ORVANO_SIM_CARDS = 3 # two" gives the
// name ORVANO_SIM_CARDS with the value "3". A repeated name overwrites the earlier value and line.
std::map<std::string, SettingsFileValue> ParseSettingsText(std::string_view text,
                                                           const std::string& where,
                                                           std::ostream& errors) {
  std::map<std::string, SettingsFileValue> values;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    // The last line is read even without a trailing newline. Once start passes the end, the loop
    // stops.
    const std::size_t newline = std::min(text.find('\n', start), text.size());
    const std::string line(text.substr(start, newline - start));
    start = newline + 1;
    ++number;
    const std::string t = Trim(line.substr(0, line.find('#')));
    if (t.empty()) continue;
    const auto equals = t.find('=');
    if (equals == std::string::npos) {
      errors << "orvano-sim: " << where << ":" << number << ": expected NAME=value, line \""
             << Printable(t) << "\" ignored\n";
      continue;
    }
    const std::string name = Trim(t.substr(0, equals));
    if (!KnownName(name)) {
      // A misspelt name would otherwise leave its setting at the default without a word.
      errors << "orvano-sim: " << where << ":" << number << ": unknown setting " << Printable(name)
             << ", line ignored\n";
      continue;
    }
    values[name] = SettingsFileValue{Trim(t.substr(equals + 1)), number};
  }
  return values;
}

// For example, cards = 2 gives {1, 1, 1, 0, 0}. A count above 4 is capped at four cards, and a
// negative count marks only the overall state ready.
CardStates DefaultStates(int cards) {
  CardStates states{kStateReady, 0, 0, 0, 0};
  for (int i = 0; i < cards && i < kMaxCards; ++i)
    states[1 + i] = kStateReady;
  return states;
}

// Explicit states win even where they disagree with the card count.
CardStates SimSettings::EffectiveStates() const {
  return states ? *states : DefaultStates(cards);
}

// getenv is called at each lookup, not once when the lookup is made.
SettingLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

// A relative XDG_STATE_HOME or HOME is skipped, and the next place is tried.
std::filesystem::path StateDirectory(const SettingLookup& environment) {
  if (auto xdg = environment("XDG_STATE_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
    return std::filesystem::path(*xdg) / "orvano-sim";
  if (auto home = environment("HOME"); home && std::filesystem::path(*home).is_absolute())
    return std::filesystem::path(*home) / ".local" / "state" / "orvano-sim";
  // Without HOME (a cleared environment): the user's home as the system knows it; never a
  // directory of the temporary directory that anyone could have made.
  if (const passwd* user = ::getpwuid(::getuid());
      user && user->pw_dir && std::filesystem::path(user->pw_dir).is_absolute())
    return std::filesystem::path(user->pw_dir) / ".local" / "state" / "orvano-sim";
  return win::PrivateTemporaryDirectoryName("orvano-sim");
}

std::vector<std::string> SimulatorVariables() {
  std::vector<std::string> names;
  // The name is the text up to '='. An entry without '=' is taken whole.
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    if (text.rfind("ORVANO_SIM_", 0) == 0) names.push_back(text.substr(0, text.find('=')));
  }
  return names;
}

void ReportUnknownVariables(const std::vector<std::string>& names, std::ostream& errors) {
  for (const std::string& name : names) {
    if (!KnownName(name))
      errors << "orvano-sim: unknown setting " << Printable(name) << " ignored\n";
  }
}

// The file is read and parsed before any setting is chosen, so its line errors are reported first.
// Its path string is used as `where` in every "file:line" reference.
SimSettings ReadSettings(const SettingLookup& environment,
                         const std::filesystem::path& settingsFile, std::ostream& errors) {
  const std::string where = settingsFile.string();
  return ChooseSettings(environment,
                        ParseSettingsText(ReadSettingsFile(settingsFile, errors), where, errors),
                        where, errors);
}

SimSettings ChooseSettings(const SettingLookup& environment,
                           const std::map<std::string, SettingsFileValue>& file,
                           const std::string& where, std::ostream& errors) {
  // Where a setting may come from, in order: the environment, then the settings file. A value
  // that cannot be used is reported and the next place is tried, then the default.
  struct Candidate {
    std::string value;
    std::string where;  // empty for the environment, else "file:line"
  };
  // At most two candidates: the environment's value, then the file's.
  auto candidates = [&](const char* name) {
    std::vector<Candidate> found;
    if (auto value = environment(name)) found.push_back({*value, ""});
    if (auto it = file.find(name); it != file.end())
      found.push_back({it->second.value, where + ":" + std::to_string(it->second.line)});
    return found;
  };
  // Offers each candidate of `name` to `use` (which says whether it could) until one is used.
  auto take = [&](const char* name, const char* expected, const auto& use) {
    const std::vector<Candidate> found = candidates(name);
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (use(found[i].value)) return;
      // Environment values carry no location prefix. The message's ending depends on whether
      // another candidate remains.
      errors << "orvano-sim: " << (found[i].where.empty() ? "" : found[i].where + ": ") << name
             << "=\"" << Printable(found[i].value) << "\" is not " << expected
             << (i + 1 < found.size() ? "; the settings file's value is tried\n"
                                      : "; the default is used\n");
    }
  };

  SimSettings s;
  // Cards from 0 to 4 only. For example, "5" or "-1" is reported and the next candidate is tried.
  take("ORVANO_SIM_CARDS", "a number of cards from 0 to 4", [&](const std::string& v) {
    const auto cards = ParseInteger<int>(v);
    if (!cards || *cards < 0 || *cards > kMaxCards) return false;
    s.cards = *cards;
    return true;
  });
  take("ORVANO_SIM_STATES", "five comma-separated integers", [&](const std::string& v) {
    // If parsing fails, states is left unset, which is also the default.
    s.states = ParseStates(v);
    return s.states.has_value();
  });
  // Every value is accepted, a blank one included. A blank environment value therefore gives an
  // empty log path, and the file's value is never tried.
  take("ORVANO_SIM_LOG", "a path", [&](const std::string& v) {
    s.logPath = Trim(v);
    return true;
  });
  take("ORVANO_SIM_ANSWER_DELAY_MS", "milliseconds up to 600000 or \"never\"",
       [&](const std::string& v) {
         // "never" sets neverAnswer and leaves answerDelayMs at its default. 600000 ms is ten
         // minutes.
         if (Trim(v) == "never") {
           s.neverAnswer = true;
           return true;
         }
         const auto ms = ParseInteger<DWORD>(v);
         if (!ms || *ms > 600000) return false;
         s.answerDelayMs = *ms;
         return true;
       });
  take("ORVANO_SIM_REFUSE_RECONFIG", "0 or 1", [&](const std::string& v) {
    // Any value ParseFlag accepts is taken, such as "yes" or "off", not only 0 and 1.
    const auto flag = ParseFlag(v);
    if (flag) s.refuseReconfiguration = *flag;
    return flag.has_value();
  });
  take("ORVANO_SIM_FAIL_MIXER_MESSAGE", "a message number", [&](const std::string& v) {
    // 0 parses and is kept. SimSettings treats 0 as no failure.
    const auto n = ParseInteger<std::uint64_t>(v);
    if (n) s.failMixerMessage = *n;
    return n.has_value();
  });
  take("ORVANO_SIM_FAIL_ALLOCATION", "an allocation number", [&](const std::string& v) {
    const auto n = ParseInteger<std::uint64_t>(v);
    if (n) s.failAllocation = *n;
    return n.has_value();
  });
  // The text of this message must live through the take call, because take receives only its
  // c_str.
  const std::string signals = "one of " + TestSignalNames();
  take("ORVANO_SIM_SIGNAL", signals.c_str(), [&](const std::string& v) {
    // A blank value is taken as used. It keeps the default signal and stops the file's value from
    // being tried.
    if (Trim(v).empty()) return true;  // unset: the default programme
    const auto signal = ParseTestSignal(v);
    if (signal) s.signal = *signal;
    return signal.has_value();
  });
  return s;
}

}  // namespace sim
