// The pieces every command shares: arguments, days, files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "app/cmd.h"
#include "console/screen.h"
#include "core/fill_names.h"
#include "recipes/recipe_export.h"
#include "ui/output.h"

namespace pantrix::cli {
namespace {

bool Listed(std::initializer_list<std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Folded(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed: toupper is undefined for negative values other than EOF,
  // which bytes from 0x80 up can be as plain char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Digits only, as a number; -1 for anything else.
int Number(std::string_view text) {
  int n = 0;
  if (text.empty() || text.size() > 4) return -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The end check matters: "12a" parses as 12 but stops before the "a", and so gives -1.
  return ec == std::errc() && end == text.data() + text.size() ? n : -1;
}

}  // namespace

Args::Args(const std::vector<std::string>& args, std::initializer_list<std::string_view> value_options,
           std::initializer_list<std::string_view> flags) {
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" counts as an operand, and so does whatever follows "--". Something like "-5"
    // before that is looked up as an option.
    if (!options || a.size() < 2 || a[0] != '-') {
      operands_.push_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    const std::size_t eq = a.find('=');
    // Without "=", eq is npos and substr takes the whole argument as the name.
    const std::string name = a.substr(0, eq);
    if (Listed(value_options, name)) {
      std::string value;
      if (eq != std::string::npos) {
        // Splits at the first "=", so "--output=a=b" has the value "a=b"; "--output=" has an empty
        // one, which is accepted.
        value = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like, even one starting with "-"; advancing i
        // keeps it from being read again as an operand or option.
        value = args[++i];
      } else {
        throw UsageError(name + " needs a value");
      }
      // emplace leaves an existing entry alone and reports false, which is how a repeat is
      // noticed.
      if (!values_.emplace(name, value).second) throw UsageError(name + " given twice");
    } else if (Listed(flags, name) && eq == std::string::npos) {
      if (flag(name)) throw UsageError(name + " given twice");
      flags_.push_back(name);
    } else {
      throw UsageError("unknown option " + a);
    }
  }
}

bool Args::flag(std::string_view name) const {
  return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

std::optional<std::string> Args::value(std::string_view name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

calendar::Date ParseDay(std::string_view text, std::string_view option) {
  std::optional<calendar::Date> day;
  // Dashes at positions 4 and 7 of ten characters select the ISO form; anything else is tried as
  // month, day and year with slashes.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const int y = Number(text.substr(0, 4)), m = Number(text.substr(5, 2)), d = Number(text.substr(8, 2));
    if (y > 0 && m > 0 && d > 0) day = calendar::Date::FromYmd(y, m, d);
  } else {
    // MM/DD/YY as the date fields take it; each part must be digits.
    const std::size_t a = text.find('/'), b = text.rfind('/');
    // For "03/15/24", a is 2 and b is 5, leaving a year of 8 - 5 - 1 = 2 characters. A single
    // slash makes a equal b and is refused; with three slashes the middle part contains one, so
    // Number gives -1.
    if (a != std::string_view::npos && b != a && Number(text.substr(0, a)) >= 0 &&
        Number(text.substr(a + 1, b - a - 1)) >= 0 && Number(text.substr(b + 1)) >= 0 &&
        (text.size() - b - 1 == 2 || text.size() - b - 1 == 4)) {
      day = calendar::Ctod(text);
      // A blank date is a valid value of the type but no day, so it is turned into the error
      // below.
      if (day && day->blank()) day.reset();
    }
  }
  if (!day) {
    throw UsageError(std::string(option) + ": " + std::string(text) + " is not a day (MM/DD/YY or YYYY-MM-DD)");
  }
  return *day;
}

std::optional<DayRange> DayRangeOf(const Args& a) {
  const std::optional<std::string> from = a.value("--from"), to = a.value("--to");
  if (!from && !to) return std::nullopt;
  if (!from || !to) throw UsageError("--from and --to go together");
  DayRange range{ParseDay(*from, "--from"), ParseDay(*to, "--to")};
  // Equal days pass and give a range of one day.
  if (range.first > range.last) throw Failure("Date conflict! (--from is later than --to)");
  return range;
}

std::string HostName(Session& s, std::string_view dos_path) {
  const xbase::Result<std::string> host = s.fs.HostPath(dos_path);
  // When the path cannot be mapped, the DOS path stands in, so a message still has a name to show.
  return host.ok() ? host.value() : std::string(dos_path);
}

void RequireSystemTables(Session& s, std::initializer_list<int> slots) {
  // The indexes each table is opened with (NX slots).
  const auto indexes = [](int slot) -> std::vector<int> {
    // The aisle table is opened with two indexes, the others with one each. Slot 4 and any
    // unlisted slot take the default.
    switch (slot) {
      case 1: return {1, 2};
      case 2: return {3};
      case 3: return {4};
      default: return {5};
    }
  };
  for (int slot : slots) {
    std::vector<std::string> files = {s.g.FN[static_cast<std::size_t>(slot)]};
    for (int nx : indexes(slot)) files.push_back(s.g.NX[static_cast<std::size_t>(nx)]);
    // The table comes before its indexes in the list, so a missing table is the one named when
    // both are gone.
    for (const std::string& f : files) {
      if (!s.fs.FILE(f)) {
        throw Failure(HostName(s, f) + " is missing (start pantrix once in " + HostName(s, s.g.SYS_DRV) +
                      " to create the system files)");
      }
    }
  }
}

std::vector<std::string> RecipeFileNames(Session& s) {
  const xbase::Result<std::vector<std::string>> listed = s.fs.ListMatching(s.g.DAT_DRV, "*.dbt");
  if (!listed.ok()) throw Failure("cannot read the recipe directory " + HostName(s, s.g.DAT_DRV));
  std::vector<std::string> names;
  // Cuts at the last dot, so just the extension goes.
  for (const std::string& file : listed.value()) names.push_back(file.substr(0, file.rfind('.')));
  return names;
}

void UseRecipeFile(Session& s, std::string_view name) {
  const std::string wanted = Folded(name);
  std::string found;
  for (const std::string& base : RecipeFileNames(s)) {
    // Both sides are folded for the comparison, but the name is kept as the directory spells it.
    // If two names differ in case alone, the later one in the list wins.
    if (Folded(base) == wanted) found = base;
  }
  if (found.empty()) {
    throw Failure("no recipe file " + std::string(name) + " in " + HostName(s, s.g.DAT_DRV));
  }
  // RFILE must be set before FILL_NAMES derives the file names checked below. If one of those
  // files is missing, the session already points at the new recipe file when the Failure is
  // thrown.
  s.g.RFILE = found;
  FILL_NAMES(s, 1);
  for (const std::string* part : {&s.g.FN[5], &s.g.FN[6], &s.g.NX[6]}) {
    if (!s.fs.FILE(*part)) throw Failure(HostName(s, *part) + " is missing");
  }
}

namespace {
constexpr std::size_t kResultBlock = 1 << 20;

[[noreturn]] void CannotWrite(const std::string& path, int error) {
  throw Failure("cannot write " + path + ": " + std::strerror(error));
}
}  // namespace

ResultWriter::ResultWriter(Session& s, Output& io, const std::optional<std::string>& path) : s_(s), io_(io) {
  // Room for a block and a quarter, 1,310,720 bytes: a caller may overshoot the block before
  // calling Flush without making the string reallocate.
  held_.reserve(kResultBlock + kResultBlock / 4);
  if (!path) return;
  path_ = *path;
  // A relative path is taken from the session's current directory; path_ keeps the user's spelling
  // for messages.
  const std::string target = path_.starts_with('/') ? path_ : s.fs.host_cwd() + "/" + path_;
  if (path_.empty() || path_.ends_with('/') || s.fs.IsDirectory(target)) throw Failure(path_ + " is a directory");
  // A device or a pipe (/dev/stdout, a FIFO) is written to, never replaced.
  const xbase::Result<std::string> host = s.fs.HostPath(target);
  struct stat st;
  // lstat looks at a link itself, not its target, so links go on to the file branch. A path that
  // does not exist yet fails here and also goes on, to be created.
  if (host.ok() && ::lstat(host.value().c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) throw Failure(path_ + " is not a file");
    fd_ = ::open(host.value().c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) CannotWrite(path_, errno);
    return;
  }
  if (IsOwnFile(s, target)) throw Failure(path_ + " holds PANTRIX data and may not be replaced");
  const std::size_t slash = target.find_last_of('/');
  // For "/out.txt" the slash is at 0 and the parent would be an empty string, hence the special
  // case for the root.
  if (!s.fs.IsDirectory(slash == 0 ? "/" : target.substr(0, slash))) throw Failure("no directory for " + path_);
  xbase::Status failure;
  file_ = PrinterFile::Create(s, target, &failure);
  if (file_ == nullptr) throw Failure("cannot write " + path_ + ": " + failure.ToString());
}

ResultWriter::~ResultWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void ResultWriter::Put(std::string_view bytes) {
  if (bytes.empty()) return;
  if (fd_ >= 0) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // write may accept fewer bytes than asked, above all on a pipe, so the loop goes on from
      // what was taken; an interrupted call is simply repeated.
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) CannotWrite(path_, errno);
      done += static_cast<std::size_t>(n);
    }
  } else if (file_) {
    if (!file_->Write(bytes)) CannotWrite(path_, errno);
  } else if (io_.stream != nullptr) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), io_.stream) != bytes.size()) CannotWrite("standard output", errno);
  } else {
    io_.out.append(bytes);
  }
}

void ResultWriter::Flush(bool all) {
  // Below 1,048,576 bytes nothing is written unless all is set; from there on everything held goes
  // out, not just one block.
  if (!all && held_.size() < kResultBlock) return;
  Put(held_);
  held_.clear();
}

void ResultWriter::Finish() {
  // The remainder has to go out before the descriptor or file is closed.
  Flush(true);
  if (fd_ >= 0) {
    const int closed = ::close(fd_);
    // Cleared before the error check, so that the destructor does not close the same descriptor
    // again when CannotWrite throws.
    fd_ = -1;
    if (closed != 0) CannotWrite(path_, errno);
  } else if (file_) {
    file_->Commit();
    const console::PrintResult closed = file_->Close();
    file_.reset();
    if (!closed.ok()) CannotWrite(path_, closed.error_number);
  }
}

void WriteOutputFile(Session& s, const std::string& path, std::string_view bytes) {
  // Only satisfies the constructor: with a path given, bytes go to the device or the file and not
  // to this Output.
  Output none;
  ResultWriter w(s, none, path);
  w.buffer().append(bytes);
  w.Finish();
}

std::string WithLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops a CR just when an LF follows; a lone CR stays. CR CR LF therefore becomes CR LF.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  AppendTextAsUtf8(out, cp437);
  return out;
}

std::string JsonString(std::string_view cp437) {
  // Converted before escaping: bytes of multi-byte UTF-8 characters are all 0x80 or above, so none
  // can be mistaken for a quote, a backslash or a control code.
  const std::string utf8 = Utf8(cp437);
  std::string out = "\"";
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace pantrix::cli
