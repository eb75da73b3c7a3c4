// qvdemo: the demo's report printer. Loaded into dgnhost after libQuorvex.so, which logs in by
// its automatic log-in and opens the feature tables by the start-up job's key-ins; the product
// has no printed report of a Conform run, so this key-in runs Conform through the product's
// key-ins and prints what a user of the Conform dialog would see:
//
//   qvdemo report   "quorvex conform start", then "quorvex conform next" while an element is
//                   located: per located element one line (file position, element type, level,
//                   the best candidate feature with its score and the mismatch text), then the
//                   Conform end summary. The first drawing also prints who is logged in where.
//
//   qvdemo reportjob JOB
//                   reads the report job (its settings and design files; the reader attaches its
//                   report database), runs the report over the job's drawings, exports it to text, CSV,
//                   XML and an Excel workbook (beside the CSV files) and prints where they are.
//                   The batch run that does this in the product is not built yet.
//
// Output goes to the standard output (the host is headless). No login or no feature tables is
// reported as the application's error, so dgnhost exits non-zero.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformFunc.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Features/comSymbMatch.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureTable.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportExport.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Reports/reportRun.h"
#include "qvDB/qvDB.h"
#include "MicroStation/Users/usersLogin.h"
#include "host/app/AppLoader.h"
#include "host/dgn/mdlModelRef.h"
#include "host/input/Keyins.h"
#include "platform/rt_convert.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

namespace {

std::string utf8(WCharCP text) { return rt::toUtf8(text ? std::u16string_view(text) : std::u16string_view()); }

void fail(std::string const& text) {
  std::cout << "qvdemo: " << text << std::endl;
  appHost_reportError(rt::fromUtf8(text).c_str());
}

// Runs one of the product's key-ins through the host's key-in dispatcher.
bool keyin(WCharCP text) { return keyinHost_run(text) == KEYIN_Done; }

// The candidate a user would look at first: the highest score, ties to the earlier entry.
QVLIB_FLATFEATURE const* bestCandidate() {
  QVLIB_FLATFEATURE const* best = nullptr;
  QVLIB_LINKEDLISTNODE* list = flatList_candidates();
  for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next) {
    auto const* e = static_cast<QVLIB_FLATFEATURE const*>(n->data);
    if (!e) continue;
    auto key = [](QVLIB_FLATFEATURE const* f) { return f->score.matchWeight - f->score.mismatchWeight; };
    if (!best || e->score.scoreSum > best->score.scoreSum || (e->score.scoreSum == best->score.scoreSum && key(e) > key(best)))
      best = e;
  }
  return best;
}

// A text of several lines as one: its non-empty lines joined with "; ".
std::string oneLine(std::string const& text) {
  std::string out, line;
  auto flush = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos) out += (out.empty() ? "" : "; ") + line.substr(start);
    line.clear();
  };
  for (char ch : text) {
    if (ch == '\n' || ch == '\r') flush();
    else line += ch;
  }
  flush();
  return out;
}

// One line of a located element.
void printLocated(DgnModelRefP model) {
  auto const& c = gSettings.conform;
  QVLIB_ELEMENTSYMBOLOGY const& symbology = c.conformSymbology;
  std::string line = "  pos " + std::to_string(c.locatedFilePos) + "  " + symbology.elementTypeName;
  if (symbology.cellName[0]) line += std::string(" '") + symbology.cellName + "'";
  line += std::string("  level ") + symbology.levelName;
  QVLIB_FLATFEATURE const* best = bestCandidate();
  if (!best) {
    std::cout << line << "  no candidate feature" << std::endl;
    return;
  }
  std::string name = best->options->name;
  if (best->parentOptions && best->parentOptions->name[0]) name = std::string(best->parentOptions->name) + "." + name;
  WCharP mismatch = nullptr;
  comSymb_match(best->options, &symbology, gSettings.tools.ToolsDrawingScale.ActiveScale, 0, 1, nullptr, &mismatch,
                gSettings.dialog.conform.scanType.iAllowRanges != 0, nullptr, false, nullptr, model);
  WChar score[32] = u"";
  conformFunc_formatScore(score, 32, &best->score, gSettings.dialog.conform.display.iScoreMethod);
  std::cout << line << "  best '" << name << "' (" << oneLine(utf8(score)) << ")  mismatch: " << oneLine(utf8(mismatch)) << std::endl;
  qvStringDynamic_free(&mismatch);
}

void report(WCharCP) {
  DgnModelRefP model = mdlModelRef_getActive();
  if (!model) return fail("no drawing open");
  // The product's automatic log-in and the start-up job have logged in and opened the tables.
  if (!loginDialog_loggedIn()) return fail("not logged in (the start-up log in General.log says why)");
  QVLIB_SYMBOLOGYFEATURE* tree = conform_getFeatureTree();
  int features = tree ? featureTable_getListSize(tree) : 0;
  if (features == 0) return fail("no feature tables are open");
  static bool headerShown = false;
  if (!headerShown) {
    headerShown = true;
    std::cout << "Logged in as '" << gSettings.currentUser.cLoginNameA << "' to the discipline '"
              << gSettings.login.Discipline << "' of the standard '" << gSettings.login.cStandardA
              << "'; feature tables '" << gSettings.dialog.ftm.cSelectedDictsA << "' opened (" << features
              << " features)" << std::endl;
  }
  WChar name[1024] = u"";
  qvDgnFile_getDisplayName(name, model, false, false);
  std::cout << "\n" << utf8(name) << std::endl;
  auto& c = gSettings.conform;
  // The full comparison scores each candidate by how alike every tested property is, so the
  // best candidate is the one a user would pick (the Conform dialog's score option).
  gSettings.dialog.conform.display.iScoreMethod = CONFORM_SCORE_Advanced;
  if (!keyin(u"quorvex conform start")) return fail("the key-in 'quorvex conform start' failed");
  int located = 0;
  // Each step stands on the next element that does not conform; the last one reaches the end
  // of the model and leaves the summary as the Conform dialog's message text.
  while (c.locatedElementId && located < 100000) {
    ++located;
    printLocated(model);
    if (!keyin(u"quorvex conform next")) return fail("the key-in 'quorvex conform next' failed");
  }
  std::cout << "  " << oneLine(utf8(conform_getLastMessageText())) << std::endl;
}

void reportJob(WCharCP argument) {
  if (!argument || !*argument) return fail("reportjob: no job file named");
  if (reportJob_read(argument) != 0) return fail("the report job could not be read: " + utf8(argument));
  auto& r = gSettings.dialog.report;
  if (r.iType == 0 && !qvDB_isDBActive(rt::fromUtf8(r.cDatabaseNameA).c_str()))
    return fail(std::string("the report database is not attached: ") + r.cDatabaseNameA);
  if (reportRun_prepare() != 0) return fail("the report tables could not be made");
  ReportRunTotals totals{};
  const int status = reportRun_runList(nullptr, &totals);
  reportRun_finish();
  std::cout << "Report '" << r.cUserReportNameA << "' into the report database '" << r.cDatabaseNameA << "': "
            << totals.files << " drawings, " << totals.passed << " elements passed, " << totals.errors
            << " errors" << (status ? " (a drawing could not be opened)" : "") << std::endl;
  const std::string book = std::string(r.file.cCSVDirA) + "/" + r.cUserReportNameA + ".xlsx";
  if (reportFile_exportToXLS(rt::fromUtf8(book).c_str(), nullptr, nullptr, nullptr) != 0)
    return fail("the workbook could not be written: " + book);
  for (auto [kind, dir] : {std::pair{"text", r.file.cTXTDirA}, {"CSV", r.file.cCSVDirA}, {"XML", r.file.cXMLDirA}})
    std::cout << "  " << kind << " files: " << dir << std::endl;
  std::cout << "  Excel workbook: " << book << std::endl;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void MdlMain(int, WCharCP[]) {
  MdlAppInfo info{};
  mdlSystem_getMdlAppInfo(mdlSystem_getCurrMdlDesc(), &info);
  mdlParse_loadCommandTable(info.resourceFile, "QVDEMO");
  static MdlCommandNumber const commands[] = {
      {&report, 0x5201000000000000ull}, {&reportJob, 0x5202000000000000ull}, {nullptr, 0}};
  mdlSystem_registerCommandNumbers(commands);
}
