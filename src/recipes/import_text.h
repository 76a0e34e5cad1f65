// The characters of a recipe import text file, read in blocks.
//
// The rules, as for a file read one character at a time:
//   - read the seven-bit way (import_charset.h), a byte of 128 or more
//     counts as that value minus 128; read as UTF-8, each character counts
//     as its CP437 code, which is kept when it is 128 or more; of the
//     codes below 128 only 32 to 126, carriage return, line feed and tab
//     go into the text, every other code is dropped;
//   - "&&&" anywhere separates two recipes;
//   - an "&" not followed by two more goes into the text with the two
//     characters after it (bytes, read the seven-bit way), and those two go
//     in as they are, without the rule above --
//     except a byte 26 (0x1A), which would end the recipe's memo where it
//     stands, and is dropped;
//   - the input ends at the end of the file or at a byte 0.
// ImportScanner applies them to blocks of any size, across block
// boundaries, with the same result as one character at a time; runs of
// characters that go in unchanged are taken eight bytes at a time.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "recipes/import_charset.h"
#include "xbase/file_system.h"
#include "xbase/status.h"

namespace pantrix {

// Bytes read at a time from an import text file.
inline constexpr std::size_t kImportBlock = 64 * 1024;

// Opens the text file `path` (FOPEN, reading) and hands its bytes to
// `feed` in blocks of up to kImportBlock, up to the end of the file or the
// first byte 0 (which is not handed on), or until `feed` answers false.
// The failure to open or to read it, or OK.
xbase::Status ReadImportFile(xbase::FileSystem& fs, const std::string& path,
                             const std::function<bool(std::string_view)>& feed);

// What the scanner finds, in order.
class ImportSink {
 public:
  virtual ~ImportSink() = default;
  // Characters of the current recipe's text (already through the rules).
  virtual void Text(std::string_view text) = 0;
  // "&&&": the current recipe ends; the next begins.
  virtual void Separator() = 0;
};

class ImportScanner {
 public:
  explicit ImportScanner(ImportSink& sink, ImportCharset charset = ImportCharset::kSevenBit)
      : sink_(sink), utf8_(charset == ImportCharset::kUtf8) {}

  // The next bytes of the file.  A byte 0 ends the input: it and everything
  // after it (also in later blocks) are ignored.
  void Feed(std::string_view bytes);
  // The end of the input: an "&" still waiting for its two bytes goes into
  // the text with what came after it.
  void Finish();

  bool ended() const { return ended_; }

 private:
  void Scan(std::string_view chars);
  void Flush();
  void AddRaw(char c);
  void ResolveAmpersand();

  ImportSink& sink_;
  bool utf8_;
  Utf8ToCp437 decode_;
  std::string decoded_;  // a block's characters, read as UTF-8
  std::string out_;      // text not yet handed to the sink
  std::string amp_;      // an "&" and the characters read after it, fewer than three
  bool ended_ = false;
};

}  // namespace pantrix
