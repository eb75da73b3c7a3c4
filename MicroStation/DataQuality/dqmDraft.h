// dqmDraft: the key-ins of root 0C: decorative street-light placement (1 point, or 2 points when
// the bracket rotates by a second point) with its DQM ids and letter label, the typed cell, the
// URD ASCII report of a model (text or CSV), removing DQM ids (element, selection set, fence,
// whole model), the version list and the URD project dialogs.
//
// State: the loaded street-light definitions (read once from DQM_STREETLIGHTS_DEF_FILE and
// DQM_STREETLIGHTS_VALID_FILE, freed by draftCmd_freeURDSLDec), the placement's first point and
// second-point stage, the rotation-by-points switch (set by draftCmd_updateDecSLDialog when the
// chosen bracket's rotation mode is "P2"), and the remembered ASCII output file.
//
// Placement: 0C 02 01 -> primitive command (accept draftCmd_placeDSLCellAccept, dynamics
// draftCmd_placeDSLCellUpdate) -> [first point: stage 2, reset leaves the stage] ->
// fileDQMControl_createDecSLCell -> DQM records (pole, bracket, luminaire, the luminaire again
// for "P2", the additional id) -> letter label -> added -> part labels queued as predefined texts.
#pragma once

#include <string>
#include <vector>

#include "MicroStation/DataQuality/dqmFiles.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

namespace dqmDraft {
// The loaded definitions (read on first use of the placement).
QV_EXPORT DQM_DECSL_Defs& definitions();
// The report's text of a model: header (text form) and rows; false when the CU-ID variable or
// file is missing (the message shown).
QV_EXPORT bool reportText(std::string& out, DgnModelRefP model, bool csv);
// The entries of the street-light tool settings' option buttons for the chosen parts: pole,
// bracket, luminaire, their colours, the label letter (ids kOptionButtonIds, in that order).
struct OptionEntry {
  std::u16string label;
  int value;
};
struct ToolSettingsEntries {
  std::vector<OptionEntry> lists[7];
};
inline constexpr int kOptionButtonIds[7] = {37320, 37321, 37322, 37323, 37324, 37325, 37326};
QV_EXPORT ToolSettingsEntries toolSettingsEntries(DQM_DECSL_Defs const& defs, int pole, int bracket, int luminaire);
// Name, version and last-modified texts of each loaded feature table, in load order.
struct TableRow {
  std::string name, version, modified;
};
QV_EXPORT std::vector<TableRow> loadedTableRows();
// The time text of the report header; tests fix it.
QV_EXPORT void setClockText(std::string const& text);
}  // namespace dqmDraft

QV_EXPORT int fileDQMControl_createDecSLCell(MSElementDescrH cell, std::u16string* cellName, DQM_DECSL_Defs const* defs,
                                             DPoint3d const* point, DPoint3d const* firstPoint, bool rotateByPoints,
                                             bool secondStage, int view, bool quiet);

extern "C" {

// Writes the report text of the model (null: the active one) to path. 0 when written; 32768 when
// the CU-ID file could not be read or the file not written (after the retry question).
[[nodiscard]] QV_EXPORT int dqmDraft_exportASCIIFile(WCharCP path, DgnModelRefP model, bool csv);
QV_EXPORT int dqmDraft_deleteDQMUDA(MSElementDescrP descr, UInt32 filePos);
[[nodiscard]] QV_EXPORT int dqmDraft_buildCellLabelText(MSElementP text, MSElementDescrCP cell, DPoint3d const* point,
                                                        int view, int letter, DQM_DECSL_Defs const* defs);
QV_EXPORT void dqmDraft_getGlobalTextOutputFileName(WCharP out, int maxChars);
QV_EXPORT void dqmDraft_setGlobalTextOutputFileName(WCharCP path);
QV_EXPORT void draftCmd_updateDecSLDialog(void);
QV_EXPORT void draftCmd_freeURDSLDec(void);
QV_EXPORT void draftCmd_placeDSLCellAccept(DPoint3d const* point, int view);
QV_EXPORT void draftCmd_placeDSLCellUpdate(DPoint3d const* point, int view, int drawMode);
QV_EXPORT void draftCmd_placeCellReset(void);
QV_EXPORT void draftCmd_rotateDSLCellReset(void);
QV_EXPORT void dqmDraft_removeIdAccept(DPoint3d const* point, int view);
QV_EXPORT void dqmDraft_resetRemoveID(void);

QV_EXPORT void cmd_duvad_decstreetlight_place(WCharCP unparsed);
QV_EXPORT void cmd_duvad_project_create(WCharCP unparsed);
QV_EXPORT void cmd_duvad_removeid(WCharCP unparsed);
QV_EXPORT void cmd_duvad_about(WCharCP unparsed);
QV_EXPORT void cmd_duvad_project_new(WCharCP unparsed);
QV_EXPORT void cmd_duvad_project_save(WCharCP unparsed);
QV_EXPORT void cmd_duvad_place_cellwithtype(WCharCP unparsed);
QV_EXPORT void fileDQMControl_pickStreetLightDefsKeyin(WCharCP unparsed);
QV_EXPORT void fileDQMControl_pickStreetLightValidKeyin(WCharCP unparsed);
QV_EXPORT void draftCmd_exportURDFile(MSDialogP db);
QV_EXPORT void draftCmdHooks_dqm(DialogItemMessage* message);
// Adds the typed-cell key-in of feature scripts ("dqm place cellwithtype") beside the host's
// key-ins. Called at load.
QV_EXPORT void dqmDraft_addHostKeyins(void);

}  // extern "C"
