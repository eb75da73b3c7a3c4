// dictasheet: renders exported feature dictionaries as one HTML page.
//
//   dictasheet CONTROL-FILE MODE
//
// Messages go to standard output; the exit status is 0, 255 (control file or page) or 254 (an
// export that cannot be read).
#include <cstdio>
#include <string>
#include <vector>

#include "dictasheet.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  const int code = dictasheet::dictasheet_run(arguments, stdout);
  std::fflush(stdout);
  return code & 0xff;
}
