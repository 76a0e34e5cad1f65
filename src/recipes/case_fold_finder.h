// Finding an upper-case text in a field's bytes taken in upper case, the
// way the recipe search compares: the letters a-z of the field count as
// A-Z, every other byte (CP437 letters included) only as itself.  Parts of
// words are found; the text is found only wholly inside the bytes given.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pantrix {

class CaseFoldFinder {
 public:
  explicit CaseFoldFinder(std::string_view upper_text);

  // How In and MarkRecords look: as many places at once as the machine's
  // vector instructions allow, or (to compare them) sixteen places at once
  // or one at a time.  The answer is always the same.
  enum class Places { kWidest, kSixteen, kOne };

  // True when the text occurs in `field` (taken in upper case).  Reads no
  // byte outside `field`.  Where the field is too short for a vector of
  // places, InBytewise.
  bool In(std::string_view field, Places places = Places::kWidest) const;
  // In for one field of each record of a block: `records` holds records of
  // `record_len` bytes back to back, the field lies at [offset, offset +
  // len) of each; marks[k] is set to 1 when record k's field holds the
  // text, records already marked are not looked at.  Reads nothing outside
  // `records` (the rest of a record after the field may be read, its places
  // not counted).  REQUIRES: offset + len <= record_len, marks has a place
  // for every record.
  void MarkRecords(std::string_view records, std::size_t record_len, std::size_t offset, std::size_t len,
                   char* marks, Places places = Places::kWidest) const;
  // The same answer one place at a time (Horspool's skip search over both
  // cases of each letter).
  bool InBytewise(std::string_view field) const;

 private:
  std::string needle_;
  std::size_t second_ = 0;  // the second byte the vector search compares
  std::array<std::size_t, 256> skip_{};
};

}  // namespace pantrix
