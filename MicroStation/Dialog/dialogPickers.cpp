// dialog: the modal pickers and the text entry validated by templates (see dialog.h).
//
// Design notes: the pickers share one published record, "dialogPickers" (type DialogPickers),
// whose members their dialogs' items are bound to (dialog.rsrc); a picker resets its working
// texts, copies the caller's values in, runs its dialog modally and copies the values back only
// on OK, so a cancelled picker leaves the caller's data unchanged. The text entry keeps its
// history (newest first, no duplicates) in the settings record, so it lasts with the settings
// file, and the last accepted text beside it.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/dialogInternal.h"
#include "MicroStation/Dialog/dialogTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsEnterText.h"
#include "MicroStation/Tools/toolsHooks.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvLevel/qvLevel.h"
#include "qvString/qvStringArray.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

namespace {

namespace T = dialogText;
using qv::kError;

// The record the pickers' dialog items are bound to.
struct DialogPickers {
  char rangeText[512];
  char16_t levelText[512];
  char16_t levelList[4096];
  char16_t tableList[4096];
  char text[256];
  int32_t levelMode;
};

// The state beyond the bound record: the text entry's settings and history, and what the
// pickers were handed.
struct PickerState {
  DialogPickers bound{};
  int* rangeValue = nullptr;
  std::string templates;
  std::u16string label, title, extra, skip, trim, drop, separators, quotes;
  int wildcardLevel = 0;
  bool caseSensitive = false;
  MSElementDescrP element = nullptr;
  DgnModelRefP model = nullptr;
  std::u16string history;  // newest first, "\n" between
  int levelModes[4] = {};
};
PickerState& state() {
  static auto* s = new PickerState();
  return *s;
}

}  // namespace

void dialogInternal_publishPickers(void) {
#define MEMBER(name, type, length) {#name, offsetof(DialogPickers, name), type, length, nullptr}
  static const CExprMember kMembers[] = {
      MEMBER(rangeText, CEXPR_TYPE_CHAR, 512),   MEMBER(levelText, CEXPR_TYPE_WCHAR, 512),
      MEMBER(levelList, CEXPR_TYPE_WCHAR, 4096), MEMBER(tableList, CEXPR_TYPE_WCHAR, 4096),
      MEMBER(text, CEXPR_TYPE_CHAR, 256),        MEMBER(levelMode, CEXPR_TYPE_INT, 0),
  };
#undef MEMBER
  mdlCExpression_publishStructType("DialogPickers", sizeof(DialogPickers), kMembers,
                                   int(sizeof kMembers / sizeof kMembers[0]));
  mdlDialog_publishComplexVariable(mdlCExpression_initializeSet(0, 0, false), "DialogPickers", "dialogPickers",
                                   &state().bound);
}

namespace {

// Runs the picker's dialog modally; true on OK.
bool runModal(int dialogId) {
  dialogInternal_publishPickers();
  int action = ACTIONBUTTON_CANCEL_CODE;
  return mdlDialog_openModal(&action, nullptr, dialogId) == 0 && action == ACTIONBUTTON_OK_CODE;
}

template <size_t N>
void copyText(char (&out)[N], const char* text) {
  std::snprintf(out, N, "%s", text ? text : "");
}
template <size_t N>
void copyWide(char16_t (&out)[N], const char16_t* text) {
  rt_wcsncpy(out, text ? text : u"", N - 1);
  out[N - 1] = 0;
}

// The templates split at the backquote; a double-quoted part keeps its backquotes.
std::vector<std::u16string> splitTemplates(std::u16string const& text) {
  std::vector<std::u16string> out(1);
  bool quoted = false;
  for (char16_t c : text) {
    if (c == u'"') quoted = !quoted;
    else if (c == u'`' && !quoted) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// The previous entries as the settings file keeps them, read once when there are none yet.
std::u16string& history() {
  std::u16string& h = state().history;
  const char* stored = gSettings.dialog.chooseText.cPreviousUserEntriesP;
  if (h.empty() && stored) h = rt::fromUtf8(stored);
  return h;
}

// The accepted text: the last answer of the settings record (which the drafting and symbology
// writers read back) and the front of the previous entries unless it is one already; both go to
// the settings record, the entries as a heap text it owns.
void addToHistory(std::u16string const& text) {
  auto& chosen = gSettings.dialog.chooseText;
  std::string utf8 = rt::toUtf8(text);
  size_t cut = std::min(utf8.size(), sizeof chosen.cTextA - 1);
  while (cut > 0 && cut < utf8.size() && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  std::memcpy(chosen.cTextA, utf8.data(), cut);
  chosen.cTextA[cut] = 0;
  std::u16string& h = history();
  for (size_t start = 0; start <= h.size();) {
    size_t end = h.find(u'\n', start);
    if (end == std::u16string::npos) end = h.size();
    if (h.compare(start, end - start, text) == 0) return;
    start = end + 1;
  }
  h = h.empty() ? text : text + u"\n" + h;
  const std::string entries = rt::toUtf8(h);
  if (char* copy = static_cast<char*>(std::malloc(entries.size() + 1))) {
    std::memcpy(copy, entries.c_str(), entries.size() + 1);
    std::free(chosen.cPreviousUserEntriesP);
    chosen.cPreviousUserEntriesP = copy;
  }
}

// The range string of the settings the picker's list keeps its selection in (the list's hook,
// MicroStation/Tools/toolsHooks.h).
char (&rangeSetting(int dialogId))[512] {
  auto& t = gSettings.tools;
  return dialogId == DIALOGID_ColourRanges ? t.Colours.ColourRange
         : dialogId == DIALOGID_StyleRanges ? t.Styles.StylesRange
                                            : t.Weights.WeightsRange;
}

// The caller's range is the text and the list's selection; after OK a typed text is taken, else
// the rows chosen in the list.
int rangePicker(int dialogId, char* rangeText, int* value, int size) {
  if (!rangeText || size <= 0) return kError;
  return rt::guarded<int>(kError, [&] {
    PickerState& s = state();
    s.bound.rangeText[0] = 0;
    if (rangeText[0]) copyText(s.bound.rangeText, rangeText);
    const std::string initial = s.bound.rangeText;
    char (&listed)[512] = rangeSetting(dialogId);
    copyText(listed, rangeText);
    s.rangeValue = value;
    if (!runModal(dialogId)) return kError;
    std::snprintf(rangeText, size_t(size), "%s", initial != s.bound.rangeText ? s.bound.rangeText : listed);
    return 0;
  });
}

// A list of numbers and ranges only ("1-3,7").
bool isNumericRangeList(std::u16string const& text) {
  bool digit = false;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') digit = true;
    else if (c != u'-' && c != u',' && c != u' ') return false;
  }
  return digit;
}

WCharP heapCopy(std::u16string const& text) {
  auto* out = static_cast<WCharP>(dlmSystem_mdlMalloc((text.size() + 1) * sizeof(WChar)));
  if (out) std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WChar));
  return out;
}

}  // namespace

void dialogInternal_setLevelMapText(const char16_t* text) { copyWide(state().bound.levelText, text); }

void dialogInternal_resetPickers(void) {
  PickerState& s = state();
  s = PickerState{};
  auto& chosen = gSettings.dialog.chooseText;
  std::free(chosen.cPreviousUserEntriesP);
  chosen.cPreviousUserEntriesP = nullptr;
  chosen.cTextA[0] = 0;
}

extern "C" {

QV_EXPORT int dialog_getColourRanges(char* rangeText, int* value, void*, int size) {
  return rangePicker(DIALOGID_ColourRanges, rangeText, value, size);
}
QV_EXPORT int dialog_getWeightRanges(char* rangeText, int* value, void*, int size) {
  return rangePicker(DIALOGID_WeightRanges, rangeText, value, size);
}
QV_EXPORT int dialog_getStyleRanges(char* rangeText, int* value, void*, int size) {
  return rangePicker(DIALOGID_StyleRanges, rangeText, value, size);
}

QV_EXPORT int dialog_getLevelMap(WCharP levelText, void*, int mode) {
  if (!levelText) return kError;
  return rt::guarded<int>(kError, [&] {
    PickerState& s = state();
    copyWide(s.bound.levelText, levelText);
    s.bound.levelMode = mode;
    // The list's hook shows these levels selected; a typed text wins over a changed selection.
    const std::u16string initial = s.bound.levelText;
    toolsHooks::LevelMask& mask = toolsHooks::levelMask();
    mask = toolsHooks::LevelMask{initial, false};
    const bool ok = runModal(DIALOGID_LevelList);
    const std::u16string chosen = s.bound.levelText != initial || !mask.changed ? std::u16string(s.bound.levelText)
                                                                               : mask.names;
    mask = toolsHooks::LevelMask{};
    if (!ok) return kError;
    rt_wcsncpy(levelText, chosen.c_str(), 511);
    levelText[511] = 0;
    return 0;
  });
}

QV_EXPORT int dialog_getLevelNames(WCharP* levelList, DgnModelRefP model, int mode1, int mode2, int mode3, int mode4,
                         int* count, int* secondCount) {
  if (!levelList) return kError;
  return rt::guarded<int>(kError, [&] {
    PickerState& s = state();
    int modes[4] = {mode1, mode2, mode3, mode4};
    std::memcpy(s.levelModes, modes, sizeof modes);
    std::u16string list = *levelList ? *levelList : u"";
    if (!list.empty()) {
      int codes = 0, ids = 0, names = 0, examined = 0;
      qvLevel_checkLevelListString(list.c_str(), model, &codes, &ids, &names, false, false, &examined, 100);
      int offset = names < ids && isNumericRangeList(list) ? 1 : names < codes && isNumericRangeList(list) ? 0 : -1;
      if (offset >= 0) {
        BitMaskP mask = offset ? qvLevel_createLevelIDMask(model, false, false, false)
                               : qvLevel_createLevelCodeMask(model, false, false, false);
        WCharP text = nullptr;
        if (mask && qvLevel_buildMaskFromRangeString(list.c_str(), mask, offset) == 0) {
          if (offset) qvLevel_buildNamesFromIDMask(&text, mask, model, false);
          else qvLevel_buildNamesFromCodeMask(&text, mask, model, false);
          if (text) list = text;
        }
        qvStringDynamic_free(&text);
        qvLevel_destroyLevelMask(&mask);
      }
    }
    copyWide(s.bound.levelList, list.c_str());
    // The list's hook selects these levels and gives back the rows chosen; a typed text wins.
    const std::u16string initial = s.bound.levelList;
    toolsHooks::levelNames() = initial;
    bool ok = runModal(DIALOGID_LevelNames);
    std::u16string result = s.bound.levelList == initial ? toolsHooks::levelNames() : s.bound.levelList;
    s.bound.levelList[0] = 0;
    toolsHooks::levelNames().clear();
    if (!ok) return kError;
    WCharP copy = heapCopy(result);
    if (!copy) return kError;
    dlmSystem_mdlFree(*levelList);
    *levelList = copy;
    int entries = 0;
    if (!result.empty()) {
      entries = 1;
      for (char16_t c : result) entries += c == u',' ? 1 : 0;
    }
    if (count) *count = entries;
    if (secondCount) {
      int total = 0;
      ListModelP levels = qvLevel_createLevelList(model, 1, false, false, false, &total);
      mdlListModel_destroy(levels, true);
      *secondCount = total;
    }
    return 0;
  });
}

QV_EXPORT int dialog_getCellFromSelector(char* cellOut, char* libraryOut, uint8_t anyLibrary, uint8_t anyCell,
                               const char* cellIn, const char* libraryIn, bool* trueScale, bool* drawingScale,
                               int drawingScaleMode, DPoint3d* scale, bool allowX, bool allowY, bool allowZ,
                               const char* xRange, const char* yRange, const char* zRange, WCharCP, int) {
  if (!cellOut || !libraryOut) return kError;
  return rt::guarded<int>(kError, [&] {
    // Conform's cell selector (dialog 49) works on its own record: preset it, run it, read it back.
    auto& c = gSettings.dialog.conform.chooseCell;
    auto& p = c.presets;
    p.iAllowXScale = allowX;
    p.iAllowYScale = allowY;
    p.iAllowZScale = allowZ;
    std::snprintf(p.cXScaleRangeA, sizeof p.cXScaleRangeA, "%s", xRange ? xRange : "");
    std::snprintf(p.cYScaleRangeA, sizeof p.cYScaleRangeA, "%s", yRange ? yRange : "");
    std::snprintf(p.cZScaleRangeA, sizeof p.cZScaleRangeA, "%s", zRange ? zRange : "");
    c.iTrueScale = trueScale && *trueScale;
    c.iApplyDrawingScale = drawingScaleMode == 0 ? 1 : drawingScaleMode == 1 ? 0 : (drawingScale && *drawingScale);
    char name[256] = {}, library[256] = {};
    std::snprintf(name, sizeof name, "%s", cellIn ? cellIn : "");
    std::snprintf(library, sizeof library, "%s", libraryIn ? libraryIn : "");
    const DPoint3d start = scale ? *scale : DPoint3d{1, 1, 1};
    auto chooseCell = dialog_conformServices()->chooseCell;
    if (!chooseCell || chooseCell(name, library, anyLibrary != 0, anyCell != 0, drawingScaleMode, &start) != 0)
      return kError;
    std::snprintf(cellOut, 256, "%s", name);
    std::snprintf(libraryOut, 256, "%s", library);
    if (trueScale) *trueScale = c.iTrueScale != 0;
    if (drawingScale) *drawingScale = c.iApplyDrawingScale != 0;
    if (scale) *scale = c.scaleS;
    return 0;
  });
}

QV_EXPORT int dialog_browseForFeatureTables(WCharP* list, WCharCP dataSource, int mode, void*, WCharCP discipline) {
  if (!list) return kError;
  return rt::guarded<int>(kError, [&] {
    if (mode == 0) {
      if (dataSource && !qvDB_isDBActive(dataSource)) {
        int status = qvDB_attachDatabase(dataSource, nullptr);
        if (status) return status;
      }
    } else if (mode != 1) {
      return kError;
    }
    DialogPickers& b = state().bound;
    copyWide(b.tableList, *list);
    // The list's hook shows the stored tables with these selected; a typed text wins over rows
    // chosen in the list.
    const std::u16string initial = b.tableList;
    toolsHooks::TablePicker& picker = toolsHooks::tablePicker();
    picker = toolsHooks::TablePicker{};
    picker.selected = initial;
    picker.dictionaryFiles = mode == 1;
    picker.orderBy = gSettings.config.bTableOrderbyDescription ? 1 : 0;
    if (mode == 1) picker.disciplinesFolder = dataSource ? dataSource : u"";
    picker.discipline = discipline ? discipline : u"";
    bool ok = runModal(DIALOGID_FeatureTablePicker);
    std::u16string chosen = b.tableList != initial || !picker.changed ? std::u16string(b.tableList) : picker.selected;
    picker = toolsHooks::TablePicker{};
    b.tableList[0] = 0;
    if (!ok) return kError;
    WCharP copy = heapCopy(chosen);
    if (!copy) return kError;
    dlmSystem_mdlFree(*list);
    *list = copy;
    return 0;
  });
}

QV_EXPORT int dialog_getTextModal(WCharP out, WCharCP templates, WCharCP label, WCharCP initial, WCharCP extra, WCharCP title,
                        int wildcardLevel, bool check, WCharCP skip, WCharCP trim, WCharCP drop, WCharCP separators,
                        WCharCP quotes, bool caseSensitive, MSElementDescrP element, DgnModelRefP model) {
  if (!out) return kError;
  return rt::guarded<int>(kError, [&] {
    PickerState& s = state();
    auto cut = [](WCharCP text, size_t n) {
      std::u16string t = text ? text : u"";
      if (t.size() > n) t.resize(n);
      return t;
    };
    std::u16string templateText = templates ? templates : u"";
    s.templates = rt::toLocale(templateText);
    s.label = cut(label, 255);
    s.title = cut(title, 255);
    s.extra = cut(extra, 511);
    s.skip = cut(skip, 31), s.trim = cut(trim, 31), s.drop = cut(drop, 31);
    s.separators = cut(separators, 31), s.quotes = cut(quotes, 31);
    s.wildcardLevel = wildcardLevel;
    s.caseSensitive = caseSensitive;
    s.element = element;
    s.model = model;
    copyText(s.bound.text, rt::toLocale(cut(initial, 255)).c_str());
    std::vector<std::u16string> patterns = splitTemplates(rt::fromLocale(s.templates.c_str()));
    // What the enter-text dialog's hooks show and check while it is open; the label is the help
    // file its Help key-in opens, the extra text the multi-line text shown on opening.
    ToolsEnterTextState& shown = *toolsEnterText_state();
    shown = ToolsEnterTextState{};
    shown.patterns = templateText;
    shown.check = check;
    shown.wildcardLevel = wildcardLevel;
    shown.caseSensitive = caseSensitive;
    shown.title = s.title;
    shown.helpPath = s.label;
    shown.initialText = s.extra;
    shown.element = element;
    shown.model = model;
    struct Clear {
      ToolsEnterTextState& state;
      ~Clear() { state = ToolsEnterTextState{}; }
    } clear{shown};
    for (;;) {
      shown.previousEntries = history();
      if (!runModal(DIALOGID_TextEntry)) return kError;
      std::u16string entered = rt::fromLocale(s.bound.text);
      if (!check || templateText.empty()) {
        rt_wcsncpy(out, entered.c_str(), 255);
        out[255] = 0;
        addToHistory(entered);
        return 0;
      }
      std::vector<WCharP> array;
      for (auto& p : patterns) array.push_back(p.data());
      bool matched = false;
      int index = 0;
      int status = qvStringArray_matchWithWildcards(&matched, &index, entered.c_str(), array.data(),
                                                    int(array.size()), QVSTRING_WILDCARD_Level(wildcardLevel),
                                                    caseSensitive);
      if (status != 0) {
        // A template that does not compile is the administrator's to mend: say so and ask again.
        const std::u16string& bad = patterns[size_t(index >= 0 && index < int(patterns.size()) ? index : 0)];
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kInvalidTemplate, bad.c_str(),
                             index, templateText.c_str());
        continue;
      }
      if (!matched) {
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true,
                             patterns.size() == 1 ? T::kNoMatchOne : T::kNoMatchAny, entered.c_str(),
                             templateText.c_str());
        continue;
      }
      rt_wcsncpy(out, entered.c_str(), 255);
      out[255] = 0;
      addToHistory(entered);
      return 0;
    }
  });
}

QV_EXPORT WCharCP dialog_getTextHistory(void) { return history().c_str(); }

QV_EXPORT void dialog_resetForTests(void) {
  dialogInternal_resetPickers();
  dialogInternal_resetModule();
}

}  // extern "C"
