// Expr: the key and filter language of the table engine, parsed once into a
// tree and evaluated per record.
//
// The language is the xBase expression subset that index keys, filters and
// relations use:
//  - fields by name (NAME), in another area by alias or area letter
//    (MENU->DATE, d->rfile), FIELD->NAME for the current area, and memory
//    variables (st_date) -- a bare name is a field of the current area when
//    there is one, else a memory variable; M->NAME and MEMVAR->NAME name a
//    memory variable only;
//  - literals: "text", 'text', [text], 12, 3.25, .5, .T. .F. (also .Y. .N.);
//  - + - * / % ** ^ with the xBase types: text + text concatenates, text -
//    text concatenates moving the left one's trailing blanks to the end,
//    date + number and date - number are dates, date - date is a number;
//  - comparisons = == != <> # < <= > >= and $ (substring); text compares by
//    the `=` prefix rule (see TextCompare in value.h) unless the context says
//    SET EXACT is on; == is always the exact comparison;
//  - .AND. .OR. .NOT. and ! (both sides of .AND. / .OR. are evaluated only
//    as far as needed), parentheses;
//  - the functions listed in expr_functions.cpp (DTOS, ALLTRIM, STR, LEN,
//    SUBSTR, IIF, ...).
// Names and keywords are matched in any case.  Nothing else is run: there is
// no macro expansion (&), no assignment, no command, no user function.
//
// Errors.  A bad expression is InvalidArgument with a message naming the
// expression and the 1-based position in it:
//   expression "len(x" at position 6: ')' expected
// Evaluation errors (type mismatch, undefined variable, division by zero)
// are InvalidArgument in the same form; an undefined name reads
//   expression "x+1" at position 1: variable does not exist: X
//
// Thread safety: a parsed Expr is immutable and can be evaluated from any
// thread; copies share the tree.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/date.h"
#include "xbase/status.h"
#include "xbase/value.h"

namespace xbase {

// The records an expression reads, implemented by the work areas.
class FieldSource {
 public:
  virtual ~FieldSource() = default;
  // The value of field `name` of the area named `alias` on its current
  // record.  `alias` is "" for the current area (also for FIELD->), else as
  // written in the expression, upper case ("D", "MENU"); `name` is upper
  // case.  nullopt when there is no such area or field.  C fields are
  // returned blank-padded to their width, N fields with their width and
  // decimals (Value::Number), blank fields as blank values.
  virtual std::optional<Value> Field(std::string_view alias, std::string_view name) = 0;
  // RECNO() and DELETED() of the current area.
  virtual std::uint32_t Recno() = 0;
  virtual bool Deleted() = 0;
};

// Answers a memory variable by name (upper case); nullopt when undefined.
using VariableLookup = std::function<std::optional<Value>(std::string_view name)>;

// What one evaluation may read.  Cheap to copy; the pointed-to source must
// outlive the evaluation.
struct EvalContext {
  FieldSource* fields = nullptr;  // nullptr: no table open (fields undefined)
  VariableLookup variables;       // empty: no memory variables
  bool exact = false;             // SET EXACT ON
  calendar::Date today;           // DATE(); blank = the host's date
};

class Expr {
 public:
  // Parses `text`.  InvalidArgument (naming text and position) when it is
  // not a valid expression, names an unknown function or gives a function
  // the wrong number of arguments.
  static Result<Expr> Parse(std::string_view text);

  // Evaluates on the context's current records.
  Result<Value> Evaluate(const EvalContext& context) const;
  // Evaluates and requires a logical result (filters); InvalidArgument
  // "... is not logical" otherwise.
  Result<bool> EvaluateLogical(const EvalContext& context) const;

  // The text as given to Parse.
  const std::string& text() const { return text_; }

  struct Node;  // private to the implementation

 private:
  friend struct KeyShapeAccess;
  Expr(std::string text, std::shared_ptr<const Node> root)
      : text_(std::move(text)), root_(std::move(root)) {}
  std::string text_;
  std::shared_ptr<const Node> root_;
};

// The type and width of a key expression, for sizing an index key.
struct KeyShape {
  ValueType type = ValueType::kText;
  // For text: the widest value the expression can give -- the length of its
  // value on the blank record when ALLTRIM, TRIM, RTRIM and LTRIM keep their
  // argument whole and IIF takes the longer branch.  So
  // (dtos(date)+alltrim(str(order))) with ORDER N(2) is 10 wide, and no key
  // of it is ever cut short.  Numbers: the STR width (the field's width, else
  // 10 plus decimals); dates 8; logicals 1.
  int width = 0;
  // The length of the value on the blank record, trimmed as written: the key
  // size the old platform gave such an index (9 for the menu key).
  int blank_width = 0;
  int decimals = 0;  // numbers: the digits after the point, else 0
};

// Evaluates `key` on the blank record that `blank_record.fields` presents
// (every field blank) and reports its shape.  Errors as Evaluate's.
Result<KeyShape> ShapeOf(const Expr& key, const EvalContext& blank_record);

}  // namespace xbase
