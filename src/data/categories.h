// The 43 store categories installed with the system.  The position in the
// list is the category number c (1 to 43); category c owns the item numbers
// c * 100 to c * 100 + 99, of which c * 100 is its heading row in the master
// list and the shopping list.  No feature adds, removes or renames them.
#pragma once
#include <array>
#include <string_view>

namespace pantrix {

inline constexpr int kCategoryCount = 43;

inline constexpr std::array<std::string_view, kCategoryCount> kCategoryNames = {
    "VEGETABLES - FRESH", "FRUIT-FRESH",        "CONDIMENTS",          "SALAD DRESSINGS",
    "BAKING",             "CAKE MIXES",         "FROSTINGS",           "JELLO",
    "PUDDING",            "DRIED MIXES",        "SPICES",              "FRUIT - CANNED",
    "DRINKS - JUICE",     "VEGETABLES - CANNED", "SOUP - CANNED",      "SOUP - DRY",
    "PASTA",              "DRY STAPLES",        "ETHNIC",              "BREAKFAST",
    "SNACKS - MUNCHIES",  "BEEF",               "PORK",                "LAMB",
    "CHICKEN",            "TURKEY",             "FISH",                "PAPER GOODS",
    "TOILETRIES",         "MEDICINAL",          "CLEANING",            "FROZEN",
    "VEGETABLES - FROZEN", "FRUIT - FROZEN",    "BREAD",               "DAIRY",
    "CHEESE",             "BABY PRODUCTS",      "BABY FOODS",          "PET SUPPLIES",
    "DELI",               "MISCELLANEOUS",      "SOFT DRINKS",
};

// The name of category c (1 to 43).
constexpr std::string_view CategoryName(int c) { return kCategoryNames[static_cast<std::size_t>(c - 1)]; }

// The heading row's item number of category c, and the category of an item.
constexpr int CategoryRowNumber(int c) { return c * 100; }
constexpr int CategoryOfItem(int itemno) { return itemno / 100; }
constexpr bool IsCategoryRow(int itemno) { return itemno % 100 == 0; }

}  // namespace pantrix
