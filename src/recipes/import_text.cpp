/*
 * Turns an import file's bytes into recipe text and separators for a sink, in file order. Feed
 * passes each block to Scan, decoded first when it is read as UTF-8; Scan hands unchanged runs
 * straight to the sink and gathers other characters in out_, while amp_ carries an unfinished "&"
 * into the next block. Finish must follow the last Feed, or an "&" still waiting is lost.
 * ReadImportFile is independent of the scanner and looks for nothing in the bytes but the byte 0.
 */
#include "recipes/import_text.h"

#include <array>
#include <cstring>
#include <memory>

#include "recipes/import_bytes.h"
#include "xbase/text_file.h"

namespace pantrix {
namespace {

constexpr std::int16_t kDrop = -1;
constexpr char kMemoEnd = 0x1A;

// The character each byte becomes, or kDrop: read the seven-bit way, and
// (characters already in CP437) read as UTF-8.
constexpr std::array<std::int16_t, 256> Rule(bool utf8) {
  std::array<std::int16_t, 256> rule{};
  for (int b = 0; b < 256; ++b) {
    // Read the seven-bit way, 0x8D becomes 13 and is kept, while 0x81 becomes 1 and is dropped.
    const int code = b >= 128 && !utf8 ? b - 128 : b;
    const bool kept = (code >= 32 && code <= 126) || code >= 128 || code == 13 || code == 10 || code == 9;
    rule[static_cast<std::size_t>(b)] = kept ? static_cast<std::int16_t>(code) : kDrop;
  }
  return rule;
}
constexpr std::array<std::int16_t, 256> kSevenBitRule = Rule(false);
constexpr std::array<std::int16_t, 256> kUtf8Rule = Rule(true);

// The end of the run from `at` of bytes that go into the text unchanged
// and need no other care: 32 to 126 but "&", CR, LF, tab, and (read as
// UTF-8, where they are CP437 characters) 128 and up.
bool Special(unsigned char b, bool utf8) {
  if (b >= 0x80) return !utf8;
  return (b < 0x20 && b != '\r' && b != '\n' && b != '\t') || b == '&' || b == 0x7F;
}

std::size_t PlainRun(const char* p, std::size_t at, std::size_t n, bool utf8) {
  using namespace import_bytes;
  const auto byte = [utf8](unsigned char b) { return Special(b, utf8); };
#if defined(__SSE2__)
  // Must mark the same bytes as Special, or the result would depend on which of the two tests a
  // byte meets.
  const auto vec = [utf8](__m128i v) {
    const __m128i kept = Or(Or(Eq(v, '\r'), Eq(v, '\n')), Eq(v, '\t'));
    __m128i special = Or(AndNot(kept, ControlBytes(v)), Or(Eq(v, '&'), Eq(v, 0x7F)));
    if (!utf8) special = Or(special, HighBytes(v));
    return special;
  };
#else
  const int vec = 0;
#endif
  return FindFirst(p, at, n, vec, byte);
}

}  // namespace

void ImportScanner::Flush() {
  if (out_.empty()) return;
  // The sink gets a view of out_, which is cleared next, so it must use or copy the characters
  // before returning.
  sink_.Text(out_);
  out_.clear();
}

void ImportScanner::AddRaw(char c) {
  if (c != kMemoEnd) out_.push_back(c);
}

void ImportScanner::ResolveAmpersand() {
  if (amp_ == "&&&") {
    Flush();
    sink_.Separator();
  } else {
    out_.push_back('&');
    for (std::size_t i = 1; i < amp_.size(); ++i) AddRaw(amp_[i]);
  }
  amp_.clear();
}

void ImportScanner::Scan(std::string_view chars) {
  const std::array<std::int16_t, 256>& rule = utf8_ ? kUtf8Rule : kSevenBitRule;
  const char* p = chars.data();
  const std::size_t n = chars.size();
  std::size_t i = 0;
  while (i < n) {
    // The characters after an "&" must be taken singly, so no run is sought while amp_ holds one.
    if (amp_.empty()) {
      const std::size_t end = PlainRun(p, i, n, utf8_);
      if (end > i) {  // handed on as it stands, after what is waiting
        Flush();
        sink_.Text(std::string_view(p + i, end - i));
        i = end;
        if (i == n) break;
      }
    }
    const char c = p[i++];
    // Tested before amp_, so a byte 0 ends the input even after an "&"; Finish then resolves what
    // amp_ holds.
    if (c == '\0') {
      ended_ = true;
      break;
    }
    if (!amp_.empty()) {
      amp_.push_back(c);
      // "a&&&&b" gives a separator at the third "&"; the fourth starts a new group.
      if (amp_.size() == 3) ResolveAmpersand();
      continue;
    }
    // Compares the character before the rule: a seven-bit 0xA6 becomes "&" in the text but never
    // starts a separator.
    if (c == '&') {
      amp_.push_back(c);
      continue;
    }
    const std::int16_t to = rule[static_cast<unsigned char>(c)];
    if (to != kDrop) out_.push_back(static_cast<char>(to));
  }
}

void ImportScanner::Feed(std::string_view bytes) {
  if (ended_) return;
  if (utf8_) {
    decoded_.clear();
    decode_.Decode(bytes, decoded_);
    Scan(decoded_);
  } else {
    Scan(bytes);
  }
  Flush();
}

void ImportScanner::Finish() {
  if (!ended_ && utf8_) {
    decoded_.clear();
    decode_.Finish(decoded_);
    Scan(decoded_);
  }
  // Fewer than three characters wait here, so a final "&&" goes out as text.
  if (!amp_.empty()) ResolveAmpersand();
  ended_ = true;
  Flush();
}

xbase::Status ReadImportFile(xbase::FileSystem& fs, const std::string& path,
                             const std::function<bool(std::string_view)>& feed) {
  xbase::Result<std::unique_ptr<xbase::File>> file = fs.Open(path, xbase::OpenMode::kRead);
  if (!file.ok()) return file.status();
  // One buffer for every block, read straight into it.
  std::string block;
  for (std::uint64_t at = 0;; at += block.size()) {
    const xbase::Status read = (*file)->ReadAt(at, kImportBlock, &block);
    if (!read.ok()) return read;
    if (block.empty()) break;
    if (const void* zero = std::memchr(block.data(), '\0', block.size())) {
      const std::size_t before = static_cast<std::size_t>(static_cast<const char*>(zero) - block.data());
      if (before > 0) feed(std::string_view(block.data(), before));
      break;
    }
    // Stopping at the feed's request still returns OK, so the caller must remember why it stopped.
    if (!feed(block)) break;
  }
  return xbase::Status::Ok();
}

}  // namespace pantrix
