// The console check program: the check screen on the real terminal, echoing
// the number of each key until Q.
#include "console/console.h"
#include "console/terminal.h"
#include "console/test_pattern.h"

int main() {
  return console::RunInTerminal([](console::Backend& backend) {
    console::Console con(backend);
    return console::test_pattern::Run(con);
  });
}
