// The tokenizer of the key and filter language.
#include "expr_lexer.h"

#include <cctype>
#include <cstdio>

#include "expr_tree.h"

namespace xbase {
namespace {

// The cast matters: the <cctype> functions are undefined for negative values, which bytes above
// 127 are where char is signed.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The dotted words: .T. .F. .Y. .N. .AND. .OR. .NOT.; false if `s` at
// `i` is none of them.
bool DottedWord(std::string_view s, std::size_t i, Tok* kind, std::size_t* len) {
  struct Word {
    const char* text;
    Tok kind;
  };
  static constexpr Word kWords[] = {{".AND.", Tok::kAnd}, {".OR.", Tok::kOr}, {".NOT.", Tok::kNot},
                                    {".T.", Tok::kTrue},  {".F.", Tok::kFalse}, {".Y.", Tok::kTrue},
                                    {".N.", Tok::kFalse}};
  for (const Word& w : kWords) {
    const std::string_view word = w.text;
    // Words that would run past the end are skipped, so the substr below always has the full
    // length. i must not exceed s.size(), or the subtraction would wrap.
    if (s.size() - i < word.size()) continue;
    // Letter case does not matter, so .and. matches too. The outputs are written only on a match.
    if (Upper(s.substr(i, word.size())) == word) {
      *kind = w.kind;
      *len = word.size();
      return true;
    }
  }
  return false;
}

}  // namespace

Result<std::vector<Token>> Tokenize(std::string_view text) {
  std::vector<Token> out;
  std::size_t i = 0;
  // Appends a token and also moves i past it, so callers must not advance i themselves. Offsets
  // become 1-based positions here.
  auto add = [&](Tok kind, std::size_t start, std::size_t len, std::string t = {}) {
    out.push_back(Token{kind, static_cast<int>(start) + 1, static_cast<int>(len), std::move(t)});
    i = start + len;
  };
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (IsIdentStart(c)) {
      std::size_t j = i;
      while (j < text.size() && IsIdentChar(text[j])) ++j;
      add(Tok::kIdent, i, j - i, Upper(text.substr(i, j - i)));
      continue;
    }
    // A point followed by a digit starts a number, so ".5" needs no leading zero. The digit loop
    // below then takes nothing and the point is handled after it.
    if (IsDigit(c) || (c == '.' && IsDigit(next))) {
      std::size_t j = i;
      while (j < text.size() && IsDigit(text[j])) ++j;
      if (j < text.size() && text[j] == '.') {
        // "1.AND." is 1 followed by .AND., not 1. followed by AND.
        Tok word;
        std::size_t len;
        // Only a point that does not begin a dotted word belongs to the number. In "1.5" the point
        // and the 5 are taken; in "1.AND.2" the number ends after 1 and the next round reads .AND.
        if (!DottedWord(text, j, &word, &len)) {
          ++j;
          while (j < text.size() && IsDigit(text[j])) ++j;
        }
      }
      add(Tok::kNumber, i, j - i, std::string(text.substr(i, j - i)));
      continue;
    }
    if (c == '.') {
      Tok kind;
      std::size_t len;
      if (DottedWord(text, i, &kind, &len)) {
        add(kind, i, len);
        continue;
      }
      return ExprError(text, static_cast<int>(i) + 1, "unexpected '.'");
    }
    if (c == '"' || c == '\'' || c == '[') {
      const char close = c == '[' ? ']' : c;
      // There is no escape character: the string ends at the first closing mark. A quote can be
      // included by using another of the three delimiters, as in "it's".
      const std::size_t end = text.find(close, i + 1);
      if (end == std::string_view::npos)
        return ExprError(text, static_cast<int>(i) + 1, "unterminated string");
      // The token spans both delimiters, but its text holds only what lies between them.
      add(Tok::kString, i, end + 1 - i, std::string(text.substr(i + 1, end - i - 1)));
      continue;
    }
    // In these cases continue goes on with the outer loop after a token was added, while break
    // leads to the error below. Two-character operators are tried first, so "<=" is not read as
    // "<" and "=".
    switch (c) {
      case '+': add(Tok::kPlus, i, 1); continue;
      case '-': if (next == '>') add(Tok::kArrow, i, 2); else add(Tok::kMinus, i, 1); continue;
      case '*': if (next == '*') add(Tok::kPower, i, 2); else add(Tok::kStar, i, 1); continue;
      case '/': add(Tok::kSlash, i, 1); continue;
      case '%': add(Tok::kPercent, i, 1); continue;
      case '^': add(Tok::kPower, i, 1); continue;
      case '=': if (next == '=') add(Tok::kExactEq, i, 2); else add(Tok::kEq, i, 1); continue;
      case '!': if (next == '=') add(Tok::kNe, i, 2); else add(Tok::kNot, i, 1); continue;
      case '#': add(Tok::kNe, i, 1); continue;
      case '<':
        if (next == '>') add(Tok::kNe, i, 2);
        else if (next == '=') add(Tok::kLe, i, 2);
        else add(Tok::kLt, i, 1);
        continue;
      case '>': if (next == '=') add(Tok::kGe, i, 2); else add(Tok::kGt, i, 1); continue;
      case '$': add(Tok::kDollar, i, 1); continue;
      case '(': add(Tok::kLParen, i, 1); continue;
      case ')': add(Tok::kRParen, i, 1); continue;
      case ',': add(Tok::kComma, i, 1); continue;
      case '&':
        return ExprError(text, static_cast<int>(i) + 1, "macro expansion is not allowed");
      case ':':
        if (next == '=')
          return ExprError(text, static_cast<int>(i) + 1, "assignment is not allowed");
        break;
      default:
        break;
    }
    std::string what;
    // A printable character is quoted as it is; any other byte is named in hex, so byte 7 reads as
    // 0x07.
    if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) {
      what = std::string("unexpected '") + c + "'";
    } else {
      char buf[40];
      std::snprintf(buf, sizeof buf, "unexpected byte 0x%02X", static_cast<unsigned char>(c));
      what = buf;
    }
    return ExprError(text, static_cast<int>(i) + 1, what);
  }
  // The parser relies on this last token to stop. It lies one past the last byte, which is where
  // an unexpected end is reported.
  out.push_back(Token{Tok::kEnd, static_cast<int>(text.size()) + 1, 0, {}});
  return out;
}

}  // namespace xbase
