/*
 * Turns the raw bytes of an import text file into recipe text and separators for an ImportSink.
 * ReadImportFile passes the file block by block to a callback, which can hand each block to
 * ImportScanner::Feed; Finish must follow the last one. Bytes go through kRule into out_, while an
 * unfinished "&" group waits in amp_ across blocks.
 */
#include "recipes/import_text.h"

#include <array>
#include <memory>

#include "xbase/text_file.h"

namespace pantrix {
namespace {

// Kept codes end at 126, so 0xFF cannot be mistaken for one.
constexpr unsigned char kDrop = 0xFF;
constexpr char kMemoEnd = 0x1A;

// The character each byte becomes, or kDrop.
constexpr std::array<unsigned char, 256> kRule = [] {
  std::array<unsigned char, 256> rule{};
  for (int b = 0; b < 256; ++b) {
    const int code = b >= 128 ? b - 128 : b;
    const bool kept = (code >= 32 && code <= 126) || code == 13 || code == 10 || code == 9;
    rule[static_cast<std::size_t>(b)] = kept ? static_cast<unsigned char>(code) : kDrop;
  }
  return rule;
}();

}  // namespace

void ImportScanner::Flush() {
  if (out_.empty()) return;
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

void ImportScanner::Feed(std::string_view bytes) {
  if (ended_) return;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  for (; i < n; ++i) {
    const char c = bytes[i];
    if (c == '\0') {
      ended_ = true;
      break;
    }
    if (!amp_.empty()) {
      amp_.push_back(c);
      if (amp_.size() == 3) ResolveAmpersand();
      continue;
    }
    if (c == '&') {
      amp_.push_back(c);
      continue;
    }
    const unsigned char to = kRule[static_cast<unsigned char>(c)];
    if (to != kDrop) out_.push_back(static_cast<char>(to));
  }
  // Only out_ is emptied here. With "a&" and then "&&b", amp_ keeps the first "&" and the second
  // block completes the separator.
  Flush();
}

void ImportScanner::Finish() {
  // At most two bytes wait here, so they come out as text.
  if (!amp_.empty()) ResolveAmpersand();
  ended_ = true;
  Flush();
}

xbase::Status ReadImportFile(xbase::FileSystem& fs, const std::string& path,
                             const std::function<void(std::string_view)>& feed) {
  xbase::Result<std::unique_ptr<xbase::TextFileReader>> reader = xbase::TextFileReader::Open(fs, path);
  if (!reader.ok()) return reader.status();
  for (;;) {
    const std::string block = (*reader)->ReadStr(kImportBlock);
    if (block.empty()) break;
    feed(block);
  }
  return (*reader)->status();
}

}  // namespace pantrix
