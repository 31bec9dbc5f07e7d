// Changes "elsewhere": the card's mixer changed as another program, or the card's own transport,
// would change it, so that a person trying the program or a black-box test can watch it follow.
// Commands arrive one per line through a named pipe (a FIFO) that the simulator makes and reads
// on a thread of its own; every change is notified to the registered windows as the driver's own
// changes are. `tools/orvano-sim` writes them.
//
//   volume <card> <channel> <word>      output volume word, 0..0xFFFF (decimal or 0x...)
//   gain <card> <channel> <word>        input gain word
//   mute-out <card> <channel> on|off    output mute
//   mute-in <card> <channel> on|off     input mute
//   route <card> <output-pair> <route>  monitor route, e.g. 0x00020001
//   record <card> <input-pair> on|off   the transport records the input pair
//   punch <card> <input-pair> on|off    the transport punches the input pair in
//   stop <card>                         recording and punch-in end on every pair
//
// Cards count from 0, channels 0..7, pairs 0..3. A line that cannot be used is reported on the
// error stream and changes nothing.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "sim/driver.h"
#include "sim/settings.h"

namespace sim {

struct ControlCommand {
  enum class Kind { Volume, Gain, MuteOut, MuteIn, Route, Record, Punch, Stop };
  Kind kind = Kind::Stop;
  int card = 0;
  int index = 0;  // channel or pair
  DWORD value = 0;
  bool operator==(const ControlCommand&) const = default;
};

// The command a line stands for, or the reason it stands for none. Blank lines and lines
// starting with '#' are no command (an empty reason).
std::variant<ControlCommand, std::string> ParseControlCommand(const std::string& line);
// Carries the command out on the driver; the reason when it cannot (a card that is not there).
std::string ApplyControlCommand(Driver& driver, const ControlCommand& command);

// Cuts what the control pipe delivers, in whatever pieces, into lines. A line longer than
// kMaxLine bytes is garbage: it is dropped whole, through its newline, and reported once; its
// tail is never taken for a line of its own.
class ControlLineSplitter {
 public:
  static constexpr std::size_t kMaxLine = 4096;
  struct Line {
    std::string text;      // without its newline; empty for a line dropped
    bool tooLong = false;  // dropped, longer than kMaxLine
    bool operator==(const Line&) const = default;
  };
  // The lines that `bytes` complete, in order; a line dropped as too long comes once, as soon
  // as it is known to be too long (before its newline has arrived).
  std::vector<Line> Feed(std::string_view bytes);

 private:
  std::string pending_;      // the start of a line whose newline has not arrived
  bool discarding_ = false;  // inside a line too long to take, until its newline
};

// What the channel reports of a line it could not use: the line and the reason, each as
// Printable shows it, on one line.
std::string ControlLineReport(std::string_view line, std::string_view problem);

// ORVANO_SIM_CONTROL, or "control-<key>" in $XDG_RUNTIME_DIR/orvano-sim (the state directory
// when there is no runtime directory), the key naming the program's configuration directory as
// its one-copy lock does (win::DirectoryKey): copies of the program with configuration
// directories of their own run side by side, and each has a pipe of its own, which its end
// removes without taking another copy's.
std::filesystem::path ControlPath(const SettingLookup& environment,
                                  const std::filesystem::path& configurationDirectory);

class ControlChannel {
 public:
  // Makes the pipe (a stale file of another kind in its place is reported and left alone) and
  // starts reading; the pipe is removed when the channel ends, if it is still the one it read.
  ControlChannel(std::filesystem::path path, std::shared_ptr<Driver> driver, std::ostream& errors);
  ~ControlChannel();
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;

  bool Listening() const { return fd_ >= 0; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Run();
  void Handle(const std::string& line);

  std::filesystem::path path_;
  std::shared_ptr<Driver> driver_;
  std::ostream& errors_;
  int fd_ = -1;
  dev_t pipeDevice_ = 0;
  ino_t pipeInode_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace sim
