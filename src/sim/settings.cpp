#include "sim/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include "platform/win/private_dir.h"

namespace sim {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

template <class Int>
std::optional<Int> ParseInteger(const std::string& text) {
  const std::string t = Trim(text);
  Int value{};
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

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

std::optional<bool> ParseFlag(const std::string& text) {
  const std::string t = Trim(text);
  if (t == "1" || t == "yes" || t == "true" || t == "on") return true;
  if (t == "0" || t == "no" || t == "false" || t == "off" || t.empty()) return false;
  return std::nullopt;
}

std::map<std::string, std::string> ReadSettingsFile(const std::filesystem::path& path,
                                                    std::ostream& errors) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  if (!in) return values;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string t = Trim(line.substr(0, line.find('#')));
    if (t.empty()) continue;
    const auto equals = t.find('=');
    if (equals == std::string::npos) {
      errors << "orvano-sim: " << path.string() << ":" << number
             << ": expected NAME=value, line ignored\n";
      continue;
    }
    values[Trim(t.substr(0, equals))] = Trim(t.substr(equals + 1));
  }
  return values;
}

}  // namespace

CardStates DefaultStates(int cards) {
  CardStates states{kStateReady, 0, 0, 0, 0};
  for (int i = 0; i < cards && i < kMaxCards; ++i)
    states[1 + i] = kStateReady;
  return states;
}

CardStates SimSettings::EffectiveStates() const {
  return states ? *states : DefaultStates(cards);
}

SettingLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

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

SimSettings ReadSettings(const SettingLookup& environment,
                         const std::filesystem::path& settingsFile, std::ostream& errors) {
  const auto file = ReadSettingsFile(settingsFile, errors);
  auto lookup = [&](const std::string& name) -> std::optional<std::string> {
    if (auto value = environment(name)) return value;
    if (auto it = file.find(name); it != file.end()) return it->second;
    return std::nullopt;
  };
  auto complain = [&](const std::string& name, const std::string& value, const char* expected) {
    errors << "orvano-sim: " << name << "=\"" << value << "\" is not " << expected
           << "; the default is used\n";
  };

  SimSettings s;
  if (auto v = lookup("ORVANO_SIM_CARDS")) {
    const auto cards = ParseInteger<int>(*v);
    if (cards && *cards >= 0 && *cards <= kMaxCards) {
      s.cards = *cards;
    } else {
      complain("ORVANO_SIM_CARDS", *v, "a number of cards from 0 to 4");
    }
  }
  if (auto v = lookup("ORVANO_SIM_STATES")) {
    if (auto states = ParseStates(*v)) {
      s.states = states;
    } else {
      complain("ORVANO_SIM_STATES", *v, "five comma-separated integers");
    }
  }
  if (auto v = lookup("ORVANO_SIM_LOG")) s.logPath = Trim(*v);
  if (auto v = lookup("ORVANO_SIM_ANSWER_DELAY_MS")) {
    if (Trim(*v) == "never") {
      s.neverAnswer = true;
    } else if (auto ms = ParseInteger<DWORD>(*v); ms && *ms <= 600000) {
      s.answerDelayMs = *ms;
    } else {
      complain("ORVANO_SIM_ANSWER_DELAY_MS", *v, "milliseconds up to 600000 or \"never\"");
    }
  }
  if (auto v = lookup("ORVANO_SIM_REFUSE_RECONFIG")) {
    if (auto flag = ParseFlag(*v)) {
      s.refuseReconfiguration = *flag;
    } else {
      complain("ORVANO_SIM_REFUSE_RECONFIG", *v, "0 or 1");
    }
  }
  if (auto v = lookup("ORVANO_SIM_FAIL_MIXER_MESSAGE")) {
    if (auto n = ParseInteger<std::uint64_t>(*v)) {
      s.failMixerMessage = *n;
    } else {
      complain("ORVANO_SIM_FAIL_MIXER_MESSAGE", *v, "a message number");
    }
  }
  if (auto v = lookup("ORVANO_SIM_FAIL_ALLOCATION")) {
    if (auto n = ParseInteger<std::uint64_t>(*v)) {
      s.failAllocation = *n;
    } else {
      complain("ORVANO_SIM_FAIL_ALLOCATION", *v, "an allocation number");
    }
  }
  if (auto v = lookup("ORVANO_SIM_SIGNAL"); v && !Trim(*v).empty()) {
    if (auto signal = ParseTestSignal(*v)) {
      s.signal = *signal;
    } else {
      const std::string names = "one of " + TestSignalNames();
      complain("ORVANO_SIM_SIGNAL", *v, names.c_str());
    }
  }
  return s;
}

}  // namespace sim
