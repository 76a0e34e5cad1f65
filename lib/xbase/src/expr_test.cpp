// Tests of the key and filter language: tables of expressions with their
// values on a small record, the `=` prefix rule, STR's field-width rule,
// bad expressions with their positions, and key shapes.
#include "xbase/expr.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace xbase {
namespace {

// The result of FromYmd is dereferenced unchecked, so pass only real calendar dates here.
calendar::Date Ymd(int y, int m, int d) { return *calendar::Date::FromYmd(y, m, d); }

// A record of the menu table in area 4 (alias MENU, letter D) and one of
// the master list in area 2 (MASSHOP, B), current area 4.
class FakeRecords : public FieldSource {
 public:
  FakeRecords() {
    // These dates and widths are what the expected strings below are built from. ORDER fills both
    // of its digits with 10, so its trimmed text is two characters here but one in BlankRecords.
    Set("MENU", "DATE", Value::Date(Ymd(1992, 12, 21)));
    Set("MENU", "ORDER", Value::Number(10, 2, 0));
    Set("MENU", "RFILE", Value::Text("RECIPES.DBF "));
    Set("MENU", "RNUM", Value::Number(3, 4, 0));
    // 11 characters plus 29 blanks fill a width of 40. The expected values of len(words) and of
    // the UPPER key depend on that padding.
    Set("MENU", "WORDS", Value::Text("FRUIT SALAD" + std::string(29, ' ')));
    Set("MASSHOP", "ITEMNO", Value::Number(1401, 4, 0));
    Set("MASSHOP", "UNPRICE", Value::Number(0.59, 5, 2));
    Set("MASSHOP", "MULT", Value::Logical(true));
  }
  // Setting a field again replaces its value, which BlankRecords relies on to blank what this
  // constructor filled.
  void Set(const std::string& area, const std::string& name, Value v) { areas_[area][name] = std::move(v); }

  // The lookup is case-sensitive, so aliases and names must arrive in upper case, as the parse
  // tree stores them. An empty alias means the current area: a bare ITEMNO is looked up in MENU
  // and not found. An unknown area or field gives nullopt rather than a blank value, which is what
  // lets a bare name fall back to a variable.
  std::optional<Value> Field(std::string_view alias, std::string_view name) override {
    std::string area(alias);
    if (area.empty() || area == "D") area = "MENU";
    if (area == "B") area = "MASSHOP";
    auto a = areas_.find(area);
    if (a == areas_.end()) return std::nullopt;
    auto f = a->second.find(std::string(name));
    if (f == a->second.end()) return std::nullopt;
    return f->second;
  }
  std::uint32_t Recno() override { return 7; }
  bool Deleted() override { return false; }

  std::map<std::string, std::map<std::string, Value>> areas_;
};

// Blank values of every field, as a work area gives them on its phantom
// record.
class BlankRecords : public FakeRecords {
 public:
  // The base constructor has already filled both areas, and these calls overwrite its values with
  // blanks of the same width. RNUM and MULT keep their base values, which does not alter the
  // shapes tested, as their widths are 4 and 1 whatever they hold.
  BlankRecords() {
    Set("MENU", "DATE", Value::Date(calendar::Date()));
    // Zero in a field two wide is still one digit once trimmed, which makes the blank menu key 9
    // wide: 8 for the date and 1 for the order.
    Set("MENU", "ORDER", Value::Number(0, 2, 0));
    Set("MENU", "RFILE", Value::Text(std::string(12, ' ')));
    Set("MENU", "WORDS", Value::Text(std::string(40, ' ')));
    Set("MASSHOP", "ITEMNO", Value::Number(0, 4, 0));
    Set("MASSHOP", "UNPRICE", Value::Number(0, 5, 2));
  }
};

// GoogleTest builds a fresh fixture for each TEST_F, so a test may change context_.exact or erase
// from vars_ without affecting the others.
class ExprTest : public ::testing::Test {
 protected:
  ExprTest() {
    context_.fields = &records_;
    // A fixed day keeps the result of DATE() independent of the clock.
    context_.today = Ymd(2026, 3, 9);
    // The callback reads vars_ at the moment of evaluation, so a variable changed or erased after
    // parsing is seen in its new state. It captures this, so the context must not outlive the
    // fixture. Names are matched in upper case, like the keys set below.
    context_.variables = [this](std::string_view name) -> std::optional<Value> {
      auto it = vars_.find(std::string(name));
      if (it == vars_.end()) return std::nullopt;
      return it->second;
    };
    // ST_DATE equals the record's DATE and END_DATE is one day later, so the record lies on the
    // lower bound of the date filter, and adding 1 to ST_DATE shuts it out.
    vars_["ST_DATE"] = Value::Date(Ymd(1992, 12, 21));
    vars_["END_DATE"] = Value::Date(Ymd(1992, 12, 22));
    vars_["RFILE"] = Value::Text("NONESUCH");  // a variable shadowed by the field
    // MENU has no field of this name, so a bare `name` must reach the variable.
    vars_["NAME"] = Value::Text("NONESUCH");
  }

  // The value's DebugString, or "error@POS".
  std::string Eval(const std::string& text) {
    // Parse errors and evaluation errors take the same form, so a table row fixes the position but
    // not the stage that failed.
    Result<Expr> e = Expr::Parse(text);
    if (!e.ok()) return ErrorAt(e.status());
    Result<Value> v = e->Evaluate(context_);
    if (!v.ok()) return ErrorAt(v.status());
    return v->DebugString();
  }

  // Cuts the digits between "at position " (12 characters) and the next colon: "... at position 6:
  // ')' expected" becomes "error@6". The first match counts, so an expression under test must not
  // itself contain that phrase.
  static std::string ErrorAt(const Status& s) {
    const std::string& m = s.message();
    const std::size_t at = m.find("at position ");
    // Another status code, or a message without a position, yields text that matches no expected
    // value, so the row fails and shows the whole status.
    if (!s.IsInvalidArgument() || at == std::string::npos) return "bad status: " + s.ToString();
    return "error@" + m.substr(at + 12, m.find(':', at) - at - 12);
  }

  FakeRecords records_;
  std::map<std::string, Value> vars_;
  EvalContext context_;
};

// `want` is compared with the text from Eval, so strings carry their quotes and numbers their
// decimals: 2.50 and 2.5 are different results.
struct Case {
  const char* text;
  const char* want;
};

TEST_F(ExprTest, EvaluatesTheSystemsKeysAndFilters) {
  // In the first row DTOS gives 19921221 and the trimmed order gives 10, so the key is 1992122110.
  // In the last, WORDS keeps its 40 characters and STR adds three blanks and the 3.
  const Case cases[] = {
      {"(dtos(date)+alltrim(str(order)))", "\"1992122110\""},
      {"d->rfile", "\"RECIPES.DBF \""},
      {"len(alltrim(d->rfile))>0", ".T."},
      {"len(alltrim(d->rfile))>0 .and.d->date>=st_date .and.d->date<=end_date", ".T."},
      {"len(alltrim(d->rfile))>0 .and.d->date>=st_date+1", ".F."},
      {"itemno", "bad status"},  // not a field of the current area, no variable
      {"B->ITEMNO", "1401"},
      {"masshop->unprice", "0.59"},
      {"rnum", "3"},
      {"FIELD->RNUM", "3"},
      {"M->RFILE", "\"NONESUCH\""},  // the variable, not the field
      {"rfile", "\"RECIPES.DBF \""},  // the field wins over the variable
      {"name", "\"NONESUCH\""},       // no such field: the variable
      {"Upper( FIELD->WORDS ) + Str( FIELD->RNUM, 4 )",
       "\"FRUIT SALAD                                3\""},
  };
  for (const Case& c : cases) {
    const std::string got = Eval(c.text);
    // Here "bad status" is only a marker for an error at whatever position. The result must still
    // start with "error@", so the "bad status: ..." text from ErrorAt would fail the row.
    if (std::string(c.want) == "bad status")
      EXPECT_EQ(got.rfind("error@", 0), 0u) << c.text << " gave " << got;
    else
      EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST_F(ExprTest, OperatorsAndLiterals) {
  // Minus on text moves the left operand's trailing blanks to the end: 'ab  '-'cd' is "abcd  ". In
  // 1.AND.2 the dot belongs to the operator and not to the number, hence position 2. The undefined
  // name that is evaluated sits after ten characters, hence position 11.
  const Case cases[] = {
      {"1+2*3", "7"},
      {"(1+2)*3", "9"},
      {"10/4", "2.50"},
      {"7%3", "1"},
      {"2**3+2^2", "12"},
      {"-3+ +1", "-2"},
      {".5+1.25", "1.75"},
      {"'ab'+\"cd\"+[ef]", "\"abcdef\""},
      {"'ab  '-'cd'", "\"abcd  \""},
      {"date+3", "1992-12-24"},
      {"3+date", "1992-12-24"},
      {"date-1", "1992-12-20"},
      {"date-st_date", "0"},
      {"end_date-st_date", "1"},
      {".t. .and. .F.", ".F."},
      {".T..OR..F.", ".T."},
      {".not. .f.", ".T."},
      {"!.t.", ".F."},
      {".y. .and. !.n.", ".T."},
      {"1.AND.2", "error@2"},  // 1 .AND. 2: not logical
      {"'ell' $ 'Hello'", ".T."},
      {"'' $ 'Hello'", ".F."},
      {"'x' $ 'Hello'", ".F."},
      {"1 < 2 .and. 2 <= 2 .and. 3 > 2 .and. 3 >= 3 .and. 1 # 2 .and. 1 <> 2 .and. 1 != 2", ".T."},
      {".F. < .T.", ".T."},
      {"st_date < end_date", ".T."},
      {"ctod('') < st_date", ".T."},  // the blank date sorts first
      // Short-circuit: the undefined name is never evaluated.
      {".F. .and. undefined_name", ".F."},
      {".T. .or. undefined_name", ".T."},
      {".T. .and. undefined_name", "error@11"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.want) << c.text;
}

// `=` compares as many characters as the right operand has, unless SET
// EXACT is on; `==` is always exact.
TEST_F(ExprTest, TextComparisonPrefixRule) {
  struct ExactCase {
    const char* text;
    const char* off;  // SET EXACT OFF
    const char* on;   // SET EXACT ON
  };
  // With EXACT off the other operators follow the prefix rule too: 'NONESUCH' and 'NONE' agree
  // over four characters, so != and > are false and >= is true. An empty right operand compares no
  // characters and so equals any text. With EXACT on, `=` ignores trailing blanks on either side,
  // while `==` counts them.
  const ExactCase cases[] = {
      {"'NONESUCH' = 'NONE'", ".T.", ".F."},
      {"'NONE' = 'NONESUCH'", ".F.", ".F."},
      {"'NONE' = ''", ".T.", ".F."},
      {"'' = ''", ".T.", ".T."},
      {"'abc  ' = 'abc'", ".T.", ".T."},
      {"'abc' = 'abc  '", ".F.", ".T."},
      {"'abc' == 'abc  '", ".F.", ".F."},
      {"'NONESUCH' == 'NONE'", ".F.", ".F."},
      {"'abc' == 'abc'", ".T.", ".T."},
      {"'NONESUCH' != 'NONE'", ".F.", ".T."},
      {"'NO' < 'NONE'", ".T.", ".T."},
      {"'NONESUCH' > 'NONE'", ".F.", ".T."},
      {"'NONESUCH' >= 'NONE'", ".T.", ".T."},
      {"alltrim(rfile) = 'RECIPES.DBF'", ".T.", ".T."},
      {"alltrim(rfile) = 'RECIPES'", ".T.", ".F."},
      {"chr(130) > 'z'", ".T.", ".T."},  // bytes compare unsigned
  };
  for (const ExactCase& c : cases) {
    // The context is shared by all rows, so both settings are made explicitly on every pass;
    // otherwise the second row would start with EXACT still on.
    context_.exact = false;
    EXPECT_EQ(Eval(c.text), c.off) << c.text << " with exact off";
    context_.exact = true;
    EXPECT_EQ(Eval(c.text), c.on) << c.text << " with exact on";
  }
}

// STR(field) takes the field's width and decimals; other numbers are 10
// wide; a width alone means no decimals.
TEST_F(ExprTest, StrFieldWidthRule) {
  // RNUM is a field 4 wide, but rnum+1 is a computed number and gets 10. With no width given,
  // decimals come on top: 3.25 takes 10 + 1 + 2 = 13 characters. A value that rounds to zero loses
  // its minus sign, and one too wide for its field becomes asterisks. STRZERO counts the sign
  // within the width, so -5 in 4 is -005.
  const Case cases[] = {
      {"str(order)", "\"10\""},
      {"str(rnum)", "\"   3\""},
      {"str(b->unprice)", "\" 0.59\""},
      {"str(rnum+1)", "\"         4\""},
      {"str(3)", "\"         3\""},
      {"str(3.25)", "\"         3.25\""},
      {"str(b->unprice, 8)", "\"       1\""},
      {"str(b->unprice, 8, 3)", "\"   0.590\""},
      {"str(-12.5, 7, 1)", "\"  -12.5\""},
      {"str(2.675, 6, 2)", "\"  2.68\""},
      {"str(-0.004, 5, 2)", "\" 0.00\""},
      {"str(123456, 4)", "\"****\""},
      {"str(1, 0)", "\"1\""},
      {"strzero(-5, 4)", "\"-005\""},
      {"strzero(order, 4)", "\"0010\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.want) << c.text;
}

TEST_F(ExprTest, Functions) {
  // SUBSTR counts a negative start from the end and treats 0 as 1; a start past the end or a
  // negative length gives empty text. UPPER leaves the byte 130 alone. `date` is the record's
  // field, while `date()` is the context's day. ROUND with negative digits rounds left of the
  // point: 1250 to hundreds is 1300.
  const Case cases[] = {
      {"alltrim('  a b  ')", "\"a b\""},
      {"trim('  a  ')+'|'", "\"  a|\""},
      {"rtrim('  a  ')+'|'", "\"  a|\""},
      {"ltrim('  a  ')+'|'", "\"a  |\""},
      {"len('')", "0"},
      {"len(words)", "40"},
      {"UPPER('aBc' + chr(130))", "\"ABC\x82\""},
      {"lower('AbC')", "\"abc\""},
      {"substr('abcdef', 2, 3)", "\"bcd\""},
      {"substr('abcdef', 4)", "\"def\""},
      {"substr('abcdef', -2)", "\"ef\""},
      {"substr('abcdef', 0, 2)", "\"ab\""},
      {"substr('abcdef', 9)", "\"\""},
      {"substr('abcdef', 2, -1)", "\"\""},
      {"left('abc', 2)+right('abc', 2)", "\"abbc\""},
      {"left('abc', 9)+right('abc', -1)", "\"abc\""},
      {"val('  12.50xyz')", "12.50"},
      {"val('-3')", "-3"},
      {"val('abc')", "0"},
      {"dtos(ctod('12/21/92'))", "\"19921221\""},
      {"dtos(ctod(''))", "\"        \""},
      {"dtoc(date)", "\"12/21/92\""},
      {"date()", "2026-03-09"},
      {"recno()", "7"},
      {"deleted()", ".F."},
      {"iif(order > 5, 'big', 'small')", "\"big\""},
      {"if(.f., 1, 2)", "2"},
      {"iif(.t., 1, undefined_name)", "1"},  // the other branch is not evaluated
      {"space(3)+'|'", "\"   |\""},
      {"replicate('ab', 3)", "\"ababab\""},
      {"replicate('ab', -3)", "\"\""},
      {"at('c', 'abcabc')", "3"},
      {"at('', 'abc')", "0"},
      {"empty('   ') .and. empty(0) .and. empty(ctod('')) .and. empty(.f.)", ".T."},
      {"empty(words)", ".F."},
      {"year(date)*10000+month(date)*100+day(date)", "19921221"},
      {"year(ctod(''))", "0"},
      {"cdow(date)+' '+cmonth(date)", "\"Monday December\""},
      {"dow(date)", "2"},
      {"int(-3.7)", "-3"},
      {"round(2.345, 2)", "2.35"},
      {"round(1250, -2)", "1300"},
      {"abs(-2.5)", "2.5"},
      {"max(1, 2)+min(1, 2)", "3"},
      {"max(st_date, end_date)", "1992-12-22"},
      {"padl('ab', 4, '*')+padr('ab', 4)+padc('ab', 4, '-')", "\"**abab  -ab-\""},
      {"asc('A')", "65"},
      {"AllTrim( Str( ORDER ) )", "\"10\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.want) << c.text;
}

// Bad expressions name the expression and the 1-based position.
TEST_F(ExprTest, ErrorsGivePositions) {
  // Something missing at the end is reported one past the text: "len(x" has five characters, so 6.
  // An unclosed string is reported at its opening quote, operand mismatches at the binary operator
  // ('a' + 1 gives 5), and an unknown function, a wrong argument count or a bad argument at the
  // function's name. The REPLICATE and SPACE rows show that an oversized result is an error, not a
  // cut string.
  const Case cases[] = {
      {"", "error@1"},
      {"len(x", "error@6"},
      {"len(d->rfile", "error@13"},
      {"1 +", "error@4"},
      {"(1", "error@3"},
      {"1)", "error@2"},
      {"'abc", "error@1"},
      {"[abc", "error@1"},
      {"foo(1)", "error@1"},
      {"len()", "error@1"},
      {"str(1,2,3,4)", "error@1"},
      {"substr('a')", "error@1"},
      {"a ->", "error@5"},
      {"d->1", "error@4"},
      {"&macro", "error@1"},
      {"x := 1", "error@3"},
      {"1 . 2", "error@3"},
      {"1 @ 2", "error@3"},
      {".and.", "error@1"},
      {"'a' + 1", "error@5"},
      {"1 = 'a'", "error@3"},
      {"date + 'a'", "error@6"},
      {"len(1)", "error@1"},
      {"str('a')", "error@1"},
      {"1/0", "error@2"},
      {"5%0", "error@2"},
      {".not. 1", "error@1"},
      {"-'a'", "error@1"},
      {"iif(1, 2, 3)", "error@1"},
      {"undefined_name + 1", "error@1"},
      {"x->rfile", "error@1"},
      {"replicate('abc', 100000)", "error@1"},
      {"space(100000)", "error@1"},
      {"max(1, 'a')", "error@1"},
  };
  // The brackets keep the empty expression of the first row visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.want) << "[" << c.text << "]";
}

TEST_F(ExprTest, ErrorMessageNamesExpressionPositionAndVariable) {
  Result<Expr> e = Expr::Parse("len(x");
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.status().message(), "expression \"len(x\" at position 6: ')' expected");

  // Parsing succeeds without looking up names; only evaluation needs ST_DATE to exist.
  Result<Expr> ok = Expr::Parse("st_date + 1 > date");
  ASSERT_TRUE(ok.ok());
  // Erased after the parse, so the failure must come from Evaluate. The message quotes the
  // expression as written but names the variable in upper case.
  vars_.erase("ST_DATE");
  Result<Value> v = ok->Evaluate(context_);
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.status().message(),
            "expression \"st_date + 1 > date\" at position 1: variable does not exist: ST_DATE");
}

TEST_F(ExprTest, FilterMustBeLogical) {
  // The text is a valid expression with the numeric value 11, so Parse accepts it and only
  // EvaluateLogical can refuse it. Adding >0 makes the same text a usable filter.
  Result<Expr> e = Expr::Parse("len(alltrim(d->rfile))");
  ASSERT_TRUE(e.ok());
  Result<bool> b = e->EvaluateLogical(context_);
  ASSERT_FALSE(b.ok());
  EXPECT_TRUE(b.status().IsInvalidArgument());
  Result<Expr> f = Expr::Parse("len(alltrim(d->rfile))>0");
  ASSERT_TRUE(f.ok());
  Result<bool> t = f->EvaluateLogical(context_);
  ASSERT_TRUE(t.ok());
  EXPECT_TRUE(*t);
}

TEST_F(ExprTest, NestingIsBounded) {
  const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  // Only the start is compared, so the exact position where the limit strikes is left open.
  EXPECT_EQ(Eval(deep).rfind("error@", 0), 0u);
  // A long sum has no brackets, yet each operator adds a node to the tree, so the bound has to
  // cover operator chains and not only parentheses.
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i) chain += "+1";
  EXPECT_EQ(Eval(chain).rfind("error@", 0), 0u);
  std::string nots(3000, '!');
  EXPECT_EQ(Eval(nots + ".t.").rfind("error@", 0), 0u);
  // Ordinary nesting must stay below the limit.
  EXPECT_EQ(Eval("((((1))))+2"), "3");
}

// The width rule: a key is as wide as the widest value its expression can
// give, so the menu key never cuts an order number.
TEST(KeyShape, WidestValueOfKeyExpressions) {
  BlankRecords blank;
  // This context has no variables, so the expressions in the table may use only fields and
  // functions.
  EvalContext context;
  context.fields = &blank;
  struct ShapeCase {
    const char* text;
    ValueType type;
    int width;
    int blank_width;
    int decimals;
  };
  // For the menu key, trimming is taken to keep the full width: 8 + 2 = 10, against 8 + 1 = 9 on
  // the blank record. IIF is as wide as its wider branch, 40 for WORDS, though the blank order
  // selects RFILE and gives 12. A computed number such as rnum * 2 is 10 wide, the same as STR's
  // default.
  const ShapeCase cases[] = {
      {"(dtos(date)+alltrim(str(order)))", ValueType::kText, 10, 9, 0},
      {"d->rfile", ValueType::kText, 12, 12, 0},
      {"alltrim(d->rfile)", ValueType::kText, 12, 0, 0},
      {"trim(words)+ltrim(rfile)", ValueType::kText, 52, 0, 0},
      {"iif(order > 5, words, rfile)", ValueType::kText, 40, 12, 0},
      {"substr(words, 3, 5)", ValueType::kText, 5, 5, 0},
      {"rnum", ValueType::kNumber, 4, 4, 0},
      {"b->unprice", ValueType::kNumber, 5, 5, 2},
      {"rnum * 2", ValueType::kNumber, 10, 10, 0},
      {"date", ValueType::kDate, 8, 8, 0},
      {"b->mult", ValueType::kLogical, 1, 1, 0},
  };
  for (const ShapeCase& c : cases) {
    Result<Expr> e = Expr::Parse(c.text);
    // These are ASSERTs because the next lines dereference the result; a failure ends the test and
    // leaves the remaining rows unchecked.
    ASSERT_TRUE(e.ok()) << c.text;
    Result<KeyShape> s = ShapeOf(*e, context);
    ASSERT_TRUE(s.ok()) << c.text << ": " << s.status().ToString();
    EXPECT_EQ(s->type, c.type) << c.text;
    EXPECT_EQ(s->width, c.width) << c.text;
    EXPECT_EQ(s->blank_width, c.blank_width) << c.text;
    EXPECT_EQ(s->decimals, c.decimals) << c.text;
  }
}

TEST(Value, FormatNumberTable) {
  struct NumberCase {
    double n;
    int width, decimals;
    const char* want;
  };
  // 0.5 with two decimals needs four characters, so width 3 gives asterisks instead of dropping
  // the leading zero. Rounding comes before the width check: 99.995 grows to 100.00 and just fits
  // in 6. -0.4 rounds to zero and prints without a sign.
  const NumberCase cases[] = {
      {52, 7, 1, "   52.0"},   {-12.5, 7, 1, "  -12.5"}, {0, 4, 0, "   0"},
      {0.5, 4, 2, "0.50"},     {0.5, 3, 2, "***"},       {1e300, 10, 0, "**********"},
      {99.995, 6, 2, "100.00"}, {-0.4, 3, 0, "  0"},     {1234567.891, 12, 3, " 1234567.891"},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(FormatNumber(c.n, c.width, c.decimals), c.want) << c.n << " " << c.width << " " << c.decimals;
}

}  // namespace
}  // namespace xbase
