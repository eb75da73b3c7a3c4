// reportModel: the per-model step of a report run. For one row of the design-file list and one
// model (the file's active model or one of its references) it decides whether the model is
// checked on that row, runs the design-level tests (model and file naming, colour table,
// signature and title-block cells, border sheet, elements outside the border, drawing scale),
// checks every element against the loaded feature tables into the tally lists, writes the
// lists and the model's design-file row. Failed tests are rows of the individual-error (2) and
// error-summary (4) reports, as far as those are on.
//
// Plot shapes, the elements outside them and the colour-table comparison belong to the Conform
// area above this one, the disciplines and feature tables of a branding to the areas above that;
// Conform hands them down with report_setModelServices. Without them those tests find no plot
// shape, any colour table, and load no branded table.
#pragma once

#include <string>

#include "MicroStation/Reports/report.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

typedef struct ReportModelServices {
  // The number of elements of the model outside its plot shapes (plot-shape feature names and
  // border-sheet list as configured, mustExist the "exists" switch); -1 when no plot shape was
  // found.
  int (*countOutsideBorder)(DgnModelRefP model, WCharCP plotShapes, WCharCP borderSheets, bool mustExist);
  // Whether the model's colour table equals the colour-table file.
  bool (*sameColourTable)(DgnModelRefP model, WCharCP colourTableFile);
  // Whether every component of a named cell matches a feature of the tree (the Conform cell
  // test with its tolerances and drawing scale).
  bool (*cellComponentsConform)(MSElementDescrP cell, DgnModelRefP model, struct QVLIB_SYMBOLOGYFEATURE* features,
                                bool allowRanges);
  // The branding of references (the standards and feature-table areas): whether the discipline's
  // folder exists; whether the table is among the loaded tables; loads the table (its information
  // read from the database or the discipline, by the storage type) into the loaded tree, without
  // listing it as loaded, and gives its root (null when it could not be read or loaded).
  bool (*disciplineExists)(WCharCP discipline);
  bool (*tableLoaded)(WCharCP table);
  struct QVLIB_SYMBOLOGYFEATURE* (*loadTable)(WCharCP table, WCharCP database, WCharCP discipline, int storageType);
} ReportModelServices;
void report_setModelServices(const ReportModelServices* services);

// The per-model callback of a run. 0 to go on; 32768 when the element check was aborted.
int report_processModelsFunc(DgnModelRefP model, ReportFileRecord* record);
// The element check of one model into the tallies, and their rows. 32768 on abort (abort set).
[[nodiscard]] int report_checkModelElements(DgnModelRefP model, ReportFileRecord* record, bool* abort);
// With the report dialog open, its design-file list is replaced by a list made for the model.
// 0; the dialog's error when it is not open.
[[nodiscard]] int report_replaceWithModel(DgnModelRefP model);
// 1 blocks the host's prompts, 0 unblocks them, another value asks. The host's batch-processing
// state is switched and the result is whether it was on before the call; with
// _QUORVEX_BATCH_SUPPRESS_PROCESS_STATE on only the plug-in's own flag is (blocking answers true,
// unblocking false, asking the flag).
bool report_blockMSPrompts(int mode);

}  // extern "C"

// Work on the design-file list that opens design files: the host's prompts blocked and the report
// setting bGenerating set for the life of the scope, unless prompts were blocked already (then
// neither is touched); with keepActive the active file and model are reopened at the end (prompts
// still blocked) when they changed.
class ReportListWork {
 public:
  explicit ReportListWork(bool keepActive);
  ~ReportListWork();
  ReportListWork(ReportListWork const&) = delete;
  ReportListWork& operator=(ReportListWork const&) = delete;
  // The active design file's name and the active model's ("" without one).
  static std::u16string activeFile();
  static std::u16string activeModel();

 private:
  bool keep_, already_;
  std::u16string file_, model_;
};
