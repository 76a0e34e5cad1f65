// The table of commands.  A new command is a file cmd_NAME.cpp defining its
// Command and one entry here.
#include <array>

#include "app/cmd.h"

namespace pantrix::cli {

extern const Command kPrintCommand;
extern const Command kListCommand;
extern const Command kSearchCommand;
extern const Command kSendMenusCommand;
extern const Command kImportCommand;
extern const Command kExportCommand;
extern const Command kCodesCommand;

std::span<const Command* const> Commands() {
  static constexpr std::array kCommands = {
      &kPrintCommand,
      &kSearchCommand,
      &kListCommand,
      &kSendMenusCommand,
      &kImportCommand,
      &kExportCommand,
      &kCodesCommand,
  };
  return kCommands;
}

}  // namespace pantrix::cli
