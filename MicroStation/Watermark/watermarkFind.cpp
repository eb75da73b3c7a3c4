// watermarkFind: the watermark dialog, find and display, the locate and the verification of the
// watermark shown (see watermarkFind.h).
#include "MicroStation/Watermark/watermarkFind.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Watermark/watermarkCodePage.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/input/ModifyCommand.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvCell/qvCell.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"
#include "qvView/qvView.h"

using qv::kError;

namespace {

// Shows the records of a watermark cell in dialog 40, lets the user pick or search for another
// cell, and verifies the model against the watermark shown. Picking and searching both go through
// fillFields, which puts what it read into gWatermarkDialog; verification takes the cell from
// there, so its stored settings count only after a cell has been shown. They are collected in a
// Gathered, passed on as a WatermarkCheckRun and handed to the function registered in gCheckRun.
// An accepted pick starts the locate again, so picking goes on from cell to cell.
WatermarkFindLink gLink{};
// Null until watermarkFind_setCheckRun is called; verification then ends with kError.
WatermarkCheckRunFunc gCheckRun = nullptr;

// The dialog's fields as a published record, so that dialog 40's items bind to them; published
// again before each opening (a session reset forgets published variables).
void publishFields() {
// Name and offset follow the struct by themselves, but type and length are written by hand, so a
// change to a field's size must be repeated in its row. The description has no row because
// showDescription sets it directly.
#define MEMBER(name, type, length) {#name, offsetof(WatermarkDialogFields, name), type, length, nullptr}
  static const CExprMember kMembers[] = {
      MEMBER(status, CEXPR_TYPE_CHAR, 32),        MEMBER(modelText, CEXPR_TYPE_CHAR, 256),
      MEMBER(kind, CEXPR_TYPE_CHAR, 256),         MEMBER(reason, CEXPR_TYPE_CHAR, 256),
      MEMBER(placedBy, CEXPR_TYPE_CHAR, 128),     MEMBER(timePlaced, CEXPR_TYPE_CHAR, 64),
      MEMBER(elementTotal, CEXPR_TYPE_INT, 0),    MEMBER(modelCount, CEXPR_TYPE_INT, 0),
      MEMBER(referenceElementCount, CEXPR_TYPE_INT, 0), MEMBER(expiry, CEXPR_TYPE_CHAR, 64),
      MEMBER(computerName, CEXPR_TYPE_CHAR, 64),  MEMBER(excludedCells, CEXPR_TYPE_CHAR, 256),
  };
#undef MEMBER
  mdlCExpression_publishStructType("WatermarkDialogFields", sizeof(WatermarkDialogFields), kMembers,
                                   int(sizeof kMembers / sizeof kMembers[0]));
  // The variable refers to the struct type by name, so the type is published first.
  mdlDialog_publishComplexVariable(mdlCExpression_initializeSet(0, 0, false), "WatermarkDialogFields",
                                   "watermarkDialog", &gWatermarkDialog);
}

// Dialog 40 in front, opened when it is not open yet; null when it cannot be opened.
MSDialogP bringDialogToFront() {
  publishFields();
  // An open dialog is reused, so a second cell shown replaces the first one's fields instead of
  // opening another window.
  if (MSDialogP db = mdlDialog_find(WATERMARK_DIALOG_ID, nullptr)) {
    mdlWindow_toFront(db);
    return db;
  }
  return mdlDialog_open(nullptr, WATERMARK_DIALOG_ID);
}

// Puts the description into its multiline item by hand, then synchronises the items with the
// published fields. A dialog without that item gives a negative index and still gets the
// synchronisation.
void showDescription(MSDialogP db) {
  const int index = mdlDialog_itemIndexGet(db, RTYPE_MultilineText, WATERMARK_DIALOG_DESCRIPTION, 0);
  if (index >= 0) {
    mdlDialog_itemSetStringValue(db, index, wmCodePage::fromAnsi(gWatermarkDialog.description).c_str());
    mdlDialog_itemDraw(db, index);
  }
  mdlDialog_itemsSynch(db);
}

// Steps 1 and 2 of showing a cell: the fields cleared and filled from its records.
void fillFields(WatermarkInfo* info, UInt32 filePos, DgnModelRefP model) {
  *info = WatermarkInfo{};
  // Clearing the whole record keeps values of the cell shown before from standing beside those of
  // the new one.
  gWatermarkDialog = WatermarkDialogFields{};
  const std::string notA = wmCodePage::toAnsi(wmText::kNotAWatermark);
  // The copy includes the terminating zero. The field is published with 32 bytes, so the text may
  // have at most 31 characters.
  std::memcpy(gWatermarkDialog.status, notA.c_str(), notA.size() + 1);
  // When the records cannot be read, the status set above stays and only the position, the model
  // and its text are filled in, so the dialog still says which element was meant.
  if (watermark_readAtFilePos(info, filePos, model, nullptr) != 0) {
    gWatermarkDialog.filePos = filePos;
    gWatermarkDialog.model = model;
    waterMarkInfo_getModelString(gWatermarkDialog.modelText, filePos, model);
  } else {
    watermarkInfo_copyToDialog(info, filePos, model);
  }
  // The info is released here on both paths, so callers get it back without the data it owned and
  // must not use that data.
  watermarkUserData_free(info);
}

// The locate's filter: orphan cells and elements that cannot be selected are refused (1).
int refuseUnselectable(MSElementCP element, UInt32, DgnModelRefP) {
  if (!element) return 0;
  // Returning 1 refuses the element and 0 lets it through; being an orphan cell is enough for
  // refusal, even if it could be selected.
  return qvElm_isOrphanCell(element) || !comSymb_elmIsSelectable(element) ? 1 : 0;
}

void acceptLocated() {
  rt::guarded([] {
    DgnModelRefP model = nullptr;
    const UInt32 pos = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
    WatermarkInfo info;
    // A position of 0 means that there is no element to show; the locate below is started again
    // all the same.
    if (pos) watermarkRead_showDialog(&info, pos, mdlModelRef_getActive());
    // The command starts again through its restart step: the next cell can be picked at once.
    watermarkRead_locate();
    return 0;
  });
}

void restartLocate() { watermarkRead_locate(); }

// The switches and lists of one verification: the defaults, then what the watermark stored.
struct Gathered {
  // These defaults stand when no watermark can be read or when it stored no valid switches.
  // Several start as true, so an empty Gathered is not the same as one with everything off.
  bool references = false, metadata = false, rasterFrames = false, rasterAttachments = false;
  bool referenceClipping = false, markerChecksums = false;
  bool dependencies = false, archiveCleared = true, fontNumbers = false, fontNames = false, clearCoords = false;
  bool customStyles = true, customStyleNames = false, solidHole = false, dimHeader = false, depTimes = false;
  bool ignoreGeoreferenced = true, checkUndisplayedRefs = true, ignoreClipped = true, ignoreExtracted = true,
       ignoreHidden = true;
  int nestingDepth = -1;
  // Starts as the configured attribute ids and is replaced as a whole by the watermark's own list
  // when its switches are valid.
  std::vector<uint32_t> clearIds;
  uint32_t timePlaced = 0;
  std::u16string excludedCells, levelExclusions, ignoredLevels, ignoredRefFiles;
  WatermarkScanPeriod period{};
  UserProfile user{};
  // The options the watermark's checksums were made with, when it stored its switches: the
  // verification checksums the model the same way, or an unchanged model would fail.
  bool stored = false;
  QVLIB_CHECKSUMOPTIONS storedOptions{};
  // Set only after a cell's records were read; it decides whether verification uses the model
  // below or the active one.
  bool read = false;
  DgnModelRefP model = nullptr;
};

// The switches a watermark stores, each read by its test.
struct Taken {
  bool Gathered::*field;
  bool (*test)(WatermarkInfo const*);
};
// The result of each test is stored unchanged. Archive clearing is absent because its sense is
// reversed, and reference clipping, references and metadata because they are read straight from
// the flag bits; takeFromWatermark sets those four itself.
const Taken kTaken[] = {
    {&Gathered::markerChecksums, watermarkInfo_isChecksumMarkers},
    {&Gathered::dependencies, watermarkInfo_isChecksumDependencies},
    {&Gathered::rasterFrames, watermarkInfo_isChecksumRasterFrames},
    {&Gathered::rasterAttachments, watermarkInfo_isChecksumRasterAttachments},
    {&Gathered::fontNumbers, watermarkInfo_isChecksumFontNum},
    {&Gathered::fontNames, watermarkInfo_isChecksumFontName},
    {&Gathered::clearCoords, watermarkInfo_isClearCoords},
    {&Gathered::customStyles, watermarkInfo_isClearCustomLineStyle},
    {&Gathered::customStyleNames, watermarkInfo_isClearCustomLineStyleName},
    {&Gathered::ignoreGeoreferenced, watermarkInfo_isIgnoreGeorefs},
    {&Gathered::checkUndisplayedRefs, watermarkInfo_isCheckUndisplayedRefs},
    {&Gathered::ignoreClipped, watermarkInfo_isIgnoreClipped},
    {&Gathered::ignoreExtracted, watermarkInfo_isIgnoreExtractedModels},
    {&Gathered::ignoreHidden, watermarkInfo_isIgnoreHiddenModels},
    {&Gathered::solidHole, watermarkInfo_isClearSolidHole},
    {&Gathered::dimHeader, watermarkInfo_isDimHdrOnly},
    {&Gathered::depTimes, watermarkInfo_isClearModTimeOnAllDepLinks},
};

// Takes over an info that was read successfully and frees it at the end, so the lists are copied
// into strings of g first.
void takeFromWatermark(Gathered& g, WatermarkInfo* info) {
  g.excludedCells = info->excludedCells;
  g.levelExclusions = info->levelExclusions;
  g.ignoredLevels = info->ignoredLevels;
  g.ignoredRefFiles = info->ignoredRefFiles;
  const uint16_t f = info->checkFlags;
  // Without the valid bit the switches keep their defaults, while the lists above and the scan
  // period below are still taken.
  if (f & WATERMARK_CHECK_FLAGS_VALID) {
    const bool signature = (f & WATERMARK_CHECK_SIGNATURE) != 0;
    // Privileges are only added, never removed, and only in the copy held by g; the settings'
    // current user stays as it is.
    if (f & WATERMARK_CHECK_TRANSIENT)
      g.user.ulPrivileges |= signature ? USERPRIV_TransientSignatures : USERPRIV_TransientWatermarks;
    if (f & WATERMARK_CHECK_TRUE_SCALE)
      g.user.ulPrivileges |= signature ? USERPRIV_SignatureTrueScale : USERPRIV_WatermarkTrueScale;
    for (auto const& t : kTaken) g.*t.field = t.test(info);
    g.archiveCleared = !watermarkInfo_isChecksumArchive(info);
    g.referenceClipping = (f & WATERMARK_CHECK_REF_CLIPPING) != 0;
    g.nestingDepth = info->nestingDepth;
    // The count comes from a stored record, so it is limited before it is used as a length: -3
    // becomes 0, and a value above the maximum becomes the maximum.
    const int n = std::clamp(int(info->clearModifyCount), 0, int(WATERMARK_CLEAR_MODIFY_MAX));
    // With a count of 0 this empties the list, so the configured ids do not slip into the check of
    // a watermark that stored none.
    g.clearIds.assign(info->clearModifyIds, info->clearModifyIds + n);
    g.timePlaced = info->timePlaced;
    g.references = (f & WATERMARK_CHECK_REFERENCES) != 0;
    g.metadata = (f & WATERMARK_CHECK_METADATA) != 0;
    g.stored = true;
    watermark_setChecksumOptionsFromInfo(&g.storedOptions, info, false);
  }
  // The period is read from the info and so has to come before the release.
  watermarkInfo_getScanPeriod(&g.period, info);
  watermarkUserData_free(info);
}

// Reads the remembered watermark: a cell whose name reads, with readable records.
void gatherRemembered(Gathered& g) {
  const UInt32 pos = gWatermarkDialog.filePos;
  DgnModelRefP model = gWatermarkDialog.model ? gWatermarkDialog.model : mdlModelRef_getActive();
  if (!pos || !model) return;
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0 || !d) return;
  WChar name[128] = u"";
  // An element counts as a cell only if it is a cell header and its name can be extracted; the
  // name itself is not used further.
  const bool cell = d->el.GetType() == MSELM_TYPE_CellHeader &&
                    qvCell_extract(nullptr, nullptr, nullptr, nullptr, name, 128, &d->el) == 0;
  // Freed before the result is looked at, so that both ways out release the descriptor.
  mdlElmdscr_freeAll(&d);
  if (!cell) return;
  WatermarkInfo info;
  if (watermarkUserData_readLinkages(pos, &info, nullptr, nullptr, model, nullptr) != 0) {
    watermarkUserData_free(&info);
    return;
  }
  g.read = true;
  g.model = model;
  takeFromWatermark(g, &info);
}

}  // namespace

extern "C" {

// Keeps a copy of the struct, so the caller's may go away afterwards; null clears the callbacks.
QV_EXPORT void watermarkFind_setLink(WatermarkFindLink const* link) {
  handOver_record(__func__);
  gLink = link ? *link : WatermarkFindLink{};
}
QV_EXPORT WatermarkFindLink const* watermarkFind_link(void) { return &gLink; }

QV_EXPORT void watermarkFind_setCheckRun(WatermarkCheckRunFunc run) {
  handOver_record(__func__);
  gCheckRun = run;
}

// The fields are filled before the dialog is opened. When it cannot be opened the call returns
// kError, but gWatermarkDialog already describes the new cell.
QV_EXPORT int watermarkRead_showDialog(WatermarkInfo* info, UInt32 filePos, DgnModelRefP model) {
  if (!info || !filePos) return kError;
  return rt::guarded(kError, [&]() -> int {
    fillFields(info, filePos, model);
    MSDialogP db = bringDialogToFront();
    if (!db) return kError;
    showDescription(db);
    return 0;
  });
}

QV_EXPORT int watermarkRead_findAndDisplay(UInt32* filePos, DgnModelRefP* model, bool searchRefs, int* readLength) {
  if (!filePos || !model) return kError;
  return rt::guarded(kError, [&]() -> int {
    UInt32 pos = 0, next = 0;
    DgnModelRefP found = nullptr;
    // A start inside a cell finds that cell again: the search goes on past it.
    UInt32 start = *filePos;
    DgnModelRefP from = *model;
    for (;;) {
      if (marker_findAnyWatermark(start, from, searchRefs, &pos, &found, &next, searchRefs) != 0) return kError;
      // A hit before the starting position in the same model is the cell the search began in.
      // Starting at 500 inside a cell at 480 whose next position is 520, the first hit 480 is
      // passed over and the search goes on from 520; a hit at 700 then ends it. The loop also
      // stops when there is no next position or when it does not lie further on, as after starting
      // over at the front of the file, which keeps it from running forever.
      if (found != *model || pos >= *filePos || !next || next <= start) break;
      start = next, from = found;
    }
    MSElementDescrP d = nullptr;
    const int length = mdlElmdscr_readToMaster(&d, pos, found, false, nullptr);
    // Handed out before the check, so the caller also sees the length of a failed read.
    if (readLength) *readLength = length;
    if (length <= 0 || !d) {
      if (d) mdlElmdscr_freeAll(&d);
      return kError;
    }
    auto const& display = gSettings.dialog.conform;
    // Without the callback the view is windowed with factor 1.0, and the configured zoom factor is
    // not applied.
    const double factor = gLink.zoomFactor ? gLink.zoomFactor(display.dZoomFactor) : 1.0;
    qvView_windowElmDescrP(d, factor, display.dMinimumRange, display.iWindow, found);
    *filePos = pos;
    *model = found;
    WatermarkInfo info;
    fillFields(&info, pos, found);
    MSDialogP db = bringDialogToFront();
    if (db) showDescription(db);
    // The locate starts even when the dialog did not open; by then the caller's position and model
    // have moved on to the cell found, so a further call searches from there.
    watermarkRead_locate();
    mdlElmdscr_freeAll(&d);
    return db ? 0 : kError;
  });
}

QV_EXPORT void watermarkRead_locate(void) {
  rt::guarded([] {
    // The command gets restartLocate as its restart step, which leads back here and sets the
    // locate up anew.
    mdlState_startModifyCommand(restartLocate, acceptLocated, 8, 100);
    // Initialising comes before the other locate calls, so that it cannot undo the lock setting,
    // mask and filter they make.
    mdlLocate_init();
    mdlLocate_allowLocked(true);
    const int cells[] = {MSELM_TYPE_CellHeader};
    mdlLocate_setElemSearchMask(1, cells);
    mdlLocate_setFilter(refuseUnselectable);
    return 0;
  });
}

QV_EXPORT int watermarkRead_verifyWatermark(void) {
  return rt::guarded(kError, [&]() -> int {
    Gathered g;
    // Used unless the watermark stored valid switches, which overwrite it in gatherRemembered.
    g.referenceClipping = gSettings.dialog.report.iClipReference != 0;
    QVLIB_CHECKSUMOPTIONS configured{};
    watermark_setCurrentChecksumOptions(&configured);
    g.clearIds.assign(configured.attributeIds, configured.attributeIds + configured.attributeIdCount);
    g.user = gSettings.currentUser;
    gatherRemembered(g);

    WChar design[QVDGNFILE_DISPLAYNAME_SIZE] = u"";
    // The watermark may lie in another model than the active one; name and check then both follow
    // the watermark's model.
    DgnModelRefP model = g.read ? g.model : mdlModelRef_getActive();
    qvDgnFile_getDisplayName(design, model, false, false);
    certify_setInProgress();

    // The entries are matched by position: index 3 is dependencies, 4 archive clearing, 10 and 11
    // the fonts, 18 the dependency times. Inserting one would shift the meaning of those after it.
    const bool f[19] = {true,          true,           true,          g.dependencies, g.archiveCleared,
                        false,         true,           false,         false,          false,
                        g.fontNumbers, g.fontNames,    false,         g.clearCoords,  g.customStyles,
                        g.customStyleNames, g.solidHole, g.dimHeader, g.depTimes};
    QVLIB_CHECKSUMOPTIONS options{};
    watermark_setChecksumOptions(&options, g.clearIds.data(), int(g.clearIds.size()), f);
    // Stored options replace the built ones entirely, so the list above matters only when the
    // watermark stored no switches.
    if (g.stored) options = g.storedOptions;

    comLog_begin(wmText::kVerifyLogSection, 1);
    std::vector<std::pair<UInt32, DgnModelRefP>> modified;
    // The run points at locals of this function, among them the strings of g, so it is valid only
    // during the call of gCheckRun.
    WatermarkCheckRun run{};
    run.designName = design;
    run.model = model;
    run.user = &g.user;
    run.excludedCells = g.excludedCells.c_str();
    run.levelExclusions = g.levelExclusions.c_str();
    run.ignoredLevels = g.ignoredLevels.c_str();
    run.ignoredRefFiles = g.ignoredRefFiles.c_str();
    run.references = g.references, run.metadata = g.metadata;
    run.rasterFrames = g.rasterFrames, run.rasterAttachments = g.rasterAttachments;
    run.referenceClipping = g.referenceClipping, run.markerChecksums = g.markerChecksums;
    run.options = &options;
    run.modifiedSince = g.timePlaced;
    run.scanPeriod = &g.period;
    run.modified = &modified;
    // The legacy setting wins over the depth stored in the watermark.
    run.nestingDepth = gSettings.config.bReportRefsLegacyNesting ? -1 : g.nestingDepth;
    run.ignoreGeoreferenced = g.ignoreGeoreferenced, run.checkUndisplayedRefs = g.checkUndisplayedRefs;
    run.ignoreClipped = g.ignoreClipped, run.ignoreExtracted = g.ignoreExtracted, run.ignoreHidden = g.ignoreHidden;
    int found = 0;
    // Only a run that succeeds with exactly one match turns this into 0. No match, several
    // matches, a failed run or no registered function all return kError.
    int result = kError;
    if (gCheckRun && gCheckRun(&run, &found) == 0) {
      if (MSDialogP db = mdlDialog_find(WATERMARK_DIALOG_ID, nullptr)) mdlDialog_closeDialog(db);
      if (found == 1) {
        // The find-first command is queued, not called, and the dialog is closed beforehand; the
        // command shows the match in a dialog filled afresh.
        mdlDialog_cmdNumberQueue(false, WATERMARK_FINDFIRST_COMMAND, nullptr, true);
        result = 0;
      } else if (found > 1) {
        WChar note[256];
        rt_snwprintf(note, 256, wmText::kSeveralVerified, found);
        errorMsg_logMessage(note, DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, true);
      }
    }
    comLog_end(wmText::kVerifyLogSection, 1);
    certify_clearInProgress();
    WatermarkValidTable* table = watermarkRead_validTable();
    // The table of valid watermarks is filled again whatever the result was, after the in-progress
    // mark is cleared.
    watermarkRead_findValidWatermarks(table->infos, table->filePos, &table->count, true, false);
    return result;
  });
}

}  // extern "C"
