// The terminal backend: ncursesw draws, our own decoder reads the keys.
//
// This is the one file that includes <curses.h> (its macros OK, ERR, TRUE,
// FALSE clash with names elsewhere).  Output goes through curses, which
// sends only the changed cells; in addition Show() hands curses only the
// cells that differ from what was drawn last.  Input is read from the tty
// file descriptor with poll() and decoded by KeyDecoder, so the 25 ms Esc
// wait, the key table and the behaviour under tmux and screen are ours and
// do not depend on curses' keypad logic.
//
// Colours: 16 where the terminal has them, 8 with the bright ones in bold,
// none on a monochrome terminal or when NO_COLOR is set (ShowsReversed,
// console/color.h, decides reverse video there).
//
// Signals: SIGWINCH, SIGTERM, SIGHUP, SIGINT and SIGQUIT only set a flag and
// write a byte to a pipe that the key wait also polls, so they are handled
// in the program's own flow: a resize redraws at once, a termination signal
// restores the terminal and throws TerminalClosed.  Crash signals write the
// precomputed reset strings and put the tty modes back (both
// async-signal-safe) before the default action runs.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/color.h"
#include "console/terminal.h"
#include "glyphs.h"
#include "key_decoder.h"

namespace console {
namespace {

constexpr double kEscWait = 0.025;  // a lone Esc is the Esc key after this quiet time

// DOS colour order (black blue green cyan red magenta brown white) to
// curses' (black red green yellow blue magenta cyan white).
constexpr short kDosToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// ---- State shared with the signal handlers and CloseTerminal ----------------
volatile std::sig_atomic_t g_resize = 0;
volatile std::sig_atomic_t g_term_signal = 0;
int g_pipe_r = -1;
int g_pipe_w = -1;
bool g_open = false;
SCREEN* g_screen = nullptr;
termios g_tty_modes;
bool g_tty_saved = false;
char g_reset[512];  // written by the crash handler: sgr0, cnorm, rmkx, rmcup
std::size_t g_reset_len = 0;
std::terminate_handler g_prev_terminate = nullptr;

constexpr int kTermSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_old_winch;
struct sigaction g_old_term[std::size(kTermSignals)];
struct sigaction g_old_crash[std::size(kCrashSignals)];

void EmergencyRestore() {
  if (g_reset_len > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_reset, g_reset_len);
    (void)ignored;
  }
  if (g_tty_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_tty_modes);
}

void OnSignal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) {
    g_resize = 1;
  } else if (g_term_signal != 0) {
    // A second termination request while the first is handled: end now.
    EmergencyRestore();
    _exit(128 + sig);
  } else {
    g_term_signal = sig;
  }
  if (g_pipe_w >= 0) {
    const char byte = 0;
    ssize_t ignored = write(g_pipe_w, &byte, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

void OnCrash(int sig) {
  EmergencyRestore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void OnTerminate() {
  CloseTerminal();
  if (g_prev_terminate != nullptr) g_prev_terminate();
  std::abort();
}

void AtExit() { CloseTerminal(); }

void InstallSignals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnSignal;
  sigaction(SIGWINCH, &sa, &g_old_winch);
  for (std::size_t i = 0; i < std::size(kTermSignals); ++i) {
    sigaction(kTermSignals[i], &sa, &g_old_term[i]);
  }
  sa.sa_handler = OnCrash;
  sa.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &sa, &g_old_crash[i]);
  }
}

void RestoreSignals() {
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  for (std::size_t i = 0; i < std::size(kTermSignals); ++i) {
    sigaction(kTermSignals[i], &g_old_term[i], nullptr);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &g_old_crash[i], nullptr);
  }
}

// A string capability of the terminal, or "" when it has none.
std::string Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
  return s;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// Only the character type is taken from the environment: number formatting
// must stay "C" for the program's printouts and files.
bool ChooseLocale() {
  std::setlocale(LC_CTYPE, "");
  if (LocaleIsUtf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && LocaleIsUtf8()) return true;
  }
  std::setlocale(LC_CTYPE, "");
  return false;
}

enum class ColorMode { k16, k8, kMono };

// NO_COLOR (the convention of https://no-color.org): set to any non-empty
// value, the terminal is driven as a monochrome one, whatever colours it has.
bool NoColorAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

class NcursesBackend final : public Backend {
 public:
  NcursesBackend(bool utf8, std::string_view program_name) : program_name_(program_name) {
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<std::uint8_t>(code);
      const char32_t u = Cp437ToUnicode(c);
      wchar_t w = static_cast<wchar_t>(u);
      if (!utf8 || wcwidth(w) != 1) w = static_cast<wchar_t>(AsciiLookAlike(c));
      glyph_[code] = w;
    }
    SetUpColors();
    LearnKeys();
    Repaint();
  }
  ~NcursesBackend() override { CloseTerminal(); }

  void Show(const Screen& screen) override {
    if (!g_open) return;
    wanted_ = screen;
    HandleSignals();
    if (!too_small_) Draw(false);
  }

  std::optional<KeyEvent> ReadKey(double seconds) override {
    const bool forever = seconds < 0;
    const double deadline = Now() + (forever ? 0 : seconds);
    for (;;) {
      HandleSignals();
      while (std::optional<DecodedKey> d = decoder_.Next()) {
        if (d->unmapped) {
          beep();
          continue;
        }
        if (too_small_) continue;  // the user cannot see what the key would do
        return d->key;
      }
      const double now = Now();
      if (decoder_.Pending() && now >= last_byte_ + kEscWait) {
        decoder_.Flush();
        continue;
      }
      double wait = forever ? -1 : deadline - now;
      if (decoder_.Pending()) {
        const double esc_left = last_byte_ + kEscWait - now;
        wait = wait < 0 ? esc_left : std::min(wait, esc_left);
      }
      if (!forever && wait < 0) wait = 0;
      const bool activity = Poll(wait, true);
      if (!activity && !forever && Now() >= deadline) return std::nullopt;
    }
  }

  void Sleep(double seconds) override {
    const double deadline = Now() + seconds;
    for (;;) {
      HandleSignals();
      const double left = deadline - Now();
      if (left <= 0) return;
      Poll(left, false);
    }
  }

  void Beep() override {
    if (g_open) beep();
  }

 private:
  // Waits up to `seconds` (< 0: for ever) for a signal or, with
  // `read_keys`, for bytes from the terminal, which go to the decoder.
  // Returns true when something happened.
  bool Poll(double seconds, bool read_keys) {
    if (!g_open) throw TerminalClosed{SIGHUP};
    pollfd fds[2] = {{g_pipe_r, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int timeout = seconds < 0 ? -1 : static_cast<int>(seconds * 1000 + 0.999);
    const int n = poll(fds, read_keys ? 2 : 1, timeout);
    if (n < 0) return errno == EINTR;
    if (n == 0) return false;
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (read(g_pipe_r, drain, sizeof drain) > 0) {
      }
    }
    if (read_keys && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[256];
      const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
      if (got > 0) {
        decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(got)));
        last_byte_ = Now();
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone (closed window, dropped line): end as after
        // a hang-up instead of reading nothing for ever.
        if (g_term_signal == 0) g_term_signal = SIGHUP;
      }
    }
    return true;
  }

  void HandleSignals() {
    if (g_term_signal != 0) {
      const int sig = g_term_signal;
      CloseTerminal();
      throw TerminalClosed{sig};
    }
    if (!g_open) throw TerminalClosed{SIGHUP};
    if (g_resize) {
      g_resize = 0;
      winsize ws;
      if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        resize_term(ws.ws_row, ws.ws_col);
      }
      Repaint();
    }
  }

  void SetUpColors() {
    mode_ = ColorMode::kMono;
    // Without start_color curses sends no colour sequence at all.
    if (!NoColorAsked() && has_colors() && start_color() != ERR) {
      if (COLORS >= 16 && COLOR_PAIRS >= 128) {
        mode_ = ColorMode::k16;
      } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        mode_ = ColorMode::k8;
      }
    }
    if (mode_ == ColorMode::kMono) return;
    const int fgs = mode_ == ColorMode::k16 ? 16 : 8;
    const int combos = fgs * 8;
    pairs_plus_one_ = COLOR_PAIRS > combos;
    for (int index = 0; index < combos; ++index) {
      const int pair = PairOf(index);
      if (pair == 0) continue;  // pair 0 is the terminal's white on black
      const int fg = index % fgs;
      const int bg = index / fgs;
      init_pair(static_cast<short>(pair),
                static_cast<short>(kDosToCurses[fg & 7] + ((fg & 8) ? 8 : 0)), kDosToCurses[bg]);
    }
  }

  // Pair numbers: index + 1 when the terminal has enough pairs, otherwise
  // index ^ 7, which makes white on black (index 7) pair 0.
  int PairOf(int index) const { return pairs_plus_one_ ? index + 1 : index ^ 7; }

  void Look(Attr a, attr_t* attrs, short* pair) const {
    const int fg = Foreground(a);
    const int bg = Background(a);
    switch (mode_) {
      case ColorMode::k16:
        *attrs = A_NORMAL;
        *pair = static_cast<short>(PairOf(bg * 16 + fg));
        return;
      case ColorMode::k8:
        *attrs = (fg & 8) ? A_BOLD : A_NORMAL;
        *pair = static_cast<short>(PairOf(bg * 8 + (fg & 7)));
        return;
      case ColorMode::kMono:
        *attrs = (ShowsReversed(a) ? A_REVERSE : A_NORMAL) | ((fg & 8) ? A_BOLD : A_NORMAL);
        *pair = 0;
        return;
    }
  }

  void PutCell(int row, int col, std::uint8_t ch, Attr a) {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    Look(a, &attrs, &pair);
    wchar_t text[2] = {glyph_[ch], L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &cc);  // ERR at the very last cell is harmless
  }

  // Hands curses the cells that changed (all of them when `all`), then the
  // cursor, and updates the terminal.
  void Draw(bool all) {
    for (int row = 0; row < Screen::kRows; ++row) {
      for (int col = 0; col < Screen::kCols; ++col) {
        const Cell& c = wanted_.At(row, col);
        if (all || !(c == drawn_.At(row, col))) PutCell(row, col, c.ch, c.attr);
      }
    }
    drawn_ = wanted_;
    const int visibility = wanted_.cursor_visible() ? 1 : 0;
    if (visibility != cursor_shown_) {
      curs_set(visibility);
      cursor_shown_ = visibility;
    }
    wmove(stdscr, wanted_.cursor_row(), wanted_.cursor_col());
    wnoutrefresh(stdscr);
    doupdate();
  }

  // Redraws the whole terminal for its current size: the screen, or the
  // notice when the terminal is too small for it.
  void Repaint() {
    werase(stdscr);
    clearok(curscr, TRUE);
    too_small_ = LINES < Screen::kRows || COLS < Screen::kCols;
    if (!too_small_) {
      Draw(true);
      return;
    }
    DrawNotice();
  }

  void DrawNotice() {
    char text[160];
    std::snprintf(text, sizeof text, "%s needs a terminal of at least %d x %d (this one is %d x %d).",
                  program_name_.c_str(), Screen::kCols, Screen::kRows, COLS, LINES);
    // Word-wrapped to the terminal's width, centred both ways.
    std::vector<std::string> lines;
    std::string line;
    std::string word;
    auto push_word = [&]() {
      if (word.empty()) return;
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > COLS) {
        lines.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      word.clear();
    };
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p == ' ') {
        push_word();
      } else {
        word += *p;
      }
    }
    push_word();
    if (!line.empty()) lines.push_back(line);
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
      for (std::size_t j = 0; j < lines[i].size() && left + static_cast<int>(j) < COLS; ++j) {
        PutCell(top + static_cast<int>(i), left + static_cast<int>(j),
                static_cast<std::uint8_t>(lines[i][j]), kDefaultAttr);
      }
    }
    curs_set(0);
    cursor_shown_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
  }

  // The terminal's own key sequences, looked up by name (the extended
  // names kLFT5 ... are the Ctrl-modified keys).  The decoder already knows
  // the common ones; these make terminals with other sequences work too.
  void LearnKeys() {
    struct Named {
      const char* cap;
      KeyEvent key;
    };
    const Named table[] = {
        {"kcuu1", NamedKey(key::kUp)},         {"kcud1", NamedKey(key::kDown)},
        {"kcub1", NamedKey(key::kLeft)},       {"kcuf1", NamedKey(key::kRight)},
        {"khome", NamedKey(key::kHome)},       {"kend", NamedKey(key::kEnd)},
        {"kich1", NamedKey(key::kIns)},        {"kdch1", NamedKey(key::kDel)},
        {"kpp", NamedKey(key::kPgUp)},         {"knp", NamedKey(key::kPgDn)},
        {"kcbt", CharKey(key::kShiftTab)},     {"kLFT5", NamedKey(key::kCtrlLeft)},
        {"kRIT5", NamedKey(key::kCtrlRight)},  {"kHOM5", NamedKey(key::kCtrlHome)},
        {"kEND5", NamedKey(key::kCtrlEnd)},    {"kPRV5", NamedKey(key::kCtrlPgUp)},
        {"kNXT5", NamedKey(key::kCtrlPgDn)},   {"kUP5", NamedKey(key::kUp)},
        {"kDN5", NamedKey(key::kDown)},
    };
    for (const Named& n : table) decoder_.Define(Capability(n.cap), n.key);
    for (int f = 1; f <= 10; ++f) {
      char cap[8];
      std::snprintf(cap, sizeof cap, "kf%d", f);
      decoder_.Define(Capability(cap), CharKey(key::F(f)));
    }
  }

  std::string program_name_;  // named by the too-small notice
  wchar_t glyph_[256];
  ColorMode mode_ = ColorMode::kMono;
  bool pairs_plus_one_ = true;
  KeyDecoder decoder_;
  double last_byte_ = 0;
  Screen wanted_;        // what the program last asked to show
  Screen drawn_;         // what curses was last given
  bool too_small_ = false;
  int cursor_shown_ = -1;
};

}  // namespace

std::unique_ptr<Backend> OpenTerminal(std::string_view program_name) {
  if (g_open) throw std::runtime_error("a terminal is already open");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("this program needs a terminal (stdin and stdout)");
  }
  const bool utf8 = ChooseLocale();
  g_tty_saved = tcgetattr(STDIN_FILENO, &g_tty_modes) == 0;

  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("cannot create the signal pipe");
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g_pipe_r = fds[0];
  g_pipe_w = fds[1];
  g_resize = 0;
  g_term_signal = 0;
  // Our handlers go in before curses starts, so curses keeps its own
  // SIGWINCH/SIGTERM handling out of the way.
  InstallSignals();

  use_extended_names(TRUE);
  g_screen = newterm(nullptr, stdout, stdin);
  if (g_screen == nullptr) {
    RestoreSignals();
    close(g_pipe_r), close(g_pipe_w);
    g_pipe_r = g_pipe_w = -1;
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("unknown terminal type ") + (term ? term : "(TERM not set)"));
  }
  g_open = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);  // sends the terminal's keypad-transmit string
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(25);
  // Raw input with no translation of CR and no flow control, so Enter reads
  // 13 and Ctrl-S / Ctrl-Q / Ctrl-C / Ctrl-Z are keys.
  termios t;
  if (tcgetattr(STDIN_FILENO, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT);
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | IEXTEN | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
    def_prog_mode();
  }

  // cnorm once more after rmcup: a terminal that keeps the cursor's
  // visibility with the cursor saved by a scrolling region's save/restore
  // gives back a hidden cursor when it leaves the alternate screen.
  const std::string reset = Capability("sgr0") + Capability("cnorm") + Capability("rmkx") +
                            Capability("rmcup") + Capability("cnorm");
  g_reset_len = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_len);

  static bool hooks_installed = false;
  if (!hooks_installed) {
    hooks_installed = true;
    std::atexit(AtExit);
    g_prev_terminate = std::set_terminate(OnTerminate);
  }
  return std::make_unique<NcursesBackend>(utf8, program_name);
}

void CloseTerminal() {
  if (!g_open) return;
  g_open = false;
  endwin();
  // endwin shows the cursor before it leaves the alternate screen; show it
  // again after (see the reset text above).
  const std::string cnorm = Capability("cnorm");
  if (!cnorm.empty()) {
    std::fputs(cnorm.c_str(), stdout);
    std::fflush(stdout);
  }
  if (g_tty_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_tty_modes);
  std::fflush(stdout);
  delscreen(g_screen);
  g_screen = nullptr;
  RestoreSignals();
  const int r = g_pipe_r, w = g_pipe_w;
  g_pipe_w = g_pipe_r = -1;
  close(w);
  close(r);
}

int RunInTerminal(const std::function<int(Backend&)>& program, std::string_view program_name) {
  std::unique_ptr<Backend> backend;
  try {
    backend = OpenTerminal(program_name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  try {
    const int status = program(*backend);
    CloseTerminal();
    return status;
  } catch (const TerminalClosed& closed) {
    CloseTerminal();
    return 128 + closed.signal;
  } catch (const std::exception& e) {
    CloseTerminal();
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace console
