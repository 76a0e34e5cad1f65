#include "key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

// What the decoder makes of some bytes, written compactly:
// "13" a code, "n5" a named key, "c3" a Ctrl-letter, "!" a beep.
std::string Describe(const DecodedKey& d) {
  if (d.unmapped) return "!";
  const char* prefix = d.key.physical == Physical::kNamed        ? "n"
                       : d.key.physical == Physical::kCtrlLetter ? "c"
                                                                 : "";
  return prefix + std::to_string(d.key.code);
}

// Feeds `bytes`, takes every key, then (as after the quiet time) flushes and
// takes the rest.
std::vector<std::string> Decode(KeyDecoder& d, std::string_view bytes) {
  std::vector<std::string> out;
  d.Feed(bytes);
  while (auto k = d.Next()) out.push_back(Describe(*k));
  if (d.Pending()) {
    out.push_back("|");  // where the decoder had to wait for the quiet time
    d.Flush();
    while (auto k = d.Next()) out.push_back(Describe(*k));
  }
  return out;
}

std::vector<std::string> Decode(std::string_view bytes) {
  KeyDecoder d;
  return Decode(d, bytes);
}

using V = std::vector<std::string>;

struct Case {
  const char* name;
  std::string bytes;
  V want;
};

TEST(KeyDecoder, Sequences) {
  const Case cases[] = {
      // Plain bytes.
      {"letters and digits", "aZ7+-", {"97", "90", "55", "43", "45"}},
      {"enter tab", "\r\t", {"13", "9"}},
      {"ctrl letters", "\x01\x03\x11\x13\x17\x19\x1a", {"c1", "c3", "c17", "c19", "c23", "c25", "c26"}},
      {"backspace", "\x7f", {"n8"}},
      {"ctrl-h", "\x08", {"c8"}},
      {"ctrl-j", "\n", {"c10"}},
      {"dropped controls", std::string("\x00\x1c\x1d\x1e\x1fq", 6), {"113"}},
      // xterm in application cursor mode, and normal mode.
      {"ss3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {"n5", "n24", "n4", "n19"}},
      {"csi arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {"n5", "n24", "n4", "n19"}},
      {"ss3 home end", "\x1bOH\x1bOF", {"n1", "n6"}},
      {"csi home end", "\x1b[H\x1b[F", {"n1", "n6"}},
      {"tilde keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {"n22", "n7", "n18", "n3"}},
      {"vt220 home end", "\x1b[1~\x1b[4~", {"n1", "n6"}},  // screen, tmux, linux
      {"rxvt home end", "\x1b[7~\x1b[8~", {"n1", "n6"}},
      {"f1-f4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {"28", "-1", "-2", "-3"}},
      {"f1-f4 vt220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {"28", "-1", "-2", "-3"}},
      {"f5-f10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {"-4", "-5", "-6", "-7", "-8", "-9"}},
      {"linux console f1-f5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {"28", "-1", "-2", "-3", "-4"}},
      {"shift tab", "\x1b[Z", {"271"}},
      // Ctrl-modified keys, xterm style (also what tmux sends).
      {"ctrl arrows", "\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B", {"n26", "n2", "n5", "n24"}},
      {"ctrl home end", "\x1b[1;5H\x1b[1;5F", {"n29", "n23"}},
      {"ctrl pgup pgdn", "\x1b[5;5~\x1b[6;5~", {"n31", "n30"}},
      {"ctrl vt220 home end", "\x1b[1;5~\x1b[4;5~", {"n29", "n23"}},
      {"shift and alt arrows", "\x1b[1;2D\x1b[1;3C", {"n19", "n4"}},
      {"shifted f-keys", "\x1b[1;2P\x1b[15;2~\x1b[21;2~", {"-10", "-14", "-19"}},
      {"ctrl and alt f-keys", "\x1b[1;5P\x1b[21;5~\x1b[1;3Q", {"-20", "-29", "-31"}},
      {"old xterm modifiers", "\x1b[5D\x1bO5C\x1bO2P", {"n26", "n2", "-10"}},
      // rxvt.
      {"rxvt ctrl arrows", "\x1bOd\x1bOc\x1bOa\x1bOb", {"n26", "n2", "n5", "n24"}},
      {"rxvt ctrl keys", "\x1b[7^\x1b[8^\x1b[5^\x1b[6^", {"n29", "n23", "n31", "n30"}},
      {"rxvt shift arrows", "\x1b[d\x1b[c", {"n19", "n4"}},
      {"rxvt shifted home", "\x1b[7$", {"n1"}},
      {"rxvt ctrl f1", "\x1b[11^", {"-20"}},
      // The numeric keypad in application mode.
      {"keypad", "\x1bOM\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn\x1bOp\x1bOy\x1bOX",
       {"13", "43", "45", "42", "47", "46", "48", "57", "61"}},
      // Unknown sequences are skipped, and what follows them still counts.
      {"f11 f12", "\x1b[23~\x1b[24~x", {"120"}},
      {"mouse report", "\x1b[<0;10;5Mx", {"120"}},
      {"focus event", "\x1b[Ix", {"120"}},
      // UTF-8 characters become CP437 codes; those CP437 lacks beep.
      {"e acute", "\xc3\xa9", {"130"}},
      {"accented word", "n\xc3\xa4h", {"110", "132", "104"}},
      {"box and block", "\xe2\x95\x94\xe2\x96\x88", {"201", "219"}},
      {"no-break space", "\xc2\xa0", {"255"}},
      {"euro sign", "\xe2\x82\xac", {"!"}},
      {"smiley is not ctrl-a", "\xe2\x98\xba", {"!"}},
      {"invalid utf-8", "\xff" "a", {"!", "97"}},
      {"overlong utf-8", "\xc0\xaf", {"!", "!"}},
      // Esc: alone it waits for the quiet time, then is the Esc key.
      {"lone esc", "\x1b", {"|", "27"}},
      {"esc then letter", "\x1bx", {"27", "120"}},
      {"two escs", "\x1b\x1b", {"27", "|", "27"}},
      {"esc esc sequence", "\x1b\x1bOA", {"27", "n5"}},
      {"cut-off csi", "\x1b[1;5", {"|", "27", "91", "49", "59", "53"}},
      {"cut-off ss3", "\x1bO", {"|", "27", "79"}},
      {"cut-off utf-8", "\xc3", {"|", "!"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.want) << c.name;
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheirEnd) {
  const std::string f5 = "\x1b[15~";
  for (std::size_t cut = 1; cut < f5.size(); ++cut) {
    KeyDecoder d;
    d.Feed(f5.substr(0, cut));
    EXPECT_FALSE(d.Next()) << cut;
    EXPECT_TRUE(d.Pending()) << cut;
    d.Feed(f5.substr(cut));
    auto k = d.Next();
    ASSERT_TRUE(k) << cut;
    EXPECT_EQ(k->key.code, key::kF5) << cut;
    EXPECT_FALSE(d.Pending());
  }
  KeyDecoder d;
  d.Feed("\xe2\x95");
  EXPECT_FALSE(d.Next());
  d.Feed("\x90");
  auto k = d.Next();
  ASSERT_TRUE(k);
  EXPECT_EQ(k->key.code, 0xCD);
}

TEST(KeyDecoder, DefinedSequencesComeFirst) {
  KeyDecoder d;
  d.Define("\x1b[1;5D", NamedKey(key::kHome));  // replaces the built-in meaning
  d.Define("\x1bOw", CharKey(key::kF10));       // a keypad code given another meaning
  d.Define("\x1b[25~", CharKey(key::kF3));      // not known otherwise
  d.Define("", CharKey('x'));                   // ignored
  d.Define("q", CharKey('x'));                  // ignored: not an escape sequence
  EXPECT_EQ(Decode(d, "\x1b[1;5D\x1bOw\x1b[25~q"), (V{"n1", "-9", "-2", "113"}));
}

TEST(KeyDecoder, ADefinedSequenceThatPrefixesAnotherWaitsForTheQuietTime) {
  KeyDecoder d;
  d.Define("\x1b[9", CharKey('A'));
  d.Define("\x1b[9x", CharKey('B'));
  EXPECT_EQ(Decode(d, "\x1b[9x"), (V{"66"}));
  EXPECT_EQ(Decode(d, "\x1b[9"), (V{"|", "65"}));
}

TEST(KeyDecoder, LinuxConsoleF1IsNotMistakenForCsi) {
  KeyDecoder d;
  d.Feed("\x1b[[");
  EXPECT_FALSE(d.Next());  // waits: "ESC [ [" begins F1-F5 of the Linux console
  d.Feed("A");
  auto k = d.Next();
  ASSERT_TRUE(k);
  EXPECT_EQ(k->key.code, key::kF1);
}

}  // namespace
}  // namespace console
