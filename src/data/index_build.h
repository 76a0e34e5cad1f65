// Building an index file of a table so that the old file (if any) stays
// whole until the new one replaces it in one rename, whenever the program
// is stopped.
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// INDEX ON `key` TO `ntx` over the table open in the current work area, with
// every record (deleted ones included): the new index is built and synced
// under a scratch name beside `ntx` (data/scratch_table.h), then renamed
// over it.  On return no index is open in the area and the pointer is on the
// top record.  A file that cannot be created goes to the error report with
// its Retry question, named after `ntx`; other failures end the program
// through it, as failures of `proc`.
void BuildIndexFile(Session& s, std::string_view proc, std::string_view key, const std::string& ntx);

}  // namespace pantrix
