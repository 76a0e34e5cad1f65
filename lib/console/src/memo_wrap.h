// The one word-wrap rule of memo texts, shared by the memo editor's screen
// and by MEMOLINE / MLCOUNT, so that what a printout lists line by line is
// what the editor showed.
//
// A memo text is CP437 bytes.  Its paragraphs end at hard line ends: CR LF,
// or a lone CR or a lone LF (texts imported from other systems keep those).
// The pair 141 LF is a soft break that older editors wrote where they
// wrapped a line; it is no line end here (StripSoftBreaks removes it, and the
// text wraps anew).
//
// Each paragraph wraps at `width` columns; a tab advances to the next
// multiple of `tab_size`.  A line takes the characters that fit.  When the
// first character that does not fit is a blank, the line breaks there and the
// blank is used up by the break; otherwise the line breaks after its last
// blank (used up likewise); a word longer than the line is cut at the width.
// The text after the last line end is one more line, empty when the text ends
// with a line end (the editor's cursor goes there).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace console::memo {

inline constexpr int kDefaultTabSize = 4;

// How a wrapped line ends.
enum class LineEnd {
  kLast,     // the end of the text
  kHard,     // a hard line end (1 or 2 bytes) follows the shown characters
  kBlank,    // wrapped at a blank, which the break uses up
  kCut,      // a word longer than the line, cut; the next line goes on with it
};

struct WrappedLine {
  std::size_t start = 0;   // offset of the first character
  std::size_t length = 0;  // characters shown (tabs count as one character)
  std::size_t next = 0;    // offset where the next line starts
  LineEnd end = LineEnd::kLast;

  // The last offset where a cursor on this line may stand: after the shown
  // characters, except on a cut line, whose next character begins the next
  // line.
  std::size_t LastPos() const {
    return end == LineEnd::kCut && length > 0 ? start + length - 1 : start + length;
  }
  bool operator==(const WrappedLine&) const = default;
};

// The line of `text` that starts at `start` (REQUIRES: start <= size, a line
// start, width >= 1, tab_size >= 1).
WrappedLine WrapLine(std::string_view text, std::size_t start, int width, int tab_size);
// The same line found character by character, the rule as it reads:
// WrapLine takes this way only for lines with a tab.
WrappedLine WrapLinePlain(std::string_view text, std::size_t start, int width, int tab_size);

// Length in bytes of the hard line end at `pos` (2 for CR LF, 1 for a lone CR
// or LF), 0 when there is none.
std::size_t HardEndLength(std::string_view text, std::size_t pos);

// `text` without its soft breaks (141 LF).
std::string StripSoftBreaks(std::string_view text);

// The column after the characters text[start, stop) of one line, tabs
// expanded.
int ColumnAfter(std::string_view text, std::size_t start, std::size_t stop, int tab_size);

// The shown characters of `line` with tabs expanded to blanks.
std::string ExpandLine(std::string_view text, const WrappedLine& line, int tab_size);
// The same, appended to `out` (tab stops counted from where it starts).
void AppendExpandedLine(std::string& out, std::string_view text, const WrappedLine& line, int tab_size);

}  // namespace console::memo
