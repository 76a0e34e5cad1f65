// The DOS queries of the system.  ISDIR(path), CURDRV() and CURDIR() are
// the DOS layer's own (xbase::DosFileSystem, reached as Session::fs): on
// this host the whole tree is drive C:, so CURDRV() is 67 and ISDIR answers
// whether a directory value names an existing directory, changing nothing.
// What the system builds from them lives here.
#pragma once
#include <string>

#include "xbase/dos_fs.h"

namespace pantrix {

// The current directory as a directory value: the current drive's letter
// (CHR(CURDRV())), then ":\" and CURDIR() when the current directory is not
// the root; at the root just the letter and ":" (C:\FOOD, or C:).
std::string CurrentDirectoryValue(const xbase::DosFileSystem& fs);

}  // namespace pantrix
