// "Delete All" of the Shopping menu: a new, empty shopping list.
#pragma once

#include "core/session.h"

namespace pantrix {

// NEW_ULIST(): FILE_CK(3) (USRSHOP.DBF and UITEM.NTX made when missing;
// 0 when that was declined), then alert 20 until Enter or Esc (Esc: 0,
// nothing changed).  After Enter, "Zapping all the old items." on row 24,
// every item row of USRSHOP.DBF is marked deleted and the table packed (its
// index rebuilt with it): the category rows stay, with their quantities.
// Area 3 is closed again.  Returns 1.
int NEW_ULIST(Session& s);

}  // namespace pantrix
