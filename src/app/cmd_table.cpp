// The table of commands.  A new command is a file cmd_NAME.cpp defining its
// Command and one entry here.
#include <array>

#include "app/cmd.h"

namespace pantrix::cli {

extern const Command kPrintCommand;

std::span<const Command* const> Commands() {
  static constexpr std::array<const Command*, 1> kCommands = {
      &kPrintCommand,
  };
  return kCommands;
}

}  // namespace pantrix::cli
