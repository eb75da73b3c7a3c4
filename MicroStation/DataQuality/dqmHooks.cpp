// dqmHooks: the URD project dialogs (105 new project, 106 ASCII export; dqmDialogs.rsrc), their
// key-ins 0C 03 01 / 0C 03 02, the export from the dialog, the version list (0C 01), the typed
// cell (0C 05 01), the street-light file pickers (0C 02 03 / 04) and hook 41262, which serves
// the dialogs and the street-light and remove-id tool settings.
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/DataQuality/dqmDraft.h"
#include "MicroStation/DataQuality/dqmTexts.h"
#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/descriptions/featureKeyinTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/listmodel/ListModel.h"
#include "host/output/MessageCenter.h"
#include "host/params/ActiveParams.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/win/win_files.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"

using qv::kError;
namespace T = dqmText;

namespace {

// Connects dialog items and key-ins to the URD project, report and typed-cell operations. Button
// messages reach draftCmdHooks_dqm, which calls the same helpers as the key-ins; the helpers take
// paths from the dialog's text fields and show host pickers. The report name is kept by dqmDraft
// and shared by the picker, the export and the dialog, while gFormat holds the chosen form. The
// typed cell runs as a primitive command whose accept and dynamics functions both build their cell
// through typedCell. The ids below have to match the dialog resources.
enum {
  kNewProjectDialog = 105,
  kExportDialog = 106,
  kNewProjectFile = 36765,
  kReportFile = 36766,
  kPickProject = 34504,
  kPickReport = 34505,
  kCreateProject = 34506,
  kOpenReport = 34507,
  kWriteReport = 34508,
  kCsvRadio = 40171,
  kTextRadio = 40172,
  kRemoveModeRadio = 40173,  // 40173 to 40176: modes 0 to 3
  kLetterButton = 37326,
  kPoleButton = 37320,
};
// The words of the key-in fill the number from its top byte down: 0C 02 01 becomes
// 0x0c02010000000000.
constexpr uint64_t kRunProgramCommand = 0x0306000000000000ull;
constexpr uint64_t kStreetLightCommand = 0x0c02010000000000ull;

int gFormat = 1;  // the radio group 40171 / 40172: 1 CSV, 0 text

// Hands the host the address of gFormat, so the variable must live as long as the program. It has
// to run before a dialog opens, since the radio group finds its variable by this name.
void publish() {
  mdlDialog_publishBasicVariable(mdlCExpression_initializeSet(0, 0, false), CEXPR_TYPE_INT, "dqmUrdFormat", &gFormat);
}

// The buffer starts zeroed, so a field that yields nothing reads as an empty string.
std::u16string itemText(MSDialogP db, int id) {
  WChar b[MAXFILELENGTH] = {};
  qvDialog_itemGetValueChar(b, MAXFILELENGTH, db, id, RTYPE_Text);
  return b;
}

// Empty when no model is active; callers then go on with an empty name.
std::u16string activeDesignFile() {
  WChar name[MAXFILELENGTH] = {};
  DgnModelRefP model = mdlModelRef_getActive();
  if (model) mdlDgnFile_getFileName(mdlModelRef_getDgnFile(model), name, MAXFILELENGTH);
  return name;
}

// The host's save picker; empty when cancelled.
std::u16string pick(WCharCP filter, WCharCP title, std::u16string const& proposed, int mode = FILEOPEN_MODE_Save) {
  FileOpenParams p{};
  p.openMode = mode;
  const std::u16string filters = filter;
  // The text before the first comma is the pattern and becomes the default filter; without a comma
  // the whole string is used. Each value is cut to one character less than its buffer to leave
  // room for the terminating zero.
  rt::copyWhole(filters.substr(0, filters.find(u',')).substr(0, MAXFILELENGTH - 1), p.defaultFilter, MAXFILELENGTH);
  rt::copyWhole(filters.substr(0, FILEOPEN_FILTER_LENGTH - 1), p.filterString, FILEOPEN_FILTER_LENGTH);
  rt::copyWhole(std::u16string_view(title).substr(0, MAXFILELENGTH - 1), p.title, MAXFILELENGTH);
  rt::copyWhole(std::u16string_view(proposed).substr(0, MAXFILELENGTH - 1), p.defaultName, MAXFILELENGTH);
  WChar chosen[MAXFILELENGTH] = {};
  // Status 0 means that a file was chosen. Every other status becomes an empty string, which
  // callers treat as a cancel.
  return qvDialog_requestSingleFileExt(chosen, &p) == 0 ? std::u16string(chosen) : std::u16string();
}

// These four items make sense only once a report name is known, so they are switched together.
void enableReportItems(MSDialogP db, bool enable) {
  qvDialog_itemEnable(db, kOpenReport, RTYPE_PushButton, enable);
  qvDialog_itemEnable(db, kWriteReport, RTYPE_PushButton, enable);
  qvDialog_itemEnable(db, kCsvRadio, RTYPE_RadioButton, enable);
  qvDialog_itemEnable(db, kTextRadio, RTYPE_RadioButton, enable);
}

void createProject(MSDialogP db) {
  const std::u16string target = itemText(db, kNewProjectFile);
  std::u16string seed;
  dqmFiles::cfgVar(T::kSeedVariable, seed);
  // An empty field ends the call without a message, before the seed is looked at.
  if (target.empty()) return;
  // A new project never replaces a design file that exists: its drawing would be lost.
  if (qvFile_exists(target.c_str())) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, T::kProjectExists, target.c_str());
    return;
  }
  // An undefined variable, a seed file that does not exist and a failed copy all end in the same
  // message, and the dialog stays open for another try.
  if (seed.empty() || !qvFile_exists(seed.c_str()) || win_copyFile(seed.c_str(), target.c_str(), 1) != 0) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, T::kSeedMissing, seed.c_str(),
                             T::kUtility);
    return;
  }
  // The dialog is closed before the host is asked to change design files, and db must not be used
  // after this.
  mdlDialog_closeDialog(db);
  mdlSystem_newDesignFile(target.c_str());
}

void openReport(MSDialogP db) {
  const std::u16string path = itemText(db, kReportFile);
  // The path goes to the launch key-in in double quotes: one holding a quote could pass further
  // arguments, so it is not launched.
  if (path.empty() || path.find(u'"') != std::u16string::npos || !qvFile_exists(path.c_str())) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, T::kReportNotCreated, path.c_str());
    return;
  }
  // The quotes keep a path with blanks together as one argument.
  const std::string argument = "\"" + rt::toUtf8(path) + "\"";
  // The command is queued, so the program is started from the host's input queue and not from
  // inside this dialog handler.
  mdlDialog_cmdNumberQueue(false, kRunProgramCommand, argument.c_str(), false);
}

// The typed cell: the active cell rotated by the active angle, with its letter label.
MSElementDescrP typedCell(DPoint3d const* point, int view, bool quiet) {
  WString name;
  ActiveParams::GetValue(name, ACTIVEPARAM_CELLNAME);
  MSElementDescrP cell = nullptr;
  if (draftCmd_buildCellAtPoint(&cell, name.c_str(), point, nullptr, view, quiet) != 0 || !cell) return nullptr;
  // 0 stands for no letter, and 1 to 26 for A to Z, the values that cmd_duvad_place_cellwithtype
  // gives the option button. When the label cannot be built, the cell is returned without it; in
  // either case the caller owns the descriptor and frees it.
  const int letter = gSettings.dialog.draft.dqm.iType;
  MSElement text{};
  if (letter >= 1 && letter <= 26 && dqmDraft_buildCellLabelText(&text, cell, point, view, letter, nullptr) == 0)
    mdlElmdscr_appendElement(cell, &text);
  return cell;
}

// Builds the cell again at the accepted point instead of reusing the one from dynamics, which
// typedUpdate has already freed.
void typedAccept(DPoint3d const* point, int view) {
  rt::guarded([&] {
    MSElementDescrP cell = typedCell(point, view, false);
    if (!cell) return;
    // A cell the model refused is not shown as if it were placed.
    if (mdlElmdscr_add(cell) != 0)
      mdlElmdscr_display(cell, mdlModelRef_getActive(), DRAW_MODE_Normal);
    else
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, draftText::kCellNotAdded, nullptr, 0);
    mdlElmdscr_freeAll(&cell);
  });
}

// Called for each movement of the pointer: the cell is built, drawn in the mode the host passes
// and freed again. It is not added to the model, and it is built with quiet set, unlike the
// accepted cell.
void typedUpdate(DPoint3d const* point, int view, int drawMode) {
  rt::guarded([&] {
    MSElementDescrP cell = typedCell(point, view, true);
    if (!cell) return;
    mdlElmdscr_display(cell, mdlModelRef_getActive(), drawMode);
    mdlElmdscr_freeAll(&cell);
  });
}

// The picked control file goes to the street-light settings (8-bit, at most 255 bytes) for the
// tool settings to show; the definitions themselves always come from the two configuration
// variables.
void pickStreetLightFile(WCharCP title, WCharCP proposed, char (&setting)[256]) {
  // The picker is offered only when one of the two login names is set. Without one, the setting
  // stays as it is and only the two calls at the end run.
  if (gSettings.currentUser.cLoginNameA[0] || gSettings.login.User[0]) {
    const std::u16string path = pick(T::kControlFilter, title, proposed, FILEOPEN_MODE_Open);
    // Cancelling keeps the earlier setting. The cut at 255 bytes is made after the conversion to
    // UTF-8, because the buffer counts bytes and a single character may need several.
    if (!path.empty()) rt::setText(setting, sizeof setting, rt::toUtf8(path).substr(0, 255).c_str());
  }
  // Runs after a cancel as well: the tool settings are refreshed and the street-light command is
  // queued to start again.
  draftCmd_updateDecSLDialog();
  mdlDialog_cmdNumberQueue(false, kStreetLightCommand, nullptr, false);
}

// The report in the chosen form: the name takes the form's extension, is remembered and shown,
// and the save picker confirms it.
void exportThroughPicker(std::u16string name, bool csv, MSDialogP db) {
  // A design file plan.dgn gives plan.csv or plan.txt, so the report is not proposed under the
  // drawing's own name.
  name = dqmFiles::withExtension(name, csv ? u"csv" : u"txt");
  // Stored before the picker opens, so the proposed name is remembered even if the user cancels; a
  // chosen name replaces it further down.
  dqmDraft_setGlobalTextOutputFileName(name.c_str());
  if (db) qvDialog_itemSetValueChar(name.c_str(), db, kReportFile, RTYPE_Text);
  const std::u16string chosen = pick(csv ? T::kCsvFilter : T::kTextFilter, T::kUrdFileTitle, name);
  if (chosen.empty()) return;
  dqmDraft_setGlobalTextOutputFileName(chosen.c_str());
  // A file not written was the answer to its retry question.
  (void)dqmDraft_exportASCIIFile(chosen.c_str(), mdlModelRef_getActive(), csv);
}

}  // namespace

extern "C" {

// With no dialog, or with an empty name field, the name comes from the active design file. The
// form is the one last set in gFormat.
QV_EXPORT void draftCmd_exportURDFile(MSDialogP db) {
  rt::guarded([&] {
    std::u16string name = db ? itemText(db, kReportFile) : std::u16string();
    exportThroughPicker(name.empty() ? activeDesignFile() : name, gFormat != 0, db);
  });
}

// Exports the report without the dialog, always in the text form and whatever gFormat holds.
QV_EXPORT void cmd_duvad_project_create(WCharCP) {
  rt::guarded([&] { exportThroughPicker(activeDesignFile(), false, nullptr); });
}

QV_EXPORT void cmd_duvad_project_new(WCharCP) {
  rt::guarded([&] {
    publish();
    mdlDialog_open(nullptr, kNewProjectDialog);
  });
}

// Opens the export dialog, or takes the one already open, and brings it to a known state; the
// report itself is written later by the dialog's button.
QV_EXPORT void cmd_duvad_project_save(WCharCP) {
  rt::guarded([&] {
    publish();
    // Each call goes back to CSV. Setting it after publish is fine because the host holds the
    // variable's address, and the synchronisation at the end makes the radio buttons show it.
    gFormat = 1;
    MSDialogP db = mdlDialog_find(kExportDialog, nullptr);
    if (!db) db = mdlDialog_open(nullptr, kExportDialog);
    if (!db) return;
    WChar remembered[MAXFILELENGTH] = {};
    dqmDraft_getGlobalTextOutputFileName(remembered, MAXFILELENGTH);
    // A remembered name counts only while its file still exists. Otherwise the report items stay
    // disabled until a name is picked.
    const bool have = remembered[0] && qvFile_exists(remembered);
    enableReportItems(db, have);
    if (have) qvDialog_itemSetValueChar(remembered, db, kReportFile, RTYPE_Text);
    mdlDialog_itemsSynch(db);
  });
}

QV_EXPORT void cmd_duvad_place_cellwithtype(WCharCP) {
  rt::guarded([&] {
    // Starting a primitive command clears the state functions of the one before, so the data point
    // and dynamics functions are set after this call.
    mdlState_startPrimitive(&draftCmd_placeCellReset, nullptr, T::kCmdTypedCell, 0);
    mdlState_setDataPointFunction(&typedAccept);
    if (MSDialogP db = mdlDialog_find(DIALOGID_ToolSettings, nullptr)) {
      if (DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_OptionButton, kLetterButton, 0)) {
        // The list is emptied first; otherwise each start of the command would add the letters
        // again.
        mdlDialog_optionButtonDeleteAll(item->rawItemP);
        mdlDialog_optionButtonInsert(item->rawItemP, -1, T::kNoLetter, 0);
        for (int i = 1; i <= 26; ++i) {
          // The index becomes the letter and also the stored value: i = 3 shows "C" and is saved
          // as 3, which typedCell passes on as the label's letter.
          const WChar letter[2] = {WChar(u'A' + i - 1), 0};
          mdlDialog_optionButtonInsert(item->rawItemP, -1, letter, i);
        }
        mdlDialog_itemSynch(db, item->itemIndex);   // the letter chosen before shows again
      }
    }
    mdlState_setDynamicsFunction(&typedUpdate);
    mdlOutput_prompt(T::kDefineStart);
  });
}

// Collects all rows in one flat list, three strings each for name, version and date of change. The
// two description calls add to the same list, so they have to keep that grouping. Nothing is shown
// when no table is loaded.
QV_EXPORT void cmd_duvad_about(WCharCP) {
  rt::guarded([&] {
    const std::vector<dqmDraft::TableRow> tables = dqmDraft::loadedTableRows();
    if (tables.empty()) return;
    std::vector<std::u16string> rows;
    for (auto const& t : tables) {
      rows.push_back(rt::fromUtf8(t.name));
      rows.push_back(rt::fromUtf8(t.version));
      rows.push_back(rt::fromUtf8(t.modified));
    }
    fileDQMControl_getDecSLDescription(&rows);
    fileDQMControl_getCUIDDescription(&rows);
    // The rows are list members, never formats.
    ListModelP model = rows.empty() ? nullptr : mdlListModel_create(3);
    if (!model) return;
    // Only full groups of three become rows: seven strings would give two rows and leave the last
    // string out.
    for (size_t i = 0; i + 2 < rows.size(); i += 3) {
      ListRowP row = mdlListRow_create(model);
      for (int c = 0; c < 3; ++c) mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, c), rows[i + size_t(c)].c_str(), false);
      mdlListModel_addRow(model, row);
    }
    // Kept between calls so that the text from the previous listing can be freed before the next
    // one is shown; the selection itself is not used here.
    static WChar* selection = nullptr;
    qvStringDynamic_free(&selection);
    qvDialogMsgBox_listBoxModify(&selection, u",", u"", model, nullptr, T::kVersionTitle, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, T::kVersionColumns, 0, false, T::kVersionWidths, 0, 0);
  });
}

QV_EXPORT void dqmDraft_addHostKeyins(void) {
  // The lambda captures nothing, so it can be passed as a plain function pointer. It forwards to
  // the command that the numbered key-in runs and reports the key-in as done.
  keyinHost_addHostKeyin(featureKeyinText::kPlaceCellWithType, [](WCharCP unparsed, CharCP*) {
    cmd_duvad_place_cellwithtype(unparsed);
    return int(KEYIN_Done);
  });
}

// The helper takes the setting as a reference to an array of 256 bytes, so its sizeof gives the
// size of the buffer and not that of a pointer.
QV_EXPORT void fileDQMControl_pickStreetLightDefsKeyin(WCharCP) {
  rt::guarded([&] { pickStreetLightFile(T::kDefsTitle, T::kDefsProposed, gSettings.dialog.draft.dqm.cDefinitionsFileA); });
}

QV_EXPORT void fileDQMControl_pickStreetLightValidKeyin(WCharCP) {
  rt::guarded([&] { pickStreetLightFile(T::kValidTitle, T::kValidProposed, gSettings.dialog.draft.dqm.cValidationFileA); });
}

QV_EXPORT void draftCmdHooks_dqm(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  rt::guarded([&] {
    MSDialogP db = m->db;
    const int id = m->dialogItemP->id;
    const UInt32 type = m->dialogItemP->type;
    // Assumed handled at first; the branches below that do nothing with the message set it back to
    // false, so that the host applies its own handling.
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_BUTTON: {
        // A click sends one message for pressing and one for releasing. Acting only on the release
        // keeps a picker or an export from running twice.
        if (type != RTYPE_PushButton || m->u.button.buttonTrans != BUTTONTRANS_UP) break;
        if (id == kPickProject) {
          const std::u16string path = pick(T::kDgnFilter, T::kNewProjectTitle, u"");
          if (!path.empty()) qvDialog_itemSetValueChar(path.c_str(), db, kNewProjectFile, RTYPE_Text);
        } else if (id == kPickReport) {
          WChar remembered[MAXFILELENGTH] = {};
          dqmDraft_getGlobalTextOutputFileName(remembered, MAXFILELENGTH);
          // The remembered report name is proposed first; without one, the design file's name with
          // the extension txt.
          const std::u16string proposed = remembered[0] ? std::u16string(remembered) : dqmFiles::withExtension(activeDesignFile(), u"txt");
          const std::u16string path = pick(T::kAsciiFilter, T::kAsciiTitle, proposed);
          if (!path.empty()) {
            dqmDraft_setGlobalTextOutputFileName(path.c_str());
            qvDialog_itemSetValueChar(path.c_str(), db, kReportFile, RTYPE_Text);
            // The picked file need not exist yet: the write button creates it, and openReport
            // checks for it on its own.
            enableReportItems(db, true);
          }
        } else if (id == kCreateProject) {
          createProject(db);
        } else if (id == kOpenReport) {
          openReport(db);
        } else if (id == kWriteReport) {
          draftCmd_exportURDFile(db);
        }
        break;
      }
      case DITEM_MESSAGE_STATECHANGED:
        if (type == RTYPE_OptionButton && id == kLetterButton) {
          draftCmd_updateDecSLDialog();
        } else if (type == RTYPE_Text) {
          // Applies to each text item served by this hook: the running command starts again so
          // that it works with the changed value.
          mdlState_restartCurrentCommand();
        } else if (type == RTYPE_RadioButton && id >= kRemoveModeRadio && id < kRemoveModeRadio + 4) {
          // The offset from the first radio button is the mode, so 40175 gives 2. It is stored
          // before the remove-id command is started again.
          gSettings.dialog.draft.dqm.iRemoveIDMode = id - kRemoveModeRadio;
          cmd_duvad_removeid(nullptr);
        } else {
          // The CSV and text radio buttons end here too; their value reaches gFormat through the
          // published variable, so no code is needed for them.
          m->msgUnderstood = false;
        }
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        // Only the pole button needs work here; other items are left to the host.
        if (type == RTYPE_OptionButton && id == kPoleButton) draftCmd_updateDecSLDialog();
        else m->msgUnderstood = false;
        break;
      default: m->msgUnderstood = false;
    }
  });
}

}  // extern "C"
