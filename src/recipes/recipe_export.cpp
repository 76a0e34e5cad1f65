// The text form of recipes for the import (recipe_export.h).
#include "recipes/recipe_export.h"

#include "console/screen.h"

namespace pantrix {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kSeparator = "&&&";

std::string_view TrimEnd(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// One header line: the marker, a blank when the line still fits the
// length the import takes (`taken`, marker included), the value.
void AppendHeader(std::string& out, std::string_view marker, std::string_view value, std::size_t taken) {
  const std::string_view v = TrimEnd(value);
  AppendTextAsUtf8(out, marker);
  if (marker.size() + 1 + v.size() <= taken) out += ' ';
  AppendTextAsUtf8(out, v);
  out += kCrLf;
}

}  // namespace

void AppendTextAsUtf8(std::string& out, std::string_view cp437) {
  std::size_t from = 0;
  for (std::size_t i = 0; i <= cp437.size(); ++i) {
    if (i < cp437.size() && static_cast<unsigned char>(cp437[i]) >= 0x20) continue;
    console::AppendCp437AsUtf8(out, cp437.substr(from, i - from));
    if (i < cp437.size()) out += cp437[i];
    from = i + 1;
  }
}

void AppendRecipeText(std::string& out, const RecipeFields& r, bool first) {
  if (!first) {
    out += kSeparator;
    out += kCrLf;
  }
  AppendHeader(out, "NAME:", r.name, 45);
  AppendHeader(out, "KEY:", r.king, 34);
  AppendHeader(out, "SOURCE:", r.source, 47);
  AppendTextAsUtf8(out, r.txt);
}

}  // namespace pantrix
