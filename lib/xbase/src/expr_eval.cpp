// Evaluation of a parsed expression on the current records: names, the
// operators with the xBase type rules, and the calls of expr_functions.cpp.
#include <algorithm>
#include <cmath>
#include <string>

#include "expr_tree.h"

namespace xbase {
namespace {

using Node = Expr::Node;

// Texts longer than this are refused (the platform's string limit).
constexpr std::size_t kMaxText = 65535;

// Walks the tree recursively and stops at the first error, which carries a position in the source
// text. It keeps references to the text and the context, so both must outlive it.
class Evaluator {
 public:
  Evaluator(const std::string& text, const EvalContext& context, bool widest)
      : text_(text), context_(context), widest_(widest) {}

  // An operand's error is passed up unchanged, so the message points at the innermost failing
  // node.
  Result<Value> Eval(const Node& n) {
    switch (n.kind) {
      case Node::Kind::kLiteral:
        return n.literal;
      case Node::Kind::kName:
        return Name(n);
      case Node::Kind::kField:
        return Field(n);
      case Node::Kind::kVariable:
        return Variable(n);
      case Node::Kind::kUnary:
        return Unary(n);
      case Node::Kind::kBinary:
        return Binary(n);
      case Node::Kind::kAnd:
      case Node::Kind::kOr:
        return Logical(n);
      case Node::Kind::kNot: {
        Result<Value> v = Eval(*n.args[0]);
        if (!v.ok()) return v;
        if (!v->is_logical()) return Fail(n, std::string(".NOT. needs a logical operand, not ") +
                                                 TypeName(v->type()));
        return Value::Logical(!v->logical());
      }
      case Node::Kind::kCall:
        return Call(n);
    }
    return Fail(n, "unknown node");
  }

 private:
  Status Fail(const Node& n, std::string_view reason) const { return ExprError(text_, n.pos, reason); }

  Status Mismatch(const Node& n, const char* op, const Value& a, const Value& b) const {
    return Fail(n, std::string("type mismatch: ") + TypeName(a.type()) + " " + op + " " +
                       TypeName(b.type()));
  }

  // A bare name is tried as a field first, so a field hides a variable of the same name.
  Result<Value> Name(const Node& n) {
    if (context_.fields != nullptr) {
      std::optional<Value> v = context_.fields->Field("", n.name);
      if (v) return std::move(*v);
    }
    if (context_.variables) {
      std::optional<Value> v = context_.variables(n.name);
      if (v) return std::move(*v);
    }
    return Fail(n, "variable does not exist: " + n.name);
  }

  // An explicit field reference never falls back to a variable. An empty alias appears as FIELD in
  // the message.
  Result<Value> Field(const Node& n) {
    if (context_.fields != nullptr) {
      std::optional<Value> v = context_.fields->Field(n.alias, n.name);
      if (v) return std::move(*v);
    }
    return Fail(n, "field does not exist: " + (n.alias.empty() ? "FIELD" : n.alias) + "->" + n.name);
  }

  // Skips the fields, so this form reaches a variable that a field of the same name would hide.
  Result<Value> Variable(const Node& n) {
    if (context_.variables) {
      std::optional<Value> v = context_.variables(n.name);
      if (v) return std::move(*v);
    }
    return Fail(n, "variable does not exist: " + n.name);
  }

  Result<Value> Unary(const Node& n) {
    Result<Value> v = Eval(*n.args[0]);
    if (!v.ok()) return v;
    if (!v->is_number())
      return Fail(n, std::string("type mismatch: unary ") + (n.op == Op::kNeg ? "-" : "+") + " " +
                         TypeName(v->type()));
    if (n.op == Op::kPlus) return v;
    return Value::Number(-v->number(), 0, v->decimals());
  }

  // The right side is evaluated only when the left does not settle the result. A skipped operand
  // is not checked either: .F. .AND. 5 is .F., not a type error.
  Result<Value> Logical(const Node& n) {
    const bool is_and = n.kind == Node::Kind::kAnd;
    const char* name = is_and ? ".AND." : ".OR.";
    Result<Value> a = Eval(*n.args[0]);
    if (!a.ok()) return a;
    if (!a->is_logical()) return Fail(n, std::string(name) + " needs logical operands, not " + TypeName(a->type()));
    if (a->logical() != is_and) return a;  // .F. .AND. x, .T. .OR. x
    Result<Value> b = Eval(*n.args[1]);
    if (!b.ok()) return b;
    if (!b->is_logical()) return Fail(n, std::string(name) + " needs logical operands, not " + TypeName(b->type()));
    // Here the left side is .T. for .AND. or .F. for .OR., so the right side alone is the result.
    return b;
  }

  Result<Value> Text(const Node& n, std::string s) const {
    if (s.size() > kMaxText) return Fail(n, "text is too long");
    return Value::Text(std::move(s));
  }

  // Both operands are evaluated before their types are looked at, so an error inside either one
  // comes before a type mismatch, and the left one's comes first.
  Result<Value> Binary(const Node& n) {
    Result<Value> ra = Eval(*n.args[0]);
    if (!ra.ok()) return ra;
    Result<Value> rb = Eval(*n.args[1]);
    if (!rb.ok()) return rb;
    const Value& a = *ra;
    const Value& b = *rb;
    switch (n.op) {
      case Op::kAdd:
        if (a.is_number() && b.is_number())
          return Value::Number(a.number() + b.number(), 0, std::max(a.decimals(), b.decimals()));
        if (a.is_text() && b.is_text()) return Text(n, a.text() + b.text());
        // The fraction is dropped, so adding 1.9 moves the date by one day. Clamping comes before
        // the cast because a double outside the range of int has no defined conversion.
        if (a.is_date() && b.is_number()) return Value::Date(a.date() + static_cast<int>(std::trunc(Clamp(b.number()))));
        if (a.is_number() && b.is_date()) return Value::Date(b.date() + static_cast<int>(std::trunc(Clamp(a.number()))));
        return Mismatch(n, "+", a, b);
      case Op::kSub:
        if (a.is_number() && b.is_number())
          return Value::Number(a.number() - b.number(), 0, std::max(a.decimals(), b.decimals()));
        if (a.is_text() && b.is_text()) {
          // The left operand's trailing blanks move to the end.
          const std::size_t keep = a.text().find_last_not_of(' ') + 1;  // npos + 1 == 0
          // With "AB  " and "CD", keep is 2 and the result is "ABCD" plus two blanks. The total
          // length is the same as with +.
          std::string s = a.text().substr(0, keep) + b.text();
          s.append(a.text().size() - keep, ' ');
          return Text(n, std::move(s));
        }
        if (a.is_date() && b.is_number()) return Value::Date(a.date() - static_cast<int>(std::trunc(Clamp(b.number()))));
        // Two dates give the number of days between them, negative when the left one is earlier. A
        // number minus a date is a mismatch.
        if (a.is_date() && b.is_date()) return Value::Number(a.date() - b.date());
        return Mismatch(n, "-", a, b);
      // Decimals add up, as in written multiplication: 2 and 3 give 5, with 15 as the ceiling.
      case Op::kMul:
        if (a.is_number() && b.is_number())
          return Value::Number(a.number() * b.number(), 0, std::min(15, a.decimals() + b.decimals()));
        return Mismatch(n, "*", a, b);
      case Op::kDiv:
        if (!a.is_number() || !b.is_number()) return Mismatch(n, "/", a, b);
        if (b.number() == 0) return Fail(n, "division by zero");
        // A quotient gets at least two decimals, so 1 / 3 does not count as a whole number.
        return Value::Number(a.number() / b.number(), 0, std::max({a.decimals(), b.decimals(), 2}));
      case Op::kMod:
        if (!a.is_number() || !b.is_number()) return Mismatch(n, "%", a, b);
        if (b.number() == 0) return Fail(n, "division by zero");
        // fmod takes the sign of the left operand: -7 % 3 is -1.
        return Value::Number(std::fmod(a.number(), b.number()), 0, std::max(a.decimals(), b.decimals()));
      case Op::kPow:
        if (!a.is_number() || !b.is_number()) return Mismatch(n, "**", a, b);
        return Value::Number(std::pow(a.number(), b.number()), 0, std::max(a.decimals(), b.decimals()));
      case Op::kContains:
        if (!a.is_text() || !b.is_text()) return Mismatch(n, "$", a, b);
        // Asks whether the left text occurs in the right one. An empty left text needs its own
        // test, since find would report it at position 0.
        return Value::Logical(!a.text().empty() && b.text().find(a.text()) != std::string::npos);
      default:
        return Compare(n, a, b);
    }
  }

  // Four million days are nearly 11,000 years, and the limit fits easily in an int.
  static double Clamp(double days) { return std::clamp(days, -4e6, 4e6); }

  Result<Value> Compare(const Node& n, const Value& a, const Value& b) {
    static constexpr const char* kNames[] = {"=", "==", "!=", "<", "<=", ">", ">="};
    // Relies on the comparison operators standing in Op in the same order as kNames, starting at
    // kEq. A change to that order must be made in both places.
    const int op_index = static_cast<int>(n.op) - static_cast<int>(Op::kEq);
    if (op_index < 0 || op_index > 6) return Fail(n, "unknown operator");
    if (a.type() != b.type()) return Mismatch(n, kNames[op_index], a, b);
    // The context's exact setting governs every comparison but ==, so != and < follow it as well
    // as =.
    TextCompare mode = context_.exact ? TextCompare::kTrimmed : TextCompare::kPrefix;
    if (n.op == Op::kExactEq) mode = TextCompare::kExact;
    const int c = CompareValues(a, b, mode);
    switch (n.op) {
      case Op::kEq:
      case Op::kExactEq: return Value::Logical(c == 0);
      case Op::kNe: return Value::Logical(c != 0);
      case Op::kLt: return Value::Logical(c < 0);
      case Op::kLe: return Value::Logical(c <= 0);
      case Op::kGt: return Value::Logical(c > 0);
      case Op::kGe: return Value::Logical(c >= 0);
      default: return Fail(n, "unknown operator");
    }
  }

  // Arguments are evaluated from left to right before the function runs. IIF is the entry without
  // an implementation, because it must choose which argument to evaluate.
  Result<Value> Call(const Node& n) {
    if (n.fn->impl == nullptr) return Iif(n);
    std::vector<Value> args;
    args.reserve(n.args.size());
    for (const auto& a : n.args) {
      Result<Value> v = Eval(*a);
      if (!v.ok()) return v;
      args.push_back(std::move(*v));
    }
    FnCall call{args, context_, widest_};
    Result<Value> r = n.fn->impl(call);
    // The function knows nothing of its place in the text, so its message is wrapped again with
    // the position of the call.
    if (!r.ok()) return Fail(n, r.status().message());
    if (r->is_text() && r->text().size() > kMaxText) return Fail(n, "text is too long");
    return r;
  }

  // IIF(cond, a, b): only the chosen branch is evaluated.  When sizing a key
  // both are, and the longer text stands for the result.
  Result<Value> Iif(const Node& n) {
    Result<Value> cond = Eval(*n.args[0]);
    if (!cond.ok()) return cond;
    if (!cond->is_logical())
      return Fail(n, std::string("argument 1 of ") + n.fn->name + " must be logical, not " +
                         TypeName(cond->type()));
    // args[0] is the condition, args[1] the value for true and args[2] the value for false.
    Result<Value> chosen = Eval(*n.args[cond->logical() ? 1 : 2]);
    if (!chosen.ok() || !widest_ || !chosen->is_text()) return chosen;
    // This branch is evaluated only for its length, so its failure is ignored and the chosen text
    // stands.
    Result<Value> other = Eval(*n.args[cond->logical() ? 2 : 1]);
    if (other.ok() && other->is_text() && other->text().size() > chosen->text().size()) return other;
    return chosen;
  }

  const std::string& text_;
  const EvalContext& context_;
  bool widest_;
};

}  // namespace

Result<Value> EvaluateTree(const std::string& text, const Expr::Node& root,
                           const EvalContext& context, bool widest) {
  Evaluator e(text, context, widest);
  return e.Eval(root);
}

// An expression without a tree is reported at position 1, as there is no node to point at.
Result<Value> Expr::Evaluate(const EvalContext& context) const {
  if (!root_) return ExprError(text_, 1, "empty expression");
  return EvaluateTree(text_, *root_, context, false);
}

// For callers that need a condition: a result of another type is an error and is not converted.
Result<bool> Expr::EvaluateLogical(const EvalContext& context) const {
  Result<Value> v = Evaluate(context);
  if (!v.ok()) return v.status();
  if (!v->is_logical())
    return ExprError(text_, 1, std::string("the result is ") + TypeName(v->type()) + ", not logical");
  return v->logical();
}

// Hands the root of the tree to ShapeOf, which is not a member of Expr.
struct KeyShapeAccess {
  static const Expr::Node* Root(const Expr& e) { return e.root_.get(); }
};

// Evaluates the key twice on the blank record, once normally and once with widest set. If a blank
// record makes IIF choose "AB" over "ABCDE", blank_width is 2 and width is 5.
Result<KeyShape> ShapeOf(const Expr& key, const EvalContext& blank_record) {
  const Expr::Node* root = KeyShapeAccess::Root(key);
  if (root == nullptr) return ExprError(key.text(), 1, "empty expression");
  Result<Value> blank = EvaluateTree(key.text(), *root, blank_record, false);
  if (!blank.ok()) return blank.status();
  Result<Value> widest = EvaluateTree(key.text(), *root, blank_record, true);
  if (!widest.ok()) return widest.status();
  KeyShape shape;
  shape.type = blank->type();
  switch (shape.type) {
    case ValueType::kText:
      shape.blank_width = static_cast<int>(blank->text().size());
      // The width never falls below the blank one. A widest result that is not a text counts as 0.
      shape.width = std::max(shape.blank_width,
                             widest->is_text() ? static_cast<int>(widest->text().size()) : 0);
      break;
    case ValueType::kNumber:
      // Numbers take width and decimals from the blank result alone; the second evaluation matters
      // here only if it fails.
      shape.width = shape.blank_width = DefaultStrWidth(*blank);
      shape.decimals = blank->decimals();
      break;
    case ValueType::kDate:
      shape.width = shape.blank_width = 8;
      break;
    case ValueType::kLogical:
      shape.width = shape.blank_width = 1;
      break;
  }
  return shape;
}

}  // namespace xbase
