// rt_program: --help, --version and usage errors, the same in every program (rt_program.h).
#include "platform/rt_program.h"

#include <cstring>

#ifndef QV_PRODUCT_VERSION
#error "QV_PRODUCT_VERSION is set by the build (platform/CMakeLists.txt)"
#endif

namespace rt::program {

// The macro has to expand to a string literal; the build stops above when it is not defined.
const char* productVersion() { return QV_PRODUCT_VERSION; }

int answerHelpOrVersion(int argc, char const* const* argv, Description const& d, std::FILE* out) {
  // Starts at 1 to pass over the program's name. The first matching argument wins, so "--version
  // --help" prints the version.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fprintf(out, "usage: %s\n", d.usage);
      // The help text is optional, null or empty, and must bring its own final newline because
      // none is added.
      if (d.help && *d.help) std::fprintf(out, "\n%s", d.help);
      std::fflush(out);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fprintf(out, "%s %s\n", d.name, productVersion());
      std::fflush(out);
      return 0;
    }
  }
  return -1;
}

int usageError(Description const& d, const char* why, std::FILE* err) {
  std::fprintf(err, "%s: %s\nusage: %s\n", d.name, why, d.usage);
  std::fflush(err);
  return kExitUsage;
}

}  // namespace rt::program
