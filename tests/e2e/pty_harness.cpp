// The pty harness: forkpty() for the program, libvterm for the screen.
// The master side is non-blocking; every wait is a poll() on it with a
// deadline, feeding what arrives into libvterm.  Replies the emulator makes
// to the program's queries go back through the master.
#include "pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "console/screen.h"

namespace e2e {
namespace {

// Seconds on the steady clock, so a change of the system time can't stretch or cut a wait. Only
// the difference between two calls means anything.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives -1 for the terminal's default colour, the palette index for an indexed one, and -2
// otherwise. The default is asked about first because libvterm marks it with a flag beside the
// colour's own type.
int ColorIndex(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // an RGB colour: the programs under test never send one
}

}  // namespace

// libvterm holds raw pointers to this object as its callbacks' user data. It lives behind a
// unique_ptr, so moving a PtyProgram leaves its address, and those pointers, unchanged.
struct PtyProgram::Impl {
  pid_t pid = -1;
  int master = -1;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursor_visible = true;
  bool alt_screen = false;
  bool eof = false;  // the master read end of file or EIO: no slave side left
  int bells = 0;
  // Every byte read from the master, in order and never trimmed, because RowHistory replays it
  // from the start.
  std::string output;
  std::vector<std::function<void()>> cleanups;

  static int OnTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = val->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen = val->boolean;
    return 1;
  }
  static int OnBell(void* user) {
    ++static_cast<Impl*>(user)->bells;
    return 1;
  }
  // Runs inside Pump, when vterm_input_write meets a query. The reply is a single attempt: its
  // result is dropped, and after Hangup nothing is written.
  static void OnOutput(const char* bytes, size_t len, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (self->master >= 0) {
      ssize_t ignored = write(self->master, bytes, len);
      (void)ignored;
    }
  }

  // libvterm keeps a pointer to this table, not a copy, so the table has to live as long as the
  // screen.
  VTermScreenCallbacks callbacks{};

  // Reap sets pid to -1 once the exit is collected, so a number the system may have reused is not
  // signalled here. The cleanups come last, in the order they were added, when the child is gone
  // and the master closed.
  ~Impl() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (vt != nullptr) vterm_free(vt);
    for (auto& c : cleanups) c();
  }
};

PtyProgram::PtyProgram(const std::string& path, const std::vector<std::string>& args,
                       const PtyOptions& options)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.vt = vterm_new(options.rows, options.cols);
  vterm_set_utf8(m.vt, 1);
  m.screen = vterm_obtain_screen(m.vt);
  // Without this libvterm ignores a switch to the alternate screen, and full-screen output would
  // land on the normal one.
  vterm_screen_enable_altscreen(m.screen, 1);
  m.callbacks.settermprop = &Impl::OnTermProp;
  m.callbacks.bell = &Impl::OnBell;
  vterm_screen_set_callbacks(m.screen, &m.callbacks, &m);
  vterm_output_set_callback(m.vt, &Impl::OnOutput, &m);
  vterm_screen_reset(m.screen, 1);

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.cols);
  // argv points into these strings, so the vector must be complete before the pointers are taken:
  // a later insertion could move them. The path doubles as argv[0]; callers pass only the
  // arguments after it.
  std::vector<std::string> argv_text = {path};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The window size is handed over at creation, so the program finds the right rows and columns at
  // its first look.
  const pid_t pid = forkpty(&m.master, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid == 0) {
    // The child: its own session on the pty's slave side.
    setenv("TERM", options.term.c_str(), 1);
    setenv("LANG", options.locale.c_str(), 1);
    setenv("LC_ALL", options.locale.c_str(), 1);
    unsetenv("TMUX");
    unsetenv("COLUMNS");
    unsetenv("LINES");
    unsetenv("NO_COLOR");  // a tester's own setting would take the colours away
    // putenv keeps the pointer it is given, which is good here because options outlives the exec.
    // Coming after the settings above, an entry such as NO_COLOR=1 wins over the unsetenv.
    for (const std::string& e : options.env) putenv(const_cast<char*>(e.c_str()));
    // The child leaves by _exit so that the test process's exit handlers and buffered output are
    // not run a second time. A status of 126 means the directory could not be entered, 127 that
    // the program could not be started.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  m.pid = pid;
  // Pump reads until EAGAIN and Send falls back to Pump on it; on a blocking master both could
  // hang.
  fcntl(m.master, F_SETFL, fcntl(m.master, F_GETFL) | O_NONBLOCK);
}

// Defaulted here, not in the header, because destroying the unique_ptr needs the complete Impl.
PtyProgram::~PtyProgram() = default;
PtyProgram::PtyProgram(PtyProgram&&) noexcept = default;
PtyProgram& PtyProgram::operator=(PtyProgram&&) noexcept = default;

void PtyProgram::AddCleanup(std::function<void()> cleanup) {
  impl_->cleanups.push_back(std::move(cleanup));
}

// A write may take only part of the bytes, so the rest is offered again. There is no deadline: it
// returns when all is taken, on a hard error, or when the master is closed.
void PtyProgram::Send(std::string_view bytes) {
  while (!bytes.empty() && impl_->master >= 0) {
    const ssize_t n = write(impl_->master, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      Pump(0.01);  // the program is busy: take its output so it can read on
    }
  }
}

// Waits up to `seconds` for the first output, then drains what is there without waiting again.
// True only if bytes arrived; a timeout, a failed poll and a hung-up terminal all give false.
bool PtyProgram::Pump(double seconds) {
  Impl& m = *impl_;
  if (m.master < 0) {  // hung up: nothing to read, only time to let pass
    poll(nullptr, 0, static_cast<int>(seconds * 1000));
    return false;
  }
  pollfd fd{m.master, POLLIN, 0};
  const int n = poll(&fd, 1, static_cast<int>(seconds * 1000));
  if (n <= 0) return false;
  bool got = false;
  char buf[4096];
  for (;;) {
    const ssize_t r = read(m.master, buf, sizeof buf);
    if (r > 0) {
      m.output.append(buf, static_cast<std::size_t>(r));
      vterm_input_write(m.vt, buf, static_cast<size_t>(r));
      got = true;
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EAGAIN) break;
    // EIO or end of file: every holder of the slave side has closed it.
    m.eof = true;
    // When bytes came before the end of file, return at once so the caller can test the new
    // screen; the next call finds nothing and gets here.
    if (!got) {
      Reap(false);
      if (exit_status_ < 0) {
        // Still running without a terminal: poll would report this at once
        // for ever, so wait a little for the exit.
        poll(nullptr, 0, static_cast<int>(seconds * 1000));
      }
    }
    break;
  }
  vterm_screen_flush_damage(m.screen);
  return got;
}

// Collects the exit once; afterwards pid is -1, later calls do nothing and the status stays.
// Without `block`, a child still running leaves everything unchanged.
void PtyProgram::Reap(bool block) {
  Impl& m = *impl_;
  if (m.pid <= 0) return;
  int status = 0;
  const pid_t r = waitpid(m.pid, &status, block ? 0 : WNOHANG);
  if (r == m.pid) {
    m.pid = -1;
    // A death by signal is reported as a shell does: SIGKILL, 9, gives 137, the 128 + 9 that the
    // pack crash test compares with.
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
}

bool PtyProgram::running() {
  Reap(false);
  return impl_->pid > 0;
}

// The condition is tested before the clock, so one that already holds passes even with no time
// left, and the last Pump's output still counts. Slices of at most 0.05 s let it notice things
// that bring no output, such as an exit or a changed file.
bool PtyProgram::WaitUntil(const std::function<bool()>& done, double seconds) {
  const double deadline = Now() + seconds;
  for (;;) {
    if (done()) return true;
    const double left = deadline - Now();
    if (left <= 0) return false;
    Pump(left < 0.05 ? left : 0.05);
  }
}

// Rows count from 0. RowText drops trailing blanks, so text ending in spaces can't match at the
// end of a row.
bool PtyProgram::WaitForText(int row, std::string_view utf8_text, double seconds) {
  return WaitUntil([&] { return RowText(row).find(utf8_text) != std::string::npos; }, seconds);
}

bool PtyProgram::WaitForScreenText(std::string_view utf8_text, double seconds) {
  return WaitUntil([&] { return ScreenText().find(utf8_text) != std::string::npos; }, seconds);
}

bool PtyProgram::WaitForExit(double seconds) {
  // Read to the end of the output before taking the exit: once the program
  // is gone, what it wrote last may never reach a later read of the master.
  return WaitUntil([&] { return (impl_->eof || impl_->master < 0) && !running(); }, seconds);
}

// The emulator is resized before the program hears of it, so the redraw that follows is parsed at
// the new size.
void PtyProgram::Resize(int rows, int cols) {
  Impl& m = *impl_;
  vterm_set_size(m.vt, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (m.master >= 0) ioctl(m.master, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
}

// The check matters: kill with pid -1 would signal every process the user is allowed to signal.
void PtyProgram::Signal(int sig) {
  if (impl_->pid > 0) kill(impl_->pid, sig);
}

// Closing the master hangs up the program's terminal. The -1 then stops Send and OnOutput from
// writing and turns Pump into a plain sleep.
void PtyProgram::Hangup() {
  if (impl_->master >= 0) {
    close(impl_->master);
    impl_->master = -1;
  }
}

int PtyProgram::rows() const {
  int rows = 0, cols = 0;
  vterm_get_size(impl_->vt, &rows, &cols);
  return rows;
}

int PtyProgram::cols() const {
  int rows = 0, cols = 0;
  vterm_get_size(impl_->vt, &rows, &cols);
  return cols;
}

// A position off the screen gives a default TermCell, and a cell never written reads as a space.
// Only the first code point of a cell is kept, without combining marks.
TermCell PtyProgram::CellAt(int row, int col) const {
  TermCell out;
  VTermScreenCell cell;
  if (!vterm_screen_get_cell(impl_->screen, VTermPos{row, col}, &cell)) return out;
  out.ch = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  out.fg = ColorIndex(cell.fg, true);
  out.bg = ColorIndex(cell.bg, false);
  out.bold = cell.attrs.bold != 0;
  out.reverse = cell.attrs.reverse != 0;
  return out;
}

// A blank row gives "", which tests use to see that a message has gone. Offsets found in the
// result are bytes: they equal columns only while the characters before are ASCII, since a
// box-drawing character takes three.
std::string PtyProgram::RowText(int row) const {
  std::string text;
  const int n = cols();
  for (int col = 0; col < n; ++col) console::AppendUtf8(text, CellAt(row, col).ch);
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Replays the whole output into a second emulator byte by byte, so text that stood only between
// two reads is found too. Half-drawn states count: writing AB on a blank row adds "A", then "AB".
// The replay uses the present size throughout.
std::vector<std::string> PtyProgram::RowHistory(int row) const {
  std::vector<std::string> seen;
  VTerm* vt = vterm_new(rows(), cols());
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  const int n = cols();
  std::vector<char32_t> line(static_cast<std::size_t>(n), U' ');
  bool changed = true;
  for (const char byte : impl_->output) {
    vterm_input_write(vt, &byte, 1);
    for (int col = 0; col < n; ++col) {
      VTermScreenCell cell;
      char32_t ch = U' ';
      if (vterm_screen_get_cell(screen, VTermPos{row, col}, &cell) && cell.chars[0] != 0)
        ch = static_cast<char32_t>(cell.chars[0]);
      if (line[static_cast<std::size_t>(col)] != ch) {
        line[static_cast<std::size_t>(col)] = ch;
        changed = true;
      }
    }
    if (!changed) continue;
    changed = false;
    std::string text;
    for (char32_t ch : line) console::AppendUtf8(text, ch);
    text.erase(text.find_last_not_of(' ') == std::string::npos ? 0 : text.find_last_not_of(' ') + 1);
    // Compared after trimming, so a row that reads the same as the last entry isn't listed twice
    // in a row.
    if (seen.empty() || seen.back() != text) seen.push_back(text);
  }
  vterm_free(vt);
  return seen;
}

std::string PtyProgram::ScreenText() const {
  std::string text;
  const int n = rows();
  for (int row = 0; row < n; ++row) {
    if (row > 0) text += '\n';
    text += RowText(row);
  }
  return text;
}

bool PtyProgram::cursor_visible() const { return impl_->cursor_visible; }
bool PtyProgram::alt_screen() const { return impl_->alt_screen; }
int PtyProgram::bells() const { return impl_->bells; }
const std::string& PtyProgram::output() const { return impl_->output; }

// `outer` describes the terminal tmux runs in, `inner_term` the TERM the program sees inside. A
// private socket and configuration keep it apart from the tester's own tmux server and settings.
PtyProgram RunInTmux(const std::string& path, const std::vector<std::string>& args,
                     const std::string& inner_term, const PtyOptions& outer) {
  char dir_template[] = "/tmp/e2e-tmux-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (dir == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::string base = dir;
  const std::string conf = base + "/tmux.conf";
  const std::string socket = base + "/socket";
  if (FILE* f = std::fopen(conf.c_str(), "w")) {
    // With the status line off, the program gets all of outer.rows. The short escape-time makes
    // tmux pass on a lone Esc after 10 ms.
    std::fprintf(f,
                 "set -g status off\n"
                 "set -g escape-time 10\n"
                 "set -g default-terminal %s\n",
                 inner_term.c_str());
    std::fclose(f);
  } else {
    throw std::runtime_error("cannot write " + conf);
  }
  std::vector<std::string> tmux_args = {"-S", socket, "-f", conf, "new-session",
                                        "-x", std::to_string(outer.cols),
                                        "-y", std::to_string(outer.rows), path};
  tmux_args.insert(tmux_args.end(), args.begin(), args.end());
  PtyProgram p("/usr/bin/tmux", tmux_args, outer);
  // Captured by value: this runs from Impl's destructor, long after the locals here are gone.
  p.AddCleanup([base, socket, conf] {
    // The server outlives a killed client: end it, then remove its files.
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDERR_FILENO), dup2(null, STDOUT_FILENO);
      execl("/usr/bin/tmux", "tmux", "-S", socket.c_str(), "kill-server", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid > 0) waitpid(pid, nullptr, 0);
    unlink(socket.c_str());
    unlink(conf.c_str());
    rmdir(base.c_str());
  });
  return p;
}

// Picks out the sequences ending in m that set a foreground or background, the defaults 39 and 49
// included. ESC[1;37;44m is returned for its 37, while ESC[0;7m, a reset and reverse video, is
// not. One cut off at the end of the bytes is skipped.
std::vector<std::string> ColourSequences(std::string_view bytes) {
  std::vector<std::string> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos; at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';' ||
                                  bytes[end] == ':')) {
      ++end;
    }
    if (end >= bytes.size() || bytes[end] != 'm') continue;
    const std::string_view params = bytes.substr(at + 2, end - at - 2);
    bool colour = false;
    std::size_t start = 0;
    // The <= lets an empty parameter list, or an empty last parameter, go round once; it counts as
    // 0.
    while (start <= params.size()) {
      const std::size_t sep = params.find_first_of(";:", start);
      const std::string_view p = params.substr(start, sep == std::string_view::npos ? sep : sep - start);
      const int n = p.empty() ? 0 : std::atoi(std::string(p).c_str());
      if ((n >= 30 && n <= 39) || (n >= 40 && n <= 49) || (n >= 90 && n <= 97) || (n >= 100 && n <= 107)) {
        colour = true;
      }
      // 38;5;n and 48;5;n: the rest of the sequence is the colour itself.
      if (n == 38 || n == 48) break;
      if (sep == std::string_view::npos) break;
      start = sep + 1;
    }
    if (colour) found.emplace_back(bytes.substr(at, end + 1 - at));
  }
  return found;
}

}  // namespace e2e
