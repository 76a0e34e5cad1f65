// The first reading of an import text file, before anything is written:
// how its bytes are to be read (import_charset.h), how many "&&&"
// separators the plain reading finds in it (import_text.h) and how many
// Meal-Master start lines it holds (meal_master.h), each counted as the
// reading the file calls for will find them.
//
// One pass over the bytes, in blocks of any size: the byte 0 that ends the
// input is found with memchr, the separators by their "&"s, and the start
// lines by looking only at lines that begin with "M" or "-" (after any
// dropped control codes); the bytes in between are passed over eight at a
// time.  No line is built but a candidate start line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "recipes/import_charset.h"

namespace pantrix {

struct ImportSurvey {
  ImportCharset charset = ImportCharset::kSevenBit;
  std::uint32_t separators = 0;  // "&&&" as the plain reading finds them (when start_lines is 0)
  std::uint32_t start_lines = 0; // Meal-Master start lines
};

class ImportSurveyor {
 public:
  ImportSurveyor();
  void Feed(std::string_view bytes);
  // The bytes fed so far hold a start line as either reading finds them:
  // the file is a Meal-Master collection whatever follows.
  bool SureCollection() const { return seven_lines_.count > 0 && utf8_lines_.count > 0; }
  // The end of the input.
  ImportSurvey Finish();

 private:
  // The separators of one reading: an "&" takes the two characters after
  // it (bytes read the seven-bit way, whole UTF-8 sequences read as UTF-8).
  struct Separators {
    bool utf8 = false;
    int taking = 0;         // characters still to take after an "&"
    bool amps = false;      // the characters taken so far are all "&"
    std::uint32_t count = 0;
    void Feed(std::string_view bytes);
  };
  // The start lines of one reading.
  struct StartLines {
    enum class State { kLineStart, kCandidate, kOther };
    bool utf8 = false;
    State state = State::kLineStart;
    std::string line;       // a candidate's characters, as the line reader keeps them
    std::size_t column = 0;
    std::uint32_t count = 0;
    void Run(std::string_view ascii);  // characters below 128, no line end
    void Char(unsigned char c);        // one character, already through the rule
    void LineEnd();
  };
  void Lines(std::string_view bytes);
  void Diverge();
  void LineEnd();

  bool ended_ = false;
  int bom_ = 0;  // bytes of a byte order mark matched at the start; 3 once past it
  Utf8Check check_;
  Separators seven_amps_, utf8_amps_;
  StartLines seven_lines_, utf8_lines_;
  bool same_ = true;  // the two readings are at the same place of the same line
};

}  // namespace pantrix
