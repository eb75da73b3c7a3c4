// qvrsc: the resource compiler program. Compiles resource sources into one resource file,
// written atomically; on any error it prints "<file>:<line>: error: <why>" for each and exits
// with status 1 without writing.
//
//   qvrsc [--upper-commands] -o OUT.rsc SOURCE...
//
// --upper-commands: item commands are an application's 32-bit command numbers, widened to the
// host's 64-bit numbers (rscCompile::Options::upperCommands); any other form is an error.
#include <cstdio>
#include <string>
#include <vector>

#include "host/resource/ResourceCompiler.h"
#include "platform/rt_locale.h"

namespace {
constexpr char kUsage[] = "usage: qvrsc [--upper-commands] -o OUT.rsc SOURCE...\n";
}

int main(int argc, char** argv) {
  rt_initLocale();
  std::string output;
  std::vector<std::string> sources;
  rscCompile::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc && output.empty())
      output = argv[++i];
    else if (arg == "--upper-commands")
      options.upperCommands = true;
    else if (arg == "--help" || arg == "-h" || (arg.size() > 1 && arg[0] == '-')) {
      const bool help = arg == "--help" || arg == "-h";
      std::fputs(kUsage, help ? stdout : stderr);
      return help ? 0 : 1;
    } else
      sources.push_back(arg);
  }
  if (output.empty() || sources.empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  rscFormat::Resources resources;
  std::vector<rscCompile::Diagnostic> errors;
  if (!rscCompile::compileFiles(sources, resources, errors, options)) {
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
