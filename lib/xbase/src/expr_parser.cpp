// The parser of the key and filter language: tokens to a tree, by recursive
// descent.  Precedence, loosest first (as in xBase):
//   .OR.   .AND.   .NOT. !   = == != <> # < <= > >= $   + -   * / %   ** ^
//   unary - +   primaries (literals, names, alias->name, calls, parentheses)
// Binary operators of one level group to the left.  Function names and the
// number of arguments are checked here, so an expression that parses can
// only fail at run time on the types and values it meets.
#include <cstdlib>
#include <string>
#include <string_view>

#include "expr_lexer.h"
#include "expr_tree.h"

namespace xbase {
namespace {

// Deeper trees are refused, so evaluation never recurses without bound.
constexpr int kMaxDepth = 200;
// Bounds the parser's own recursion, and counts .NOT. and unary signs too. kMaxDepth is needed
// beside it because a long chain such as 1+1+1 makes the tree deeper without any nesting.
constexpr int kMaxNesting = 64;  // parentheses and calls inside each other

using NodePtr = std::unique_ptr<Expr::Node>;

// One parse of one token list. Each ParseX method reads its operands through the next tighter
// level, and ParsePrimary returns to ParseOr for parentheses and arguments. The first error is
// passed straight up and ends the parse.
class Parser {
 public:
  Parser(std::string_view text, std::vector<Token> tokens)
      : text_(text), tokens_(std::move(tokens)) {}

  Result<NodePtr> ParseAll() {
    Result<NodePtr> root = ParseOr();
    if (!root.ok()) return root;
    // Without this check "1 2" would be accepted as 1 and the rest ignored.
    if (Peek().kind != Tok::kEnd) return Unexpected(Peek());
    return root;
  }

 private:
  const Token& Peek() const { return tokens_[at_]; }
  // Never steps past the last token, so Peek stays valid however often this is called at the end.
  // That needs a non-empty list, which Tokenize ensures with kEnd. The returned reference stays
  // good because tokens_ does not change during the parse.
  const Token& Take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
  bool Accept(Tok kind) {
    if (Peek().kind != kind) return false;
    Take();
    return true;
  }

  Status Error(int pos, std::string_view reason) const { return ExprError(text_, pos, reason); }
  Status Unexpected(const Token& t) const {
    // The end token spans no bytes, so there is nothing to quote and it gets its own wording.
    if (t.kind == Tok::kEnd) return Error(t.pos, "unexpected end of expression");
    return Error(t.pos, "unexpected '" + std::string(text_.substr(t.pos - 1, t.len)) + "'");
  }

  static NodePtr Make(Expr::Node::Kind kind, int pos) {
    auto n = std::make_unique<Expr::Node>();
    n->kind = kind;
    n->pos = pos;
    return n;
  }

  // Links children under a new node, refusing trees deeper than kMaxDepth.
  Result<NodePtr> Join(NodePtr node) {
    // A node is one deeper than its deepest child, so the children must be in place before Join is
    // called.
    int depth = 0;
    for (const NodePtr& a : node->args) depth = std::max(depth, a->depth);
    node->depth = depth + 1;
    if (node->depth > kMaxDepth) return Error(node->pos, "expression is too complex");
    return node;
  }

  Result<NodePtr> Binary(Expr::Node::Kind kind, Op op, int pos, NodePtr left, NodePtr right) {
    NodePtr n = Make(kind, pos);
    n->op = op;
    n->args.push_back(std::move(left));
    n->args.push_back(std::move(right));
    return Join(std::move(n));
  }

  Result<NodePtr> ParseOr() {
    Result<NodePtr> left = ParseAnd();
    // Each round makes the tree so far the left child of a new node: a .OR. b .OR. c becomes (a
    // .OR. b) .OR. c. The other binary levels use the same loop.
    while (left.ok() && Peek().kind == Tok::kOr) {
      const int pos = Take().pos;
      Result<NodePtr> right = ParseAnd();
      if (!right.ok()) return right;
      left = Binary(Expr::Node::Kind::kOr, Op::kAdd, pos, std::move(*left), std::move(*right));
    }
    return left;
  }

  Result<NodePtr> ParseAnd() {
    Result<NodePtr> left = ParseNot();
    while (left.ok() && Peek().kind == Tok::kAnd) {
      const int pos = Take().pos;
      Result<NodePtr> right = ParseNot();
      if (!right.ok()) return right;
      left = Binary(Expr::Node::Kind::kAnd, Op::kAdd, pos, std::move(*left), std::move(*right));
    }
    return left;
  }

  Result<NodePtr> ParseNot() {
    // Sits above the comparisons, so .NOT. a = b negates the whole comparison. An operand of =
    // cannot itself begin with .NOT. unless it is in parentheses.
    if (Peek().kind != Tok::kNot) return ParseRelation();
    const int pos = Take().pos;
    if (++nesting_ > kMaxNesting) return Error(pos, "expression is too complex");
    Result<NodePtr> operand = ParseNot();
    // The count is lowered before the result is looked at. Returns that leave it raised are
    // harmless, because any error ends the whole parse.
    --nesting_;
    if (!operand.ok()) return operand;
    NodePtr n = Make(Expr::Node::Kind::kNot, pos);
    n->args.push_back(std::move(*operand));
    return Join(std::move(n));
  }

  static bool RelationOp(Tok t, Op* op) {
    switch (t) {
      case Tok::kEq: *op = Op::kEq; return true;
      case Tok::kExactEq: *op = Op::kExactEq; return true;
      case Tok::kNe: *op = Op::kNe; return true;
      case Tok::kLt: *op = Op::kLt; return true;
      case Tok::kLe: *op = Op::kLe; return true;
      case Tok::kGt: *op = Op::kGt; return true;
      case Tok::kGe: *op = Op::kGe; return true;
      case Tok::kDollar: *op = Op::kContains; return true;
      default: return false;
    }
  }

  Result<NodePtr> ParseRelation() {
    Result<NodePtr> left = ParseAdditive();
    Op op;
    // Comparisons chain to the left like the other operators, so a < b < c parses as (a < b) < c;
    // whether the types fit is left to evaluation.
    while (left.ok() && RelationOp(Peek().kind, &op)) {
      const int pos = Take().pos;
      Result<NodePtr> right = ParseAdditive();
      if (!right.ok()) return right;
      left = Binary(Expr::Node::Kind::kBinary, op, pos, std::move(*left), std::move(*right));
    }
    return left;
  }

  Result<NodePtr> ParseAdditive() {
    Result<NodePtr> left = ParseMultiplicative();
    while (left.ok() && (Peek().kind == Tok::kPlus || Peek().kind == Tok::kMinus)) {
      // The reference is still used after the right operand has been parsed. That works because
      // Take only moves at_ and leaves the tokens in place.
      const Token& t = Take();
      const Op op = t.kind == Tok::kPlus ? Op::kAdd : Op::kSub;
      Result<NodePtr> right = ParseMultiplicative();
      if (!right.ok()) return right;
      left = Binary(Expr::Node::Kind::kBinary, op, t.pos, std::move(*left), std::move(*right));
    }
    return left;
  }

  Result<NodePtr> ParseMultiplicative() {
    Result<NodePtr> left = ParsePower();
    while (left.ok()) {
      Op op;
      switch (Peek().kind) {
        case Tok::kStar: op = Op::kMul; break;
        case Tok::kSlash: op = Op::kDiv; break;
        case Tok::kPercent: op = Op::kMod; break;
        default: return left;
      }
      const int pos = Take().pos;
      Result<NodePtr> right = ParsePower();
      if (!right.ok()) return right;
      left = Binary(Expr::Node::Kind::kBinary, op, pos, std::move(*left), std::move(*right));
    }
    return left;
  }

  Result<NodePtr> ParsePower() {
    Result<NodePtr> left = ParseUnary();
    // Powers group to the left as well: 2^3^2 is (2^3)^2 = 64. The operands come from ParseUnary,
    // so a sign binds tighter and -2^2 is (-2)^2 = 4.
    while (left.ok() && Peek().kind == Tok::kPower) {
      const int pos = Take().pos;
      Result<NodePtr> right = ParseUnary();
      if (!right.ok()) return right;
      left = Binary(Expr::Node::Kind::kBinary, Op::kPow, pos, std::move(*left), std::move(*right));
    }
    return left;
  }

  Result<NodePtr> ParseUnary() {
    if (Peek().kind != Tok::kMinus && Peek().kind != Tok::kPlus) return ParsePrimary();
    const Token& t = Take();
    const Op op = t.kind == Tok::kMinus ? Op::kNeg : Op::kPlus;
    // Repeated signs such as - - - 1 recurse once per sign, so they count as nesting.
    if (++nesting_ > kMaxNesting) return Error(t.pos, "expression is too complex");
    Result<NodePtr> operand = ParseUnary();
    --nesting_;
    if (!operand.ok()) return operand;
    NodePtr n = Make(Expr::Node::Kind::kUnary, t.pos);
    n->op = op;
    n->args.push_back(std::move(*operand));
    return Join(std::move(n));
  }

  Result<NodePtr> ParsePrimary() {
    const Token& t = Take();
    switch (t.kind) {
      case Tok::kNumber: {
        NodePtr n = Make(Expr::Node::Kind::kLiteral, t.pos);
        const std::size_t dot = t.text.find('.');
        // The digits after the point are kept as the literal's decimals: "1.50" has 4 bytes with
        // the point at index 1, so 4 - 1 - 1 = 2. "1." gives 0.
        const int decimals = dot == std::string::npos ? 0 : static_cast<int>(t.text.size() - dot - 1);
        n->literal = Value::Number(std::strtod(t.text.c_str(), nullptr), 0, decimals);
        return n;
      }
      case Tok::kString: {
        NodePtr n = Make(Expr::Node::Kind::kLiteral, t.pos);
        n->literal = Value::Text(t.text);
        return n;
      }
      case Tok::kTrue:
      case Tok::kFalse: {
        NodePtr n = Make(Expr::Node::Kind::kLiteral, t.pos);
        n->literal = Value::Logical(t.kind == Tok::kTrue);
        return n;
      }
      case Tok::kLParen: {
        if (++nesting_ > kMaxNesting) return Error(t.pos, "expression is too complex");
        // Starts again at the loosest level, so any expression may stand inside. Parentheses leave
        // no node of their own; they only shape the tree.
        Result<NodePtr> inner = ParseOr();
        --nesting_;
        if (!inner.ok()) return inner;
        if (!Accept(Tok::kRParen)) return Error(Peek().pos, "')' expected");
        return inner;
      }
      case Tok::kIdent:
        // The token after the name decides what it is. A function name without a parenthesis is an
        // ordinary name, so a field called DATE does not clash with DATE().
        if (Peek().kind == Tok::kLParen) return ParseCall(t);
        if (Peek().kind == Tok::kArrow) return ParseAliased(t);
        {
          NodePtr n = Make(Expr::Node::Kind::kName, t.pos);
          n->name = t.text;
          return n;
        }
      default:
        return Unexpected(t);
    }
  }

  Result<NodePtr> ParseAliased(const Token& alias) {
    Take();  // ->
    const Token& name = Take();
    if (name.kind != Tok::kIdent) return Error(name.pos, "field name expected after '->'");
    NodePtr n;
    // M and MEMVAR select a variable. FIELD and _FIELD select a field but name no particular
    // alias, so the node's alias is left unset. The tokens are upper case already, which makes
    // these tests independent of letter case.
    if (alias.text == "M" || alias.text == "MEMVAR") {
      n = Make(Expr::Node::Kind::kVariable, alias.pos);
    } else {
      n = Make(Expr::Node::Kind::kField, alias.pos);
      if (alias.text != "FIELD" && alias.text != "_FIELD") n->alias = alias.text;
    }
    n->name = name.text;
    return n;
  }

  Result<NodePtr> ParseCall(const Token& name) {
    const FunctionDef* fn = FindFunction(name.text);
    // An unknown name is reported before its arguments are read, so it takes precedence over
    // errors inside them.
    if (fn == nullptr) return Error(name.pos, "unknown function " + name.text);
    Take();  // (
    if (++nesting_ > kMaxNesting) return Error(name.pos, "expression is too complex");
    NodePtr call = Make(Expr::Node::Kind::kCall, name.pos);
    call->fn = fn;
    call->name = fn->name;
    // An immediate closing parenthesis means no arguments, as in DATE(). After a comma another
    // argument is required, so "LEFT(a,)" fails in ParseOr at the parenthesis.
    if (Peek().kind != Tok::kRParen) {
      while (true) {
        Result<NodePtr> arg = ParseOr();
        if (!arg.ok()) return arg;
        call->args.push_back(std::move(*arg));
        if (!Accept(Tok::kComma)) break;
      }
    }
    --nesting_;
    if (!Accept(Tok::kRParen)) return Error(Peek().pos, "')' expected");
    const int n = static_cast<int>(call->args.size());
    // The functions index their arguments without checking how many there are, so this test must
    // hold for each call node that is built.
    if (n < fn->min_args || n > fn->max_args) {
      std::string want = std::to_string(fn->min_args);
      if (fn->max_args != fn->min_args) want += " to " + std::to_string(fn->max_args);
      return Error(name.pos, std::string(fn->name) + " takes " + want +
                                 (fn->max_args == 1 && fn->min_args == 1 ? " argument" : " arguments"));
    }
    return Join(std::move(call));
  }

  // A view of the caller's text, used for error messages; it must stay alive as long as the
  // parser.
  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  int nesting_ = 0;
};

}  // namespace

// Builds the one message form that tokenizer and parser share, with a 1-based position. For the
// text 1 + it reads: expression "1 +" at position 4: unexpected end of expression.
Status ExprError(std::string_view text, int pos, std::string_view reason) {
  std::string msg = "expression \"";
  msg.append(text);
  msg += "\" at position " + std::to_string(pos) + ": ";
  msg.append(reason);
  return Status::InvalidArgument(std::move(msg));
}

Result<Expr> Expr::Parse(std::string_view text) {
  Result<std::vector<Token>> tokens = Tokenize(text);
  if (!tokens.ok()) return tokens.status();
  Parser parser(text, std::move(*tokens));
  Result<NodePtr> root = parser.ParseAll();
  if (!root.ok()) return root.status();
  // The Expr takes its own copy of the text, since the view may not outlive the call. The tree
  // becomes shared and const, so it can have several owners but is not changed after parsing.
  return Expr(std::string(text), std::shared_ptr<const Node>(std::move(*root)));
}

}  // namespace xbase
