// The real terminal: a Backend over ncursesw (target console_term; only
// programs link it).
//
// The terminal shows the 80x25 screen at its top left; a larger terminal
// leaves the rest blank, a smaller one shows a single centred notice until it
// is made large enough (keys typed meanwhile are dropped, timed waits run
// on), and the screen then comes back as it was.  Keys are
// read raw (Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z and Ctrl-Y are keys, Enter is 13)
// and a lone Esc is answered after 25 ms.  Colours: 16 foregrounds x 8
// backgrounds where the terminal has them, bold for the bright ones on
// 8-colour terminals, reverse video for non-black backgrounds on monochrome
// ones.  A locale that is not UTF-8 is replaced by a UTF-8 one when the
// system has one; otherwise the PC glyphs are drawn as ASCII look-alikes.
//
// The terminal is put back as it was found on every way out: CloseTerminal(),
// the end of the program (exit), an uncaught exception, a crash signal, and
// SIGTERM/SIGHUP/SIGINT/SIGQUIT (see TerminalClosed).
//
// Single-threaded; at most one terminal is open at a time.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "console/backend.h"

namespace console {

// Thrown by the terminal backend's ReadKey, Sleep and Show after SIGTERM,
// SIGHUP, SIGINT or SIGQUIT arrived or the terminal went away (a hang-up
// reads as SIGHUP).  It does not derive from std::exception so that the
// program's own error handling lets it pass: it unwinds to main, where the
// program closes its files and ends.  A second such signal while the first
// is being handled ends the program at once (terminal restored).
struct TerminalClosed {
  int signal = 0;
};

// Opens the controlling terminal (stdin/stdout) in full-screen mode and
// returns its backend.  The screen starts blank.
// Throws std::runtime_error when stdin or stdout is not a terminal, the
// terminal type is unknown, or a terminal is already open.  Sets the
// LC_CTYPE locale (only that category, so numbers keep the "C" format).
// The backend must not outlive the program's use of the terminal; once
// CloseTerminal() has run, its Show does nothing and ReadKey/Sleep throw
// TerminalClosed.
// `program_name` starts the too-small notice: "<name> needs a terminal of at
// least 80 x 25 (this one is W x H).".
std::unique_ptr<Backend> OpenTerminal(std::string_view program_name = "PANTRIX");

// Restores the terminal (leaves full-screen mode, shows the cursor, puts the
// tty modes back).  Safe to call more than once and when nothing is open.
void CloseTerminal();

// The usual main: opens the terminal, runs `program` with its backend,
// closes the terminal and returns the program's exit status; after
// TerminalClosed it returns 128 + the signal number.  Errors opening the
// terminal are reported on stderr with status 1.
// Any other exception escaping `program` is reported on stderr after the
// terminal is restored, with status 1.
int RunInTerminal(const std::function<int(Backend&)>& program,
                  std::string_view program_name = "PANTRIX");

}  // namespace console
