// dialog: the shared key-ins, the about box's and the string filter's hooks, the file requests
// with fixed filters, and the small functions on the product's windows (see dialog.h).
//
// Design notes: the module state is one record (host thread only): the dialog whose string
// filter was used last (set by dialogHooks_stringFilter, read by dialog_cmdClearFilter) and the
// about box's picture (read on its first draw, freed when its item is destroyed). The pickers'
// state lives in dialogPickers.cpp. The element history dialog is closed through its least form
// (MicroStation/Watermark/newHisto) until that subsystem is built.
#include "MicroStation/Watermark/newHisto.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Dialog/dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Dialog/dialogInternal.h"
#include "MicroStation/Dialog/dialogTexts.h"
#include "MicroStation/Draft/draftChooseCell.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/geom/mdlView.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvTextFile.h"
#include "qvLevel/qvLevel.h"
#include "qvListObject/qvListBox.h"
#include "qvListObject/qvListModel.h"
#include "qvStatus/qvStatus.h"

namespace {

namespace T = dialogText;
using qv::kError;

// A plain record without a destructor: overwriting it does not release the picture, so freePicture
// has to run first, as dialogInternal_resetModule does.
struct ModuleState {
  int lastFilterDialog = 0;   // the dialog whose string filter was used last (0: none)
  // Owned here and released with dlmSystem_mdlFree; null until a read has succeeded.
  UInt8* picture = nullptr;   // the about box's RGB data, read once
  // The size the reader returned, not the size of the dialog item; its x is the row length when
  // drawing.
  Point2d pictureSize{0, 0};
  // Set before the read, so a file that cannot be read is not tried again on each draw.
  // freePicture clears it.
  bool pictureTried = false;
};
ModuleState gState;

// Gives null for a dialog that is not open, and callers use that as their test for being open.
MSDialogP openDialog(int id) { return mdlDialog_find(id, nullptr); }

// Accepts a null dialog, so the result of openDialog can be passed in unchecked.
DialogItem* itemOf(MSDialogP db, UInt32 type, int id) {
  return db ? mdlDialog_itemGetByTypeAndId(db, type, id, 0) : nullptr;
}

// Resets the tried mark along with the data, so the next draw after the dialog is opened again
// reads the file anew.
void freePicture() {
  dlmSystem_mdlFree(gState.picture);
  gState.picture = nullptr;
  gState.pictureSize = Point2d{0, 0};
  gState.pictureTried = false;
}

// The about picture's file: the first of the two names that exists in the documentation
// folder's picture folder; empty without the configuration variable.
std::u16string aboutPicturePath(bool* configured) {
  WChar docs[1024] = {};
  *configured = qvConfig_getAndExpandN(docs, T::kDocsVariable, 1023) == 0 && docs[0];
  // An unset variable and a missing picture are told apart through this flag: without the variable
  // the caller draws nothing, without the picture it still draws the frame.
  if (!*configured) return {};
  std::u16string folder = docs;
  // Adds a separator only where none stands, so "C:\docs" and "C:\docs\" lead to the same folder;
  // a closing "/" counts as well.
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  folder += std::u16string(T::kPictureFolder) + u"\\";
  for (WCharCP name : {T::kAboutPicture, T::kAboutPictureOther}) {
    std::u16string path = folder + name + u"." + T::kPictureExtension;
    if (qvFile_exists(path.c_str())) return path;
  }
  return {};
}

// Finds the file, reads it once into gState, then paints from memory on this and later draws. The
// path is worked out on each draw, but the picture is loaded on the first one that finds a file.
void drawAboutPicture(DialogItemMessage* dim) {
  bool configured = false;
  std::u16string path = aboutPicturePath(&configured);
  if (!configured) return;
  BSIRect rect{};
  if (dialogMgr_itemRectPixels(&rect, dim->dialogItemP) != 0) return;
  // The corners are inclusive, hence the 1: from 10 to 109 makes 100 pixels.
  Point2d size{rect.cornerX - rect.originX + 1, rect.cornerY - rect.originY + 1};
  if (!gState.pictureTried && !path.empty()) {
    gState.pictureTried = true;
    UInt8* rgb = nullptr;
    Point2d read{0, 0};
    // The item's size is handed to the reader on this one read. Later draws reuse the same data,
    // whatever size the item has by then, until freePicture runs.
    if (mdlImage_readFileToRGB(&rgb, &read, path.c_str(), IMAGEFILE_JPEG, &size) == 0) {
      gState.picture = rgb;
      gState.pictureSize = read;
    } else {
      // On failure the pointer is not stored in gState, so a buffer the reader may have left has
      // to be released here.
      dlmSystem_mdlFree(rgb);
    }
  }
  if (gState.picture) mdlWindow_rgbDataDraw(dim->db, &rect, gState.picture, gState.pictureSize.x, nullptr);
  // One pixel outside the picture on each side, so the border does not cover it: 10 to 109 becomes
  // 9 to 110. It is drawn even when no picture could be loaded.
  BSIRect frame{rect.originX - 1, rect.originY - 1, rect.cornerX + 1, rect.cornerY + 1};
  mdlWindow_lineStyleSet(dim->db, 0, 0, 0);
  mdlWindow_rectDraw(dim->db, &frame);
}

// A file request with the record filled as the table of requests says.
int request(WCharP inOut, WCharCP title, WCharCP filters, WCharCP defaultFilter, WCharCP folder,
            WCharCP folderVariable, int preferenceId, int mode) {
  // Starts zeroed, so a null argument simply leaves its field empty.
  FileOpenParams p{};
  p.openMode = mode;
  auto put = [](WChar* slot, WCharCP text) {
    if (text) rt_wcsncpy(slot, text, MAXFILELENGTH - 1);
  };
  put(p.title, title);
  // The filter list has a slot length of its own, so it cannot go through put, which limits to
  // MAXFILELENGTH.
  if (filters) rt_wcsncpy(p.filterString, filters, FILEOPEN_FILTER_LENGTH - 1);
  put(p.defaultFilter, defaultFilter);
  put(p.defaultDir, folder);
  put(p.dirCfgVar, folderVariable);
  p.userPrefId = preferenceId;
  // Any result other than 0 becomes kError, so callers handle a cancelled request and a failed one
  // alike.
  return qvDialog_requestSingleFileExt(inOut, &p) == 0 ? 0 : kError;
}

// Starts with empty members, and a service may never be handed over, so each use in this module
// tests the function pointer first. The same holds for gEditor.
DialogConformServices gConform{};  // dialog_setConformServices
DialogEditorServices gEditor{};    // dialog_setEditorServices

}  // namespace

// The picture is released before the record is replaced, or its pointer would be lost. The
// services handed over by other modules stay in place.
void dialogInternal_resetModule(void) {
  freePicture();
  gState = ModuleState{};
}

extern "C" {

// Copies the record, so the caller's own need not outlive the call. Null withdraws the services.
QV_EXPORT void dialog_setConformServices(DialogConformServices const* services) {
  handOver_record(__func__);
  gConform = services ? *services : DialogConformServices{};
}
// Points at the module's own record and is never null; a later dialog_setConformServices shows
// through it.
QV_EXPORT DialogConformServices const* dialog_conformServices(void) { return &gConform; }
QV_EXPORT void dialog_setEditorServices(DialogEditorServices const* services) {
  handOver_record(__func__);
  gEditor = services ? *services : DialogEditorServices{};
}
QV_EXPORT DialogEditorServices const* dialog_editorServices(void) { return &gEditor; }

// --- key-ins -------------------------------------------------------------------------------------

QV_EXPORT void dialog_cmdClearFilter(WCharCP) {
  // Works on the dialog last noted by dialogHooks_stringFilter. If no filter was used yet, or that
  // dialog has been closed since, nothing happens.
  rt::guarded<int>(0, [&] {
    int id = gState.lastFilterDialog;
    MSDialogP db = id ? openDialog(id) : nullptr;
    if (!db) return 0;
    if (id == DIALOGID_FeatureTableEditor) {
      if (gEditor.clearFilter) gEditor.clearFilter();
    } else if (id == DIALOGID_ToolsFilter) {
      auto& f = gSettings.dialog.fte.stringFilter;
      // Has to come before the synch and the list refresh below, since both work from this string.
      f.cStringFilterA[0] = 0;
      mdlDialog_itemsSynch(db);
      if (DialogItem* text = itemOf(db, RTYPE_Text, DIALOGITEM_ToolsFilterText))
        mdlDialog_itemSetState(nullptr, db, text->itemIndex);
      if (DialogItem* list = itemOf(db, RTYPE_ListBox, DIALOGITEM_ToolsFilterListBox))
        dialog_refreshFeatureListBox(list->rawItemP, featureModel_getSettings()->loadedTree,
                                     FEATURELISTBOX_MODE_Tools, nullptr, nullptr, f.cStringFilterA, f.iFilterMode,
                                     true, true, true, false);
      // The combo is usable only while there is filter text, so clearing the filter disables it.
      if (DialogItem* combo = itemOf(db, RTYPE_ComboBox, DIALOGITEM_ToolsFilterCombo))
        mdlDialog_itemSetEnabledState(db, combo->itemIndex, f.cStringFilterA[0] != 0, true);
    } else if (id == DIALOGID_Conform) {
      if (gConform.clearStringFilter) gConform.clearStringFilter(true);
    } else {
      // An id that matches none of the dialogs above is taken for a drafting dialog; a negative
      // index means it is not one, and nothing is cleared.
      int index = draftDialog_getIndex(db);
      draftDialog_setCurrentIndex(index);
      if (index < 0) return 0;
      DRAFT_DIALOG_SETTINGS* s = draftDialog_getSettings(db);
      if (s) s->stringFilter.cStringFilterA[0] = 0;
      if (DialogItem* text = itemOf(db, RTYPE_Text, DRAFTDIALOG_FILTER_ID)) {
        mdlDialog_itemSetState(nullptr, db, text->itemIndex);
        mdlDialog_itemSynch(db, text->itemIndex);
      }
      // Runs after the stored string has been emptied, so that the list is rebuilt without the
      // filter.
      draftDialog_refreshListBox(db, index, 0);
      draftDialog_updateListBoxItems(db);
    }
    return 0;
  });
}

// Applies the operation to the list that dialog_getListBoxFromLevelList finds; with no such list
// open the key-in does nothing.
static void levelListSelection(int (*operation)(RawItemHdr*)) {
  if (RawItemHdr* list = dialog_getListBoxFromLevelList()) operation(list);
}

QV_EXPORT void dialog_cmdLevelListSelectAll(WCharCP) { levelListSelection(qvListBox_selectAll); }
QV_EXPORT void dialog_cmdLevelListSelectNone(WCharCP) { levelListSelection(qvListBox_selectNone); }
QV_EXPORT void dialog_cmdLevelListInvert(WCharCP) { levelListSelection(qvListBox_selectInvert); }

QV_EXPORT void dialog_cmdLevelListFromView(WCharCP) {
  rt::guarded<int>(0, [&] {
    // Mode 0 asks for the levels displayed in the current view. The limit of 511 keeps the text
    // and its closing zero inside this buffer. If the call fails, the level text stays as it was.
    WChar text[512] = {};
    if (dialog_levelStringSetByMode(mdlModelRef_getActive(), text, 0, nullptr, 511, nullptr, nullptr) == 0)
      dialogInternal_setLevelMapText(text);
    if (MSDialogP db = openDialog(DIALOGID_LevelList)) mdlDialog_itemsSynch(db);
    return 0;
  });
}

// --- hooks ---------------------------------------------------------------------------------------

QV_EXPORT void dialogHooks_aboutPicture(DialogItemMessage* dim) {
  if (!dim) return;
  // Claimed in advance and taken back in the default branch, so a new case needs no line of its
  // own for it.
  dim->msgUnderstood = true;
  switch (dim->messageType) {
    case DITEM_MESSAGE_CREATE:
      break;
    case DITEM_MESSAGE_DESTROY:
      // The picture lives only as long as the item.
      freePicture();
      break;
    case DITEM_MESSAGE_DRAW:
      // The drawing function returns nothing while the guard wants an int, hence the ", 0".
      rt::guarded<int>(0, [&] { return drawAboutPicture(dim), 0; });
      break;
    default:
      dim->msgUnderstood = false;
  }
}

QV_EXPORT void dialogHooks_aboutDialog(DialogMessage* dm) {
  if (!dm) return;
  // Creation and destruction are acknowledged without any work; the picture's memory is handled by
  // dialogHooks_aboutPicture.
  dm->msgUnderstood = dm->messageType == DIALOG_MESSAGE_CREATE || dm->messageType == DIALOG_MESSAGE_DESTROY;
}

QV_EXPORT void dialogHooks_stringFilter(DialogItemMessage* dim) {
  if (!dim) return;
  dim->msgUnderstood = dim->messageType == DITEM_MESSAGE_ACTIVATE;
  // Keeps the id and not the pointer, because the dialog may be closed before the clear key-in
  // runs; the key-in looks it up again.
  if (dim->msgUnderstood) gState.lastFilterDialog = mdlDialog_getId(dim->db);
}


// --- file requests -------------------------------------------------------------------------------

QV_EXPORT int dialog_browseForAnyFile(WCharP out, WCharCP title, WCharCP filters, WCharCP defaultFilter, int preferenceId,
                            int mode) {
  if (!out) return kError;
  return rt::guarded<int>(kError, [&] {
    return request(out, title, filters, defaultFilter, nullptr, nullptr, preferenceId, mode);
  });
}

// On entry inOut may name a starting folder, on success it holds the library chosen. It needs room
// for MAXFILELENGTH characters, and a cancelled request leaves it unchanged.
QV_EXPORT int dialog_browseForCellLibrary(WCharP inOut, bool attachName) {
  if (!inOut) return kError;
  return rt::guarded<int>(kError, [&] {
    WChar folder[512] = {};
    // A given folder may contain configuration variables and is expanded first. Without one, the
    // cell folder variable's name is passed instead.
    if (inOut[0]) qvConfig_expandN(folder, inOut, 511);
    else rt_wcsncpy(folder, T::kCellFolderVariable, 511);
    WChar chosen[MAXFILELENGTH] = {};
    if (request(chosen, T::kCellLibraryTitle, T::kCellLibraryFilter, T::kCellLibraryDefault, folder,
                T::kCellFolderVariable, -107, 16))
      return kError;
    // On success the attach name is already in inOut. When none can be found, the full path is
    // returned below rather than an error.
    if (attachName && comSymb_getCellLibAttachName(inOut, chosen) == 0) return 0;
    rt_wcsncpy(inOut, chosen, MAXFILELENGTH - 1);
    return 0;
  });
}

// The folder argument has three uses: start folder when inOut is empty, the request's folder
// variable, and the search path for the short name. If the request fails, inOut is left alone.
QV_EXPORT int dialog_browseForDGNFile(WCharP inOut, WCharCP folder, bool keepShortName) {
  if (!inOut) return kError;
  return rt::guarded<int>(kError, [&] {
    WChar chosen[MAXFILELENGTH] = {};
    if (request(chosen, T::kDgnTitle, T::kDgnFilter, T::kDgnDefault, inOut[0] ? inOut : folder, folder, -106, 16))
      return kError;
    // The bare name is returned only if looking it up in the folder leads back to the chosen file.
    // If the user picks "D:\a\x.dgn" but the search finds "D:\b\x.dgn", the full path is kept, as
    // the short name would open the wrong file.
    if (keepShortName) {
      std::u16string path(chosen);
      size_t slash = path.find_last_of(u"\\/");
      std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
      WChar found[MAXFILELENGTH] = {};
      if (folder && *folder && qvFile_find(found, name.c_str(), folder, nullptr) == 0 &&
          !rt_wcsicmp(found, chosen)) {
        rt_wcsncpy(inOut, name.c_str(), MAXFILELENGTH - 1);
        return 0;
      }
    }
    rt_wcsncpy(inOut, chosen, MAXFILELENGTH - 1);
    return 0;
  });
}

// The null check on out is left to dialog_browseForAnyFile.
QV_EXPORT int dialog_browseForTextOrCSVFile(WCharP out, WCharCP title, int preferenceId, int mode) {
  return dialog_browseForAnyFile(out, title, T::kTextOrCsvFilter, T::kTextOrCsvDefault, preferenceId, mode);
}

// --- other functions -----------------------------------------------------------------------------

// The feature data has no read-only state yet (nothing in the product marks a loaded dictionary
// read-only), so the guards of the XML dictionary commands that ask this never fire; a read-only
// state, once it exists, answers here.
QV_EXPORT bool dialog_checkIfReadOnly(void) { return false; }

// Option, message and tool windows are closed in any case; the two flags add the main windows and
// the drafting windows. Having nothing open is no error.
QV_EXPORT int dialog_closeAllWindows(bool closeMain, bool closeDrafting) {
  return rt::guarded<int>(kError, [&] {
    // With false no option dialog is spared, and the editor is not asked to show its options
    // again, which would reopen a window during closing.
    dialog_closeOptionWindows(false);
    newHisto_closeDialog();
    qvDialogMsgBox_closeAll();
    std::vector<int> ids = {DIALOGID_ScanBorders, DIALOGID_ConformLevels, DIALOGID_DrawingScale,
                            DIALOGID_About,       DIALOGID_ToolsFence,    DIALOGID_Watermark};
    if (closeMain)
      ids.insert(ids.end(), {DIALOGID_FeatureTableEditor, DIALOGID_Conform, DIALOGID_Report, DIALOGID_ReportOptions,
                             DIALOGID_Users, DIALOGID_Administration, DIALOGID_DisciplineManager});
    for (int id : ids)
      if (MSDialogP db = openDialog(id)) mdlDialog_closeDialog(db);
    if (closeDrafting) {
      draftDialog_close(nullptr, true);
      if (MSDialogP cells = draftChooseCellHooks_getDialog(nullptr)) mdlDialog_closeDialog(cells);
    }
    return 0;
  });
}

// Goes through the option dialogs and closes the open ones. With keepFitting, those that suit the
// selected feature's type stay open and are refreshed, and the editor may be asked to show the
// right ones in place of those closed.
QV_EXPORT int dialog_closeOptionWindows(bool keepFitting) {
  // The option dialogs of the editor in closing order, with the feature types each fits.
  struct OptionDialog {
    int id;
    uint32_t types;  // bits of feature types
  };
  // Valid only for types 0 to 31; the loop below checks the range before it shifts.
  constexpr auto bit = [](int t) { return 1u << t; };
  // A type may fit more than one dialog: text fits 3 and 15, linear fits 4 and 8.
  static const OptionDialog kDialogs[] = {
      {2, bit(FEATURE_TYPE_Cell)},
      {3, bit(FEATURE_TYPE_Text)},
      {15, bit(FEATURE_TYPE_Text) | bit(FEATURE_TYPE_Note)},
      {4, bit(FEATURE_TYPE_Linear)},
      {8, bit(FEATURE_TYPE_Linear)},
      {5, bit(FEATURE_TYPE_Shape) | bit(FEATURE_TYPE_Hatch)},
      {10, bit(FEATURE_TYPE_Hatch)},
      {9, bit(FEATURE_TYPE_Unknown)},
      {48, bit(FEATURE_TYPE_Dimension)},
      {7, bit(FEATURE_TYPE_3DObject)},
      {6, bit(FEATURE_TYPE_Note)},
      {11, bit(FEATURE_TYPE_Any)},
  };
  return rt::guarded<int>(kError, [&] {
    // Stays -1 when nothing or a group is selected, or when the editor's service is absent. No
    // dialog fits then, so each open one is closed even with keepFitting.
    int type = -1;
    QVLIB_SYMBOLOGYFEATURE* selected =
        featureListBox_getSelectedFeature(dialogInternal_editorListBox(), featureModel_getSettings()->loadedTree);
    if (selected && !feature_isGroup(selected) && gEditor.getSymbologyDialog)
      type = gEditor.getSymbologyDialog()->featureType;
    bool closedOther = false;
    for (auto const& d : kDialogs) {
      MSDialogP db = openDialog(d.id);
      if (!db) continue;
      // The range test must stand before bit(type), because shifting by a negative number or by 32
      // and more is undefined.
      bool fits = type >= 0 && type < 32 && (d.types & bit(type));
      if (keepFitting && fits) {
        // The dialog stays but the selected feature may be another one, so its items have to be
        // loaded again.
        mdlDialog_itemsSynch(db);
        continue;
      }
      mdlDialog_closeDialog(db);
      // Closing dialog 15 alone does not count, so it does not make the editor show its options.
      if (d.id != 15) closedOther = true;
    }
    // Asked once, after the loop, so that a dialog opened by this call is not met and closed by
    // the loop.
    if (keepFitting && closedOther && gEditor.showOptions) gEditor.showOptions();
    return 0;
  });
}

QV_EXPORT int dialog_displayMLText(MSDialogP dialog, int itemId, WCharCP text) {
  // Null text is refused, but an empty string is accepted and clears the item.
  if (!dialog || !text) return kError;
  DialogItem* item = itemOf(dialog, RTYPE_MultilineText, itemId);
  if (!item) return kError;
  mdlDialog_itemSetStringValue(dialog, item->itemIndex, text);
  mdlDialog_itemDraw(dialog, item->itemIndex);
  return mdlDialog_itemsSynch(dialog);
}

QV_EXPORT int dialog_displayFocusMLText(MSDialogP dialog, WCharCP text) {
  return dialog_displayMLText(dialog, DIALOGITEM_FocusHelp, text);
}

// Counts fewer windows than dialog_closeAllWindows closes as main ones: the users, administration
// and discipline dialogs do not make this true.
QV_EXPORT bool dialog_findMainWindows(void) {
  return openDialog(DIALOGID_FeatureTableEditor) || openDialog(DIALOGID_Conform) || openDialog(DIALOGID_Report);
}

// If several are open, the first in this order is returned: drawing scale, conform levels, report
// options.
QV_EXPORT MSDialogP dialog_findSettingsDialog(void) {
  for (int id : {DIALOGID_DrawingScale, DIALOGID_ConformLevels, DIALOGID_ReportOptions})
    if (MSDialogP db = openDialog(id)) return db;
  return nullptr;
}

QV_EXPORT RawItemHdr* dialog_getListBoxFromLevelList(void) {
  // The level list's own list box (the host's level-list item is a list box here), else the
  // first open picker's.
  static const std::pair<int, int> kPickers[] = {{DIALOGID_LevelList, DIALOGITEM_LevelList},
                                                 {DIALOGID_LevelNames, DIALOGITEM_LevelNamesList},
                                                 {DIALOGID_ColourRanges, DIALOGITEM_ColourRangesList},
                                                 {DIALOGID_WeightRanges, DIALOGITEM_WeightRangesList},
                                                 {DIALOGID_StyleRanges, DIALOGITEM_StyleRangesList},
                                                 {DIALOGID_ListSelectBox, DIALOGITEM_ListSelectList}};
  // The table's order is the priority. A closed dialog gives null through both helpers, and the
  // search goes on with the next row.
  for (auto [dialogId, itemId] : kPickers)
    if (DialogItem* item = itemOf(openDialog(dialogId), RTYPE_ListBox, itemId)) return item->rawItemP;
  return nullptr;
}

// Builds a level mask and writes it to out as a range text: mode 0 takes the levels shown in the
// current view, 1 all levels, 2 those named in rangeText. count receives the levels chosen and
// total the levels of the model; both may be null.
QV_EXPORT int dialog_levelStringSetByMode(DgnModelRefP model, WCharP out, int mode, WCharCP rangeText, int size, int* count,
                                int* total) {
  if (!out) return kError;
  return rt::guarded<int>(kError, [&] {
    // Stays 0 if the caller wants neither number, which saves building the list.
    int levels = 0;
    if (count || total) {
      // The list is needed only for the number it reports, so it is destroyed at once.
      ListModelP list = qvLevel_createLevelList(model, 1, false, false, false, &levels);
      mdlListModel_destroy(list, true);
    }
    BitMaskP mask = qvLevel_createLevelIDMask(mdlModelRef_getActive(), false, false, false);
    if (!mask) return kError;
    // Releases the mask on each way out, including the early return for an unknown mode.
    struct Free {
      BitMaskP* m;
      ~Free() { qvLevel_destroyLevelMask(m); }
    } freeMask{&mask};
    int inMask = 0, status = 0;
    switch (mode) {
      case 0: {
        int view = mdlView_getCurrent();
        // Level ids start at 1 and mask bits at 0, so level 10 is bit 9. The comma keeps the
        // counting tied to the same condition as the setting of the bit.
        for (LevelId id = 1; id <= LevelId(mdlBitMask_getNumValidBits(mask)); ++id)
          if (mdlView_getLevelDisplay(model, view, id, 0)) mdlBitMask_setBit(mask, id - 1, true), ++inMask;
        break;
      }
      case 1:
        mdlBitMask_setAll(mask);
        inMask = levels;
        break;
      case 2:
        qvLevel_buildMaskFromRangeString(rangeText ? rangeText : u"", mask, 1);
        inMask = int(mdlBitMask_getNumBitsSet(mask));
        break;
      default:
        // Leaves before anything is written, so out, count and total keep their old contents.
        return kError;
    }
    WCharP text = nullptr;
    status = qvLevel_buildLevelIDRangeString(&text, model, mask, mode == 1, 0);
    // A size below 1 is treated as 1, so out must have room for at least the closing zero. With
    // 511, up to 510 characters are copied and the zero goes to index 510.
    rt_wcsncpy(out, text ? text : u"", size_t(std::max(size, 1)) - 1);
    out[std::max(size, 1) - 1] = 0;
    // The range text was allocated by the call above and is released only after it has been copied
    // to out.
    dlmSystem_mdlFree(text);
    if (count) *count = mode == 1 ? levels : inMask;
    if (total) *total = levels;
    // Only mode 1 passes on the status of building the text; the other modes report success.
    return mode == 1 ? status : 0;
  });
}

// The file is closed before the import's status is returned, so a failed import does not leave it
// open.
QV_EXPORT int dialog_listBoxImportTextFile(WCharCP path, RawItemHdr* listBox, StringListP, int const* columnMap, int) {
  if (!path || !listBox) return kError;
  return rt::guarded<int>(kError, [&] {
    QVTextFile file{};
    if (qvTextFile_open(&file, path, QVTEXTFILE_MODE_Read) != 0) return kError;
    int status = qvListBox_importFromTextFile(&file, listBox, u",", columnMap, true);
    qvTextFile_close(&file);
    return status;
  });
}

QV_EXPORT int dialog_noListBoxRow(WCharCP text) {
  return rt::guarded<int>(kError, [&] {
    WString what(T::kNoListBoxRowNothing);
    // Null and empty text both keep the general wording set above; otherwise the message names
    // what was missing.
    if (text && *text) what.Sprintf(T::kNoListBoxRowWhat, text);
    return errorMsg_logMessageV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, true, T::kNoListBoxRow,
                                what.c_str());
  });
}

// Fits the list to the window: first its width, then the number of rows, then the columns. A null
// listBox means the dialog's default list box.
QV_EXPORT int dialog_resizeListBox(MSDialogP dialog, RawItemHdr* listBox, int width, int height, int leftMargin,
                         int bottomMargin) {
  if (!dialog) return kError;
  return rt::guarded<int>(kError, [&] {
    RawItemHdr* list = listBox;
    if (!list)
      if (DialogItem* item = itemOf(dialog, RTYPE_ListBox, DIALOGITEM_DefaultListBox)) list = item->rawItemP;
    if (!list) return kError;
    // The window's width comes in pixels and is converted first, so leftMargin counts in dialog
    // units. For the rows it is the other way round: height stays in pixels and bottomMargin is
    // converted.
    int newWidth = mdlDialog_toDCoord(dialog, width) - 12 - leftMargin;
    // A copy of the present extent, so that position and height stay as they are and only the
    // width changes.
    Sextent extent = list->itemRect;
    extent.width = Int16(newWidth);
    mdlDialog_rItemExtentSet(list, &extent, false);
    // At least 1, because the next line divides by it.
    int columns = std::max(1, mdlDialog_listBoxGetNColumns(list));
    // With a new width of 324 and three columns, each gets (324 - 24) / 3 = 100.
    int share = (newWidth - 24) / columns;
    // A row is reckoned as 1.17 times the font height: 240 pixels with a font of 10 give 240 /
    // 11.7, cut down to 20 rows.
    int rows = int((height - mdlDialog_toPixels(dialog, bottomMargin)) / (mdlDialog_fontGetCurHeight(dialog) * 1.17));
    // A window lower than one row, or lower than the margin, would give 0 or a negative number;
    // one row is kept.
    mdlDialog_listBoxSetVisibleRows(list, std::max(rows, 1));
    if (columns >= 2) dialogInternal_sizeColumns(dialog, list, columns, newWidth, share);
    mdlDialog_listBoxNRowsChanged(list);
    return kError;  // the result carries no status
  });
}

QV_EXPORT int dialog_resizeTreeColumns(MSDialogP, RawItemHdr*, int, int) { return kError; }

}  // extern "C"
