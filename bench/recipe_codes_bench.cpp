// `pantrix codes FILE` (the list of what it would code) over a recipe file
// of 9,999 recipes against a master list of 4,300 rows (43 category rows
// and 99 items in each category, many of them look-alikes), measured
// against its baseline, one read of the .DBT, in the same process.
//
// Each recipe is laid out as the Meal-Master import stores one: a yield
// line, 8 to 15 ingredient lines (amount, unit, describing words, an
// ingredient, now and then a note after a comma or a code already there),
// and two to four paragraphs of directions.  The ingredient lines are
// made up from pools of amounts, units, words and notes, so that few of
// the 120,000 or so lines repeat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/cmd.h"
#include "bench_data.h"
#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/file_ck.h"
#include "data/masshop_table.h"
#include "data/recipe_create.h"
#include "recipes/item_match.h"
#include "recipes/master_rows.h"
#include "recipes/recipe_file.h"
#include "temp_dir.h"
#include "xbase/file_system.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;

constexpr int kRecipes = 9999;

const std::vector<std::string>& Bases() {
  static const std::vector<std::string> bases = {
      "GROUND BEEF", "CHICKEN BREASTS", "PORK CHOPS", "BACON", "HAM", "ITALIAN SAUSAGE", "TURKEY BREAST",
      "SHRIMP", "SALMON FILLETS", "TUNA", "EGGS", "MILK", "BUTTER", "MARGARINE", "SOUR CREAM", "CREAM CHEESE",
      "CHEDDAR", "MOZZARELLA", "PARMESAN", "SWISS CHEESE", "YOGURT", "BUTTERMILK", "FLOUR", "SUGAR",
      "BROWN SUGAR", "POWDERED SUGAR", "BAKING POWDER", "BAKING SODA", "SALT", "PEPPER", "CINNAMON",
      "NUTMEG", "OREGANO", "BASIL", "THYME", "PAPRIKA", "CUMIN", "CHILI POWDER", "GARLIC POWDER",
      "ONION POWDER", "VANILLA EXTRACT", "COCOA", "CHOCOLATE CHIPS", "CORNSTARCH", "CORNMEAL", "YEAST",
      "OIL", "OLIVE OIL", "SHORTENING", "HONEY", "MOLASSES", "CORN SYRUP", "MAPLE SYRUP", "KETCHUP",
      "MUSTARD", "MAYONNAISE", "SOY SAUCE", "WORCESTERSHIRE SAUCE", "HOT SAUCE", "BARBECUE SAUCE",
      "VINEGAR", "SALSA", "PICKLES", "OLIVES", "TOMATOES", "TOMATO SAUCE", "TOMATO PASTE", "TOMATO SOUP",
      "ONIONS", "GREEN ONIONS", "GARLIC", "CELERY", "CARROTS", "POTATOES", "SWEET POTATOES", "CABBAGE",
      "LETTUCE", "SPINACH", "BROCCOLI", "CAULIFLOWER", "ZUCCHINI", "MUSHROOMS", "GREEN PEPPERS",
      "RED PEPPERS", "CUCUMBERS", "CORN", "PEAS", "GREEN BEANS", "KIDNEY BEANS", "BLACK BEANS",
      "PINTO BEANS", "CHICK PEAS", "LENTILS", "RICE", "WILD RICE", "OATS", "SPAGHETTI", "MACARONI",
      "EGG NOODLES", "LASAGNA NOODLES", "BREAD", "BREAD CRUMBS", "TORTILLAS", "CRACKERS", "APPLES",
      "BANANAS", "LEMONS", "LIMES", "ORANGES", "STRAWBERRIES", "BLUEBERRIES", "RAISINS", "PEACHES",
      "PINEAPPLE", "CRANBERRIES", "COCONUT", "WALNUTS", "PECANS", "ALMONDS", "PEANUTS", "PEANUT BUTTER",
      "CHICKEN BROTH", "BEEF BROTH", "CREAM OF MUSHROOM SOUP", "GELATIN", "PUDDING MIX", "CAKE MIX",
      "ORANGE JUICE", "LEMON JUICE", "APPLE JUICE", "COFFEE", "TEA", "WINE VINEGAR", "CLUB SODA",
  };
  return bases;
}

// The master list: per category 99 items, each a base ingredient with a
// qualifier or two, so that most words stand in many descriptions.
std::vector<std::string> MasterDescriptions(int category) {
  static const char* const kQualifiers[] = {"", "FRESH", "FROZEN", "CANNED", "LARGE", "SMALL", "WHOLE",
                                            "SLICED", "DICED", "LOW FAT", "ORGANIC", "STORE BRAND",
                                            "FAMILY SIZE", "LITE", "EXTRA", "PLAIN", "SEASONED", "MILD",
                                            "SHARP", "SWEET", "UNSALTED", "IMPORTED", "DELUXE", "SPICY"};
  const std::vector<std::string>& bases = Bases();
  std::vector<std::string> out;
  for (int i = 1; i <= 99; ++i) {
    const std::uint32_t h = bench_data::Mix(static_cast<std::uint32_t>(category * 100 + i));
    std::string d = bases[h % bases.size()];
    const char* q = kQualifiers[(h >> 8) % (sizeof(kQualifiers) / sizeof(kQualifiers[0]))];
    if (*q != '\0') d += std::string(", ") + q;
    if ((h >> 16) % 3 == 0) d += " " + std::to_string(4 + (h >> 20) % 60) + " OZ";
    out.push_back(d.substr(0, 40));
  }
  return out;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string IngredientLine(std::mt19937& rng) {
  static const char* const kAmounts[] = {"1", "2", "3", "4", "1/2", "1/4", "3/4", "1 1/2", "2 1/2", "6", "8", "1/3"};
  static const char* const kUnits[] = {"c ", "ts", "tb", "lb", "oz", "cn", "pk", "ea", "  ", "  ", "pt", "qt"};
  static const char* const kDescribing[] = {"", "", "", "fresh ", "chopped ", "large ", "diced ", "minced ",
                                            "sliced ", "grated ", "frozen ", "shredded ", "cooked "};
  static const char* const kNotes[] = {"", "", "", "", ", chopped", "; drained", ", softened", ", diced",
                                       ", to taste", ", peeled and sliced", "; divided", ", at room temperature"};
  const std::vector<std::string>& bases = Bases();
  std::string line = kAmounts[rng() % 12];
  line.resize(7, ' ');
  line += kUnits[rng() % 12];
  line += ' ';
  line += kDescribing[rng() % 13];
  line += Lower(bases[rng() % bases.size()]);
  line += kNotes[rng() % 12];
  if (rng() % 25 == 0) line += " @" + std::to_string(100 + rng() % 4300) + " 1";
  return line;
}

std::string Instructions(std::mt19937& rng) {
  static const char* const kWords[] = {"Stir", "the", "flour", "into", "butter", "and", "simmer", "for",
                                       "ten", "minutes", "until", "thick.", "Add", "onions", "salt",
                                       "pepper", "then", "bake", "slowly.", "Serve", "hot."};
  std::string text = "Yield: " + std::to_string(2 + rng() % 10) + " servings\r\n\r\n";
  const int lines = 8 + static_cast<int>(rng() % 8);
  for (int i = 0; i < lines; ++i) text += IngredientLine(rng) + "\r\n";
  const int paragraphs = 2 + static_cast<int>(rng() % 3);
  for (int p = 0; p < paragraphs; ++p) {
    text += "\r\n";
    const int words = 30 + static_cast<int>(rng() % 50);
    for (int w = 0; w < words; ++w) {
      if (w > 0) text += ' ';
      text += kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))];
    }
  }
  return text;
}

// A data directory with the system tables (the master list filled) and the
// recipe file BENCH, made once.
struct CodesDir {
  CodesDir() : t(xbase::HostFileSystem(), dir.path()) {
    Session& s = t.s;
    s.g.DAT_DRV = "C:" + dir.path();
    std::replace(s.g.DAT_DRV.begin(), s.g.DAT_DRV.end(), '/', '\\');
    s.g.SYS_DRV = s.g.DAT_DRV;
    s.g.HARD_DRV = true;
    FILL_NAMES(s, 0);
    (void)FILE_CK(s, 0);
    masshop_table::Open(s, "BENCH");
    for (int c = 1; c <= 43; ++c) {
      const std::vector<std::string> items = MasterDescriptions(c);
      for (int i = 1; i <= 99; ++i) {
        (void)s.db.AppendBlank();
        (void)s.db.ReplaceNum(masshop_table::ITEMNO, c * 100 + i);
        (void)s.db.ReplaceStr(masshop_table::UNITSIZE, "EACH");
        (void)s.db.ReplaceStr(masshop_table::DESCRIP, items[static_cast<std::size_t>(i - 1)]);
        (void)s.db.ReplaceBool(masshop_table::MULT, true);
      }
    }
    master_rows = s.db.LastRec();
    s.db.CloseArea();

    s.g.RFILE = "BENCH";
    FILL_NAMES(s, 1);
    CreateRecipeFile(s, "BENCH");
    (void)s.db.Select(rf::kArea);
    (void)s.db.Use(s.g.FN[5]);
    std::mt19937 rng(7);
    for (int k = 1; k <= kRecipes; ++k) {
      (void)s.db.AppendBlank();
      (void)s.db.ReplaceNum(rf::RNUM, k);
      (void)s.db.ReplaceStr(rf::NAME, "RECIPE NUMBER " + std::to_string(k));
      (void)s.db.ReplaceStr(rf::TXT, Instructions(rng));
    }
    (void)s.db.IndexOn("rnum", s.g.NX[6]);
    s.db.CloseAll();
  }
  std::string File(const std::string& name) const { return dir.File(name); }

  xbase::ScopedTempDir dir;
  testing::TestSession t;
  std::uint32_t master_rows = 0;
};

CodesDir& Dir() {
  static std::unique_ptr<CodesDir> d = std::make_unique<CodesDir>();
  return *d;
}

void BM_ReadDbtAtOnce(benchmark::State& state) {
  CodesDir& d = Dir();
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = xbase::ReadWholeFile(xbase::HostFileSystem(), d.File("BENCH.DBT"));
    size = bytes.ok() ? bytes->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadDbtAtOnce)->Unit(benchmark::kMillisecond);

// The whole command as `pantrix codes BENCH` runs it, output kept in memory.
void BM_CodesList(benchmark::State& state) {
  CodesDir& d = Dir();
  std::size_t lines = 0;
  for (auto _ : state) {
    cli::Output io;
    const int status = cli::RunCommand({"codes", "BENCH"}, d.dir.path(), io);
    if (status != 0) state.SkipWithError(io.err.c_str());
    lines = static_cast<std::size_t>(std::count(io.out.begin(), io.out.end(), '\n'));
    benchmark::DoNotOptimize(io);
  }
  state.counters["lines_listed"] = static_cast<double>(lines);
  state.counters["master_rows"] = d.master_rows;
}
BENCHMARK(BM_CodesList)->Unit(benchmark::kMillisecond);

// The matcher alone: building it from the master list.
void BM_BuildMatcher(benchmark::State& state) {
  CodesDir& d = Dir();
  const std::vector<MasterRow> rows = ReadMasterRows(d.t.s, "BENCH");
  for (auto _ : state) {
    ItemMatcher m(rows);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_BuildMatcher)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pantrix

BENCHMARK_MAIN();
