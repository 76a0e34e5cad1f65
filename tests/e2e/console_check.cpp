// The console check program: the check screen on the real terminal, echoing
// the number of each key until Q.
//
// With an argument it also fails on the key X, the way a program can die,
// so the tests can see the terminal restored after each:
//   throw  an exception escapes (reported after the terminal is restored)
//   abort  the program aborts (a crash signal)
//   exit   the program calls exit(3) from inside the key loop
// With the argument "widgets" it runs the widget check instead
// (widget_demo.h): fields, pick list, browse and memo editor.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/terminal.h"
#include "console/test_pattern.h"
#include "widget_demo.h"

namespace tp = console::test_pattern;

int main(int argc, char** argv) {
  const std::string failure = argc > 1 ? argv[1] : "";
  if (failure == "widgets") return console::RunInTerminal(widget_demo::Run, "Widget check");
  return console::RunInTerminal([&](console::Backend& backend) {
    console::Console con(backend);
    tp::Draw(con);
    for (int count = 1;; ++count) {
      const console::KeyEvent k = con.WaitKey();
      tp::ShowKey(con, k, count);
      if (k.code == tp::kQuitKey) return 0;
      if (k.code == 'X' && failure == "throw") throw std::runtime_error("console check: deliberate failure");
      if (k.code == 'X' && failure == "abort") std::abort();
      if (k.code == 'X' && failure == "exit") std::exit(3);
    }
  });
}
