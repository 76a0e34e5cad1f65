/*
 * Runs an external command to its end while gathering its output and error text separately, and
 * reports how it exited. On top of that it probes for the Python and Perl XBase libraries and
 * holds the scripts that print tables and index keys through them as plain lines.
 */
#include "run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace interop {

CommandResult RunCommand(const std::vector<std::string>& argv) {
  CommandResult result;
  int out_pipe[2], err_pipe[2];
  if (argv.empty() || ::pipe(out_pipe) != 0) return result;
  if (::pipe(err_pipe) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  // In the child, a failed execvp ends in exit code 127, so a missing program looks like a failed
  // command.
  if (pid == 0) {
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    // A command that reads its input meets end of file instead of waiting for a terminal.
    const int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // Both pipes are watched together: draining one first could hang once the child fills the other.
  // The write ends had to be closed above, or end of file would not arrive.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_pipes = 2;
  char buf[4096];
  while (open_pipes > 0) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe is no longer reported.
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Exit code 0 means that the import worked; a missing interpreter or module gives another code.
bool HaveDbfread() { return RunCommand({"/usr/bin/python3", "-c", "import dbfread"}).exit_code == 0; }

bool HavePerlXBase() { return RunCommand({"perl", "-MXBase", "-e", "1"}).exit_code == 0; }

// Takes the table's path as its argument. Dates are turned into ISO text because json cannot
// encode them, and strict decoding stops on a bad byte.
const char* const kDbfreadDump = R"PY(
import json, sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp437', char_decode_errors='strict')
def norm(v):
    return v.isoformat() if hasattr(v, 'isoformat') else v
print('COUNT', t.header.numrecords)
for f in t.fields:
    print('FIELD', f.name, f.type, f.length, f.decimal_count)
for r in t:
    print('REC', json.dumps([norm(v) for v in r.values()]))
for r in t.deleted:
    print('DEL', json.dumps([norm(v) for v in r.values()]))
)PY";

// last_record is zero-based, hence the + 1. Line breaks inside values are escaped so that each
// record stays on one line.
const char* const kPerlDump = R"PL(
use XBase;
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
print "COUNT ", $t->last_record + 1, "\n";
for my $i (0 .. $t->last_record) {
  my @r = $t->get_record($i) or die $t->errstr;
  print join("|", map { my $v = defined $_ ? $_ : "<undef>"; $v =~ s/\r/\\r/g; $v =~ s/\n/\\n/g; $v } @r), "\n";
}
)PL";

// The final errstr check tells a read error from the normal end of the keys.
const char* const kPerlNtxKeys = R"PL(
use strict; use warnings;
use XBase::Index;
my ($file, $type) = @ARGV;
my $ix = XBase::Index->new($file, type => $type || 'C') or die XBase::Index->errstr;
$ix->prepare_select or die $ix->errstr;
while (my ($key, $rec) = $ix->fetch) { print "$key\t$rec\n"; }
die $ix->errstr if $ix->errstr;
)PL";

}  // namespace interop
