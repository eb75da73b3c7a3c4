// The report run's tests that need this area: the plot shapes of a model and the elements outside
// them (the border finder and the outside tally of the Conform checks), the colour-table
// comparison, the cell-components test of unknown conforming cells, and for the branding of
// references the discipline folders and the loading of branded tables. Handed down to the reports area when the plug-in loads.
#include "MicroStation/Conform/clipBorder.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformColourTable.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/conformLinks.h"
#include "MicroStation/Conform/scanDriver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Conform/conformDialogLink.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformScanOptions.h"
#include "MicroStation/Reports/reportActions.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportModel.h"
#include "MicroStation/Server/disciplineManage.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Server/serverTables.h"
#include "MicroStation/Server/standards.h"
#include "MicroStation/Tools/tools.h"
#include "platform/rt_convert.h"
#include "qvDgnFile/qvDgnFile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Returns the number of elements outside the plot shapes, or -1 when the search fails or finds no
// shape. The caller must keep the two apart: 0 means that shapes exist and no element was counted
// outside them.
int countOutsideBorder(DgnModelRefP model, WCharCP plotShapes, WCharCP borderSheets, bool mustExist) {
  QVX_Clip_Array_Struct borders{};
  if (clipBorder_findAll(&borders, plotShapes, borderSheets, mustExist, nullptr) != 0 || borders.count == 0) {
    // The array is freed on this path too, as a failed search may already have filled part of it.
    clipBorder_freeClipArray(&borders);
    return -1;
  }
  UInt32 first = 0, end = 0;
  // Limits the scan to the file positions of the model's graphic elements.
  qvDgnFile_getGraphicElmPos(model, &first, &end);
  int inside = 0, outside = 0;
  // The callback conform_tallyInsideElements sorts the elements by the border array and adds to
  // the two counters passed by address. The array must therefore live until the scan is over.
  scan_processAllElements(conform_tallyInsideElements, nullptr, first, end, false, nullptr, model, false, false, nullptr,
                          nullptr, &borders, nullptr, false, nullptr, &inside, &outside, false, nullptr, nullptr);
  clipBorder_freeClipArray(&borders);
  return outside;
}

// Only a full score counts as the same table; 99.9 is a difference. The file is the sole input,
// and the model is there to fit the service's signature.
bool sameColourTable(DgnModelRefP, WCharCP file) { return conformKeyin_scoreColourTableFile(file) >= 100.0; }

// Runs the component match of the Conform checks, with the configured tolerance and the model's
// own error scale. The id of a failing component is received but not passed on, so the caller
// learns only yes or no.
bool cellComponentsConform(MSElementDescrP cell, DgnModelRefP model, QVLIB_SYMBOLOGYFEATURE* features, bool allowRanges) {
  uint64_t failed = 0;
  return conform_matchCellComponents(cell, model, cell->h.filePos, features, allowRanges, gSettings.config.dMaxErrorUors,
                                     tools_getErrorScale(model), &gSettings.tools.ToolsDrawingScale, nullptr, &failed);
}

bool disciplineExists(WCharCP discipline) { return disciplineFile_dirExists(discipline); }

// Looks in the list of loaded tables, not in the feature tree. A table brought in by loadTable is
// not found here, because that function leaves the list alone.
bool tableLoaded(WCharCP table) { return ftm_findTableByName(featureModel_getSettings()->loadedTables, table) != nullptr; }

// A branded table into the loaded tree, its information read as the loader of the listed tables
// reads it; the list of loaded tables is left as it is.
QVLIB_SYMBOLOGYFEATURE* loadTable(WCharCP table, WCharCP database, WCharCP discipline, int storageType) {
  // The entry takes the table name in the locale's character set, cut to the size of its field.
  FeatureTableEntry entry{};
  const std::string name = rt::toLocale(table);
  std::snprintf(entry.name, sizeof entry.name, "%s", name.c_str());
  char zurezu[64] = {};
  // Storage type 1 reads the information from the discipline's files, any other type from the
  // server database. A failed read returns null before the tree is touched.
  const int read = storageType == 1 ? fileDict_getSingleTableInfoA(&entry, table, discipline, zurezu)
                                    : server_readTableInfo(&entry, database, table, nullptr);
  if (read != 0) return nullptr;
  FEATURE_MODEL_SETTINGS* settings = featureModel_getSettings();
  // The root is passed by address, so the import can also set it when the tree was still empty.
  if (featureTable_importTable(&entry, &settings->loadedTree, database, discipline, storageType, false, false) != 0)
    return nullptr;
  // The ids are added after the import, once the new table's features are part of the tree.
  featureTable_addListIds(settings->loadedTree);
  // The result points into the loaded tree, which keeps holding it; the caller must not free it by
  // itself.
  return featureTable_findByTableName(settings->loadedTree, table, false);
}

// The functions are matched to the fields by position. disciplineExists and tableLoaded have the
// same signature, so swapping them would compile and quietly give wrong answers.
const ReportModelServices kServices{countOutsideBorder, sameColourTable, cellComponentsConform,
                                    disciplineExists,   tableLoaded,     loadTable};

// The report key-ins' log-in, Conform stop, other dialogs, feature tables and report folders.
bool requireLogin() { return server_requireLogin(0, nullptr); }
void stopConform() { conform_stop(true); }
void closeOtherDialogs() { dialog_closeAllWindows(false, false); }
bool checkFeatureTables(WCharCP title) {
  return ftm_checkFeatureTable(title, false, false, true, true, false, false, true, false) == 0;
}
// Fills the list from the report disciplines folder and names the report database as the active
// one. Copying 255 bytes into a zeroed buffer of 256 keeps the name terminated.
int buildDisciplines(ListModelP* model) {
  char active[256] = {};
  std::memcpy(active, gSettings.dialog.report.cDatabaseNameA, sizeof active - 1);
  return disciplines_buildListModel(model, gSettings.config.cReportDisciplinesDirA, nullptr, active, nullptr, nullptr,
                                    u"");
}
int pickLevels(WCharP* levels, DgnModelRefP model) {
  return dialog_getLevelNames(levels, model, 0, 0, 0, 0, nullptr, nullptr);
}
void updateScanOptions(MSDialogP dialog) { conformDialog_updateScanOptions(dialog); }
int createEmptyDiscipline(WCharCP name, WCharCP folder) {
  return disciplineFile_createNewEmpty(name, nullptr, nullptr, folder);
}
int draftByRanges(QVLIB_SYMBOLOGYDIALOG* options) { return conformDialog_getDraftByRangesSettings(options); }
// Writes the levels for the dialog's default level mode into out. The level description is stored
// as UTF-8 and converted for the call.
int levelsByMode(WCharP out, int size, DgnModelRefP model) {
  const std::u16string description = rt::fromUtf8(gSettings.dialog.conform.cLevelDescrA);
  return dialog_levelStringSetByMode(model, out, gSettings.dialog.conform.iDefaultLevelMode, description.c_str(), size,
                                     nullptr, nullptr);
}
void refreshLevelSummary() { conformDialog_initialiseMLText(); }
// Called with active true when a tool dialog takes over and with false when it goes. Losing the
// dialog that runs the scan also stops the scan.
void toolDialog(MSDialogP dialog, bool active) {
  CONFORMDIALOG_STATE& state = *conformDialog_state();
  if (active) {
    state.lastToolDialog = dialog;
    return;
  }
  if (state.runDialog == dialog) {
    // Cleared before the stop, so code reached from conform_stop no longer finds the closing
    // dialog here.
    state.runDialog = nullptr;
    conform_stop(true);
  }
  // Reset only if it is still this dialog; one that became active in the meantime stays
  // remembered.
  if (state.lastToolDialog == dialog) state.lastToolDialog = nullptr;
}
// Matched by position as well. stopConform, closeOtherDialogs and refreshLevelSummary share one
// signature, so the compiler would not notice a changed order.
const ReportKeyinLink kKeyinLink{requireLogin,     stopConform, closeOtherDialogs,     checkFeatureTables,
                                 buildDisciplines, pickLevels,  updateScanOptions,     createEmptyDiscipline,
                                 draftByRanges,    levelsByMode, refreshLevelSummary,   toolDialog};

// The report viewer's row actions: the element a selected row names (its file opened first),
// then the next elements matching the row's feature, by the report-driven search.
int findReportElement(int* rowValue, QVLIB_SYMBOLOGYFEATURE* feature, bool first, double errorScale,
                      ViewRepFound* found) {
  auto& c = gSettings.conform;
  const bool ranges = gSettings.dialog.conform.scanType.iAllowRanges != 0;
  const double tolerance = gSettings.config.dMaxErrorUors;
  bool rowRead = false;
  QVLIB_SYMBOLOGYFEATURE* sought = first ? nullptr : feature;
  // A next search needs the feature that the first one was based on; without it nothing is
  // searched.
  if (!first && !sought) return 32768;
  // The first call starts at position 0 and lets the search read the row and set sought. Later
  // calls go on from the scan position, skipped element and component offset in gSettings.conform.
  // Another scan in between would move these, so the calls of one row belong together.
  const int status = first ? conformFind_bySelection(0, 0, 0, 0, ranges, false, false, false, false, 0, false, false,
                                                     true, false, &rowRead, false, rowValue, &sought, tolerance,
                                                     errorScale, false, false)
                           : conformFind_bySelection(c.scanFilePos, 0, c.skipElementId, c.resumeComponentOffset, ranges,
                                                     false, false, false, false, 0, false, false, false, false, nullptr,
                                                     false, nullptr, &sought, tolerance, errorScale, false, false);
  // On failure found is left untouched, so the caller has to test the status first.
  if (status != 0) return status;
  *found = ViewRepFound{c.locatedFilePos, c.locatedElementId, c.locatedModel, false};
  if (first) {
    REPORTVIEWER_ROW row{};
    // The row number is copied, so reading the row again cannot change the caller's value; -1
    // stands in when none was given.
    int value = rowValue ? *rowValue : -1;
    viewRep_getSelectedFromReport(&row, &value);
    // The row counts as naming a single element when the search read it as such or when it holds a
    // file position or an element id.
    found->single = rowRead || row.filePos || row.elementId;
  }
  return 0;
}

}  // namespace

// What this file hands over when the plug-in loads (conformLinks.h).
ReportModelServices const* conformReport_modelServices() { return &kServices; }
// Like the services above, this points to a constant that lives as long as the plug-in is loaded,
// so the receiver may keep the pointer and must not free it.
ReportKeyinLink const* conformReport_keyinLink() { return &kKeyinLink; }
ViewRepFindService conformReport_findService() { return &findReportElement; }
