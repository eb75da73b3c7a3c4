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
//   qvdemo certify LIBRARY
//                   certification and tamper detection on the active drawing: the certify cells
//                   of LIBRARY become the logged-in user's (stamp QV_STAMP, marker QV_MARK), a
//                   marker cell with its record is placed (what the user's marker placement
//                   leaves), the product certifies the drawing (the run each report row of a
//                   certification runs), one line is changed through the host, and the product
//                   checks the drawing again: each run's rows and the watermark's state, status
//                   and number of cross lines are printed.
//
//   qvdemo marker LIBRARY
//                   places the marker cell QV_MARK of LIBRARY with its record (for the stamp
//                   QV_STAMP) in the active drawing, where a certification run places its watermark.
//
//   qvdemo watermark
//                   prints the active drawing's watermark: its state, status and cross lines.
//
//   qvdemo reportjob JOB
//                   reads the report job (its settings and design files; the reader attaches its
//                   report database), runs the product's report run over the job's drawings
//                   (unattended; it exports the report to text, CSV and XML), writes an Excel
//                   workbook beside the CSV files and prints where they are.
//
// Output goes to the standard output (the host is headless). No login or no feature tables is
// reported as the application's error, so dgnhost exits non-zero.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>

#include "MicroStation/Batch/batch.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformFunc.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportExport.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "qvDB/qvDB.h"
#include "MicroStation/Users/usersLogin.h"
#include "host/app/AppLoader.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "qvCell/qvCell.h"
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
  StringListP list = report_getFileList();
  const int drawings = list ? reportFile_rowCount(list) : 0;
  if (batch_report_generate(true) != 0) return fail("the report run failed");
  std::cout << "Report '" << r.cUserReportNameA << "' into the report database '" << r.cDatabaseNameA << "': "
            << drawings << " rows of the design-file list" << std::endl;
  const std::string book = std::string(r.file.cCSVDirA) + "/" + r.cUserReportNameA + ".xlsx";
  if (reportFile_exportToXLS(rt::fromUtf8(book).c_str(), nullptr, nullptr, nullptr) != 0)
    return fail("the workbook could not be written: " + book);
  for (auto [kind, dir] : {std::pair{"text", r.file.cTXTDirA}, {"CSV", r.file.cCSVDirA}, {"XML", r.file.cXMLDirA}})
    std::cout << "  " << kind << " files: " << dir << std::endl;
  std::cout << "  Excel workbook: " << book << std::endl;
}

int printRow(WCharCP, WCharCP design, WCharCP status, WatermarkInfo const* info) {
  std::cout << "  " << utf8(design) << ": " << utf8(status);
  if (info)
    std::cout << "  (placed by '" << utf8(info->placedBy) << "', " << info->masterElementCount
              << " elements, checksum " << std::hex << std::uppercase << info->masterChecksum << std::dec << ")";
  std::cout << std::endl;
  return 0;
}

// The first cell of the active model that carries watermark records, with its record.
UInt32 findWatermark(WatermarkInfo* info) {
  DgnModelRefP model = mdlModelRef_getActive();
  for (UInt32 pos = 1; pos < mdlModelRef_getEof(model); ++pos) {
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0) continue;
    const bool cell = d->el.GetType() == MSELM_TYPE_CellHeader && d->h.filePos == pos;
    mdlElmdscr_freeAll(&d);
    if (cell && watermarkUserData_readLinkages(pos, info, nullptr, nullptr, model, nullptr) == 0) return pos;
    if (cell) watermarkUserData_free(info);
  }
  return 0;
}

// The watermark as a user sees it: its state, its status word and the lines of its cross.
void printWatermark() {
  WatermarkInfo info{};
  const UInt32 pos = findWatermark(&info);
  if (!pos) return fail("no watermark in the drawing");
  MSElementDescrP d = nullptr;
  int lines = 0;
  if (mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr) > 0)
    for (MSElementDescrP c = d->h.firstElem; c; c = c->h.next)
      if (c->el.GetType() == MSELM_TYPE_Line) ++lines;
  mdlElmdscr_freeAll(&d);
  WChar kind[256] = u"", status[64] = u"", description[4096] = u"";
  watermarkInfo_describe(&info, mdlModelRef_getActive(), uint32_t(std::time(nullptr)), kind, 256, status, 64,
                         description, 4096);
  const char* state = info.state == WATERMARK_STATE_VALID ? "valid" : info.state == WATERMARK_STATE_INVALIDATED
                                                                          ? "invalidated by a change (crossed)"
                                                                          : "invalidated";
  std::cout << "  watermark cell '" << utf8(info.cellName) << "' at pos " << pos << ": " << utf8(kind) << ", "
            << state << ", status " << utf8(status) << ", " << lines << " cross line(s)" << std::endl;
  watermarkUserData_free(&info);
}

// The marker cell a user places where the watermark is to go: the cell with its marker record.
bool placeMarker(DPoint3d origin) {
  MSElementDescrP d = nullptr;
  const DPoint3d scale{1, 1, 1};
  if (qvCell_getElmDscr(&d, u"QV_MARK", &origin, &scale, nullptr, 0, 0, false, false) != 0 || !d) return false;
  MarkerCellRecord record{};
  const std::u16string user = rt::fromUtf8(gSettings.currentUser.cLoginNameA);
  marker_buildInfo(&record, u"QV_STAMP", user.c_str(), nullptr, nullptr, false, false, false);
  uint8_t* linkage = nullptr;
  int length = 0;
  bool ok = marker_buildUserLinkage(&record, &linkage, &length) == 0;
  auto header = std::make_unique<MSElement>();
  std::memcpy(header.get(), &d->el, size_t(d->el.ehdr.sizeWords) * 2);
  ok = ok && mdlElement_appendAttributes(header.get(), length, linkage) == 0 &&
       mdlElmdscr_replaceElement(&d, header.get()) == 0 && mdlElmdscr_add(d) != 0;
  if (linkage) dlmSystem_mdlFree(linkage);
  mdlElmdscr_freeAll(&d);
  return ok;
}

// One line of the drawing changed through the host: its colour.
bool changeALine() {
  DgnModelRefP model = mdlModelRef_getActive();
  for (UInt32 pos = 1; pos < mdlModelRef_getEof(model); ++pos) {
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0) continue;
    if (d->el.GetType() == MSELM_TYPE_Line && d->h.filePos == pos) {
      const UInt32 colour = 3;
      mdlElement_setSymbology(&d->el, &colour, nullptr, nullptr);
      const bool ok = mdlElmdscr_rewriteInModel(d, pos, model) != 0;
      mdlElmdscr_freeAll(&d);
      if (ok) std::cout << "The line at pos " << pos << " gets colour " << colour << " through the host." << std::endl;
      return ok;
    }
    mdlElmdscr_freeAll(&d);
  }
  return false;
}

void certify(WCharCP library) {
  if (!library || !*library) return fail("certify: no cell library named");
  if (!loginDialog_loggedIn()) return fail("not logged in (the start-up log in General.log says why)");
  auto& u = gSettings.currentUser;
  std::snprintf(u.cCertCellLibraryA, sizeof u.cCertCellLibraryA, "%s", utf8(library).c_str());
  std::strcpy(u.cWatermarkCellA, "QV_STAMP");
  std::strcpy(u.cCertMarkerCellA, "QV_MARK");
  u.ulPrivileges |= USERPRIV_Certify | USERPRIV_PlaceMarkerCells;
  WChar attached[1024] = u"";
  qvCell_attachLibrary(attached, library, nullptr, false, false);
  WChar name[1024] = u"";
  qvDgnFile_getDisplayName(name, mdlModelRef_getActive(), false, false);
  if (!placeMarker({60000, -20000, 0})) return fail("the marker cell could not be placed");
  std::cout << "Marker cell 'QV_MARK' placed in " << utf8(name) << "; certifying (stamp 'QV_STAMP'):" << std::endl;
  if (certify_reportRow(u"Demo", name, name, true, true, printRow, u"Demo") != 0) return fail("certification failed");
  printWatermark();
  if (!changeALine()) return fail("no line to change");
  // The certification put the watermark where the marker cell was, so the check names the
  // marker missing before it finds the change.
  std::cout << "Checking the certified drawing again (the marker cell became the watermark, so the check "
               "first finds no marker; the change is what fails it):"
            << std::endl;
  certify_reportRow(u"Demo", name, name, false, true, printRow, u"Demo");
  printWatermark();
}

void marker(WCharCP library) {
  if (!library || !*library) return fail("marker: no cell library named");
  WChar attached[1024] = u"";
  qvCell_attachLibrary(attached, library, nullptr, false, false);
  if (!placeMarker({60000, -20000, 0})) return fail("the marker cell could not be placed");
  std::cout << "Marker cell 'QV_MARK' placed." << std::endl;
}

void watermark(WCharCP) { printWatermark(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) void MdlMain(int, WCharCP[]) {
  MdlAppInfo info{};
  mdlSystem_getMdlAppInfo(mdlSystem_getCurrMdlDesc(), &info);
  mdlParse_loadCommandTable(info.resourceFile, "QVDEMO");
  static MdlCommandNumber const commands[] = {
      {&report, 0x5201000000000000ull}, {&reportJob, 0x5202000000000000ull}, {&certify, 0x5203000000000000ull},
      {&marker, 0x5204000000000000ull}, {&watermark, 0x5205000000000000ull}, {nullptr, 0}};
  mdlSystem_registerCommandNumbers(commands);
}
