// Tokens of the key and filter language.  Private to xbase.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "xbase/status.h"

namespace xbase {

enum class Tok {
  kEnd,
  kNumber, kString, kIdent, kTrue, kFalse,
  kAnd, kOr, kNot,                      // .AND. .OR. .NOT. and !
  kPlus, kMinus, kStar, kSlash, kPercent, kPower,
  kEq, kExactEq, kNe, kLt, kLe, kGt, kGe, kDollar,
  kLParen, kRParen, kComma, kArrow,
};

struct Token {
  Tok kind = Tok::kEnd;
  int pos = 1;         // 1-based position of its first byte
  int len = 0;         // bytes of the source it spans
  std::string text;    // kIdent: upper case; kString: the contents; kNumber: digits
};

// Splits `text` into tokens ending with kEnd.  InvalidArgument naming the
// expression and position for an unterminated string, a stray character,
// the macro operator & or an assignment.
Result<std::vector<Token>> Tokenize(std::string_view text);

}  // namespace xbase
