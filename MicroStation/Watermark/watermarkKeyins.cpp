// watermarkKeyins: removing watermark cells and invalidation crosses, blocking invalidation and
// refreshing the valid watermarks (watermarkKeyins.h).
#include "MicroStation/Watermark/watermarkKeyins.h"

#include <string>
#include <vector>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Watermark/watermarkKeyinsTexts.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = wmKeyinText;

namespace {

// Each byte is one level of the key-in number: 0x031e0800 is 03 1E 08 and 0x03110100 is 03 11 01.
constexpr uint32_t kCmdUpdateAll = 0x031e0800, kCmdLocate = 0x03110100;
constexpr int kLocateWatermark = 4;

// Only a user with the Certify or Administrator privilege may remove or stop certification marks.
bool allowed() {
  // Either privilege bit is enough. The refusal is reported here, so callers only need to return.
  if (gSettings.currentUser.ulPrivileges & (USERPRIV_Certify | USERPRIV_Administrator)) return true;
  errorMsg_noPrivilege(T::kPrivilegeCertify);
  return false;
}

// The count is passed after the user name for every form, and callers whose text has no number
// leave it at 0. The user name is held in a local because the print call gets a pointer into it.
void logLine(WCharCP form, int count = 0) {
  const std::u16string user = rt::fromUtf8(gSettings.login.User);
  comLog_begin(T::kLogSection, 0);
  comLog_print(true, 0, form, user.c_str(), count);
  comLog_end(T::kLogSection, 0);
}

// Calls visit(position, info) once for each cell of the active model that carries watermark
// records that read. The cells are found first and visited after: a visit that rewrites a cell
// may move it to the model's end, where a walk still going would meet it again.
template <typename F>
void eachWatermark(F&& visit) {
  DgnModelRefP active = mdlModelRef_getActive();
  if (!active) return;
  std::vector<UInt32> cells;
  UInt32 start = 0, pos = 0, next = 0;
  DgnModelRefP found = nullptr;
  while (marker_findAnyWatermark(start, active, false, &pos, &found, &next, false) == 0) {
    if (found == active) cells.push_back(pos);
    // A search that does not move forward ends the walk; otherwise the same start position would
    // be searched forever.
    if (next <= start) break;
    start = next;
  }
  for (UInt32 cell : cells) {
    WatermarkInfo info{};
    // The record is freed after the visit and also after a failed read, so a visitor must not keep
    // pointers into it.
    if (watermark_readAtFilePos(&info, cell, active, nullptr) == 0) visit(cell, info);
    watermarkUserData_free(&info);
  }
}

// The watermark the find key-ins found last and the position their next search starts from.
struct Selected {
  UInt32 filePos = 0, next = 0;
  DgnModelRefP model = nullptr;
};
// Shared by the find key-ins and watermarkKeyins_selected. A filePos of 0 means that nothing is
// selected.
Selected gSelected;

// pos and found go in as the start and come back as the hit. Only a successful search replaces the
// selection, and the next search starts one position past the hit so as not to find it again.
// After a failed find next the last watermark therefore stays selected.
int findFrom(UInt32 start, DgnModelRefP model) {
  UInt32 pos = start;
  DgnModelRefP found = model;
  const int status = watermarkRead_findAndDisplay(&pos, &found, gSettings.tools.Scan.SearchRefFiles != 0, nullptr);
  if (status == 0) gSelected = {pos, pos + 1, found};
  return status;
}

}  // namespace

extern "C" {

QV_EXPORT int watermarkKeyins_findFirst(void) {
  return rt::guarded<int>(kError, [&] {
    // Cleared before searching, so a find first without a hit leaves nothing selected and find
    // next then returns kError.
    gSelected = {};
    return findFrom(0, mdlModelRef_getActive());
  });
}

QV_EXPORT int watermarkKeyins_findNext(void) {
  if (!gSelected.filePos || !gSelected.next) return kError;
  // Continues in the model of the last hit, which may be a reference and not the active model.
  return rt::guarded<int>(kError, [&] { return findFrom(gSelected.next, gSelected.model); });
}

// Both out pointers are optional; a caller may pass null and use only the result.
QV_EXPORT bool watermarkKeyins_selected(UInt32* filePos, DgnModelRefP* model) {
  if (filePos) *filePos = gSelected.filePos;
  if (model) *model = gSelected.model;
  return gSelected.filePos != 0;
}

QV_EXPORT void cmd_quorvex_watermark_findfirst(WCharCP) { watermarkKeyins_findFirst(); }
QV_EXPORT void cmd_quorvex_watermark_findnext(WCharCP) { watermarkKeyins_findNext(); }

QV_EXPORT int watermarkKeyins_removeAll(void) {
  if (!allowed()) return -1;
  return rt::guarded<int>(-1, [&] {
    certify_setInProgress();
    int removed = 0;
    DgnModelRefP active = mdlModelRef_getActive();
    eachWatermark([&](UInt32 pos, WatermarkInfo const&) {
      MSElementDescrP d = nullptr;
      if (mdlElmdscr_read(&d, pos, active, false, nullptr) <= 0 || !d) return;
      // The locked flag is cleared only in the descriptor in memory that is handed to the delete;
      // the cell in the file is not rewritten first.
      d->el.ehdr.flags &= UInt16(~MSELM_FLAG_LOCKED);
      // Only deletions that return 0 are counted. The descriptor is freed in either case.
      if (mdlElmdscr_undoableDelete(d, pos, true) == 0) ++removed;
      mdlElmdscr_freeAll(&d);
    });
    WChar text[256] = {};
    rt_swprintf(text, 256, T::kRemovedAll, removed);
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, text, text, 0);
    // Logged even when the count is 0, unlike the removal of crosses below, which logs only if
    // something was removed.
    logLine(T::kLogRemovedAll, removed);
    certify_clearInProgress();
    mdlInput_sendCommand(mainCommandNumber(kCmdUpdateAll), nullptr, nullptr);
    return removed;
  });
}

QV_EXPORT int watermarkKeyins_removeInvalidation(void) {
  if (!allowed()) return -1;
  return rt::guarded<int>(-1, [&] {
    int removed = 0;
    DgnModelRefP active = mdlModelRef_getActive();
    eachWatermark([&](UInt32 pos, WatermarkInfo const& info) {
      if (info.state != WATERMARK_STATE_INVALIDATED) return;
      MSElementDescrP d = nullptr;
      if (mdlElmdscr_read(&d, pos, active, false, nullptr) <= 0 || !d) return;
      // Follows the sibling links to the last component, the only one that can be the cross.
      MSElementDescrP last = d->h.firstElem;
      while (last && last->h.next) last = last->h.next;
      // A cell whose only component is a line keeps it. Removing that one would leave firstElem
      // pointing at freed memory.
      if (last && last != d->h.firstElem && mdlElement_getType(&last->el) == 3) {
        // The line is erased from the view while it is still part of the cell, then cut out. The
        // neighbour's link must be cleared before last loses its previous pointer, and last must
        // be fully detached before freeAll so that only this component is released.
        mdlElmdscr_display(last, active, DRAW_MODE_Erase);
        last->h.previous->h.next = nullptr;
        last->h.previous = nullptr;
        last->h.myHeader = nullptr;
        mdlElmdscr_freeAll(&last);
        // Brings the cell header into line with the remaining components, so it has to come before
        // the rewrite.
        mdlElmdscr_validate(d, active);
        // Here a non-zero result counts as success, the reverse of the delete call in
        // watermarkKeyins_removeAll.
        if (mdlElmdscr_rewriteInModel(d, pos, active) != 0) ++removed;
      }
      mdlElmdscr_freeAll(&d);
    });
    if (removed) logLine(T::kLogRemovedCrosses, removed);
    return removed;
  });
}

QV_EXPORT void cmd_quorvex_watermark_updateall(WCharCP) { watermark_updateAll(); }
QV_EXPORT void cmd_quorvex_watermark_showchanges(WCharCP) { watermark_showChanges(); }
QV_EXPORT void cmd_quorvex_watermark_removeall(WCharCP) { watermarkKeyins_removeAll(); }
QV_EXPORT void cmd_quorvex_watermark_removeinvalidation(WCharCP) { watermarkKeyins_removeInvalidation(); }

QV_EXPORT bool watermarkKeyins_mayChangeCertification(void) { return allowed(); }

QV_EXPORT void watermarkKeyins_logBlock(bool blocked) { logLine(blocked ? T::kLogBlocked : T::kLogUnblocked); }

// Reading a watermark is the locate command in its watermark mode.
QV_EXPORT void cmd_quorvex_watermark_readwatermark(WCharCP) {
  // Set before the command is queued, so the mode is already in place when the locate command
  // starts.
  gSettings.dialog.feature.iLocateMode = kLocateWatermark;
  mdlInput_sendCommand(mainCommandNumber(kCmdLocate), nullptr, nullptr);
}

QV_EXPORT void cmd_quorvex_tools_findvalidwatermarks(WCharCP) {
  rt::guarded([&] {
    WatermarkValidTable* table = watermarkRead_validTable();
    // Refills the shared table in place, count included; the settings are read only after that.
    watermarkRead_findValidWatermarks(table->infos, table->filePos, &table->count, true, true);
    watermarkRead_getActiveWMSettings();
  });
}

}  // extern "C"
