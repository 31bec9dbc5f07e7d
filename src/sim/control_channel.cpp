/*
 * Parses command lines for the mixer and transport, carries them out on a Driver, and runs the
 * named pipe they arrive through. The constructor makes or checks the pipe and opens it, and it
 * starts a thread in Run only once every descriptor is in hand. Run waits in poll on the pipe and
 * on a self-pipe (wake_), feeds the bytes that arrive to a ControlLineSplitter and hands each
 * whole line to Handle, which parses and applies it. The destructor wakes the thread through wake_
 * and joins it, then closes the descriptors and removes the pipe only if the path still names that
 * same pipe.
 */
#include "sim/control_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/win/private_dir.h"
#include "sim/printable.h"

namespace sim {

namespace {

// Splits on any run of whitespace, so "volume  0\t1 5" gives four words, and a line of blanks
// gives none.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// A whole number in decimal or 0x hexadecimal within [low, high]; nullopt otherwise.
std::optional<long long> Number(const std::string& text, long long low, long long high) {
  if (text.empty()) return std::nullopt;
  std::size_t used = 0;
  long long value = 0;
  try {
    // Base 0 lets stoll take 0x hexadecimal, but it also reads a leading 0 as octal ("010" is 8)
    // and accepts a sign; text that is no number, or a value beyond long long, throws and is
    // refused.
    value = std::stoll(text, &used, 0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // The parse must use the whole text: "12abc" stops after two characters and is refused.
  if (used != text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// Only these exact lower-case spellings count; "ON" or "yes" is no value.
std::optional<bool> OnOff(const std::string& text) {
  if (text == "on" || text == "1") return true;
  if (text == "off" || text == "0") return false;
  return std::nullopt;
}

}  // namespace

std::variant<ControlCommand, std::string> ParseControlCommand(const std::string& line) {
  using Kind = ControlCommand::Kind;
  const std::vector<std::string> words = Words(line);
  // Words are never empty, so words[0][0] exists; a blank line or a comment gives the empty
  // reason, which Handle reports as nothing.
  if (words.empty() || words[0][0] == '#') return std::string();
  struct Form {
    Kind kind;
    int indexMax;    // channels 7, pairs 3, none -1
    char valueKind;  // 'w' word, 'r' route, 'b' on/off, 0 none
  };
  static const std::map<std::string, Form> kForms = {
      {"volume", {Kind::Volume, 7, 'w'}},    {"gain", {Kind::Gain, 7, 'w'}},
      {"mute-out", {Kind::MuteOut, 7, 'b'}}, {"mute-in", {Kind::MuteIn, 7, 'b'}},
      {"route", {Kind::Route, 3, 'r'}},      {"record", {Kind::Record, 3, 'b'}},
      {"punch", {Kind::Punch, 3, 'b'}},      {"stop", {Kind::Stop, -1, 0}},
  };
  const auto form = kForms.find(words[0]);
  if (form == kForms.end()) return "unknown command '" + words[0] + "'";
  // The count is the command word and the card, plus an index and a value when the form has them:
  // "volume 0 3 0x8000" needs 4 words and "stop 1" needs 2.
  const std::size_t expected =
      2 + (form->second.indexMax >= 0 ? 1 : 0) + (form->second.valueKind ? 1 : 0);
  if (words.size() != expected)
    return "'" + words[0] + "' takes " + std::to_string(expected - 1) +
           (expected == 2 ? " value" : " values");
  ControlCommand command;
  command.kind = form->second.kind;
  // The parser only allows 0 to 3 here; whether the card is installed is decided by
  // ApplyControlCommand.
  const auto card = Number(words[1], 0, 3);
  if (!card) return "card '" + words[1] + "' is not 0 to 3";
  command.card = static_cast<int>(*card);
  if (form->second.indexMax >= 0) {
    const auto index = Number(words[2], 0, form->second.indexMax);
    if (!index) {
      return std::string(form->second.indexMax == 7 ? "channel" : "pair") + " '" + words[2] +
             "' is not 0 to " + std::to_string(form->second.indexMax);
    }
    command.index = static_cast<int>(*index);
  }
  // The value is always the last word; for stop that is the card again, and valueKind 0 leaves it
  // unused.
  const std::string& value = words.back();
  switch (form->second.valueKind) {
    case 'w': {
      const auto word = Number(value, 0, 0xFFFF);
      if (!word) return "word '" + value + "' is not 0 to 0xFFFF";
      command.value = static_cast<DWORD>(*word);
      break;
    }
    case 'r': {
      // Any 32-bit value parses; whether the route names an input pair is known only when the
      // driver applies it.
      const auto route = Number(value, 0, 0xFFFFFFFFLL);
      if (!route) return "route '" + value + "' is not a 32-bit value";
      command.value = static_cast<DWORD>(*route);
      break;
    }
    case 'b': {
      const auto on = OnOff(value);
      if (!on) return "'" + value + "' is not on or off";
      command.value = *on ? 1 : 0;
      break;
    }
    default:
      break;
  }
  return command;
}

std::string ApplyControlCommand(Driver& driver, const ControlCommand& c) {
  using Kind = ControlCommand::Kind;
  // A card the parser allowed but the driver was not made with is refused here, before any setter
  // could throw.
  if (c.card >= driver.CardCount()) return "card " + std::to_string(c.card) + " is not installed";
  switch (c.kind) {
    case Kind::Volume:
      driver.SetOutputVolume(c.card, c.index, static_cast<WORD>(c.value));
      break;
    case Kind::Gain:
      driver.SetInputGain(c.card, c.index, static_cast<WORD>(c.value));
      break;
    case Kind::MuteOut:
      driver.SetOutputMute(c.card, c.index, c.value != 0);
      break;
    case Kind::MuteIn:
      driver.SetInputMute(c.card, c.index, c.value != 0);
      break;
    case Kind::Route:
      if (!driver.SetMonitorRoute(c.card, c.index, c.value))
        return "route names no input pair of the card";
      break;
    case Kind::Record:
      driver.SetRecording(c.card, c.index, c.value != 0);
      break;
    case Kind::Punch:
      driver.SetPunchIn(c.card, c.index, c.value != 0);
      break;
    case Kind::Stop:
      driver.StopTransport(c.card);
      break;
  }
  return {};
}

std::filesystem::path ControlPath(const SettingLookup& environment,
                                  const std::filesystem::path& configurationDirectory) {
  // A set, non-empty variable is taken as it is given, whether relative or absolute.
  if (auto path = environment("ORVANO_SIM_CONTROL"); path && !path->empty()) return *path;
  const std::string name = "control-" + win::DirectoryKey(configurationDirectory);
  // The runtime directory counts only when it is absolute, and the pipe then goes in a
  // subdirectory of it; a relative or empty value falls through to the state directory.
  if (auto runtime = environment("XDG_RUNTIME_DIR");
      runtime && !runtime->empty() && std::filesystem::path(*runtime).is_absolute())
    return std::filesystem::path(*runtime) / "orvano-sim" / name;
  return StateDirectory(environment) / name;
}

ControlChannel::ControlChannel(std::filesystem::path path, std::shared_ptr<Driver> driver,
                               std::ostream& errors)
    : path_(std::move(path)), driver_(std::move(driver)), errors_(errors) {
  // A directory made here is the user's alone (0700), and the pipe in it 0600.
  if (const auto directory = path_.parent_path(); !directory.empty()) {
    std::error_code ignored;
    if (!std::filesystem::exists(directory, ignored)) {
      // create_directories makes only the parents; the last directory is made by mkdir so that it
      // gets 0700. Failures are ignored here because mkfifo below reports a missing directory.
      std::filesystem::create_directories(directory.parent_path(), ignored);
      ::mkdir(directory.c_str(), 0700);
    }
  }
  struct stat st {};
  // lstat, not stat, so a symbolic link at the path counts as a file of another kind and is left
  // alone.
  if (::lstat(path_.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode)) {
    errors_ << "orvano-sim: " << path_.string()
            << " exists and is not a pipe; changes from elsewhere are not taken\n";
    return;
  }
  // EEXIST means a pipe was already there or appeared after lstat; it is taken only after the
  // checks below.
  if (::mkfifo(path_.c_str(), 0600) != 0 && errno != EEXIST) {
    errors_ << "orvano-sim: cannot make the control pipe " << path_.string() << ": "
            << std::strerror(errno) << "\n";
    return;
  }
  // Read and write, so that the pipe never reads as ended between two writers. Never through a
  // link, and checked once open: a pipe found in place (made before, or by someone else in the
  // meantime) is taken only if it is the user's and nobody else can write to it, since whoever
  // writes to it drives the card.
  fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    errors_ << "orvano-sim: cannot open the control pipe " << path_.string() << ": "
            << std::strerror(errno) << "\n";
    return;
  }
  std::string problem;
  // The open descriptor is checked, not the path, because what open reached is what would be read.
  if (::fstat(fd_, &st) != 0 || !S_ISFIFO(st.st_mode)) {
    problem = path_.string() + " is not a pipe";
  } else {
    problem = win::ForeignFileProblem(fd_, path_);
  }
  // What is removed at the end: this pipe, and nothing put in its place meanwhile.
  pipeDevice_ = st.st_dev;
  pipeInode_ = st.st_ino;
  // The wake pipe is made last, so a failure leaves only fd_ to close; fd_ goes back to -1 and
  // Listening() then reports false.
  if (!problem.empty() || ::pipe2(wake_, O_CLOEXEC) != 0) {
    if (problem.empty())
      problem = "cannot open the control pipe: " + std::string(std::strerror(errno));
    errors_ << "orvano-sim: " << problem << "; changes from elsewhere are not taken\n";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // The thread starts only now, because Run uses both fd_ and wake_ from its first poll.
  thread_ = std::thread([this] { Run(); });
}

ControlChannel::~ControlChannel() {
  if (thread_.joinable()) {
    // Any single byte wakes poll through wake_[0]; its value is never read.
    const char stop = 0;
    [[maybe_unused]] const auto written = ::write(wake_[1], &stop, 1);
    // The thread is joined before the descriptors close, so Run never polls or reads a closed
    // descriptor.
    thread_.join();
  }
  for (int fd : {fd_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
  // Only the pipe the channel used: a file the user has put at the path since stays.
  struct stat st {};
  // Closing does not reset fd_, so only a channel that actually opened the pipe removes it.
  if (fd_ >= 0 && ::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) &&
      st.st_dev == pipeDevice_ && st.st_ino == pipeInode_) {
    ::unlink(path_.c_str());
  }
}

// Feed("ab") returns nothing and keeps "ab"; Feed("c\nd") then returns "abc" and keeps "d". A line
// may reach exactly kMaxLine bytes; one byte more drops the kept bytes and the piece, and reports
// the line once.
std::vector<ControlLineSplitter::Line> ControlLineSplitter::Feed(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    const std::string_view piece =
        bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (discarding_) {
      // The rest of a line already reported: nothing of it is kept.
    } else if (pending_.size() + piece.size() > kMaxLine) {
      lines.push_back({{}, true});
      pending_.clear();
      // When the newline is in this same piece, the line ends here; otherwise later pieces are
      // skipped until one brings the newline.
      discarding_ = end == std::string_view::npos;
    } else {
      pending_.append(piece);
      if (end != std::string_view::npos) {
        lines.push_back({std::move(pending_), false});
        pending_.clear();
      }
    }
    // Bytes after the last newline stay in pending_ for the next Feed.
    if (end == std::string_view::npos) break;
    // A newline always ends a dropped line, so the following piece starts a fresh one.
    discarding_ = false;
    start = end + 1;
  }
  return lines;
}

std::string ControlLineReport(std::string_view line, std::string_view problem) {
  return "orvano-sim: control '" + Printable(line) + "': " + Printable(problem) + "\n";
}

void ControlChannel::Run() {
  ControlLineSplitter splitter;
  // A line longer than 512 bytes arrives over several reads, and the splitter joins them.
  char buffer[512];
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // poll has no timeout, so the thread sleeps until a writer sends or the destructor wakes it; a
    // signal retries, and any other poll failure ends the thread.
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop byte wins over data still waiting in the pipe.
    if (fds[1].revents) return;
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    // A non-blocking read that finds nothing returns -1, and the loop simply polls again.
    if (n <= 0) continue;
    for (const auto& line : splitter.Feed(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      if (line.tooLong) {
        errors_ << "orvano-sim: control line longer than " << ControlLineSplitter::kMaxLine
                << " bytes, dropped\n";
      } else {
        Handle(line.text);
      }
    }
  }
}

void ControlChannel::Handle(const std::string& line) {
  // An empty reason from the parser (a blank line or a comment) leaves problem empty, so nothing
  // is reported.
  const auto parsed = ParseControlCommand(line);
  std::string problem;
  if (const auto* reason = std::get_if<std::string>(&parsed)) {
    problem = *reason;
  } else {
    // Driver setters throw out_of_range for a card, channel or pair they lack; that message
    // becomes the reported reason instead of ending the thread.
    try {
      problem = ApplyControlCommand(*driver_, std::get<ControlCommand>(parsed));
    } catch (const std::exception& e) {
      problem = e.what();
    }
  }
  if (!problem.empty()) errors_ << ControlLineReport(line, problem);
}

}  // namespace sim
