// commandFunc: the per-model routine of the batch commands action (commandFunc.h).
//
// The search walks the model's elements in file order and takes every element that matches
// the "search for" feature (the batch processor calls the routine once per model). A matching
// text gets the first enabled substitution whose search text matches it (each row by its own
// wildcard type and case column, MicroStation/Batch/substList.h); unless preview is on, the new text is written and the "replace with" symbology
// set. Every changed element gives one entry in each of the three tally lists (Search /
// Replace, Match Summary, Match List), which are written to the report after the model, each
// only when the report accepts that many entries. Then the design file's row is written, when
// the report is kept in files or its database is active or can be attached.
#include "MicroStation/Batch/commandFunc.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "MicroStation/Batch/substList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Tools/tools.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "MicroStation/Tools/toolsSet.h"
#include "host/textelm/TextElm.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvData/dgnData.h"
#include "qvConfig/qvConfig.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"

using qv::kError;

namespace {

bool isText(MSElementCP el) { return mdlElement_getType(el) == MSELM_TYPE_Text; }

// "Replace with" actions: the feature (0), the feature and the text (2), bilingual export (7).
constexpr int kReplaceFeature = 0, kReplaceFeatureAndText = 2, kReplaceBilingual = 7;

constexpr unsigned kCmdRunProgram = 0x03060000;

// A fixed 8-bit text field, zero-filled and cut to fit.
template <size_t N>
void setText(char (&field)[N], std::string const& text) {
  std::memset(field, 0, N);
  std::strncpy(field, text.c_str(), N - 1);
}

// The three tally lists of one model's search, in the order they are written.
struct TallyLists {
  struct Kind {
    int kind;
    WCharCP progress;
    QVLIB_LINKEDLISTNODE* list;
  } kinds[3] = {{COMMANDFUNC_REPORT_MatchSummary, commandFuncTexts::kWritingSummary, nullptr},
                {COMMANDFUNC_REPORT_MatchList, commandFuncTexts::kWritingList, nullptr},
                {COMMANDFUNC_REPORT_SearchReplace, commandFuncTexts::kWritingSearchReplace, nullptr}};
  TallyLists() {
    for (Kind& k : kinds) k.list = report_createTallyList();
  }
  ~TallyLists() {
    for (Kind& k : kinds) qvList_destroy(&k.list);
  }
  bool ok() const { return kinds[0].list && kinds[1].list && kinds[2].list; }
  TallyLists(TallyLists const&) = delete;
  TallyLists& operator=(TallyLists const&) = delete;
};

void addEntries(TallyLists& lists, QVLIB_ELEMENTSYMBOLOGY const& symbology, MSElementCP el, UInt32 pos,
                DgnModelRefP model, std::u16string const& original, std::u16string const& replaced) {
  auto const& scale = gSettings.tools.ToolsDrawingScale;
  for (auto& k : lists.kinds)
    report_addFeatureToList(k.list, &symbology, replaced.c_str(), static_cast<int32_t>(pos),
                            static_cast<int64_t>(mdlElement_getID(el)), model, 1, k.kind, scale.UseScale != 0,
                            scale.ActiveScale, original.c_str(), replaced.c_str());
}

// Writes one tally list to the report: its size as the report's entry count, the reset flag,
// the maximum-loggable check, then every member under a completion bar (graphics only). The rows
// written, or -1 when the list was not written.
int writeList(QVLIB_LINKEDLISTNODE* list, int kind, WCharCP progressFormat, CommandFuncContext const* c,
              DgnModelRefP model) {
  if (!list || !kind || !progressFormat) return -1;
  auto& report = gSettings.dialog.report;
  const int count = qvList_getSize(list);
  report.iNumEntries = count;
  report.bResetCounter = 1;
  if (report_checkMaxLoggable(list, c->designName) != 0) return -1;
  WChar progress[512] = {};
  rt_snwprintf(progress, 512, progressFormat, count);
  CompletionBarP bar = gSettings.runtime.bGraphicsActive ? mdlDialog_completionBarOpen(progress) : nullptr;
  const std::u16string reportName = rt::fromUtf8(report.cReportNameA);
  ReportLogContext context{reportName.c_str(), c->designName, model, kind};
  int written = 0;
  for (QVLIB_LINKEDLISTNODE* node = list->next; node; node = node->next) {
    if (report_logFeatureFunc(node->data, &context) != 0) break;
    ++written;
  }
  if (bar) mdlDialog_completionBarClose(bar);
  return written;
}

// Step 1 of the replacement: the first enabled substitution that matches the text, each row by
// its own wildcard type and case column.
bool substitute(CommandFuncContext const* c, std::u16string const& text, std::u16string* out) {
  WChar result[512] = {};
  if (!substList_apply(c->substitutions, text.c_str(), result)) return false;
  *out = result;
  return true;
}

// Writes the new text into the element (same placement and parameters).
bool rewriteText(MSElementDescrP& d, std::u16string const& text, UInt32 pos, DgnModelRefP model) {
  DPoint3d origin{}, user{};
  RotMatrix rotation{};
  TextSizeParam size{};
  TextParamWide params{};
  if (mdlText_extractW(nullptr, 0, &origin, &user, &rotation, &size, &params, nullptr, &d->el) != 0) return false;
  MSElement el{};
  if (mdlText_createWithParams(&el, &d->el, text.c_str(), &origin, &rotation, &size, &params, nullptr, model) != 0)
    return false;
  return mdlElmdscr_replaceElement(&d, &el) == 0 && mdlElmdscr_rewriteInModel(d, pos, model) != 0;
}

// The replacement of one matching component: the first substitution of its text (or, without
// substitutions, nothing) and, unless preview is on, the new text and the "replace with" settings
// written; a changed element gives one entry in each list.
void replaceComponent(MSElementDescrP& d, UInt32 pos, DgnModelRefP model, QVLIB_ELEMENTSYMBOLOGY& symbology,
                      CommandFuncContext* c, TallyLists& lists, bool preview, bool substitutions) {
  ++c->counted;
  WChar textBuffer[512] = {};
  std::u16string text, replaced;
  if (isText(&d->el) && mdlText_extractW(textBuffer, 512, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &d->el) == 0)
    text = textBuffer;
  const bool changed = substitutions && isText(&d->el) && substitute(c, text, &replaced);
  if (!changed) return;
  if (!preview) {
    rewriteText(d, replaced, pos, model);
    if (c->replaceWith) {
      MSElementDescrP again = nullptr;
      if (mdlElmdscr_read(&again, pos, model, false, nullptr) > 0 && again) {
        toolsSet_setElmdscrByFeature(&again, 0, model, &c->replaceWith->options, &symbology, nullptr, 0, 0, nullptr,
                                     0, 0);
        mdlElmdscr_rewriteInModel(again, pos, model);
        mdlElmdscr_freeAll(&again);
      }
    }
  }
  ++c->changed;
  addEntries(lists, symbology, &d->el, pos, model, text, replaced);
}

// A bilingual text group, once per group: exported to the batch output file with the feature it
// matches (or "***UNKNOWN***" and a feature made from its symbology) and listed with its English
// text (the French one when the English text is empty).
void exportBilingual(MSElementDescrP d, UInt32 pos, DgnModelRefP model, QVLIB_ELEMENTSYMBOLOGY const& symbology,
                     CommandFuncContext* c, TallyLists& lists, std::set<UInt32>& handledGroups) {
  DraftTextRecord record{};
  if (draftText_readAllElms(&record, pos, model) != 0) return;
  if (record.groupNumber && !handledGroups.insert(record.groupNumber).second) return;
  ++c->counted;
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  const std::u16string multi = rt::fromUtf8(ds.MultiScales);
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  QVLIB_SYMBOLOGYFEATURE* match =
      tree ? qvSymb_findMatchingFeatureExt(tree, &symbology, gSettings.dialog.conform.scanType.iAllowRanges != 0,
                                           ds.UseScale != 0, ds.ActiveScale, comSymb_getGlobalErrorUors(),
                                           tools_getErrorScale(model), ds.MultiScale != 0, multi.c_str(), model)
           : nullptr;
  auto made = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  QVLIB_ELEMENTSYMBOLOGY scaled = symbology;
  if (!match && ds.UseScale) qvSymb_applyDrawingScale(&scaled, ds.ActiveScale, true, true, false);
  featureDefine_featureFromSymbology(made.get(), match ? &symbology : &scaled);
  const std::u16string defaultName = rt::fromUtf8(made->options.name);
  WChar fullName[1024] = {};
  if (match)
    feature_buildFullPathNameN(fullName, match, true, false, 1024);
  else
    rt_wcsncpy(fullName, commandFuncTexts::kUnknownFeature, 1023);
  DPoint3d origin{};
  mdlText_extractW(nullptr, 0, &origin, nullptr, nullptr, nullptr, nullptr, nullptr, &d->el);
  UInt32 group = 0;
  mdlElement_getProperties(nullptr, &group, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &d->el);
  const std::u16string output = rt::fromUtf8(gSettings.dialog.batchProcess.commands.cOutputFileA);
  // The line's fields are quoted: quotes inside them are doubled and a backslash is written as
  // two, so that the import reads back exactly the texts (the writer turns line breaks into "\n").
  auto quoted = [](std::u16string text, bool escapeBackslash) {
    std::u16string out;
    for (const char16_t ch : text) {
      if (ch == u'"') out += u'"';
      if (ch == u'\\' && escapeBackslash) out += u'\\';
      out += ch;
    }
    return out;
  };
  DraftTextRecord line = record;
  for (char* text : {line.text1, line.text2}) {
    const std::string escaped = rt::toUtf8(quoted(rt::fromUtf8(text), true));
    std::memset(text, 0, sizeof line.text1);
    std::memcpy(text, escaped.data(), std::min(escaped.size(), sizeof line.text1 - 1));
  }
  const std::u16string design = quoted(c->designPath ? c->designPath : (c->designName ? c->designName : u""), false);
  const std::u16string feature = quoted(fullName, false), symbologyText = quoted(defaultName, false);
  const int written = outputFile_exportElmdscr(d, feature.c_str(), symbologyText.c_str(), group, &origin,
                                               output.c_str(), design.c_str(), pos, model, &line);
  // A line the output file did not take is a lost line: the run counts it as an error.
  if (written != 0 && c->stats) ++c->stats->errors;
  // The language named "English" (the second of the default pair when none is named).
  const bool firstIsEnglish = std::string(gSettings.config.cBilingualTextLanguage1A) == "English";
  std::string english = firstIsEnglish ? record.text1 : record.text2;
  if (english.empty()) english = firstIsEnglish ? record.text2 : record.text1;
  const std::u16string text = rt::fromUtf8(english);
  addEntries(lists, symbology, &d->el, pos, model, text, text);
}

void searchAndReplace(DgnModelRefP model, CommandFuncContext* c) {
  TallyLists lists;
  if (!lists.ok() || !c->searchFor) return;
  draftText_initialiseSettings();
  WChar initialKeyin[512] = {};
  if (qvConfig_getString(u"_QUORVEX_BILINGUAL_TEXT_INITIAL_KEYIN", initialKeyin, 511) == 0 && initialKeyin[0])
    mdlInput_sendKeyin(initialKeyin, 0, INPUTQ_END, nullptr);
  const bool preview = gSettings.dialog.batchProcess.biPreview != 0;
  const bool substitutions = gSettings.dialog.batchProcess.commands.iSubstitutions != 0 && c->substitutions;
  QVLIB_SYMBOLOGYDIALOG search = c->searchFor->options;
  const double scale = gSettings.tools.ToolsDrawingScale.ActiveScale;
  if (gSettings.tools.ToolsDrawingScale.UseScale) qvSymb_applyDrawingScale(&search.symbology, scale, true, true, false);
  WChar progress[512] = {};
  if (model == mdlModelRef_getActive()) {
    rt_wcsncpy(progress, commandFuncTexts::kScanningMaster, 511);
  } else {
    WChar name[256] = {};
    mdlModelRef_getDisplayName(model, name, 255, u", ");
    rt_snwprintf(progress, 512, commandFuncTexts::kScanningReference, name);
  }
  CompletionBarP bar = gSettings.runtime.bGraphicsActive ? mdlDialog_completionBarOpen(progress) : nullptr;
  const UInt32 eof = mdlModelRef_getEof(model);
  std::set<UInt32> handledGroups;
  const int changedBefore = c->changed, countedBefore = c->counted;
  for (UInt32 pos = c->startPosition; pos < eof && !c->aborted; ++pos) {
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0 || !d) continue;
    struct Free {
      MSElementDescrP* d;
      ~Free() { mdlElmdscr_freeAll(d); }
    } guard{&d};
    if (!qvSymb_elmIsSupported(&d->el, false, pos, model, false)) continue;
    QVLIB_ELEMENTSYMBOLOGY symbology{};
    if (qvSymb_readFromElement(d, &d->el, pos, model, &symbology) != 0) continue;
    if (!comSymb_match(&search, &symbology, 1.0, comSymb_getGlobalErrorUors(), tools_getErrorScale(model), nullptr,
                       nullptr, true, nullptr, true, nullptr, model))
      continue;
    const int action = gSettings.dialog.batchProcess.commands.iReplaceWithAction;
    if (action == kReplaceBilingual) {
      if (isText(&d->el) && draftText_isBilingualText(&d->el))
        exportBilingual(d, pos, model, symbology, c, lists, handledGroups);
    } else if (action == kReplaceFeature || action == kReplaceFeatureAndText) {
      replaceComponent(d, pos, model, symbology, c, lists, preview, substitutions);
    }
    if (mainUtility_handleUserAbort(commandFuncTexts::kAbortReport, gSettings.runtime.bGraphicsActive != 0))
      c->aborted = true;
  }
  if (bar) mdlDialog_completionBarClose(bar);
  if (c->stats) {
    c->stats->changed += c->changed - changedBefore;
    c->stats->matched += c->counted - countedBefore;
  }
  for (int i = 0; i < 3; ++i) c->rowsWritten[i] = writeList(lists.kinds[i].list, lists.kinds[i].kind,
                                                             lists.kinds[i].progress, c, model);
}

// The design file's row, when the report is kept in files or its database is active or can be
// attached; a database that can be neither is counted and stops the model.
int logDesignFile(DgnModelRefP model, CommandFuncContext* c, int result) {
  const bool database = c->reportDatabase && *c->reportDatabase;
  if (!gSettings.dialog.report.iReportType &&
      !(database && (qvDB_isDBActive(c->reportDatabase) || qvDB_attachDatabase(c->reportDatabase, c->fileDsnList) == 0))) {
    ++c->failedAttachments;
    return kError;
  }
  if (result != kError) {
    ReportFileRecord record{};
    if (c->reportDatabase) rt_wcsncpy(record.databaseName, c->reportDatabase, 255);
    if (c->designName) rt_wcsncpy(record.rowName, c->designName, 511);
    if (c->designPath) rt_wcsncpy(record.foundPath, c->designPath, 511);
    rt_wcsncpy(record.reportName, rt::fromUtf8(gSettings.dialog.report.cReportNameA).c_str(), 255);
    rt_wcsncpy(record.userReportName, rt::fromUtf8(gSettings.dialog.report.cUserReportNameA).c_str(), 255);
    auto const& scale = gSettings.tools.ToolsDrawingScale;
    const std::u16string multiScales = rt::fromUtf8(scale.MultiScales);
    // A refused row is reported and counted.
    (void)report_logDesignFile(&record, model, model, scale.ActiveScale, multiScales.c_str(), 0);
  }
  return c->aborted ? kError : result;
}

int utilityAction(CommandFuncContext*) {
  auto& commands = gSettings.dialog.batchProcess.commands;
  std::u16string value = rt::fromUtf8(commands.cCommandFileA);
  switch (commands.iCommandType) {
    case 0: {
      double scale = rt::parseLeadingDouble(value);
      gSettings.tools.ToolsDrawingScale.ActiveScale = scale;
      dgnData_storeDrawingScaleInDGN(scale);
      break;
    }
    case 1:
      dgnData_deleteDrawingScaleInDGN();
      break;
    case 2:
      dgnData_storeMultiScaleInDGN(value.c_str());
      break;
    case 3:
      dgnData_deleteMultiScaleInDGN();
      break;
    case 4:
      toolsBranding_brandDesign(gSettings.login.cStandardA, commands.cCommandFileA,
                                gSettings.login.Type == 1 ? gSettings.login.Discipline : nullptr,
                                gSettings.login.Type == 0 ? gSettings.login.cDatabaseNameA : nullptr);
      break;
    case 5:
      (void)ftm_unbrandAll();  // it names a missing privilege
      break;
    case 6:
      if (value.find(u';') == std::u16string::npos) {
        mdlInput_sendSynchronizedKeyin(value.c_str(), 0, INPUTQ_END, nullptr);
        break;
      }
      for (size_t start = 0; start <= value.size();) {
        size_t end = start;
        bool inQuotes = false;
        while (end < value.size() && (inQuotes || value[end] != u';')) {
          if (value[end] == u'"') inQuotes = !inQuotes;
          ++end;
        }
        std::u16string part = value.substr(start, end - start);
        size_t a = part.find_first_not_of(u' '), b = part.find_last_not_of(u' ');
        part = a == std::u16string::npos ? std::u16string() : part.substr(a, std::min<size_t>(b - a + 1, 255));
        if (!part.empty()) mdlInput_sendSynchronizedKeyin(part.c_str(), 0, INPUTQ_END, nullptr);
        if (end >= value.size()) break;
        start = end + 1;
      }
      break;
    case 7: {
      if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
        value = value.substr(1, value.size() - 2);
        setText(commands.cCommandFileA, rt::toUtf8(value));
      }
      std::u16string keyin = u"@" + value;
      mdlInput_sendSynchronizedKeyin(keyin.c_str(), 0, INPUTQ_END, nullptr);
      break;
    }
    case 8: {
      std::u16string keyin = u"vba run " + value;
      mdlInput_sendSynchronizedKeyin(keyin.c_str(), 0, INPUTQ_END, nullptr);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int commandFunc_callProcessFunctionV(CommandFuncModelFunc func, DgnModelRefP model, ...) {
  if (!func) return kError;
  va_list args;
  va_start(args, model);
  void* context = va_arg(args, void*);
  va_end(args);
  return func(model, context);
}

QV_EXPORT int commandFunc_processModelsFunc(DgnModelRefP model, void* context) {
  return rt::guarded(kError, [&]() -> int {
    auto* c = static_cast<CommandFuncContext*>(context);
    if (!c) return 0;
    c->startPosition = 0;
    c->endPosition = 0;
    const bool sameDesign = c->designName && c->secondName && rt_wcsicmp(c->designName, c->secondName) == 0;
    if (sameDesign)
      c->endPosition = mdlModelRef_getEof(model);
    else if (!c->processModel)
      return 0;
    auto& scale = gSettings.tools.ToolsDrawingScale;
    if (c->useDefaultScale || scale.ActiveScale == 0) scale.ActiveScale = gSettings.dialog.feature.dDefaultScale;
    int result = 0;
    if (c->runSearch)
      searchAndReplace(model, c);
    else if (c->runUtility)
      result = utilityAction(c);
    return logDesignFile(model, c, result);
  });
}

QV_EXPORT int commandFunc_openXLSFileFromSeed(WCharCP target, WCharCP templatePath) {
  return rt::guarded(kError, [&]() -> int {
    if (!target || !*target || !templatePath || !*templatePath) return kError;
    std::u16string file = target;
    size_t slash = file.find_last_of(u"/\\"), dot = file.find_last_of(u'.');
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) file.resize(dot);
    file += u".xls";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(rt::osPath(templatePath), ec)) {
      WChar text[2048] = {};
      rt_snwprintf(text, 2048, commandFuncTexts::kNoTemplate, templatePath);
      errorMsg_logMessage(text, DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, true);
      return kError;
    }
    for (;;) {
      std::filesystem::copy_file(rt::osPath(templatePath), rt::osPath(file),
                                 std::filesystem::copy_options::overwrite_existing, ec);
      if (!ec) break;
      WChar text[4096] = {};
      rt_snwprintf(text, 4096, commandFuncTexts::kTemplateCopyFailed, templatePath, file.c_str());
      if (mdlDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, text, MessageBoxIconType_Critical) == ACTIONBUTTON_CANCEL)
        return kError;
    }
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdRunProgram), rt::toUtf8(u"\"" + file + u"\"").c_str(), 1);
    return 0;
  });
}

}  // extern "C"
