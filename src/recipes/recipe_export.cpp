// The text form of recipes for the import (recipe_export.h).
#include "recipes/recipe_export.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "console/screen.h"

namespace pantrix {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kSeparator = "&&&";

std::string_view TrimEnd(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// One header line: the marker, a blank when the line still fits the
// length the import takes (`taken`, marker included), the value.
void AppendHeader(std::string& out, std::string_view marker, std::string_view value, std::size_t taken) {
  const std::string_view v = TrimEnd(value);
  AppendTextAsUtf8(out, marker);
  if (marker.size() + 1 + v.size() <= taken) out += ' ';
  AppendTextAsUtf8(out, v);
  out += kCrLf;
}

}  // namespace

void AppendTextAsUtf8(std::string& out, std::string_view cp437) {
  // Runs of ASCII (and the control codes, kept) go as they are; only the
  // characters from 127 up are converted.
  std::size_t from = 0;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    if (static_cast<unsigned char>(cp437[i]) < 0x7F) continue;
    out.append(cp437.substr(from, i - from));
    console::AppendCp437AsUtf8(out, cp437.substr(i, 1));
    from = i + 1;
  }
  out.append(cp437.substr(from));
}

void AppendRecipeText(std::string& out, const RecipeFields& r, bool first) {
  if (!first) {
    out += kSeparator;
    out += kCrLf;
  }
  AppendHeader(out, "NAME:", r.name, 45);
  AppendHeader(out, "KEY:", r.king, 34);
  AppendHeader(out, "SOURCE:", r.source, 47);
  AppendTextAsUtf8(out, r.txt);
}

namespace {

constexpr std::size_t kIngredientCol = 11;
constexpr std::size_t kColumnWidth = 40;     // lines stay left of column 41 (the right column's place)
constexpr std::size_t kDirectionsIndent = 2;
constexpr std::size_t kPageWidth = 79;

std::vector<std::string_view> Split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  for (std::size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + sep.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

bool StartsNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  }
  return true;
}

bool IsYieldLine(std::string_view line) {
  return line.find_first_of("\r\n") == std::string_view::npos &&
         (StartsNoCase(line, "Yield:") || StartsNoCase(line, "Servings:"));
}

// What the reader takes for a section, a start or an end line.
bool Marked(std::string_view t) { return t.starts_with("MMMMM") || t.starts_with("-----"); }

bool StartsAStep(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && i < 3 && t[i] >= '0' && t[i] <= '9') ++i;
  return (i == 1 || i == 2) && i + 1 < t.size() && (t[i] == '.' || t[i] == ')') && t[i + 1] == ' ';
}

bool EndsASentence(std::string_view t) {
  return !t.empty() && (t.back() == '.' || t.back() == '!' || t.back() == '?' || t.back() == ':');
}

// `text` in pieces of at most `width` characters, cut at single blanks
// (the reader joins pieces by one blank) where `may_start` allows the next
// piece to begin; a word longer than the width stays whole.
std::vector<std::string_view> Wrap(std::string_view text, std::size_t width,
                                   const std::function<bool(std::string_view before, std::string_view next)>& may_start) {
  std::vector<std::string_view> pieces;
  while (text.size() > width) {
    std::size_t cut = std::string_view::npos;
    for (std::size_t at = std::min(width, text.size() - 1); at > 0; --at) {
      if (text[at] != ' ' || text[at - 1] == ' ' || at + 1 >= text.size() || text[at + 1] == ' ') continue;
      if (!may_start(text.substr(0, at), text.substr(at + 1))) continue;
      cut = at;
      break;
    }
    if (cut == std::string_view::npos) {
      // No place within the width: the first place after it.
      for (std::size_t at = width + 1; at + 1 < text.size(); ++at) {
        if (text[at] == ' ' && text[at - 1] != ' ' && text[at + 1] != ' ' &&
            may_start(text.substr(0, at), text.substr(at + 1))) {
          cut = at;
          break;
        }
      }
    }
    if (cut == std::string_view::npos) break;
    pieces.push_back(text.substr(0, cut));
    text = text.substr(cut + 1);
  }
  pieces.push_back(text);
  return pieces;
}

bool AmountChars(std::string_view t) {
  for (const char c : t)
    if (!(c == '/' || c == '.' || c == '-' || (c >= '0' && c <= '9'))) return false;
  return !t.empty() && t.front() >= '0' && t.front() <= '9';
}

bool UnitChars(std::string_view t) {
  if (t.empty() || t.size() > 2) return false;
  for (const char c : t)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

void Line(std::string& out, std::string_view cp437) {
  AppendTextAsUtf8(out, cp437);
  out += "\r\n";
}

// One stored ingredient line ("1 1/2 c flour, sifted") at the columns.
void IngredientLine(std::string& out, std::string_view line) {
  std::string_view rest = line;
  const auto token = [&rest]() {
    const std::size_t blank = rest.find(' ');
    return rest.substr(0, blank);
  };
  const auto drop = [&rest](std::size_t n) {
    rest = rest.substr(std::min(rest.size(), n));
    if (!rest.empty() && rest.front() == ' ') rest = rest.substr(1);
  };
  std::string amount, unit;
  // The amount: one or two number tokens within the seven columns.
  std::string_view t = token();
  if (AmountChars(t) && t.size() <= 7 && t.size() < rest.size() + 1) {
    amount = t;
    drop(t.size());
    const std::string_view second = token();
    if (AmountChars(second) && amount.size() + 1 + second.size() <= 7 && second.find('/') != std::string_view::npos) {
      amount += " " + std::string(second);
      drop(second.size());
    }
    t = token();
    if (UnitChars(t) && t.size() < rest.size()) {
      unit = t;
      drop(t.size());
    }
  }
  std::string head(kIngredientCol, ' ');
  head.replace(7 - amount.size(), amount.size(), amount);
  head.replace(8, unit.size(), unit);
  const auto any = [](std::string_view, std::string_view next) { return !next.starts_with("-"); };
  const std::vector<std::string_view> pieces = Wrap(rest, kColumnWidth - kIngredientCol, any);
  std::string first = head + std::string(pieces[0]);
  first.erase(first.find_last_not_of(' ') + 1);
  Line(out, first);
  for (std::size_t i = 1; i < pieces.size(); ++i) Line(out, std::string(kIngredientCol, ' ') + "-" + std::string(pieces[i]));
}

// True when a line written as `text` could be taken for an ingredient
// line: its first seven columns hold only what an amount may.
bool AmountLike(std::string_view text) {
  for (std::size_t i = 0; i < text.size() && i < 7; ++i) {
    const char c = text[i];
    if (!(c == ' ' || c == '/' || c == '.' || c == '-' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// One paragraph of directions, its stored lines each a line again; the
// first paragraph (`first`) must not begin like an ingredient line.
void Paragraph(std::string& out, std::string_view paragraph, bool first) {
  const std::vector<std::string_view> lines = Split(paragraph, "\r\n");
  const std::string indent(kDirectionsIndent, ' ');
  std::string_view before;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // The reader begins a line of its own at a ":" line, and at a step
    // after a sentence.
    const bool natural = i > 0 && StartsAStep(line) && EndsASentence(before);
    const bool own = (i > 0 && !natural) || line.starts_with(":") || Marked(line) ||
                     (first && i == 0 && AmountLike(indent + std::string(line)));
    std::string text = own ? ":" : "";
    text += line;
    const auto may_start = [](std::string_view head, std::string_view next) {
      return !next.starts_with(":") && !Marked(next) && !(StartsAStep(next) && EndsASentence(head));
    };
    for (const std::string_view piece : Wrap(text, kPageWidth - kDirectionsIndent, may_start)) Line(out, indent + std::string(piece));
    before = line;
  }
}

}  // namespace

void AppendMealMaster(std::string& out, const RecipeFields& r) {
  Line(out, "MMMMM----- Recipe via Meal-Master (tm) v8.05");
  Line(out, "      Title: " + std::string(TrimEnd(r.name)));
  Line(out, " Categories: " + std::string(TrimEnd(r.king)));
  std::vector<std::string_view> parts;
  if (!r.txt.empty()) parts = Split(r.txt, "\r\n\r\n");
  std::size_t next = 0;
  // The yield part: one line, or two when the header had both a
  // "Servings:" and a "Yield:" line.
  if (next < parts.size()) {
    const std::vector<std::string_view> yields = Split(parts[next], "\r\n");
    if (std::all_of(yields.begin(), yields.end(), IsYieldLine)) {
      ++next;
      for (const std::string_view yield : yields) {
        const std::size_t colon = yield.find(':');
        Line(out, std::string(colon < kIngredientCol ? kIngredientCol - colon : 0, ' ') + std::string(yield));
      }
    }
  }
  Line(out, "");
  if (next < parts.size() && r.source.starts_with("Meal-Master: ")) {
    for (const std::string_view line : Split(parts[next++], "\r\n")) IngredientLine(out, line);
    Line(out, "");
  }
  for (bool first = true; next < parts.size(); ++next, first = false) {
    Paragraph(out, parts[next], first);
    Line(out, "");
  }
  Line(out, "MMMMM");
  Line(out, "");
}

}  // namespace pantrix
