// pantrix search: the recipe viewer's search (F) over one recipe file or
// every recipe file of the recipe directory.
#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "app/cmd.h"
#include "console/picture.h"
#include "console/screen.h"
#include "recipes/find_text.h"
#include "recipes/recipe_file.h"

namespace pantrix::cli {
namespace {

// Searches recipe files for up to four texts and writes the matches as tab-separated lines or
// JSON. RunSearch normalises the texts, settles the list of files and hands both to SearchFiles,
// which calls SearchFile for each, in the caller's session or spread over threads. Results are
// kept by file position and joined afterwards, so the output order does not depend on which thread
// finishes first. Output starts after the whole search has succeeded.
constexpr std::string_view kProc = "SEARCH";

// A search text as the viewer's form takes it: CP437, trimmed, in capitals,
// no longer than its entry field.
std::string SearchText(const Args& a, std::string_view option, std::size_t width) {
  const std::optional<std::string> given = a.value(option);
  if (!given) return "";
  // Converting first makes the width count characters, not UTF-8 bytes: an accented e is two bytes
  // in UTF-8 but one in CP437.
  std::string text = console::Utf8ToCp437(*given);
  const std::size_t first = text.find_first_not_of(' ');
  // A text of blanks alone counts as not given.
  if (first == std::string::npos) return "";
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > width) {
    throw UsageError(std::string(option) + " takes at most " + std::to_string(width) + " characters");
  }
  for (char& c : text) c = console::UpperChar(c);
  return text;
}

struct Match {
  std::string file;
  // Kept as text because both output forms write it unchanged, in JSON without quotes.
  std::string number;
  std::string name;  // CP437, trailing blanks removed
};

// The matches of recipe file `file`, in recipe order.
void SearchFile(Session& s, const std::string& file, const SearchTexts& texts, std::vector<Match>& matches) {
  UseRecipeFile(s, file);
  recipe_file::OpenRecipeFile(s, kProc);
  // One slot for each record of the file just opened; the slots still empty after the search are
  // recipes that did not match.
  std::vector<std::string> findarry(s.db.LastRec());
  SearchRecipes(s, texts, findarry);
  s.db.CloseArea();
  for (const std::string& slot : findarry) {
    if (slot.empty()) continue;
    // A slot holds the number, a blank and the name, so "12 APPLE PIE  " gives "12" and, once
    // trimmed, "APPLE PIE".
    const std::size_t blank = slot.find(' ');
    std::string name = slot.substr(blank + 1);
    // For a name of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole name is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    matches.push_back({s.g.RFILE, slot.substr(0, blank), name});
  }
}

// The matches of every file of `files`, in that order.  Several files are
// searched at once, each in a session of its own with the globals of `s`
// (one table engine per thread); the first failure, in file order, is the
// command's.
std::vector<Match> SearchFiles(Session& s, const std::vector<std::string>& files, const SearchTexts& texts) {
  // Each file has its own element in both vectors, and their sizes stay fixed, so the threads
  // write without a lock.
  std::vector<std::vector<Match>> found(files.size());
  std::vector<std::exception_ptr> failed(files.size());
  // hardware_concurrency may return 0, which the clamp raises to 1. With 3 files on 16 cores this
  // is min(3, 8) = 3; a single file is searched in the caller's session.
  const unsigned threads = std::min<unsigned>(static_cast<unsigned>(files.size()),
                                              std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  if (threads <= 1) {
    for (std::size_t i = 0; i < files.size(); ++i) SearchFile(s, files[i], texts, found[i]);
  } else {
    std::atomic<std::size_t> next{0};
    // Copied before the threads start, so that they do not read the caller's session while
    // running.
    const Globals globals = s.g;
    const std::string cwd = s.fs.host_cwd();
    const auto work = [&] {
      CommandSession session(cwd);
      session.s().g = globals;
      // The atomic increment hands each index to one thread; a thread stops when its index is past
      // the last file.
      for (std::size_t i; (i = next++) < files.size();) {
        try {
          SearchFile(session.s(), files[i], texts, found[i]);
        } catch (...) {
          // An exception leaving a thread's function would end the program, so it is stored for
          // the caller to rethrow.
          failed[i] = std::current_exception();
          // Closes what the failed file left open, since this session goes on to the next file.
          session.s().db.CloseAll();
        }
      }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
  }
  std::vector<Match> all;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Walking in file order makes the reported error the same on every run, whichever thread
    // failed first.
    if (failed[i]) std::rethrow_exception(failed[i]);
    for (Match& m : found[i]) all.push_back(std::move(m));
  }
  return all;
}

int RunSearch(Run& run, const std::vector<std::string>& args) {
  const Args a(args, {"--name", "--main", "--source", "--text", "--file"}, {"--all", "--json"});
  if (!a.operands().empty()) throw UsageError("unexpected " + a.operands()[0]);
  // The numbers are the longest text each option takes, counted after trimming.
  const SearchTexts texts{SearchText(a, "--name", 40), SearchText(a, "--main", 30),
                          SearchText(a, "--source", 40), SearchText(a, "--text", 58)};
  // Options holding only blanks also end here, since SearchText made them empty.
  if (texts.empty()) throw UsageError("nothing to search for");
  if (a.flag("--all") && a.value("--file")) throw UsageError("--file or --all, not both");

  std::vector<std::string> files;
  if (a.flag("--all")) {
    files = RecipeFileNames(run.s);
  } else {
    files.push_back(a.value("--file").value_or("RECIPES"));
  }
  // A failure leaves by exception here, before a bracket or line has been written.
  std::vector<Match> matches = SearchFiles(run.s, files, texts);

  std::string& out = run.io.out;
  if (a.flag("--json")) {
    out += "[";
    for (std::size_t i = 0; i < matches.size(); ++i) {
      const Match& m = matches[i];
      // The separator goes before each object, so none trails the last one; without matches the
      // result is "[]".
      out += (i == 0 ? "\n  " : ",\n  ");
      out += "{\"file\": " + JsonString(m.file) + ", \"number\": " + m.number + ", \"name\": " + JsonString(m.name) + "}";
    }
    out += matches.empty() ? "]\n" : "\n]\n";
  } else {
    for (const Match& m : matches) {
      out += Utf8(m.file) + "\t" + m.number + "\t" + Utf8(m.name) + "\n";
    }
  }
  return 0;
}

}  // namespace

extern const Command kSearchCommand = {
    "search",
    "pantrix search [--name T] [--main T] [--source T] [--text T]\n"
    "                      [--file FILE | --all] [--json]",
    "find recipes by name, main ingredients, source or instructions",
    "The recipe viewer's search: a recipe matches when at least one of the\n"
    "texts given occurs anywhere in its field (the recipe name, the main\n"
    "ingredients, the source, the instructions), case aside.  Searches the\n"
    "recipe file FILE (by its base name, RECIPES when none is given) or, with\n"
    "--all, every recipe file of the recipe directory.\n"
    "\n"
    "One line per match, FILE<TAB>NUMBER<TAB>NAME, in recipe order file by\n"
    "file; with --json one array of objects with the keys file, number, name.\n"
    "Finding nothing is no error: the output is empty (or []).\n",
    RunSearch,
};

}  // namespace pantrix::cli
