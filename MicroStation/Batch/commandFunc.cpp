// commandFunc: the per-model routine of the batch commands action (commandFunc.h).
//
// The search finds every element of the "search for" feature with the Conform feature search
// (conformFind_byFeature: the Conform fence clip, the report's reference clip, the border-sheet
// outside rules and the selection-set options), from the start of the model up to its end as it
// was before the model's run, so that what the run writes at the end of the file is not found
// again. The scan statistics are cleared first and count the elements compared, found, changed
// and exported; they are added to the batch statistics after the model. A found element gets,
// with substitutions on, the first enabled substitution whose search text matches its text or
// cell name (each row by its own wildcard type and case column, MicroStation/Batch/substList.h;
// a cell takes the library cell of its new name); with the bilingual text replacement by a picked
// feature, a plain text is placed again as bilingual text with that feature's settings (whole
// words only as asked); otherwise, and after a substitution, the "replace with" symbology is
// written. With preview on nothing is written and what would change is counted. Every changed
// element gives one entry in each of the three tally lists (Search / Replace, Match Summary,
// Match List), which are written to the report after the model, each only when the report
// accepts that many entries. Then the design file's row is written, when the report is kept in
// files or its database is active or can be attached.
#include "MicroStation/Batch/commandFunc.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "MicroStation/Batch/substList.h"
#include "MicroStation/Conform/conformFind.h"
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
#include "MicroStation/Tools/toolsDrawingScale.h"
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
#include "qvElm/qvElm.h"
#include "qvString/qvStringMatch.h"
#include "host/dgn/mdlElementCreate.h"

using qv::kError;

namespace {

bool isText(MSElementCP el) { return mdlElement_getType(el) == MSELM_TYPE_Text; }

// "Replace with" actions: the feature (0), the feature and the text (2), bilingual export (7).
constexpr int kReplaceFeature = 0, kReplaceFeatureAndText = 2, kReplaceBilingual = 7;
// The "replace with" symbology of a feature the user picked.
constexpr int kMatchPickedFeature = 2;

constexpr unsigned kCmdRunProgram = 0x03060000;

// A fixed 8-bit text field, zero-filled and cut to fit.
template <size_t N>
void setText(char (&field)[N], std::string const& text) {
  std::memset(field, 0, N);
  std::strncpy(field, text.c_str(), N - 1);
}

// With whole words only, a text becomes bilingual text when it holds a word of two letters or
// more (a single letter, such as a grid or north mark, stays as it is).
constexpr int kWholeWordMinLetters = 1;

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

// Writes the new text into the element (same placement and parameters): its position afterwards
// (the host may move a longer element to the end of the file), 0 when it was not written.
UInt32 rewriteText(MSElementDescrP& d, std::u16string const& text, UInt32 pos, DgnModelRefP model) {
  DPoint3d origin{}, user{};
  RotMatrix rotation{};
  TextSizeParam size{};
  TextParamWide params{};
  if (mdlText_extractW(nullptr, 0, &origin, &user, &rotation, &size, &params, nullptr, &d->el) != 0) return 0;
  MSElement el{};
  if (mdlText_createWithParams(&el, &d->el, text.c_str(), &origin, &rotation, &size, &params, nullptr, model) != 0)
    return 0;
  return mdlElmdscr_replaceElement(&d, &el) == 0 ? mdlElmdscr_rewriteInModel(d, pos, model) : 0;
}

bool isCell(MSElementCP el) {
  const int type = mdlElement_getType(el);
  return type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCell;
}

// What a substitution matches: a text's string or a cell's name.
std::u16string matchedText(MSElementCP el) {
  WChar buffer[512] = {};
  if (isText(el))
    mdlText_extractW(buffer, 512, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, el);
  else if (isCell(el))
    mdlCell_extractName(buffer, 512, el);
  return buffer;
}

// Writes the element at pos by the feature (drawing-scaled when the drawing scale is on); the
// position it has afterwards, 0 when nothing was written.
UInt32 writeByFeature(QVLIB_SYMBOLOGYDIALOG const* feature, QVLIB_ELEMENTSYMBOLOGY* symbology, UInt32 pos,
                      uint64_t componentId, bool* changed) {
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  TOOLSSET_REQUEST r{};
  r.feature = feature;
  r.elementSymbology = symbology;
  r.applyDrawingScale = ds.UseScale != 0;
  r.drawingScale = ds.ActiveScale;
  r.filePosition = pos;
  r.elementId = componentId;
  r.interactive = gSettings.runtime.bGraphicsActive != 0;
  r.fixRangesMode = gSettings.dialog.conform.scanType.iFixRangesMode;
  r.changedOut = changed;
  return toolsSet_writeByFeature(&r);
}

// The replacement of one found component. With substitutions on, the first substitution of its
// text or cell name; with the bilingual text replacement by a picked feature, a plain text placed
// again as bilingual text with that feature's settings; otherwise (and after a substitution) the
// "replace with" symbology written. Nothing is written in preview, where an element that would
// change still counts. A component of a complex element (componentId not 0) takes only the
// symbology. A changed element gives one entry in each list.
void replaceComponent(MSElementDescrP& d, uint64_t componentId, UInt32 pos, DgnModelRefP model,
                      QVLIB_ELEMENTSYMBOLOGY& symbology, CommandFuncContext* c, TallyLists& lists) {
  auto const& commands = gSettings.dialog.batchProcess.commands;
  const bool preview = gSettings.dialog.batchProcess.biPreview != 0;
  const bool substitutions = commands.iSubstitutions != 0 && c->substitutions;
  QVLIB_SYMBOLOGYDIALOG const* feature =
      commands.iReplaceWithMatch != 0 && c->replaceWith ? &c->replaceWith->options : nullptr;
  ++c->counted;
  const std::u16string text = matchedText(&d->el);
  std::u16string replaced = text;
  bool changed = false;
  if (substitutions) {
    if (componentId || !substitute(c, text, &replaced)) return;
    changed = true;
    if (!preview && isText(&d->el)) {
      const UInt32 at = rewriteText(d, replaced, pos, model);
      changed = at != 0;
      if (at) pos = at;
    } else if (!preview && isCell(&d->el)) {
      // A cell takes its new name as the library cell of that name, with the "replace with"
      // symbology when one is given.
      auto renamed = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(feature ? *feature : QVLIB_SYMBOLOGYDIALOG{});
      renamed->featureType = FEATURE_TYPE_Cell;
      renamed->switches.cellNameOn = 1;
      renamed->switches.allowedElementTypes[mdlElement_getType(&d->el)] = 1;  // a cell stays a cell
      const std::string name = rt::toUtf8(replaced);
      std::snprintf(renamed->symbology.cellName, sizeof renamed->symbology.cellName, "%s", name.c_str());
      bool written = false;
      const UInt32 at = writeByFeature(renamed.get(), &symbology, pos, 0, &written);
      if (at) pos = at;
      // Counted only when the cell now carries the new name.
      MSElement el{};
      changed = written && at && mdlElement_read(&el, model, at) == 0 && matchedText(&el) == replaced;
      feature = nullptr;  // written with the name
    }
  } else if (commands.iReplaceWithAction == kReplaceFeatureAndText && commands.iReplaceWithMatch == kMatchPickedFeature &&
             !componentId && (isText(&d->el) || mdlElement_getType(&d->el) == MSELM_TYPE_TextNode) &&
             !draftText_isBilingualText(&d->el)) {
    // A plain text becomes bilingual text placed with the picked feature's settings; with whole
    // words only, a text without a word stays as it is.
    DraftTextRecord record{};
    draftText_recordFromSettings(&record);
    if (draftText_readAllElms(&record, pos, model) != 0) return;
    const bool wholeWords = commands.iWholeWordsOnly != 0;
    if (preview) {
      changed = draftText_hasReplaceableText(&record, wholeWords, kWholeWordMinLetters);
    } else {
      DraftTextRecord work{};
      draftText_recordFromSettings(&work);
      changed = draftText_replaceWithBilingualText(&work, pos, model, const_cast<QVLIB_SYMBOLOGYDIALOG*>(feature),
                                                   wholeWords, kWholeWordMinLetters) == 0;
    }
    if (!changed) return;
    feature = nullptr;  // placed with the feature's settings
  }
  if (feature) {
    if (preview) {
      auto const& ds = gSettings.tools.ToolsDrawingScale;
      changed = changed || !comSymb_match(feature, &symbology, ds.UseScale ? ds.ActiveScale : 1.0, comSymb_getGlobalErrorUors(),
                                          tools_getErrorScale(model), nullptr, nullptr, false, nullptr, true, nullptr,
                                          model);
    } else {
      bool written = false;
      writeByFeature(feature, &symbology, pos, componentId, &written);
      changed = changed || written;
    }
  }
  if (!changed) return;
  ++c->changed;
  ++gScanStats.changed;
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
  if (written != 0)
    ++gScanStats.errors;
  else
    ++gScanStats.exported;
  // The language named "English" (the second of the default pair when none is named).
  const bool firstIsEnglish = std::string(gSettings.config.cBilingualTextLanguage1A) == "English";
  std::string english = firstIsEnglish ? record.text1 : record.text2;
  if (english.empty()) english = firstIsEnglish ? record.text2 : record.text1;
  const std::u16string text = rt::fromUtf8(english);
  addEntries(lists, symbology, &d->el, pos, model, text, text);
}

// The search of one model: every element of the "search for" feature from the start position
// up to the end of the file as it was before the run (what the run itself writes at the end is
// not searched again), found by the Conform feature search with the Conform and report scan
// options; each handled by the "replace with" action. The scan statistics count what was
// compared, found and changed, and are added to the batch statistics.
void searchAndReplace(DgnModelRefP model, CommandFuncContext* c) {
  TallyLists lists;
  if (!lists.ok() || !c->searchFor) return;
  const UInt32 eof = mdlModelRef_getEof(model);
  draftText_initialiseSettings();
  WChar initialKeyin[512] = {};
  if (qvConfig_getString(u"_QUORVEX_BILINGUAL_TEXT_INITIAL_KEYIN", initialKeyin, 511) == 0 && initialKeyin[0])
    mdlInput_sendKeyin(initialKeyin, 0, INPUTQ_END, nullptr);
  WChar progress[512] = {};
  if (model == mdlModelRef_getActive()) {
    rt_wcsncpy(progress, commandFuncTexts::kScanningMaster, 511);
  } else {
    WChar name[256] = {};
    mdlModelRef_getDisplayName(model, name, 255, u", ");
    rt_snwprintf(progress, 512, commandFuncTexts::kScanningReference, name);
  }
  CompletionBarP bar = gSettings.runtime.bGraphicsActive ? mdlDialog_completionBarOpen(progress) : nullptr;
  scan_clearStats(&gScanStats);
  // The search compares at the drawing scale itself (UseScale, ActiveScale): the feature is
  // searched for as it stands.
  auto search = std::make_unique<QVLIB_SYMBOLOGYFEATURE>(*c->searchFor);
  auto buffer = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  auto const& conform = gSettings.dialog.conform;
  auto const& config = gSettings.config;
  const bool ranges = conform.scanType.iAllowRanges != 0;
  const bool fence = conform.iClipFence != 0;
  const bool referenceClip = gSettings.dialog.report.iClipReference != 0;
  const bool borders = config.bBordersheetsIgnoreOutside || config.bBordersheetsDisallowOutside;
  const bool selectionOnly = conform.iSelectionSet != 0, outsideSelection = conform.iSelectionSetInvert != 0;
  const double errorUors = comSymb_getGlobalErrorUors(), errorScale = tools_getErrorScale(model);
  const int action = gSettings.dialog.batchProcess.commands.iReplaceWithAction;
  std::set<UInt32> handledGroups;
  UInt32 position = c->startPosition, resume = 0;
  uint64_t lastFound = 0;
  for (UInt32 steps = 0; steps <= eof && !c->aborted; ++steps) {
    UInt32 found = 0;
    if (!conformFind_byFeature(search.get(), buffer.get(), model, &position, eof, &found, nullptr, &lastFound,
                               &resume, ranges, fence, referenceClip, borders, selectionOnly, outsideSelection,
                               bar != nullptr, false, errorUors, errorScale) ||
        !found || found >= eof)
      break;
    position = found;  // the search carries on after the element it found
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, found, model, false, nullptr) <= 0 || !d) continue;
    struct Free {
      MSElementDescrP* d;
      ~Free() { mdlElmdscr_freeAll(d); }
    } guard{&d};
    // The found component of a complex element, else the element.
    MSElementDescrP component = qvElm_findByIDInElmDescr(d, lastFound);
    if (!component) component = d;
    if (!qvSymb_elmIsSupported(&component->el, false, found, model, false)) continue;
    QVLIB_ELEMENTSYMBOLOGY symbology{};
    if (qvSymb_readFromElement(component, &component->el, found, model, &symbology) != 0) continue;
    if (action == kReplaceBilingual) {
      if (isText(&component->el) && draftText_isBilingualText(&component->el))
        exportBilingual(component, found, model, symbology, c, lists, handledGroups);
    } else if (action == kReplaceFeature || action == kReplaceFeatureAndText) {
      const uint64_t componentId = component == d ? 0 : lastFound;
      replaceComponent(component == d ? d : component, componentId, found, model, symbology, c, lists);
    }
    if (mainUtility_handleUserAbort(commandFuncTexts::kAbortReport, gSettings.runtime.bGraphicsActive != 0))
      c->aborted = true;
  }
  if (bar) mdlDialog_completionBarClose(bar);
  if (c->stats) scan_addStats(c->stats, &gScanStats);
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
    if (c->designLevels) rt_wcsncpy(record.rowLevels, c->designLevels, 255);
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
    case 0:
      // Stored in the design and made active, with the configured scale command sent
      // (_QUORVEX_DRAWINGSCALE_COMMAND) and the drawing scale switched on and published.
      (void)toolsDrawingScale_save(rt::parseLeadingDouble(value));  // a scale not above 0 was refused before
      break;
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
