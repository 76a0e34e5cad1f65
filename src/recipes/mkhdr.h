// MKHDR: the header lines of one imported recipe's text.
//
//   NAME: Chili con carne          the name (upper case, up to 40)
//   KEY: ground beef, beans        the main ingredients (case kept, up to 30)
//   SOURCE: Aunt Mary              the source (case kept, up to 40)
//   ...everything else is the instructions...
//
// Each marker (upper case) is found at its first place in the text, in
// that order, wherever it stands.  Its line runs from the marker to the
// first carriage return or line feed after it (or the end of the text); a
// CR or LF right after that line end goes (the second half of a CR LF
// pair).  Only the first 45 (NAME:), 34 (KEY:) or 47 (SOURCE:) characters
// of the line, marker included, are taken out of the text: the rest of a
// longer line stays where it was, and the line end itself stays.  In the
// value a tab becomes a blank, other codes below 32 are dropped, and the
// value is trimmed of blanks.  Before the first marker is looked for, and
// after each one, the text loses its leading characters below code 33.
#pragma once
#include <optional>
#include <string>

namespace pantrix {

struct RecipeHeaders {
  std::optional<std::string> name;    // NAME, when a NAME: line was found
  std::optional<std::string> king;    // KING, when a KEY: line was found
  std::optional<std::string> source;  // SOURCE, when a SOURCE: line was found
};

// Takes the header lines out of `text`, which is left as the instructions.
RecipeHeaders MKHDR(std::string& text);

}  // namespace pantrix
