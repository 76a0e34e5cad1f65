// IMP_REC: Recipes, "Import".
#include "recipes/imp_rec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/fill_names.h"
#include "recipes/import_count.h"
#include "recipes/import_survey.h"
#include "recipes/import_text.h"
#include "recipes/meal_master.h"
#include "recipes/mkhdr.h"
#include "recipes/recipe_append.h"
#include "recipes/recipe_file.h"
#include "ui/alerts.h"
#include "ui/colors.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/pickers.h"
#include "xbase/dbt.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "IMP_REC";
constexpr std::string_view kAnyKey = "=====< Press any key to continue >=====";

void SayCentred(Session& s, int row, std::string_view text) { s.con.Say(row, 0, MESS_CENT(text, 80)); }

// "There are no ..." and a key, after a picker found nothing.
void NothingToChoose(Session& s, std::string_view what) {
  s.con.ClearEos(8, 0);
  SayCentred(s, 8, what);
  SayCentred(s, 10, kAnyKey);
  (void)s.con.INKEY(0);
}

void Introduction(Session& s) {
  s.con.SETCOLOR(FLIP_COLOR(s, 1));
  const std::vector<std::pair<int, std::string_view>> lines = {
      {2, "To import an ASCII file into your recipe database,"},
      {3, "you must choose a SOURCE file and a DESTINATION file."},
      {4, "The SOURCE file is the text file you want to import."},
      {5, "The DESTINATION file is the recipe database you want"},
      {6, "the text imported into."}};
  for (const auto& [row, text] : lines) s.con.Say(row, 1, text);
  s.con.SETCOLOR(s.g.MENUCOLOR);
  s.con.Say(8, 1, "First you must choose the SOURCE file.");
  s.con.Say(10, 10, " [ESC] = ABORT");
  s.con.Say(11, 10, "  " + s.g.ENKEY + " = CHOOSE SOURCE FILE");
}

// Why a file could not be opened or read, in words.
std::string Reason(const xbase::Status& failure) {
  if (failure.os_error() != 0) return std::strerror(failure.os_error());
  if (failure.IsNotFound()) return "the file is not there";
  if (failure.IsLocked()) return "another program is using it";
  return failure.message();
}

void ReportUnreadable(Session& s, std::string_view file, const xbase::Status& failure) {
  ALERT_BOX(s, "Unable to read " + std::string(file) + ":\r" + Reason(failure) + ".\rNothing has been imported.");
}

// The recipes cut to the longest memo: the first one's number (its place
// in the import) and size, and how many in all; said on row 24 when the
// import is done.
class CutRecipes {
 public:
  void Note(std::uint32_t number, std::size_t bytes) {
    if (count_++ == 0) first_ = {number, bytes};
  }
  void Say(Session& s) const {
    if (count_ == 0) return;
    std::string text = "Recipe " + std::to_string(first_.first) + " cut to " + GroupedCount(first_.second) + " bytes.";
    if (count_ > 1) text += " " + GroupedCount(count_) + " recipes were cut.";
    ShowMessage(s, text);
  }

 private:
  std::uint32_t count_ = 0;
  std::pair<std::uint32_t, std::size_t> first_;
};

// Each recipe's text collected, its headers taken out and the recipe
// appended.
class RecipeWriter final : public ImportSink {
 public:
  RecipeWriter(Session& s, RecipeAppend& append, std::string default_name, CutRecipes& cuts)
      : count_(s), append_(append), default_name_(std::move(default_name)), cuts_(cuts) {
    count_.Show(1);
  }
  void Text(std::string_view text) override {
    // A memo holds at most 16 MiB; what a recipe has beyond that is lost.
    const std::size_t room = xbase::MemoFile::kMaxMemoLength - std::min(text_.size(), xbase::MemoFile::kMaxMemoLength);
    if (text.size() > room) cut_ = true;
    text_.append(text.substr(0, room));
  }
  void Separator() override {
    Write();
    count_.Show(append_.added() + 1);
  }
  void Write() {
    const RecipeHeaders h = MKHDR(text_);
    RecipeFields r;
    r.name = h.name.value_or(default_name_);
    r.king = h.king.value_or("none");
    r.source = h.source.value_or("Imported from ASCII file");
    r.txt = std::move(text_);
    if (cut_) cuts_.Note(append_.added() + 1, r.txt.size());
    append_.Add(r);
    text_.clear();
    cut_ = false;
  }

 private:
  ImportCount count_;
  RecipeAppend& append_;
  std::string default_name_;
  CutRecipes& cuts_;
  std::string text_;
  bool cut_ = false;  // text_ lost what was beyond the longest memo
};

// A Meal-Master collection, read in one pass: each recipe appended as it
// ends.  The reading is `known`, or else it is settled as the bytes come,
// the UTF-8 check one block ahead of the reader: the bytes up to the first
// above 127 read alike both ways, and from there the file is read as UTF-8
// while it stays valid.  A file that breaks UTF-8 after that is read again
// the seven-bit way (the appended recipes undone first).  The recipes are
// counted to the end also when the destination has no room for them all;
// then nothing is imported and the alert says how many the file holds.
std::optional<std::uint32_t> ImportCollection(Session& s, const std::string& path, const std::string& name,
                                              std::optional<ImportCharset> known) {
  for (;;) {
    std::optional<RecipeAppend> append(std::in_place, s, kProc, recipe_file::kSecondArea);
    const std::uint32_t existing = append->existing();
    const std::uint32_t room = recipe_file::kMaxRecipes - std::min(existing, recipe_file::kMaxRecipes);
    std::uint32_t recipes = 0;  // in the collection, also those beyond the room
    CutRecipes cuts;
    ImportCount count(s);
    MealMasterReader reader([&](MealMasterRecipe&& r) {
      if (++recipes > room) return;
      count.Show(recipes);
      RecipeFields f;
      f.name = std::string(r.title.substr(0, 40));
      for (char& c : f.name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      f.king = r.categories.substr(0, 30);
      f.source = "Meal-Master: " + name;
      f.txt = std::move(r.txt);
      if (r.cut) cuts.Note(recipes, f.txt.size());
      append->Add(f);
      r.txt = std::move(f.txt);  // its room serves the next recipe
    });
    Utf8Check check;
    bool settled = known.has_value();
    bool utf8 = false;
    if (known == ImportCharset::kUtf8) {
      reader.ReadAs(ImportCharset::kUtf8);
      utf8 = true;
    }
    bool broken = false;  // read as UTF-8, and it is not
    const xbase::Status read = ReadImportFile(s.fs, path, [&](std::string_view b) {
      if (!settled || utf8) check.Feed(b);
      if (!settled) {
        if (!check.valid()) {
          settled = true;  // seven-bit, as read so far
        } else if (check.high()) {
          settled = true;
          reader.ReadAs(ImportCharset::kUtf8);
          utf8 = true;
        }
      } else if (utf8 && !check.valid()) {
        broken = true;
        return false;
      }
      reader.Feed(b);
      return true;
    });
    if (!read.ok()) {
      append.reset();  // undone
      ReportUnreadable(s, name, read);
      return std::nullopt;
    }
    if (broken || (utf8 && check.Charset() != ImportCharset::kUtf8)) {
      append.reset();
      known = ImportCharset::kSevenBit;  // also when the file changed since it was first read
      continue;
    }
    reader.Finish();
    if (recipes > room) {
      append.reset();
      RoomForRecipes(s, name, recipes, s.g.RFILE, existing, "imported");
      return std::nullopt;
    }
    append->Finish();
    cuts.Say(s);
    return append->added();
  }
}

// A plain text file: recipes separated by "&&&", headers by MKHDR.
void ImportPlain(Session& s, RecipeAppend& append, const std::string& path, const std::string& name,
                 ImportCharset charset, CutRecipes& cuts) {
  RecipeWriter writer(s, append, name, cuts);
  ImportScanner scan(writer, charset);
  const xbase::Status read = ReadImportFile(s.fs, path, [&](std::string_view b) {
    scan.Feed(b);
    return true;
  });
  if (!read.ok()) append.Fail(read);
  scan.Finish();
  writer.Write();
}

// Steps 8 to 12 once both files are chosen and the destination is checked.
int Import(Session& s, const std::string& source_path, const std::string& source_name) {
  const std::optional<std::uint32_t> added = ImportRecipes(s, source_path, source_name);
  if (!added) return 0;
  SayCentred(s, 15, "FINISHED. " + std::to_string(*added) + " recipes imported to file.");
  SayCentred(s, 17, kAnyKey);
  (void)s.con.INKEY(0);
  return 1;
}

// The file the picker's answer stands for: SOUPS is SOUPS.TXT, and so is
// MY.SOUPS (my.soups.txt); the collection kinds are listed with their
// extension (SOUPS.MMF), so such a name is taken whole when that file is
// there.
std::string TextFileName(Session& s, const std::string& listed) {
  for (std::string_view ext : {".MMF", ".MM"}) {
    const bool ends = listed.size() > ext.size() && listed.compare(listed.size() - ext.size(), ext.size(), ext) == 0;
    if (ends && s.fs.Exists(s.g.DAT_DRV + "\\" + listed)) return listed;
  }
  return listed + ".TXT";
}

int Dialog(Session& s) {
  Introduction(s);
  if (!EnterOrEsc(s)) return 0;

  // Meal-Master collections are also kept as .MMF and .MM files.
  constexpr std::string_view kMasks[] = {"*.txt", "*.mmf", "*.mm"};
  const std::string text_file = PICK_DIR(s, kMasks, s.g.DAT_DRV, " TEXT FILES ");
  if (text_file.empty()) {
    NothingToChoose(s, "There are no text files to import!");
    return 0;
  }
  if (text_file == "NONE") return 0;
  s.con.ClearEos(8, 0);
  s.con.Say(20, 1, "     SOURCE: " + text_file);
  const std::string source_name = TextFileName(s, text_file);
  const std::string source_path = s.g.DAT_DRV + "\\" + source_name;

  s.con.Say(8, 1, "You must choose the DESTINATION file.");
  s.con.Say(10, 10, "[ESC] = ABORT");
  s.con.Say(11, 10, "  " + s.g.ENKEY + " = CHOOSE DESTINATION FILE");
  if (!EnterOrEsc(s)) return 0;
  const std::string recipe_file = recipe_file::ChooseRecipeFile(s);
  if (recipe_file.empty()) {
    NothingToChoose(s, "There are no recipe data bases!");
    return 0;
  }
  if (recipe_file == "NONE") return 0;
  s.con.ClearRect(console::Rect{8, 0, 19, 78});
  s.con.Say(21, 1, "DESTINATION: " + recipe_file);
  if (!recipe_file::SetRecipeFile(s, recipe_file)) return 0;
  return Import(s, source_path, source_name);
}

}  // namespace

// The first reading (import_survey.h) tells whether the file is a
// Meal-Master collection (one start line is enough) and how its bytes are
// read, and counts the recipes both ways.  It stops at the first start
// line both readings find, which makes the file a collection: the
// collection is then read once more, in one pass that settles its reading
// as it goes (ImportCollection).  Any other file is read through by the
// first reading and then read again the one way it calls for.
std::optional<std::uint32_t> ImportRecipes(Session& s, const std::string& source_path,
                                           const std::string& source_name) {
  ImportSurveyor surveyor;
  bool collection = false;
  xbase::Status read = ReadImportFile(s.fs, source_path, [&](std::string_view b) {
    surveyor.Feed(b);
    collection = surveyor.SureCollection();
    return !collection;
  });
  if (!read.ok()) {
    ReportUnreadable(s, source_name, read);
    return std::nullopt;
  }
  s.con.ClearRect(console::Rect{8, 0, 19, 78});
  SayCentred(s, 10, "Stand by...Writing to file.");
  if (collection) return ImportCollection(s, source_path, source_name, std::nullopt);
  const ImportSurvey survey = surveyor.Finish();
  if (survey.start_lines > 0) return ImportCollection(s, source_path, source_name, survey.charset);

  RecipeAppend append(s, kProc, recipe_file::kSecondArea);
  if (!RoomForRecipes(s, source_name, survey.separators + 1, s.g.RFILE, append.existing(), "imported"))
    return std::nullopt;
  CutRecipes cuts;
  ImportPlain(s, append, source_path, source_name, survey.charset, cuts);
  append.Finish();

  cuts.Say(s);
  return append.added();
}

int IMP_REC(Session& s) {
  const console::SavedRegion saved = s.con.SAVESCREEN();
  s.con.Clear();
  const int result = Dialog(s);
  s.con.RESTSCREEN(saved);
  return result;
}

}  // namespace pantrix
