// The dgnhost sub-commands over design files: info, dump and import (see dgnhostCommands.h).
#include "host/program/dgnhostCommands.h"
#include "host/program/dgnhostKeyins.h"

#include "host/program/dgnhostSession.h"

#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnJson.h"
#include "host/host_version.h"
#include "platform/rt_convert.h"

namespace dgnhostCli {

namespace {

std::string utf8(WString const& s) { return rt::toUtf8(s.str()); }
// A null pointer gives an empty string.
std::string utf8(WCharCP s) { return rt::toUtf8(s ? std::u16string_view(s) : std::u16string_view()); }

// Returns null when the file cannot be opened, with the reason already written to err, so callers
// only have to turn null into EXIT_INPUT.
std::unique_ptr<DgnFile> openOrReport(std::string const& path, std::ostream& err) {
  int status = DGN_SUCCESS;
  WString message;
  auto file = dgnFileIO::open(rt::fromUtf8(path).c_str(), true, &status, &message);
  if (!file) err << "dgnhost: cannot open \"" << path << "\": " << utf8(message) << "\n";
  return file;
}

// The enum value is the index into names, so their order must follow DgnModelType. A value outside
// 0 to 3 gives "unknown" instead of reading past the table.
char const* modelTypeName(DgnModelType t) {
  static char const* const names[] = {"design", "sheet", "extracted", "drawing"};
  return t >= 0 && t <= 3 ? names[t] : "unknown";
}

}  // namespace

// Prints the file's properties, then each model with its units and element counts, then the
// levels. The counts come from a scan over all positions of a model, so the time taken grows with
// the size of the file.
int info(Args const& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: dgnhost info FILE\n";
    return EXIT_USAGE;
  }
  auto file = openOrReport(args[0], err);
  if (!file) return EXIT_INPUT;
  DgnDocumentProperties const& p = file->Tables().properties;
  out << "File: " << args[0] << "\n";
  if (!p.title.empty()) out << "Title: " << utf8(p.title) << "\n";
  out << "Models: " << file->GetModelCount() << " (default " << file->GetDefaultModelId() << ")\n";
  for (size_t i = 0; i < file->GetModelCount(); i++) {
    DgnModel const& m = *file->GetModelByIndex(i);
    ModelUnits const& u = m.GetUnits();
    out << "  [" << m.GetModelId() << "] \"" << utf8(m.GetName()) << "\" " << modelTypeName(m.GetModelType()) << ", "
        << (m.Is3d() ? "3-D" : "2-D") << (m.IsCell() ? ", cell" : "") << "\n";
    out << "      units: " << utf8(u.masterLabel) << " / " << utf8(u.subLabel) << ", " << u.uorPerMaster
        << " UORs per master, " << u.subPerMaster << " sub per master, precision " << m.GetLinearPrecision() << "\n";
    // Being a map, it also lists the types in ascending order.
    std::map<int, std::pair<size_t, size_t>> byType;   // type -> (live, deleted)
    for (UInt32 pos = 0; pos < m.GetEof(); pos++) {
      MSElementCP el = m.PeekElement(pos);
      // The first element of a type creates its pair with both counts at 0. The deleted flag then
      // picks the half to raise: three lines with one deleted end as (2, 1) and print as 2
      // followed by "(1 deleted)". Both halves over all types add up to the number of positions.
      auto& c = byType[el->ehdr.type];
      (el->ehdr.flags & MSELM_FLAG_DELETED ? c.second : c.first)++;
    }
    out << "      elements: " << m.GetEof() << " positions\n";
    for (auto const& [type, counts] : byType) {
      // std::left stays in force on the stream while setw covers one field only, so std::right has
      // to come back before the count. Without it the type numbers of later rows would be
      // left-aligned too.
      out << "        " << std::setw(3) << type << " " << std::left << std::setw(28)
          << utf8(dgnElementType_getInfo(type)->name) << std::right << std::setw(9) << counts.first;
      if (counts.second) out << "  (" << counts.second << " deleted)";
      out << "\n";
    }
  }
  LevelCache const& levels = file->GetLevelCache();
  out << "Levels: " << levels.Count() << "\n";
  for (size_t i = 0; i < levels.Count(); i++) {
    LevelDefinition const& l = levels.At(i);
    out << "  " << std::setw(5) << l.id << " code " << std::setw(5) << l.code << "  " << utf8(l.name)
        << (l.flags & LEVEL_FROM_LIBRARY ? "  (library)" : "") << "\n";
  }
  return EXIT_OK;
}

// Accepts the input and "-o OUT" in either order. The JSON goes to out when no output file is
// named, otherwise to that file.
int dump(Args const& args, std::ostream& out, std::ostream& err) {
  std::string input, output;
  bool bad = false;
  for (size_t i = 0; i < args.size(); i++) {
    // "-o" counts as the option only with an argument after it and no output chosen yet. A
    // trailing "-o", a repeated one or a second input file falls through to bad.
    if (args[i] == "-o" && i + 1 < args.size() && output.empty())
      output = args[++i];
    else if (input.empty() && args[i] != "-o")
      input = args[i];
    else
      bad = true;
  }
  // Lets the one test below catch both a malformed command line and a missing input.
  if (bad) input.clear();
  if (input.empty()) {
    err << "usage: dgnhost dump FILE [-o OUT.json]\n";
    return EXIT_USAGE;
  }
  auto file = openOrReport(input, err);
  if (!file) return EXIT_INPUT;
  // The whole text is built before the output file is opened, so an exception while building it
  // does not truncate an existing file. The 1 is the indent per nesting level.
  std::string text = dgnJson::dump(*file).dump(1) + "\n";
  if (output.empty()) {
    out << text;
    return EXIT_OK;
  }
  std::ofstream f(output, std::ios::binary | std::ios::trunc);
  f << text;
  // Closing flushes the buffer and records a failure in the stream state. The test after it
  // therefore covers opening, writing and flushing at once; testing before the close could miss a
  // full disk.
  f.close();
  if (!f) {
    err << "dgnhost: cannot write \"" << output << "\"\n";
    return EXIT_OUTPUT;
  }
  return EXIT_OK;
}

// Builds the design file from the JSON first and writes it afterwards, so a document that is
// refused gives EXIT_INPUT and only a failed write gives EXIT_OUTPUT. Unlike dump, it takes its
// arguments in one fixed order.
int import(Args const& args, std::ostream& out, std::ostream& err) {
  (void)out;
  if (args.size() != 3 || args[1] != "-o") {
    err << "usage: dgnhost import FILE.json -o FILE.dgn\n";
    return EXIT_USAGE;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    err << "dgnhost: cannot open \"" << args[0] << "\"\n";
    return EXIT_INPUT;
  }
  // The false turns parse exceptions off: bad JSON comes back as a discarded value, which allows a
  // message that names the file.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    err << "dgnhost: \"" << args[0] << "\" is not valid JSON\n";
    return EXIT_INPUT;
  }
  int status = DGN_SUCCESS;
  std::string why;
  std::u16string target = rt::fromUtf8(args[2]);
  auto file = dgnJson::import(doc, target.c_str(), &status, &why);
  if (!file) {
    err << "dgnhost: \"" << args[0] << "\": " << why << "\n";
    return EXIT_INPUT;
  }
  WString message;
  if (dgnFileIO::write(*file, target.c_str(), &message) != DGN_SUCCESS) {
    err << "dgnhost: " << utf8(message) << "\n";
    return EXIT_OUTPUT;
  }
  return EXIT_OK;
}

// help and run both walk this table until the null name, so a new command goes before the last
// entry and then appears in the help text and can be run with no other change here.
Command const* commands() {
  static Command const table[] = {
      {"info", "FILE", "models, units, levels and element counts by type", info},
      {"dump", "FILE [-o OUT.json]", "the whole design file as JSON", dump},
      {"import", "FILE.json -o FILE.dgn", "a design file built from JSON (as dump writes it)", import},
      {"console", "[DRAWING]", "an interactive key-in prompt (exit or quit ends it)", console},
      {"batch", "-s SCRIPT [-k KEYIN]... [--app LIB]... [--app-arg ARG]... [DRAWING...]",
       "runs a key-in script on each drawing without a terminal; dialogs take their defaults;\n"
       "      loads the applications of MS_INITAPPS and --app first (MdlMain gets \"MS_INITAPPS\", then\n"
       "      each --app-arg)", batch},
      {nullptr, nullptr, nullptr, nullptr},
  };
  return table;
}

namespace {

// text as lines of at most width characters after indent, broken at blanks.
void printWrapped(std::ostream& out, std::string_view text, std::string_view indent, size_t width) {
  // Gathers words until the next one would pass the width, then prints the line and starts again
  // with that word.
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    // The width includes the indent, and the 1 is the blank before the word: with width 92 and an
    // indent of 6, a line holds up to 86 characters. A word longer than that is not split but gets
    // a line of its own, and the test for an empty line keeps a blank line from being printed
    // before it.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
      out << indent << line << "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
    // Steps over the blank. After the last word this passes the end of the text, which ends the
    // loop.
    at = end + 1;
  }
  if (!line.empty()) out << indent << line << "\n";
}

// The commands and the console key-ins are read from their tables, while the sections on scripts,
// applications, dialogs, timers and exit codes are fixed text that has to be kept in step by hand.
void help(std::ostream& out) {
  out << "dgnhost " << dgnhost_versionString() << ": the simulated CAD host\n\nusage: dgnhost COMMAND ARGUMENTS\n\n";
  for (Command const* c = commands(); c->name; c++)
    out << "  dgnhost " << c->name << " " << c->usage << "\n      "
        << c->summary << "\n";
  out << "\nA key-in script holds one key-in a line (';' separates several); blank lines and lines\n"
         "starting with '#' are left out; \"@FILE\" runs another script. The batch run stops a\n"
         "script at the first key-in that fails and names its line.\n";
  out << "\nApplications: \"mdl load NAME|PATH [ARGS]\" loads a plug-in library (a NAME is looked up in\n"
         "the folders of MS_MDL as NAME, NAME.so and libNAME.so) and calls its MdlMain; \"mdl unload\n"
         "NAME\" unloads it. The console loads the applications of MS_MDLAPPS at its start.\n";
  out << "\nThe console's and batch scripts' own key-ins:\n";
  for (ConsoleKeyin const& k : kConsoleKeyins) {
    out << "  " << k.usage << "\n";
    printWrapped(out, k.what, "      ", 92);
  }
  out << "\nModal dialogs and message boxes: on a terminal the console asks for their steps; otherwise\n"
         "they take their default unless steps were queued first: \"dialog queue LINE\" queues one\n"
         "line of a dialog script (\"dialog 22\", \"select lBox 36912 0\", \"press pBtn 34009\",\n"
         "\"answer ok\", \"ok\") for the modal dialogs and boxes that later key-ins open, in order.\n";
  out << "\nTimers: the host's timers fire between key-ins and, in the console, while it waits for a\n"
         "line; \"timer wait [TICKS]\" idles until no timer waits (at most TICKS, 600 = ten seconds).\n";
  out << "\nexit codes: 0 success, 1 usage error, 2 input cannot be read, 3 output cannot be written,\n"
         "4 a key-in failed or an application failed to load, 5 an application reported an error;\n"
         "a batch run whose application asked for an exit status of its own ends with that status\n";
}

}  // namespace

// Help that was asked for goes to out and succeeds; an empty command line gets the same text on
// err and counts as a usage error. The checks for help and version come before the table lookup.
int run(Args const& argv, std::ostream& out, std::ostream& err) {
  if (argv.empty() || argv[0] == "--help" || argv[0] == "-h" || argv[0] == "help") {
    help(argv.empty() ? err : out);
    return argv.empty() ? EXIT_USAGE : EXIT_OK;
  }
  if (argv[0] == "--version") {
    out << "dgnhost " << dgnhost_versionString() << "\n";
    return EXIT_OK;
  }
  for (Command const* c = commands(); c->name; c++) {
    if (argv[0] != c->name) continue;
    // A standard exception from a command becomes a message and EXIT_INPUT instead of ending the
    // program. Other exception types pass through to the caller.
    try {
      // argv is known not to be empty here, so begin() + 1 is valid; it equals end() for a command
      // without arguments.
      return c->run(Args(argv.begin() + 1, argv.end()), out, err);
    } catch (std::exception const& e) {
      err << "dgnhost: " << c->name << ": " << e.what() << "\n";
      return EXIT_INPUT;
    }
  }
  err << "dgnhost: unknown command \"" << argv[0] << "\" (dgnhost --help lists the commands)\n";
  return EXIT_USAGE;
}

}  // namespace dgnhostCli
