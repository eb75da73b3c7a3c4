// reportActions: what a row of the report viewer names (design file, model, element, feature or
// its own symbology) and the viewer's three row actions over the selected rows: conform the
// elements to a feature the user picks, delete them, or drop cells into their components
// (key-ins 03 17 09, 03 17 0D, 03 17 0A), each with its confirmation, change-all loop and
// summary in the message centre.
//
// The element search belongs to Conform, above this area: it hands its report-row search down
// when the plug-in loads (viewRep_setFindService). Without it no element is found.
#pragma once

#include <cstdint>

#include "MicroStation/Reports/reportViewer.h"

extern "C" {

// Conform's report-row search. first: the element the viewer row *rowValue names (its file,
// opened when it is not the active one, then its element by file position or id, else the first
// element matching its feature); otherwise the next element matching `feature` after the last
// one found. 0 when found, with the element's top-level file position, element id and model
// in the outputs and *single set when the row named the element itself.
typedef struct ViewRepFound {
  UInt32 filePos;
  uint64_t elementId;
  DgnModelRefP model;
  bool single;
} ViewRepFound;
typedef int (*ViewRepFindService)(int* rowValue, QVLIB_SYMBOLOGYFEATURE* feature, bool first, double errorScale,
                                  ViewRepFound* found);
void viewRep_setFindService(ViewRepFindService find);

// Reads row `row` of the viewer's list (column titles from the list box) into *out: file
// position, element id, design file, model, logical name, symbology text, kind, whether it had
// symbology columns; the symbology columns fill *own (cleared first) and its switches; the
// description columns are appended to description (descriptionChars, may be null). The tree
// feature a "Feature" / "Full_Name" with a group path names, or null.
QVLIB_SYMBOLOGYFEATURE* viewRep_findFeatureFromRow(RawItemHdr* box, ListModelP list, int row, REPORTVIEWER_ROW* out,
                                                   QVLIB_SYMBOLOGYFEATURE* own, WCharP description,
                                                   int descriptionChars);

// One column of a row (its title and cell text) into *out, *own and *feature as
// viewRep_findFeatureFromRow reads it; a description column appends to description. True for a
// symbology column with a value.
bool viewRep_readRowColumn(WCharCP title, WCharCP value, REPORTVIEWER_ROW* out, QVLIB_SYMBOLOGYFEATURE* own,
                           QVLIB_SYMBOLOGYFEATURE** feature, WCharP description, int descriptionChars);

// Widens a feature's size checks into ranges of +-percentage (cell X/Y/Z scales, text and
// dimension text width and height): only a check that is on and has no range yet. 0; 32768
// without a feature.
[[nodiscard]] int viewRep_addFeatureScaleRange(QVLIB_SYMBOLOGYFEATURE* feature, double percentage);

// The confirmation of a row's first element (non-zero stops the run) and the change of each
// further element of a change-all row (non-zero counts an error), per action. The confirmation
// asks only for the run's first element: conform opens the feature picker (limited to the
// element's feature type) and, for a summary row, asks "Conform all elements matching..."; delete
// and drop ask once and start a primitive command and an undo group. *chosen is the chosen
// feature, a copy held here.
[[nodiscard]] int viewRep_confirmConform(MSElementDescrP el, UInt32 filePos, uint64_t elementId, DgnModelRefP model,
                                         bool single, QVLIB_SYMBOLOGYFEATURE* rowFeature,
                                         QVLIB_SYMBOLOGYFEATURE** chosen, bool first, int rows);
[[nodiscard]] int viewRep_confirmDelete(MSElementDescrP el, UInt32 filePos, uint64_t elementId, DgnModelRefP model,
                                        bool single, QVLIB_SYMBOLOGYFEATURE* rowFeature,
                                        QVLIB_SYMBOLOGYFEATURE** chosen, bool first, int rows);
[[nodiscard]] int viewRep_confirmDrop(MSElementDescrP el, UInt32 filePos, uint64_t elementId, DgnModelRefP model,
                                      bool single, QVLIB_SYMBOLOGYFEATURE* rowFeature, QVLIB_SYMBOLOGYFEATURE** chosen,
                                      bool first, int rows);
[[nodiscard]] int viewRep_conformSelected(QVLIB_SYMBOLOGYFEATURE* chosen, UInt32 filePos, uint64_t elementId,
                                          DgnModelRefP model);
int viewRep_deleteSelected(QVLIB_SYMBOLOGYFEATURE* chosen, UInt32 filePos, uint64_t elementId, DgnModelRefP model);
[[nodiscard]] int viewRep_dropSelected(QVLIB_SYMBOLOGYFEATURE* chosen, UInt32 filePos, uint64_t elementId,
                                       DgnModelRefP model);

// The counts of the last action run, read by its summary.
typedef struct ViewRepStats {
  int changed, changedNested, changedHeaders, dropped, deleted, errors, complexSkipped;
} ViewRepStats;
ViewRepStats const* viewRep_lastStats(void);

// The summary lines of a run for an action (0 conform, 1 delete, 2 drop) into out (chars). 0.
enum { VIEWREP_ACTION_Conform = 0, VIEWREP_ACTION_Delete = 1, VIEWREP_ACTION_Drop = 2 };
int viewRep_formatSummary(WCharP out, int chars, int action, ViewRepStats const* stats, WCharCP featureName);

// Key-ins 03 17 09, 03 17 0D, 03 17 0A: log-in, the Conform privilege, then the action over the
// selected rows and its summary.
void viewRep_conformRows(WCharCP unparsed);
void viewRep_deleteRows(WCharCP unparsed);
void viewRep_dropRows(WCharCP unparsed);

}  // extern "C"
