// For tests of the whole-file recipe operations: recipe files made and read
// back through the engine's ordinary calls (APPEND BLANK, REPLACE) and the
// tests' own NTX checker), independent of the batched append under test.  Header
// only; included by *_test.cpp files alone.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/fill_names.h"
#include "core/session.h"
#include "data/recipe_create.h"
#include "ntx_check.h"
#include "recipes/recipe_file.h"
#include "xbase/file_system.h"

namespace pantrix::testing {

struct Recipe {
  std::string name, king, source, txt;
  bool tag = false;
  bool operator==(const Recipe&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Recipe& r) {
  return os << "{" << r.name << " | " << r.king << " | " << r.source << " | " << r.txt.size() << " bytes: "
            << r.txt.substr(0, 40) << " | " << (r.tag ? "tagged" : "untagged") << "}";
}

// A recipe file N made by the creation steps, with `recipes` appended as
// the viewer adds them (RNUM = record number), its index kept.  RFILE is
// left "NONE".
inline void MakeRecipeFile(Session& s, const std::string& name, const std::vector<Recipe>& recipes) {
  s.g.RFILE = name;
  FILL_NAMES(s, 1);
  CreateRecipeFile(s, "TEST");
  ASSERT_TRUE(s.db.Select(5).ok());
  ASSERT_TRUE(s.db.Use(s.g.FN[5]).ok());
  ASSERT_TRUE(s.db.SetIndex({s.g.NX[6]}).ok());
  for (const Recipe& r : recipes) {
    ASSERT_TRUE(s.db.AppendBlank().ok());
    ASSERT_TRUE(s.db.ReplaceNum("RNUM", s.db.LastRec()).ok());
    ASSERT_TRUE(s.db.ReplaceStr("NAME", r.name).ok());
    ASSERT_TRUE(s.db.ReplaceStr("KING", r.king).ok());
    ASSERT_TRUE(s.db.ReplaceStr("SOURCE", r.source).ok());
    ASSERT_TRUE(s.db.ReplaceStr("TXT", r.txt).ok());
    ASSERT_TRUE(s.db.ReplaceBool("TAG", r.tag).ok());
  }
  s.db.CloseAll();
  s.g.RFILE = "NONE";
  FILL_NAMES(s, 1);
}

inline std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The recipes of recipe file N in record order; each RNUM must be its
// record number.  The files must pass the opening check.
inline std::vector<Recipe> ReadRecipes(Session& s, const std::string& name) {
  std::vector<Recipe> out;
  const std::string saved = s.g.RFILE;
  s.g.RFILE = name;
  FILL_NAMES(s, 1);
  const std::string table = s.g.FN[5];
  s.g.RFILE = saved;
  FILL_NAMES(s, 1);
  EXPECT_TRUE(s.db.Select(6).ok());
  const xbase::Status opened = s.db.Use(table);
  EXPECT_TRUE(opened.ok()) << opened.ToString();
  if (!opened.ok()) return out;
  for (std::uint32_t r = 1; r <= s.db.LastRec(); ++r) {
    EXPECT_TRUE(s.db.Goto(r).ok());
    EXPECT_EQ(*s.db.GetNum("RNUM"), r);
    Recipe recipe;
    recipe.name = TrimRight(*s.db.GetStr("NAME"));
    recipe.king = TrimRight(*s.db.GetStr("KING"));
    recipe.source = TrimRight(*s.db.GetStr("SOURCE"));
    auto txt = s.db.GetMemo("TXT");
    EXPECT_TRUE(txt.ok()) << txt.status().ToString();
    recipe.txt = txt.ok() ? *txt : "<unreadable>";
    recipe.tag = *s.db.GetBool("TAG");
    out.push_back(recipe);
  }
  s.db.CloseArea();
  return out;
}

// The record numbers of index `path` (a path of `fs`) in key order, as
// the tests' own NTX checker walks it; the file must be sound, on "rnum",
// and every key must be the record's own number (RNUM = record number).
inline std::vector<std::uint32_t> IndexRecords(xbase::FileSystem& fs, const std::string& path) {
  std::vector<std::uint32_t> out;
  auto bytes = xbase::ReadWholeFile(fs, path);
  EXPECT_TRUE(bytes.ok()) << bytes.status().ToString();
  if (!bytes.ok()) return out;
  const ntx_check::Report report = ntx_check::Check(*bytes);
  EXPECT_TRUE(report.ok()) << path << ": " << report.error;
  EXPECT_EQ(report.header.key_expr, "rnum");
  for (const ntx_check::Entry& e : report.entries) {
    EXPECT_EQ(std::stoul(e.key), e.recno) << path;
    out.push_back(e.recno);
  }
  return out;
}

inline std::vector<std::uint32_t> OneTo(std::uint32_t n) {
  std::vector<std::uint32_t> v;
  for (std::uint32_t i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

}  // namespace pantrix::testing
