// The existence test that a feature makes before it opens the system files
// it needs, when it refuses to run without them (the menu plan editor,
// adding a recipe to the menu, sending recipe items to the shopping list,
// the shopping list editor): the first file missing is named by alert 0,
// "Unable to locate NAME on SYS_DRV.", and nothing is opened.
#pragma once
#include <initializer_list>

#include "core/session.h"

namespace pantrix {

// A system file by its slot: a table (FN, FILE_NAME) or an index (NX,
// FILE_NAMTX).
struct SystemFile {
  enum Kind { kTable, kIndex } kind;
  int slot;
};
constexpr SystemFile TableFile(int slot) { return {SystemFile::kTable, slot}; }
constexpr SystemFile IndexFile(int slot) { return {SystemFile::kIndex, slot}; }

// Tests the files in the order given; shows alert 0 naming the first that
// is missing (or is a directory) and returns false, or returns true when
// all are there.
bool SystemFilesThere(Session& s, std::initializer_list<SystemFile> files);

}  // namespace pantrix
