// RunProgram and its helpers (program_run.h): posix_spawnp with three pipes,
// a poll loop that writes the input and reads both outputs without ever
// blocking on one while the program waits on another, and a deadline.
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace console::host {

namespace {

// Ignores SIGPIPE for its lifetime and puts the old action back.
class IgnoreSigpipe {
 public:
  // A signal action belongs to the whole process, so SIGPIPE is ignored in all threads while the
  // object lives. A write to a closed pipe then returns EPIPE, which RunProgram handles.
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old_);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &old_, nullptr); }
  // A copy would put the old action back a second time, possibly over a newer one.
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction old_ {};
};

// End 0 is for reading, end 1 for writing. An end of -1 is closed, so Close may be called again at
// no cost, and the destructor closes whatever an early return leaves open.
struct Pipe {
  int fd[2] = {-1, -1};
  // Close-on-exec keeps the program from inheriting our ends. If it held the writing end of its
  // own input, it would never see that input end.
  bool Open() { return pipe2(fd, O_CLOEXEC) == 0; }
  void Close(int end) {
    if (fd[end] >= 0) close(fd[end]);
    fd[end] = -1;
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
};

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view var(*e);
    bool replaced = false;
    for (const std::string& x : extra) {
      const std::size_t eq = x.find('=');
      // The '=' is part of the comparison, so an extra "LANG=C" replaces LANG but leaves LANGUAGE
      // alone.
      if (var.substr(0, eq + 1) == std::string_view(x).substr(0, eq + 1)) replaced = true;
    }
    if (!replaced) env.emplace_back(var);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers lead into the strings given, which must stay alive and unchanged until the program
// is spawned. The null pointer at the end is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv_in, std::string_view input,
                      double timeout_seconds, const std::vector<std::string>& extra_env) {
  ProgramRun run;
  IgnoreSigpipe sigpipe;
  Pipe in, out, err;
  // Pipes opened before the failing one are closed by their destructors.
  if (!in.Open() || !out.Open() || !err.Open()) {
    run.error_number = errno;
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 do not carry the close-on-exec flag, so exactly these three survive
  // into the program.
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec. The program gets the default action back, or it
  // would inherit our SIGPIPE setting.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  // Private copies, because the spawn call wants pointers to writable characters.
  std::vector<std::string> argv = argv_in;
  std::vector<std::string> env = Environment(extra_env);
  std::vector<char*> argv_p = Pointers(argv);
  std::vector<char*> env_p = Pointers(env);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv_p[0], &actions, &attr, argv_p.data(), env_p.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns its error number instead of setting errno.
  if (rc != 0) {
    run.error_number = rc;
    return run;
  }
  run.started = true;
  // Our copies of the program's ends have to go: while we held a writing end of its outputs,
  // reading them would never report the end.
  in.Close(0);
  out.Close(1);
  err.Close(1);
  // A blocking write of a large input could wait forever on a program that is itself waiting for
  // us to read its output.
  SetNonBlocking(in.fd[1]);
  SetNonBlocking(out.fd[0]);
  SetNonBlocking(err.fd[0]);

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeout_seconds));
  std::size_t written = 0;
  // With nothing to send, the program sees the end of its input at once.
  if (input.empty()) in.Close(1);
  char buf[4096];
  // Runs until all three pipes are closed, the deadline passes or poll fails. Closed pipes are
  // left out of the list, so n shrinks from 3 towards 1.
  while (in.fd[1] >= 0 || out.fd[0] >= 0 || err.fd[0] >= 0) {
    pollfd fds[3];
    int n = 0;
    if (in.fd[1] >= 0) fds[n++] = {in.fd[1], POLLOUT, 0};
    if (out.fd[0] >= 0) fds[n++] = {out.fd[0], POLLIN, 0};
    if (err.fd[0] >= 0) fds[n++] = {err.fd[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Whole milliseconds, rounded down: less than one millisecond left already counts as too late.
    if (left <= 0) {
      run.timed_out = true;
      break;
    }
    if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(left)) < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      // After an interrupted poll the entries still hold the 0 they were set up with, so all are
      // skipped and the loop works out the time left again.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in.fd[1]) {
        const ssize_t w = write(in.fd[1], input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // Done, or the program closed its input (EPIPE): no more to write.
        if (written == input.size() || (w < 0 && errno != EAGAIN && errno != EINTR)) in.Close(1);
      } else {
        Pipe& p = fds[i].fd == out.fd[0] ? out : err;
        std::string& sink = &p == &out ? run.out : run.err;
        const ssize_t r = read(p.fd[0], buf, sizeof buf);
        // Data is kept, 0 means the program closed this output, and EAGAIN or EINTR leave the pipe
        // open for the next round.
        if (r > 0) {
          sink.append(buf, static_cast<std::size_t>(r));
        } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
          p.Close(0);
        }
      }
    }
  }
  // The loop may have ended with input unsent. Closing the pipe lets a program that still reads
  // see the end.
  in.Close(1);
  // The program may keep running after closing its outputs: wait for it
  // until the deadline, then kill it.
  int status = 0;
  while (!run.timed_out) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      // A program ended by a signal keeps the exit status of -1, so it does not count as a
      // success.
      if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
      return run;
    }
    if (w < 0 && errno != EINTR) return run;
    if (Clock::now() >= deadline) {
      run.timed_out = true;
      break;
    }
    // Pauses 5 milliseconds between checks, so waiting does not keep the processor busy.
    usleep(5000);
  }
  // SIGKILL cannot be caught or ignored, so the wait that follows may block. It collects the dead
  // process, which would otherwise stay as a zombie. Output read before the limit remains in the
  // result.
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> args;
  std::string cur;
  // Tells an empty argument from none: '' sets it without adding a character, so "x ''" gives two
  // arguments while "x " gives one.
  bool in_arg = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      if (in_arg) args.push_back(cur);
      cur.clear();
      in_arg = false;
      continue;
    }
    // Quotes do not end an argument, they only change how characters are taken: a"b c"d is the
    // single argument "ab cd". A quote that is never closed runs to the end of the text.
    in_arg = true;
    if (c == '\'') {
      while (++i < text.size() && text[i] != '\'') cur += text[i];
    } else if (c == '"') {
      while (++i < text.size() && text[i] != '"') {
        // Before any other character the backslash is kept, so "a\b" in double quotes stays four
        // characters less the quotes: a, backslash, b.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
        cur += text[i];
      }
    } else if (c == '\\' && i + 1 < text.size()) {
      cur += text[++i];
    } else {
      cur += c;
    }
  }
  if (in_arg) args.push_back(cur);
  return args;
}

bool ProgramExists(const std::string& program) {
  auto executable = [](const std::string& path) {
    // The test for a regular file rejects directories, which usually have the execute permission
    // as well.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return executable(program);
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    const std::size_t colon = dirs.find(':');
    // An empty entry in PATH means the current directory: ":/bin" tries "./program" and then
    // "/bin/program". Without a further colon, substr takes all that is left and this is the last
    // round.
    std::string dir(dirs.substr(0, colon));
    if (executable((dir.empty() ? "." : dir) + "/" + program)) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace console::host
