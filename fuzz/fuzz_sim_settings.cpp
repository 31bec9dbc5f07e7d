// The simulator's settings file: any text, parsed as the simulator parses its file, and the
// settings then chosen from it and from an environment (the text after the first NUL byte,
// parsed the same way, stands for the environment's variables). The values kept must be of known
// names, one line each, without the blanks around them or a comment; every message must be one
// line of printable characters (besides the file's name), and short, however long the line it
// names; the settings chosen must lie in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "sim/settings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckMessages(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    Check(end != std::string::npos);  // every message ends its line
    const std::string_view message(text.data() + start, end - start);
    Check(message.starts_with("orvano-sim: "));
    Check(message.size() < 400);
    for (const char c : message)
      Check(c >= 0x20 && c < 0x7F);
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = all.find('\0');
  const std::string_view fileText = all.substr(0, nul);
  const std::string_view environmentText =
      nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);

  std::ostringstream errors;
  const auto file = sim::ParseSettingsText(fileText, "settings", errors);
  std::size_t lines = 0;
  for (const char c : fileText)
    lines += c == '\n';
  for (const auto& [name, value] : file) {
    Check(name.starts_with("ORVANO_SIM_"));
    Check(value.line >= 1 && static_cast<std::size_t>(value.line) <= lines + 1);
    Check(value.value.find_first_of("\n#") == std::string::npos);
    Check(value.value.empty() || (value.value.front() != ' ' && value.value.back() != ' '));
  }

  std::ostringstream ignored;  // the environment's own lines are not the file's messages
  const auto environment = sim::ParseSettingsText(environmentText, "environment", ignored);
  const sim::SettingLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
    const auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second.value;
  };
  const sim::SimSettings settings = sim::ChooseSettings(lookup, file, "settings", errors);
  Check(settings.cards >= 0 && settings.cards <= 4);
  Check(settings.answerDelayMs <= 600000);
  Check(settings.logPath.find('\n') == std::string::npos);
  CheckMessages(errors.str());
  return 0;
}
