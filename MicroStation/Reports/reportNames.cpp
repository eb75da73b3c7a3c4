// reportNames: the report-name list, the internal name and the naming templates (see
// reportNames.h).
#include "MicroStation/Reports/reportNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/usersFuncNames.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Reports/reportsTable.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvStatus/qvStatus.h"

namespace {

namespace T = reportTexts;
using qv::kError;

// Null text counts as empty, so the result is a valid, terminated string; null comes back only
// when the host allocation fails. The memory comes from dlmSystem_mdlMalloc, so whoever receives
// it must release it with dlmSystem_mdlFree.
WCharP heapCopy(WCharCP text) {
  const size_t n = rt_wcslen(text ? text : u"");
  auto* out = static_cast<WCharP>(dlmSystem_mdlMalloc((n + 1) * sizeof(WChar)));
  if (out) {
    // Skipped for zero length because text itself may be null here.
    if (n) std::memcpy(out, text, n * sizeof(WChar));
    out[n] = 0;
  }
  return out;
}

// Shared by adding and updating, so both lay a row out alike. The number goes into information
// field 0 of the first cell, the same place reportNames_getEntryByRow reads it from; changing one
// side means changing the other.
void setRow(ListRowP row, WCharCP name, WCharCP user, WCharCP date, int64_t number) {
  WCharCP texts[] = {name, user, date};
  for (int c = 0; c < 3; ++c) mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, c), texts[c] ? texts[c] : u"", false);
  mdlListCell_setInfoField(mdlListRow_getCellAtIndex(row, 0), 0, number);
}

// Exact, whole-text comparison against column 0. The first match wins, so a later row with a
// duplicate name is not reached by name. Rows whose text cannot be read are passed over.
int findRow(ListModelP list, WCharCP name) {
  for (int i = 0; i < mdlListModel_getRowCount(list); ++i) {
    WCharCP text = nullptr;
    if (mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(list, i, 0), &text) == 0 && text &&
        rt_wcscmp(text, name) == 0)
      return i;
  }
  return -1;
}

// size counts the terminator and must be at least 1, since size - 1 would wrap at zero. With size
// 256, at most 255 bytes of the converted text are copied.
void copyLocale(char* out, WCharCP text, size_t size) {
  const std::string narrow = rt::toLocale(text);
  const size_t n = std::min(narrow.size(), size - 1);
  std::memcpy(out, narrow.data(), n);
  out[n] = 0;
}


// The active design file's name without folder and extension.
std::u16string activeFileBaseName() {
  WChar path[1024] = {0};
  if (mdlDgnFile_getFileName(mdlSystem_getActiveDgnFile(), path, 1023) != 0) return {};
  std::u16string name = path;
  // The folder goes first, so that a dot in a folder name is not mistaken for the start of the
  // extension: "C:\a.b\plan" gives "plan".
  const size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind(u'.');
  // Only the last dot counts, so "plan.v2.dgn" becomes "plan.v2". A dot in first place is kept,
  // because cutting there would leave an empty name.
  if (dot != std::u16string::npos && dot > 0) name.erase(dot);
  return name;
}

std::u16string activeModelName() {
  WChar name[512] = {0};
  if (mdlModelRef_getModelName(mdlModelRef_getActive(), name, 511) != 0) return {};
  return name;
}

// Each macro replaced at its first place only; a macro's value is computed only when it is used.
std::u16string replaceMacros(std::u16string text) {
  // The name is converted once and passed to the value functions, of which only the three user
  // macros read it.
  const std::u16string full = rt::fromLocale(gSettings.currentUser.cFullNameA);
  struct Macro {
    const WChar* name;
    std::u16string (*value)(const std::u16string& fullName);
  } const macros[] = {
      {T::kMacroUserFullName, [](const std::u16string& f) { return f; }},
      {T::kMacroUserFirstName,
       [](const std::u16string& f) {
         WChar out[80] = {0};
         usersFunc_getFirstName(out, f.c_str());
         return std::u16string(out);
       }},
      {T::kMacroUserInitials,
       [](const std::u16string& f) {
         WChar out[4] = {0};
         usersFunc_getInitials(out, f.c_str());
         return std::u16string(out);
       }},
      {T::kMacroCurrentFile, [](const std::u16string&) { return activeFileBaseName(); }},
      {T::kMacroCurrentModel, [](const std::u16string&) { return activeModelName(); }},
  };
  // The macros run in table order over the same text, so a value put in by an earlier macro is
  // searched for the later ones too. Reordering the table can therefore change the result.
  for (const Macro& m : macros) {
    const size_t at = text.find(m.name);
    if (at != std::u16string::npos) text.replace(at, rt_wcslen(m.name), m.value(full));
  }
  return text;
}

// out needs room for maxLength + 1 characters, as the terminator comes on top: with maxLength 10
// and a text of 12, ten characters are copied and out[10] is set to 0.
void copyOut(WCharP out, const std::u16string& text, int maxLength) {
  const size_t n = std::min(text.size(), static_cast<size_t>(maxLength));
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
  out[n] = 0;
}

}  // namespace

extern "C" {

// Three columns, matching the name, user and date cells that setRow fills.
QV_EXPORT ListModelP reportNames_createList(void) { return mdlListModel_create(3); }

// The combo box keeps using the returned list, so the caller must not destroy it.
// reportNames_buildReportNames replaces and destroys it, so fetch the pointer again after a
// rebuild.
QV_EXPORT ListModelP reportNames_getDialogList(void) {
  MSDialogP dialog = mdlDialog_find(REPORTNAMES_DIALOG_ID, nullptr);
  if (!dialog) return nullptr;
  DialogItem* item = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ComboBox, REPORTNAMES_COMBO_ID, 0);
  return item && item->rawItemP ? mdlDialog_comboBoxGetListModelP(item->rawItemP) : nullptr;
}

// No check for an existing row of that name is made here; a second one would be hidden behind the
// first in lookups by name.
QV_EXPORT int reportNames_addEntry(ListModelP list, WCharCP name, WCharCP user, WCharCP date, int64_t number) {
  if (!list || !name || !user || !date) return kError;
  ListRowP row = mdlListRow_create(list);
  if (!row) return kError;
  setRow(row, name, user, date, number);
  int status = mdlListModel_addRow(list, row);
  // A row the list refused still belongs to this function and has to be destroyed here.
  if (status) mdlListRow_destroy(row);
  return status;
}

QV_EXPORT int reportNames_updateEntryByName(ListModelP list, WCharCP name, WCharCP user, WCharCP date, int64_t number) {
  if (!list || !name || !user || !date) return kError;
  const int index = findRow(list, name);
  if (index < 0) return kError;
  setRow(mdlListModel_getRowAtIndex(list, index), name, user, date, number);
  return 0;
}

// When the name is not found the outputs are left untouched, so callers should set their own
// starting values, as reportNames_updateReportNumFromName does with -1.
QV_EXPORT int reportNames_getEntryByName(ListModelP list, WCharCP name, WCharP* user, WCharP* date, int64_t* number) {
  if (!list || !name) return kError;
  const int index = findRow(list, name);
  if (index < 0) return kError;
  return reportNames_getEntryByRow(list, nullptr, user, date, number, index);
}

// Passing null for an output skips its column. Row 0 of an empty list fails the range check, which
// lets reportNames_buildReportNames ask for the first row without counting the rows.
QV_EXPORT int reportNames_getEntryByRow(ListModelP list, WCharP* name, WCharP* user, WCharP* date, int64_t* number, int row) {
  if (!list || row < 0 || row >= mdlListModel_getRowCount(list)) return kError;
  int status = 0;
  WCharP* outs[] = {name, user, date};
  for (int c = 0; c < 3; ++c) {
    if (!outs[c]) continue;
    WCharCP text = nullptr;
    status = mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(list, row, c), &text);
    *outs[c] = status == 0 ? heapCopy(text) : nullptr;
  }
  if (number) {
    // Starts at -1, the mark for a report without a number.
    Int64 value = -1;
    status = mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(list, row, 0), 0, &value);
    *number = value;
  }
  return status;
}

// The value of the guarded block is dropped, so callers cannot tell success from failure by the
// result. Besides filling the combo box, this picks a report name when none is set, even if there
// is no dialog.
QV_EXPORT int reportNames_buildReportNames(MSDialogP dialog) {
  rt::guarded<int>(kError, [&] {
    DialogItem* combo = dialog ? mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ComboBox, REPORTNAMES_COMBO_ID, 0) : nullptr;
    const std::u16string database = rt::fromLocale(gSettings.dialog.report.cDatabaseNameA);
    ListModelP list = nullptr;
    if (reportsTable_getReportsTable(&list, database.c_str()) != 0) {
      // A failed read may still have handed over a list; it is destroyed before the pointer is
      // reused for the rebuilt one.
      if (list) mdlListModel_destroy(list, true);
      list = reportTables_getFromInfoFiles(database.c_str(), T::kInfoTablePrefix);
      // Shown; the names still serve the list.
      if (list) (void)reportsTable_createReportsTable(list, database.c_str());
    }
    if (!list) return kError;
    auto& report = gSettings.dialog.report;
    if (!report.cUserReportNameA[0]) {
      // The fallback is stored first and overwritten only if the list has a first row with a
      // non-empty name. A name already chosen is never replaced.
      std::strcpy(report.cUserReportNameA, T::kUntitled);
      WCharP first = nullptr;
      if (reportNames_getEntryByRow(list, &first, nullptr, nullptr, nullptr, 0) == 0 && first && *first)
        copyLocale(report.cUserReportNameA, first, sizeof report.cUserReportNameA);
      if (first) dlmSystem_mdlFree(first);
    }
    if (combo && combo->rawItemP) {
      // The old list is fetched before the swap and destroyed after it, so the combo box does not
      // point at a destroyed list. The comparison protects the case where both are the same list.
      ListModelP previous = mdlDialog_comboBoxGetListModelP(combo->rawItemP);
      mdlDialog_comboBoxSetListModelP(combo->rawItemP, list);
      if (previous && previous != list) mdlListModel_destroy(previous, true);
    } else {
      // With no combo box to take the list over, it has to be destroyed here.
      mdlListModel_destroy(list, true);
    }
    return 0;
  });
  return kError;
}

// There are three outcomes for a non-empty user name: a row with number 42 gives "42", a row with
// -1 gives the user's name itself, and a name not in the list gets a new number. An empty user
// name leaves the internal name as it was.
QV_EXPORT void reportNames_updateReportNumFromName(ListModelP list) {
  rt::guarded<int>(0, [&] {
    auto& report = gSettings.dialog.report;
    if (!report.cUserReportNameA[0]) return 0;
    const std::u16string name = rt::fromLocale(report.cUserReportNameA);
    int64_t number = -1;
    if (list && reportNames_getEntryByName(list, name.c_str(), nullptr, nullptr, &number) == 0) {
      if (number >= 0)
        std::snprintf(report.cReportNameA, sizeof report.cReportNameA, "%lld", static_cast<long long>(number));
      else
        std::snprintf(report.cReportNameA, sizeof report.cReportNameA, "%s", report.cUserReportNameA);
    } else {
      // A null name together with -1 selects the branch that asks for the next free number.
      reportNames_getInternalName(report.cReportNameA, nullptr, -1);
    }
    return 0;
  });
}

// A number of zero or more wins over the name and is printed as it is: 17 gives "17" whether or
// not a name is passed.
QV_EXPORT int reportNames_getInternalName(char* out, WCharCP name, int64_t number) {
  if (!out) return kError;
  if (number < 0 && name) {
    copyLocale(out, name, 256);
    return 0;
  }
  if (number < 0) {
    number = reportsTable_getNextReportNumber(true);
    if (number <= 0) number = 1;
  }
  std::snprintf(out, 256, "%lld", static_cast<long long>(number));
  return 0;
}

// The template is cut to maxLength before the macros are replaced, and the result is cut again by
// copyOut. A macro that straddles the limit is thus no longer recognized and stays as partial
// text.
QV_EXPORT int reportNames_getDefaultReportName(WCharP out, WCharCP nameTemplate, int maxLength) {
  if (!out || !nameTemplate || !*nameTemplate || maxLength <= 0) return 0;
  rt::guarded<int>(0, [&] {
    std::u16string text(nameTemplate, std::min(rt_wcslen(nameTemplate), static_cast<size_t>(maxLength)));
    copyOut(out, replaceMacros(text), maxLength);
    return 0;
  });
  return 0;
}

QV_EXPORT int reportNames_getDefaultReportOutputName(WCharP out, WCharCP nameTemplate, int maxLength) {
  if (!out || !nameTemplate || !*nameTemplate || maxLength <= 0) return 0;
  rt::guarded<int>(0, [&] {
    std::u16string text(nameTemplate, std::min(rt_wcslen(nameTemplate), static_cast<size_t>(maxLength)));
    // Macros come before configuration references, so a "$(" brought in by a macro's value is
    // expanded as well.
    if (text.find(u"$$") != std::u16string::npos) text = replaceMacros(text);
    if (text.find(u"$(") != std::u16string::npos) {
      WCharP expanded = nullptr;
      // The assignment copies the characters, so the host buffer can be freed right after. If the
      // expansion fails, the text goes out with its references unexpanded.
      if (qvConfig_expand(&expanded, text.c_str()) == 0 && expanded) text = expanded;
      if (expanded) dlmSystem_mdlFree(expanded);
    }
    copyOut(out, text, maxLength);
    return 0;
  });
  return 0;
}

}  // extern "C"
