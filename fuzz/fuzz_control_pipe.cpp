// What arrives through the simulator's control pipe, in pieces of any size, through the same
// splitter and parser the pipe's reader uses. The first bytes choose where the rest is cut. The
// lines must be those of the bytes as a whole (the same however they are cut): each line as
// written when it is 4,096 bytes or shorter, a line dropped once when it is longer, nothing of a
// line without its newline yet; a command parsed must lie in its ranges; a report must be one
// line of printable characters, and short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/control_channel.h"

namespace {

using Line = sim::ControlLineSplitter::Line;
constexpr std::size_t kMaxLine = sim::ControlLineSplitter::kMaxLine;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The lines of `bytes` taken whole: the model the splitter must follow.
std::vector<Line> Expected(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find('\n', start);
    const std::size_t length = (end == std::string_view::npos ? bytes.size() : end) - start;
    if (length > kMaxLine) {
      lines.push_back({{}, true});
    } else if (end != std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(start, length)), false});
    }
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

void CheckReport(const std::string& report) {
  Check(!report.empty() && report.back() == '\n');
  for (std::size_t i = 0; i + 1 < report.size(); ++i)
    Check(report[i] >= 0x20 && report[i] < 0x7F);
  // The line and the reason, each shown in at most 80 bytes (4 per escaped byte) and a count.
  Check(report.size() < 1000);
}

void CheckCommand(const sim::ControlCommand& c) {
  using Kind = sim::ControlCommand::Kind;
  Check(c.card >= 0 && c.card <= 3);
  switch (c.kind) {
    case Kind::Volume:
    case Kind::Gain:
      Check(c.index >= 0 && c.index <= 7 && c.value <= 0xFFFF);
      break;
    case Kind::MuteOut:
    case Kind::MuteIn:
      Check(c.index >= 0 && c.index <= 7 && c.value <= 1);
      break;
    case Kind::Route:
      Check(c.index >= 0 && c.index <= 3);
      break;
    case Kind::Record:
    case Kind::Punch:
      Check(c.index >= 0 && c.index <= 3 && c.value <= 1);
      break;
    case Kind::Stop:
      Check(c.index == 0 && c.value == 0);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Up to 8 cut sizes (1 to 256 bytes, then again from the first), then the bytes.
  const std::size_t cuts = size > 0 ? data[0] % 9 : 0;
  if (size < 1 + cuts) return 0;
  std::vector<std::size_t> pieces;
  for (std::size_t i = 0; i < cuts; ++i)
    pieces.push_back(std::size_t{data[1 + i]} + 1);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1 + cuts, size - 1 - cuts);

  sim::ControlLineSplitter splitter;
  std::vector<Line> lines;
  for (std::size_t at = 0, k = 0; at < bytes.size(); ++k) {
    const std::size_t piece = pieces.empty() ? bytes.size() : pieces[k % pieces.size()];
    for (Line& line : splitter.Feed(bytes.substr(at, piece)))
      lines.push_back(std::move(line));
    at += piece;
  }
  Check(lines == Expected(bytes));

  for (const Line& line : lines) {
    if (line.tooLong) continue;
    Check(line.text.size() <= kMaxLine && line.text.find('\n') == std::string::npos);
    const auto parsed = sim::ParseControlCommand(line.text);
    if (const auto* command = std::get_if<sim::ControlCommand>(&parsed)) {
      CheckCommand(*command);
    } else if (const auto& reason = std::get<std::string>(parsed); !reason.empty()) {
      CheckReport(sim::ControlLineReport(line.text, reason));
    }
  }
  return 0;
}
