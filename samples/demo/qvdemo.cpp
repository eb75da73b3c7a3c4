// qvdemo: the demo application. Loaded into dgnhost after libQuorvex.so, it drives the product
// through its own functions and prints what a user of the Conform dialog would see:
//
//   qvdemo login GROUP DISCIPLINE TABLES   the workspace group logs in to the native discipline
//                                          (users_login, as the automatic login of a workspace
//                                          group does) and the comma list of feature tables is
//                                          loaded from the discipline's dictionary files
//   qvdemo conform                         Conform over the active model from its start: every
//                                          element that no feature matches, one line each
//                                          (file position, element type, level, the best
//                                          candidate feature with its score and the mismatch
//                                          text), then the end summary
//
// Output goes to the standard output (the host is headless). A failed login or an empty
// dictionary is reported as the application's error, so dgnhost exits non-zero.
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
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Main/mainSettings.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersPassword.h"
#include "host/app/AppLoader.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/input/Keyins.h"
#include "platform/rt_convert.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvString/qvStringDynamic.h"

namespace {

std::string utf8(WCharCP text) { return rt::toUtf8(text ? std::u16string_view(text) : std::u16string_view()); }

std::string words(WCharCP unparsed, size_t index) {
  std::string all = utf8(unparsed);
  size_t at = 0;
  for (size_t i = 0;; ++i) {
    at = all.find_first_not_of(" \t", at);
    if (at == std::string::npos) return {};
    size_t end = all.find_first_of(" \t", at);
    if (i == index) return all.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) return {};
    at = end;
  }
}

void fail(std::string const& text) {
  std::cout << "qvdemo: " << text << std::endl;
  appHost_reportError(rt::fromUtf8(text).c_str());
}

void login(WCharCP unparsed) {
  std::string group = words(unparsed, 0), discipline = words(unparsed, 1), tables = words(unparsed, 2);
  if (group.empty() || discipline.empty() || tables.empty()) return fail("usage: qvdemo login GROUP DISCIPLINE TABLES");
  // The script runs once a drawing: the login of the first one holds for the others.
  if (loginDialog_loggedIn() && conform_getFeatureTree()) return;
  gSettings.login.Type = LOGINTYPE_Native;
  std::snprintf(gSettings.login.User, sizeof gSettings.login.User, "%s", group.c_str());
  std::snprintf(gSettings.login.Discipline, sizeof gSettings.login.Discipline, "%s", discipline.c_str());
  char noPassword[1] = "";
  if (users_login(group.c_str(), USERSCRED_Password, noPassword, nullptr, discipline.c_str(), nullptr, false, false,
                  false, true) != 0)
    return fail("the login of '" + group + "' to the discipline '" + discipline + "' failed");
  FEATURE_MODEL_SETTINGS* settings = featureModel_getSettings();
  std::u16string disciplineW = rt::fromUtf8(discipline);
  int status = featureTable_importTableFromList(&settings->loadedTree, &settings->loadedTables,
                                                rt::fromUtf8(tables).c_str(), nullptr, disciplineW.c_str(), false,
                                                true);
  int features = settings->loadedTree ? featureTable_getListSize(settings->loadedTree) : 0;
  if (status != 0 || features == 0) return fail("the feature tables '" + tables + "' could not be loaded");
  std::cout << "Logged in as '" << group << "' to the discipline '" << discipline << "' of the standard '"
            << gSettings.login.cStandardA << "'; feature tables '" << tables << "' loaded (" << features
            << " features)" << std::endl;
}

// The candidate a user would look at first: the highest score, ties to the earlier entry.
QVLIB_FLATFEATURE const* bestCandidate() {
  QVLIB_FLATFEATURE const* best = nullptr;
  QVLIB_LINKEDLISTNODE* list = gSettings.conform.candidateList;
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
  std::string name = best->options.name;
  if (best->parentOptions && best->parentOptions->name[0]) name = std::string(best->parentOptions->name) + "." + name;
  WCharP mismatch = nullptr;
  comSymb_match(&best->options, &symbology, gSettings.tools.ToolsDrawingScale.ActiveScale, 0, 1, nullptr, &mismatch,
                gSettings.dialog.conform.scanType.iAllowRanges != 0, nullptr, false, nullptr, model);
 WChar score[32] = u"";
  conformFunc_formatScore(score, 32, &best->score, gSettings.dialog.conform.display.iScoreMethod);
  std::cout << line << "  best '" << name << "' (" << oneLine(utf8(score)) << ")  mismatch: " << oneLine(utf8(mismatch)) << std::endl;
  qvStringDynamic_free(&mismatch);
}

void conform(WCharCP) {
  DgnModelRefP model = mdlModelRef_getActive();
  QVLIB_SYMBOLOGYFEATURE* tree = conform_getFeatureTree();
  if (!model || !tree) return fail("no drawing open or no feature tables loaded");
  WChar name[1024] = u"";
  qvDgnFile_getDisplayName(name, model, false, false);
  std::cout << "\n" << utf8(name) << std::endl;
  auto& c = gSettings.conform;
  // The full comparison scores each candidate by how alike every tested property is, so the
  // best candidate is the one a user would pick.
  gSettings.dialog.conform.display.iScoreMethod = CONFORM_SCORE_Advanced;
  conform_start(model);
  int located = 0;
  // Each step stands on the next element that does not conform; the last one reaches the end
  // of the model and leaves the summary as the Conform dialog's message text.
  while (c.locatedElementId && located < 100000) {
    ++located;
    printLocated(model);
    conform_findNextError(tree, model, &c.scanFilePos, nullptr, true);
  }
  std::cout << "  " << oneLine(utf8(conform_getLastMessageText())) << std::endl;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void MdlMain(int, WCharCP[]) {
  MdlAppInfo info{};
  mdlSystem_getMdlAppInfo(mdlSystem_getCurrMdlDesc(), &info);
  mdlParse_loadCommandTable(info.resourceFile, "QVDEMO");
  static MdlCommandNumber const commands[] = {
      {&login, 0x5201000000000000ull}, {&conform, 0x5202000000000000ull}, {nullptr, 0}};
  mdlSystem_registerCommandNumbers(commands);
}
