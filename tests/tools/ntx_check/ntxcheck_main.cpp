// ntxcheck FILE.NTX [--records N] [--key-size N]: the checker of ntx_check.h
// from the command line.  Prints the listing; exits 1 on a fault, 2 on a
// bad argument.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ntx_check.h"

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fputs("usage: ntxcheck FILE.NTX [--records N] [--key-size N]\n", stderr);
    return 2;
  }
  ntx_check::Expect expect;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc || (a != "--records" && a != "--key-size")) {
      std::fputs("usage: ntxcheck FILE.NTX [--records N] [--key-size N]\n", stderr);
      return 2;
    }
    const unsigned long v = std::strtoul(argv[++i], nullptr, 10);
    if (a == "--records") expect.records = static_cast<std::uint32_t>(v);
    else expect.key_size = static_cast<unsigned>(v);
  }
  const ntx_check::Report r = ntx_check::CheckFile(argv[1], expect);
  std::fputs(ntx_check::Listing(r).c_str(), stdout);
  return r.ok() ? 0 : 1;
}
