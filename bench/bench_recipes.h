// Made-up recipes for the benchmarks of the recipe files: the same every
// run for the same seed, 1 to 4 KiB of instructions each.
#pragma once
#include <random>
#include <string>

#include "core/session.h"
#include "recipes/recipe_file.h"

namespace bench_recipes {

// Instructions of 1 to 4 KiB: lines of cooking words, "Saffron" before a
// word about once in `saffron_one_in` words, so that searches find a few
// recipes.
inline std::string Instructions(std::mt19937& rng, unsigned saffron_one_in) {
  static const char* const kWords[] = {"Stir", "the", "flour", "into", "butter", "and", "simmer",
                                       "for", "ten", "minutes", "until", "thick.", "Add", "onions",
                                       "@2201", "2", "salt", "pepper", "then", "bake", "slowly."};
  const std::size_t size = 1024 + rng() % 3072;
  std::string text;
  int on_line = 0;
  while (text.size() < size) {
    if (rng() % saffron_one_in == 0) text += "Saffron ";
    text += kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))];
    text += ' ';
    if (++on_line == 12 + static_cast<int>(rng() % 6)) {
      text += "\r\n";
      on_line = 0;
    }
  }
  return text;
}

// Whether FillRecipeFile() tags every second recipe.
enum class Tags { kNone, kEven };

// The recipe file FN[5] opened in the recipe area and recipes 1 to `n`
// appended, each with its name, key ingredients, source and Instructions()
// (the same recipes every run: the generator's seed is fixed); then INDEX
// ON rnum into NX[6], as a user's years of typing would leave the file.
// The file is left open.
inline void FillRecipeFile(pantrix::Session& s, int n, unsigned saffron_one_in, Tags tags) {
  namespace rf = pantrix::recipe_file;
  (void)s.db.Select(rf::kArea);
  (void)s.db.Use(s.g.FN[5]);
  std::mt19937 rng(42);
  for (int k = 1; k <= n; ++k) {
    (void)s.db.AppendBlank();
    (void)s.db.ReplaceNum(rf::RNUM, k);
    (void)s.db.ReplaceStr(rf::NAME, "RECIPE NUMBER " + std::to_string(k));
    (void)s.db.ReplaceStr(rf::KING, k % 97 == 0 ? "chicken, rice" : "beef, onions");
    (void)s.db.ReplaceStr(rf::SOURCE, "Family cookbook page " + std::to_string(k % 300));
    (void)s.db.ReplaceStr(rf::TXT, Instructions(rng, saffron_one_in));
    if (tags == Tags::kEven) (void)s.db.ReplaceBool(rf::TAG, k % 2 == 0);
  }
  (void)s.db.IndexOn("rnum", s.g.NX[6]);
}

}  // namespace bench_recipes
