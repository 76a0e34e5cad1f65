/*
 * Checks that TextFileReader returns the same text whatever the piece size, stops for good at a
 * byte 0, and tells an empty file from a missing one.
 */
#include "xbase/text_file.h"

#include <gtest/gtest.h>

#include "mem_file_system.h"

namespace xbase {
namespace {

// An empty piece means the end, so n must be above 0.
std::string ReadAllBy(TextFileReader& r, std::size_t n) {
  std::string all;
  for (std::string piece = r.ReadStr(n); !piece.empty(); piece = r.ReadStr(n)) {
    EXPECT_LE(piece.size(), n);
    all += piece;
  }
  return all;
}

TEST(TextFileReader, ReadsTheWholeFileInPiecesOfAnySize) {
  MemFileSystem fs;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\r\n&&&";
  fs.SetFile("/a.txt", text);
  // The last size exceeds one buffer, so a single ReadStr must call Fill more than once to return
  // a full piece.
  for (std::size_t n : {std::size_t{1}, std::size_t{3}, std::size_t{512}, TextFileReader::kBufferSize + 7}) {
    auto r = TextFileReader::Open(fs, "/a.txt");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(ReadAllBy(**r, n), text) << n;
    EXPECT_EQ((*r)->ReadStr(1), "");
    EXPECT_TRUE((*r)->status().ok());
  }
}

TEST(TextFileReader, AByteZeroEndsTheText) {
  MemFileSystem fs;
  // The run of 'a' plus "bc" fills the first buffer exactly, so the later read of "cd" crosses
  // into the second, where the byte 0 stops it.
  std::string text(TextFileReader::kBufferSize - 2, 'a');
  text += "bc";
  text += std::string("d\0after", 7);
  fs.SetFile("/z.txt", text);
  auto r = TextFileReader::Open(fs, "/z.txt");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ((*r)->ReadStr(TextFileReader::kBufferSize - 1), std::string(TextFileReader::kBufferSize - 2, 'a') + "b");
  EXPECT_EQ((*r)->ReadStr(10), "cd");
  EXPECT_EQ((*r)->ReadStr(10), "");
  EXPECT_EQ((*r)->ReadStr(1), "");
}

TEST(TextFileReader, EmptyAndMissingFiles) {
  MemFileSystem fs;
  fs.SetFile("/e.txt", "");
  auto e = TextFileReader::Open(fs, "/e.txt");
  ASSERT_TRUE(e.ok());
  EXPECT_EQ((*e)->ReadStr(1), "");
  EXPECT_TRUE(TextFileReader::Open(fs, "/none.txt").status().IsNotFound());
}

}  // namespace
}  // namespace xbase
