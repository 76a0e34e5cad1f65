// HELP: the recipe help, the program's F1 handler in every wait state.
#pragma once
#include "core/session.h"

namespace pantrix {

// By HTEST: 0 nothing; 1 (the instructions editor) alert 26, the memo
// editing keys; 2 (the viewer) the recipe help menu, whose M, E, S, G, T
// and P show a subject's text and come back to the menu, Esc leaving it.
// HTEST is 0 while the help runs, so F1 inside it does nothing.
void HELP(Session& s);

// Makes HELP the F1 procedure of every wait state.
void BindHelpKey(Session& s);

}  // namespace pantrix
