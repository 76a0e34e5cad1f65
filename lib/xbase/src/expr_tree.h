// The parsed form of an expression, shared by the parser, the evaluator and
// the function table.  Private to xbase.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "xbase/expr.h"
#include "xbase/status.h"
#include "xbase/value.h"

namespace xbase {

enum class Op {
  kAdd, kSub, kMul, kDiv, kMod, kPow,   // arithmetic and concatenation
  kEq, kExactEq, kNe, kLt, kLe, kGt, kGe, kContains,  // comparisons, $
  kNeg, kPlus,                          // unary
};

struct FunctionDef;

struct Expr::Node {
  enum class Kind {
    kLiteral,   // literal
    kName,      // bare name: field of the current area, else memory variable
    kField,     // alias->name (alias "" for FIELD->)
    kVariable,  // M->name, MEMVAR->name
    kUnary,     // op, args[0]
    kBinary,    // op, args[0], args[1]
    kAnd,       // args[0] .AND. args[1]
    kOr,        // args[0] .OR. args[1]
    kNot,       // .NOT. args[0]
    kCall,      // fn(args...)
  };
  Kind kind = Kind::kLiteral;
  int pos = 1;         // 1-based position of the node's token in the text
  int depth = 1;       // height of the subtree (bounded by the parser)
  Value literal;       // kLiteral
  std::string alias;   // kField, upper case
  std::string name;    // kName, kField, kVariable: upper case
  Op op = Op::kAdd;    // kUnary, kBinary
  const FunctionDef* fn = nullptr;  // kCall
  std::vector<std::unique_ptr<Node>> args;
};

// What a function's implementation sees.
struct FnCall {
  std::vector<Value>& args;      // evaluated arguments (count already checked)
  const EvalContext& context;
  bool widest;                   // sizing a key: trimming keeps the width
};

// A function implementation returns its value, or InvalidArgument with the
// bare reason ("argument 2 of SUBSTR must be numeric"); the evaluator adds
// the expression and the position.
using FnImpl = Result<Value> (*)(FnCall& call);

struct FunctionDef {
  const char* name;  // upper case
  int min_args;
  int max_args;
  FnImpl impl;       // nullptr for IIF/IF, which the evaluator runs lazily
};

// The function of that name (any case), or nullptr.
const FunctionDef* FindFunction(std::string_view name);

// "expression "TEXT" at position N: REASON" as InvalidArgument.
Status ExprError(std::string_view text, int pos, std::string_view reason);

// Evaluation with the flag that ShapeOf uses.
Result<Value> EvaluateTree(const std::string& text, const Expr::Node& root,
                           const EvalContext& context, bool widest);

}  // namespace xbase
