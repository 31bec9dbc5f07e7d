/*
 * Turns the arguments into one action and supplies the help and version texts. An empty list
 * leaves Run. Arguments are read left to right: help ends the scan at once, and the first unknown
 * argument ends it as Wrong. ORV_VERSION is joined into the version literal at compile time, and a
 * build without it stops at the #error.
 */
#include "program/command_line.h"

#ifndef ORV_VERSION
#error "ORV_VERSION is given by the build"
#endif

namespace program {

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine result;
  for (std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      // Help wins over everything after it, as a user asking for it wants to read it.
      result.action = CommandLineAction::Help;
      return result;
    }
    // A version request is remembered but the scan goes on. So "--version x" ends as Wrong with
    // "x", and "--version --help" ends as Help.
    if (argument == "--version") {
      result.action = CommandLineAction::Version;
    } else {
      result.action = CommandLineAction::Wrong;
      result.wrongArgument = std::string(argument);
      return result;
    }
  }
  return result;
}

std::string UsageText() {
  return "usage: orvano-manager [--help | --version]\n"
         "\n"
         "The notification-area program of the Orvano sound card. It sits in the notification\n"
         "area; a double-click on its icon shows the control window, and the icon's menu (right\n"
         "button) offers Open and Quit. Starting it again while it runs shows the running copy's\n"
         "control window.\n"
         "\n"
         "  -h, --help     print this text and exit\n"
         "      --version  print the version and exit\n"
         "\n"
         "The windows' state is kept in $XDG_CONFIG_HOME/orvano/registry.reg\n"
         "(~/.config/orvano/registry.reg by default).\n";
}

std::string VersionText() {
  return "orvano-manager " ORV_VERSION "\n";
}

}  // namespace program
