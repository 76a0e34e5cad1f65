/*
 * Adds item codes to recipe instructions, first for one text and then for a whole recipe file.
 * CodeText cuts the text into hard lines, asks the matcher about each one that is neither blank
 * nor coded already, and builds the new text from the stretches between coded line ends.
 * CODE_RECIPES feeds it the TXT memo of each chosen record and adds up what it reports. A dry run
 * stops there; an applying run also copies every record to scratch files and commits them only
 * when at least one recipe changed.
 */
#include "recipes/recipe_codes.h"

#include <algorithm>
#include <vector>

#include "recipes/recipe_file.h"
#include "recipes/recipe_scratch.h"
#include "ui/error_report.h"
#include "xbase/dbt.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;

constexpr char kSoftBreak = '\x8d';  // with a LF after it: no line end

// The end of the hard line starting at `from`: the first CR or LF that is
// not the LF of a soft break.
std::size_t LineEnd(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    const char c = text[at];
    // `at > from` keeps the look back inside the line. In "2 lb ground\x8d\nbeef\r\n" the LF after
    // the soft break is passed over and the CR ends the line.
    if (c == '\r' || (c == '\n' && !(at > from && text[at - 1] == kSoftBreak))) return at;
  }
  return text.size();
}

bool IsBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string CodeOf(int itemno, bool after_blank) {
  return (after_blank ? "@" : " @") + std::to_string(itemno) + " 1";
}

}  // namespace

int CodeText(const ItemMatcher& matcher, std::string_view text, double min_score,
             const std::function<void(const CodeLine&)>& each, std::string* coded) {
  int count = 0;
  std::size_t copied = 0;  // text[0, copied) is in *coded
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = LineEnd(text, begin);
    const std::string_view line = text.substr(begin, end - begin);
    std::size_t next = end;
    // CR LF is one line end, any other CR or LF is one by itself: "\r\r\n" is a lone CR, then an
    // empty line ended by CR LF.
    if (next < text.size()) next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
    begin = next;
    if (IsBlank(line)) continue;

    CodeLine out;
    out.line = line;
    if (HoldsItemCode(line)) {
      out.kind = CodeLine::Kind::kHasCode;
    } else {
      // A soft break inside the line reads as a blank.
      if (line.find(kSoftBreak) != std::string_view::npos) {
        // Only the copy given to the matcher loses the soft break; `out.line` still points into
        // `text`, so the text written keeps it.
        std::string plain(line);
        std::replace(plain.begin(), plain.end(), kSoftBreak, ' ');
        out.match = matcher.Match(plain, min_score);
      } else {
        out.match = matcher.Match(line, min_score);
      }
      if (out.match) {
        out.kind = CodeLine::Kind::kCoded;
        ++count;
        if (coded != nullptr) {
          // Drops what the caller's string held. `copied` is above 0 from here on, because a line
          // that is not blank is not empty, so this happens once.
          if (copied == 0) coded->clear();
          // `line` is a view into `text`, so the pointer difference is its offset. For "1
          // egg\r\nMix." `line_end` is 5: the code follows "egg", and the CR LF goes out with the
          // next stretch.
          const std::size_t line_end = static_cast<std::size_t>(line.data() - text.data()) + line.size();
          coded->append(text.substr(copied, line_end - copied));
          coded->append(CodeOf(out.match.itemno, line.back() == ' '));
          copied = line_end;
        }
      } else if (!out.match.ingredient) {
        continue;
      }
    }
    if (each) each(out);
  }
  if (coded != nullptr) {
    if (count == 0) {
      coded->assign(text);
    } else {
      coded->append(text.substr(copied));
    }
  }
  return count;
}

CodeCounts CODE_RECIPES(Session& s, std::string_view proc, const ItemMatcher& matcher, const CodeRun& run,
                        const std::function<void(const CodeLine&)>& each) {
  rf::OpenRecipeFile(s, proc);
  const std::uint32_t last = s.db.LastRec();
  std::vector<bool> chosen;
  if (!run.numbers.empty()) {
    // Indexed by record number, slot 0 unused. A list with no number in range still gives a
    // non-empty `chosen`, so it selects nothing instead of every recipe.
    chosen.assign(last + 1, false);
    for (std::uint32_t n : run.numbers) {
      if (n >= 1 && n <= last) chosen[n] = true;
    }
  }
  auto is_chosen = [&](std::uint32_t r) { return chosen.empty() || chosen[r]; };

  CodeCounts counts;
  std::uint32_t rnum = 0;
  auto tell = [&](const CodeLine& line) {
    switch (line.kind) {
      case CodeLine::Kind::kCoded: ++counts.coded; break;
      case CodeLine::Kind::kLeft: ++counts.left; break;
      case CodeLine::Kind::kHasCode: ++counts.had_codes; break;
    }
    if (!each) return;
    CodeLine numbered = line;
    numbered.rnum = rnum;
    each(numbered);
  };
  // One recipe: its coded text in `coded` when it changes.  `lines` is
  // used again recipe after recipe.
  std::vector<CodeLine> lines;
  // Lines are held back until the length of the coded text is known, since that can still turn
  // coded lines into left ones.
  const std::function<void(const CodeLine&)> keep = [&](const CodeLine& l) { lines.push_back(l); };
  auto code_recipe = [&](std::uint32_t r, const std::string& text, std::string* coded) {
    rnum = r;
    ++counts.recipes;
    lines.clear();
    const int n = CodeText(matcher, text, run.min_score, keep, coded);
    if (n > 0 && coded != nullptr && coded->size() > xbase::MemoFile::kMaxMemoLength) {
      ++counts.too_long;
      coded->assign(text);
      for (CodeLine& l : lines) {
        if (l.kind == CodeLine::Kind::kCoded) l.kind = CodeLine::Kind::kLeft;
      }
    } else if (n > 0) {
      ++counts.changed;
    }
    // The lines are views into `text`, so they have to be told before this call returns.
    for (const CodeLine& l : lines) tell(l);
  };

  if (!run.apply) {
    for (std::uint32_t r = 1; r <= last; ++r) {
      if (!is_chosen(r)) continue;
      Check(s, proc, s.db.Goto(r));
      code_recipe(r, Check(s, proc, s.db.GetMemo(rf::TXT)), nullptr);
    }
    s.db.CloseArea();
    return counts;
  }

  // Every record copied as it is, the chosen ones' instructions coded; the
  // old files stay open (and so held) until the new ones are in place.
  {
    const std::vector<xbase::FieldDef> fields = s.db.Fields();
    RecipeScratch scratch(s, proc, s.g.FN[rf::kTableSlot], s.g.FN[rf::kMemoSlot], s.g.NX[rf::kIndexSlot]);
    Check(s, proc, scratch.Open(fields));
    xbase::TableAppender& append = scratch.append();
    std::string coded;
    for (std::uint32_t r = 1; r <= last; ++r) {
      Check(s, proc, s.db.Goto(r));
      // The record bytes carry the old memo file's block numbers in the M fields, so every memo,
      // coded or not, is read and stored anew below.
      Check(s, proc, append.SetRecord(s.db.RecordBytes()));
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type != 'M') continue;
        const std::string text = Check(s, proc, s.db.GetMemo(fields[i].name));
        const bool code = is_chosen(r) && fields[i].name == rf::TXT;
        // `coded` ends up holding the whole text even when no line was coded or the result was too
        // long, so it can be stored in each case.
        if (code) code_recipe(r, text, &coded);
        Check(s, proc, append.SetMemo(static_cast<int>(i), code ? coded : text));
      }
      Check(s, proc, append.Add());
    }
    Check(s, proc, scratch.Build());
    // Whether anything changed is known only after the last record. Without a change the scratch
    // files are dropped and the recipe file keeps its bytes.
    if (counts.changed > 0) scratch.Commit();
    scratch.Erase();
  }
  s.db.CloseArea();
  return counts;
}

}  // namespace pantrix
