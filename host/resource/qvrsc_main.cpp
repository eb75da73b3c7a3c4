// qvrsc: the resource compiler program. Compiles resource sources into one resource file,
// written atomically; on any error it prints "<file>:<line>: error: <why>" for each and exits
// with status 1 without writing.
//
//   qvrsc -o OUT.rsc SOURCE...
#include <cstdio>
#include <string>
#include <vector>

#include "host/resource/ResourceCompiler.h"
#include "platform/rt_locale.h"

int main(int argc, char** argv) {
  rt_initLocale();
  std::string output;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc && output.empty())
      output = argv[++i];
    else if (arg == "--help" || arg == "-h" || (arg.size() > 1 && arg[0] == '-')) {
      std::fprintf(arg[1] == 'h' || arg == "--help" ? stdout : stderr, "usage: qvrsc -o OUT.rsc SOURCE...\n");
      return arg == "--help" || arg == "-h" ? 0 : 1;
    } else
      sources.push_back(arg);
  }
  if (output.empty() || sources.empty()) {
    std::fprintf(stderr, "usage: qvrsc -o OUT.rsc SOURCE...\n");
    return 1;
  }
  rscFormat::Resources resources;
  std::vector<rscCompile::Diagnostic> errors;
  if (!rscCompile::compileFiles(sources, resources, errors)) {
    for (auto const& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    return 1;
  }
  std::string why;
  if (!rscFormat::writeFile(output, resources, why)) {
    std::fprintf(stderr, "qvrsc: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
