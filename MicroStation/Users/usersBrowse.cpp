// usersBrowse: the pickers of the user manager (dialog 21): the locked feature tables (the
// shared feature-table chooser), the certification and signature cells (the cell selector over
// the page's library) and the two cell libraries (the host's file-open dialog).
//
// Only Administrators get them, and only while dialog 21 is open; others get nothing, without a
// message. A cancelled picker or a library that cannot be attached changes nothing. A choice is
// written into the edited profile and copied into the selected member at once
// (usersDialog_saveCurrentSettings), as every other edit of the dialog is; only Save writes the
// users file.
#include <cstring>
#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Users/usersDialog.h"
#include "MicroStation/Users/usersInternal.h"
#include "host/file/mdlFile.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvCell/qvCell.h"
#include "qvConfig/qvConfig.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

UserProfile& edited() { return gSettings.adminState.editedUser; }

template <size_t N>
void setText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::strncpy(field, text.c_str(), N - 1);
}

// Dialog 21 when it is open and the logged-in user is an Administrator; else null.
MSDialogP administratorsDialog() {
  if (!(gSettings.currentUser.ulPrivileges & USERPRIV_Administrator)) return nullptr;
  return usersDialog_getDialogP();
}

void markModifiedAndSave(MSDialogP db) {
  gSettings.adminState.bUsersListModified = 1;
  usersDialog_saveCurrentSettings(db);
  usersDialog_updateDialog(db, false);
}

// The cells a page's pickers choose: the marker cell and the watermark (certification) or
// signature cell, each with its true-scale bit, and the page's library.
struct CellPage {
  int page;
  char (UserProfile::*marker)[USERS_CELL_CHARS];
  uint32_t markerTrueScale;
  char (UserProfile::*cell)[USERS_CELL_CHARS];
  uint32_t cellTrueScale;
  char (UserProfile::*library)[256];
};
constexpr CellPage kCellPages[] = {
    {USERSDIALOG_PageCertification, &UserProfile::cCertMarkerCellA, USERPRIV_CertMarkerTrueScale,
     &UserProfile::cWatermarkCellA, USERPRIV_WatermarkTrueScale, &UserProfile::cCertCellLibraryA},
    {USERSDIALOG_PageSignatures, &UserProfile::cSigMarkerCellA, USERPRIV_SigMarkerTrueScale,
     &UserProfile::cSignatureCellA, USERPRIV_SignatureTrueScale, &UserProfile::cSigCellLibraryA},
};

const CellPage* cellPageOf(int page) {
  for (const CellPage& p : kCellPages)
    if (p.page == page) return &p;
  return nullptr;
}

// Picks the marker (or the other cell) of the active page; its true-scale choice goes into its bit.
void browseCell(bool marker) {
  MSDialogP db = administratorsDialog();
  if (!db) return;
  rt::guarded([&] {
    const CellPage* p = cellPageOf(usersDialog_getActivePage(db));
    if (!p) return;
    UserProfile& e = edited();
    char* cell = marker ? e.*(p->marker) : e.*(p->cell);
    const uint32_t bit = marker ? p->markerTrueScale : p->cellTrueScale;
    const std::string library = e.*(p->library);
    bool trueScale = (e.ulPrivileges & bit) != 0;
    if (userDialog_browseForCell(cell, library.c_str(), &trueScale) != 0) return;
    if (trueScale) edited().ulPrivileges |= bit;
    else edited().ulPrivileges &= ~bit;
    usersDialog_saveCurrentSettings(db);
    usersDialog_updateDialog(db, false);
  });
}

// Picks the cell library of a page; the key-in works only on that page.
void browseLibrary(int page) {
  MSDialogP db = administratorsDialog();
  if (!db) return;
  rt::guarded([&] {
    const CellPage* p = cellPageOf(page);
    if (!p || usersDialog_getActivePage(db) != page) return;
    char (&library)[256] = edited().*(p->library);
    WChar path[MAXFILELENGTH] = {};
    const std::u16string current = usersImpl::wide(library);
    std::memcpy(path, current.c_str(), std::min<size_t>(current.size(), 255) * sizeof(WChar));
    if (dialog_browseForCellLibrary(path, false) != 0 || !path[0]) return;
    setText(library, rt::toLocale(path).substr(0, 255));
    markModifiedAndSave(db);
  });
}

}  // namespace

extern "C" {

QV_EXPORT int usersDialog_getActivePage(MSDialogP db) {
  DialogItem* tabs = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, USERSDIALOG_Tabs, 0) : nullptr;
  if (!tabs) return 0;
  ValueDescr v{};
  mdlDialog_rItemValueGet(tabs->rawItemP, &v);
  RawItemHdr* page = mdlDialog_tabPageListGetPageByIndex(tabs->rawItemP, v.formatType == VALUEFORMAT_Long ? v.value.sLong : 0);
  return page ? page->id : 0;
}

QV_EXPORT int userDialog_browseForCell(char* cell, const char* library, bool* trueScale) {
  MSDialogP db = usersDialog_getDialogP();
  if (!cell || !library || !trueScale) return kError;
  return rt::guarded(kError, [&]() -> int {
    char expandedLibrary[512] = {}, expandedName[1024] = {};
    if (qvConfig_expandNA(expandedLibrary, library, 511) != 0) return kError;
    if (qvConfig_expandNA(expandedName, cell, 1023) != 0) return kError;
    char attached[QVCELL_PATH_SIZE] = {};
    if (!expandedLibrary[0] || qvCell_attachLibraryA(attached, expandedLibrary, nullptr, true, false) != 0)
      return kError;
    char chosen[QVCELL_NAME_SIZE] = {}, chosenLibrary[QVCELL_PATH_SIZE] = {};
    bool scale = *trueScale;
    // Any cell of this one library; the drawing scale does not apply to marker cells.
    if (dialog_getCellFromSelector(chosen, chosenLibrary, 0, 1, expandedName, attached[0] ? attached : expandedLibrary,
                                   &scale, nullptr, 1, nullptr, false, false, false, nullptr, nullptr, nullptr, nullptr,
                                   0) != 0)
      return kError;
    rt::setText(cell, USERS_CELL_CHARS, chosen);
    *trueScale = scale;
    if (db) markModifiedAndSave(db);
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_profile_browsetables(WCharCP) {
  MSDialogP db = administratorsDialog();
  if (!db) return;
  rt::guarded([&] {
    UserProfile& e = edited();
    if (!e.cLockedStandardA[0]) setText(e.cLockedStandardA, gSettings.login.cStandardA);
    if (!e.cDisciplinesA[0]) setText(e.cDisciplinesA, gSettings.login.Discipline);
    const bool files = e.ulPrivileges & USERPRIV_NativeDiscipline;
    std::u16string folder = disciplines_getFolder() ? disciplines_getFolder() : u"";
    if (folder.empty()) {
      WChar value[256] = {};
      qvConfig_getStringExt(u"_QUORVEX_DISCIPLINES_DIR", value, 255, u"\"");
      folder = value;
    }
    const std::u16string discipline = usersImpl::wide(e.cDisciplinesA);
    // Tables stored as files are listed from the discipline's folder, a database by its name.
    WChar source[1024] = {};
    if (files && disciplines_getActiveDir(source, folder.c_str(), discipline.c_str()) != 0) source[0] = 0;
    const std::u16string start = usersImpl::wide(e.cLockedFeatureTablesA);
    WCharP list = static_cast<WCharP>(dlmSystem_mdlMalloc((start.size() + 1) * sizeof(WChar)));
    if (!list) return;
    std::memcpy(list, start.c_str(), (start.size() + 1) * sizeof(WChar));
    if (dialog_browseForFeatureTables(&list, files ? source : discipline.empty() ? nullptr : discipline.c_str(), files ? 1 : 0, nullptr, nullptr) == 0) {
      gSettings.adminState.bUsersListModified = 1;
      // A list longer than the field keeps its whole names: it is cut at the last ',' that fits.
      std::string chosen = rt::toLocale(list ? list : u"");
      const size_t limit = sizeof e.cLockedFeatureTablesA - 1;
      if (chosen.size() > limit) {
        const size_t comma = chosen.rfind(',', limit);
        chosen.resize(comma == std::string::npos ? limit : comma);
      }
      setText(e.cLockedFeatureTablesA, chosen);
      usersDialog_saveCurrentSettings(db);
    }
    dlmSystem_mdlFree(list);
    usersDialog_updateDialog(db, false);
  });
}

QV_EXPORT void cmd_quorvex_profile_browsemarker(WCharCP) { browseCell(true); }
QV_EXPORT void cmd_quorvex_profile_browsewatermark(WCharCP) { browseCell(false); }
QV_EXPORT void cmd_quorvex_profile_certifybrowsecelllib(WCharCP) { browseLibrary(USERSDIALOG_PageCertification); }
QV_EXPORT void cmd_quorvex_profile_sigbrowsecelllib(WCharCP) { browseLibrary(USERSDIALOG_PageSignatures); }

}  // extern "C"
