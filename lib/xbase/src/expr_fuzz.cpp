// libFuzzer target: the expression parser and evaluator on any text.  Must
// never crash, hang or leak; every failure must be InvalidArgument.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "xbase/expr.h"

namespace {

// A fixed record with a field of each value type, among them text with a trailing blank and a
// negative number with decimals. Names are compared in upper case because the tokenizer delivers
// them that way.
class Record : public xbase::FieldSource {
 public:
  std::optional<xbase::Value> Field(std::string_view alias, std::string_view name) override {
    if (!alias.empty() && alias != "D" && alias != "MENU") return std::nullopt;
    if (name == "DATE") return xbase::Value::Date(*calendar::Date::FromYmd(1992, 12, 21));
    if (name == "ORDER") return xbase::Value::Number(10, 2, 0);
    if (name == "RFILE") return xbase::Value::Text("RECIPES.DBF ");
    if (name == "PRICE") return xbase::Value::Number(-0.59, 5, 2);
    if (name == "MULT") return xbase::Value::Logical(true);
    return std::nullopt;
  }
  std::uint32_t Recno() override { return 3; }
  bool Deleted() override { return false; }
};

void Check(const xbase::Status& s) {
  // Aborting is how a wrong kind of failure becomes visible to libFuzzer.
  if (!s.ok() && !s.IsInvalidArgument()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  xbase::Result<xbase::Expr> e = xbase::Expr::Parse(text);
  Check(e.status());
  if (!e.ok()) return 0;
  Record record;
  xbase::EvalContext ctx;
  ctx.fields = &record;
  // A fixed date keeps runs repeatable: the same input gives the same result on any day.
  ctx.today = *calendar::Date::FromYmd(2026, 1, 1);
  ctx.variables = [](std::string_view name) -> std::optional<xbase::Value> {
    if (name == "ST_DATE") return xbase::Value::Date(*calendar::Date::FromYmd(1992, 12, 1));
    return std::nullopt;
  };
  // The same tree is evaluated under both settings of exact, so both kinds of comparison are
  // reached.
  for (bool exact : {false, true}) {
    ctx.exact = exact;
    Check(e->Evaluate(ctx).status());
  }
  xbase::Result<xbase::KeyShape> shape = xbase::ShapeOf(*e, ctx);
  Check(shape.status());
  // A shape that is reported as good must also have a width within 0 to 65535.
  if (shape.ok() && (shape->width < 0 || shape->width > 65535)) std::abort();
  return 0;
}
