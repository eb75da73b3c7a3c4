// dictasheet: renders exported feature dictionaries as one HTML page.
//
//   dictasheet CONTROL-FILE MODE
//
// Messages go to standard output; the exit status is 0, 255 (control file or page) or 254 (an
// export that cannot be read). --help and --version answer on standard output; a command line
// without both arguments gets the usage line on standard error and status 2.
#include <cstdio>
#include <string>
#include <vector>

#include "dictasheet.h"
#include "platform/rt_program.h"

namespace {

constexpr rt::program::Description kProgram = {
    "dictasheet", "dictasheet CONTROL-FILE MODE",
    "Renders the feature dictionaries a control file names (their delimited exports) as one HTML\n"
    "page, the CAD Standards Report, with its style sheet beside it. MODE 1 writes the layer\n"
    "vocabulary (Layer, Linetype, Blocks, ByLayer, ByBlock), any other mode the level vocabulary.\n"
    "The control file's format is in htmlFeatureTableReport/README.md.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (const int answered = rt::program::answerHelpOrVersion(argc, argv, kProgram); answered >= 0) return answered;
  // A silent exit 0 would pass a missing argument off as a page written.
  if (argc < 3) return rt::program::usageError(kProgram, "the control file and the mode are needed");
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const int code = dictasheet::dictasheet_run(arguments, stdout);
  std::fflush(stdout);
  return code & 0xff;
}
