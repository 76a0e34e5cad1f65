// End-to-end harness: runs a real program under a pseudo-terminal and reads
// what it draws through libvterm, a terminal emulator in memory.
//
//   e2e::PtyProgram p(E2E_CONSOLE_CHECK_PATH);
//   ASSERT_TRUE(p.WaitForText(24, "Q quits"));
//   p.Send(e2e::xterm::kF2);
//   EXPECT_TRUE(p.WaitUntil([&] { return p.RowText(23) == "Key: -1 char #1"; }));
//
// Every wait polls the terminal's output until a condition holds or a time
// limit passes; nothing sleeps for a fixed time.  The program's path comes
// from the build (E2E_PANTRIX_PATH, E2E_CONSOLE_CHECK_PATH are defined for
// every target that links pty_harness).
//
// Not thread-safe; one PtyProgram per program run.  Failures to start
// (no pty, no such program) throw std::runtime_error.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// One cell of the emulated terminal.  Colours are palette indexes 0-255
// (0-7 the ANSI colours black red green yellow blue magenta cyan white,
// 8-15 their bright forms), or -1 for the terminal's default colour.
struct TermCell {
  char32_t ch = U' ';
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool reverse = false;
};

struct PtyOptions {
  int rows = 25;
  int cols = 80;
  std::string term = "xterm-256color";        // TERM of the program
  std::string locale = "C.UTF-8";             // LANG and LC_ALL of the program
  std::vector<std::string> env;               // more NAME=value settings
  std::string cwd;                            // working directory; "" keeps ours
};

class PtyProgram {
 public:
  // Starts `path` with `args` on a new pseudo-terminal of options.rows x
  // options.cols.
  explicit PtyProgram(const std::string& path, const std::vector<std::string>& args = {},
                      const PtyOptions& options = {});
  ~PtyProgram();  // kills the program if it still runs (and its tmux server)
  PtyProgram(PtyProgram&&) noexcept;
  PtyProgram& operator=(PtyProgram&&) noexcept;

  // Types bytes at the program's keyboard.
  void Send(std::string_view bytes);

  // Reads the program's output until `done()` is true or `seconds` passed;
  // returns whether it became true.  `done` is checked after each read.
  bool WaitUntil(const std::function<bool()>& done, double seconds = 10);
  // Waits until row `row` contains `utf8_text`.
  bool WaitForText(int row, std::string_view utf8_text, double seconds = 10);
  // Waits until the screen (rows joined by '\n') contains `utf8_text`.
  bool WaitForScreenText(std::string_view utf8_text, double seconds = 10);
  // Waits for the program to end, reading its output meanwhile and to the
  // end afterwards.
  bool WaitForExit(double seconds = 10);

  bool running();
  // Exit code, or 128 + signal number when a signal ended it; -1 while it runs.
  int exit_status() const { return exit_status_; }

  // Changes the terminal's size (the program gets SIGWINCH).
  void Resize(int rows, int cols);
  void Signal(int sig);
  // Closes the terminal, as closing its window does (the program gets SIGHUP).
  void Hangup();

  // --- The emulated screen -------------------------------------------------
  int rows() const;
  int cols() const;
  TermCell CellAt(int row, int col) const;
  std::string RowText(int row) const;  // UTF-8, trailing blanks trimmed
  std::string ScreenText() const;      // every row, joined with '\n'
  bool cursor_visible() const;
  bool alt_screen() const;
  int bells() const;
  const std::string& output() const;   // every byte the program wrote
  // Every text row `row` showed while the terminal took in output(), in
  // order (UTF-8, trailing blanks trimmed, repeats dropped): the output is
  // replayed byte by byte on a terminal of this size, so no state is lost
  // however the bytes were read.  Shows what reached the terminal over time,
  // not only what it shows last.
  std::vector<std::string> RowHistory(int row) const;

  // Used by RunInTmux.
  void AddCleanup(std::function<void()> cleanup);

 private:
  struct Impl;
  // Reads what is available within `seconds`; false when nothing came.
  bool Pump(double seconds);
  void Reap(bool block);

  std::unique_ptr<Impl> impl_;
  int exit_status_ = -1;
};

// Starts `path` inside a tmux session on a pseudo-terminal, so the program
// sees tmux's terminal (TERM `inner_term`, e.g. "screen" or
// "tmux-256color") and tmux translates the keys sent in xterm form.  tmux
// runs with its own server socket, no status line and a short escape-time.
PtyProgram RunInTmux(const std::string& path, const std::vector<std::string>& args,
                     const std::string& inner_term, const PtyOptions& outer = {});

// The SGR sequences (ESC [ ... m) in `bytes` that set a foreground or
// background colour (30-39, 40-49, 90-97, 100-107, 38/48 with a colour
// index or value), in order.
std::vector<std::string> ColourSequences(std::string_view bytes);

// Key sequences an xterm sends (cursor keys in application mode, which the
// programs ask for).
namespace xterm {
inline constexpr std::string_view kUp = "\x1bOA", kDown = "\x1bOB", kRight = "\x1bOC",
                                  kLeft = "\x1bOD", kHome = "\x1bOH", kEnd = "\x1bOF";
inline constexpr std::string_view kIns = "\x1b[2~", kDel = "\x1b[3~", kPgUp = "\x1b[5~",
                                  kPgDn = "\x1b[6~";
inline constexpr std::string_view kCtrlLeft = "\x1b[1;5D", kCtrlRight = "\x1b[1;5C",
                                  kCtrlHome = "\x1b[1;5H", kCtrlEnd = "\x1b[1;5F",
                                  kCtrlPgUp = "\x1b[5;5~", kCtrlPgDn = "\x1b[6;5~";
inline constexpr std::string_view kShiftTab = "\x1b[Z";
inline constexpr std::string_view kF1 = "\x1bOP", kF2 = "\x1bOQ", kF3 = "\x1bOR",
                                  kF4 = "\x1bOS", kF5 = "\x1b[15~", kF6 = "\x1b[17~",
                                  kF7 = "\x1b[18~", kF8 = "\x1b[19~", kF9 = "\x1b[20~",
                                  kF10 = "\x1b[21~";
inline constexpr std::string_view kEnter = "\r", kEsc = "\x1b", kTab = "\t",
                                  kBackspace = "\x7f";
}  // namespace xterm

}  // namespace e2e
