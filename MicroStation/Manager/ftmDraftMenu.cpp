// ftmDraftMenu: what opening the drafting menu (command 0x03040000 without argument,
// MicroStation/Draft/draftCmd.cpp) needs of the areas above drafting: the log-in, the settling of
// changed feature tables, and the feature-table check and open. The menu itself, closing the
// drafting dialogs and redocking them stay the drafting area's own.
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/fileClose.h"
#include "MicroStation/Manager/ftmLinks.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Common/loginState.h"
#include "host/dialogmgr/DialogMgr.h"

namespace {

bool logIn() { return login_connect() == 0; }

// Changes of the loaded tables exported or discarded as the user answers; false on Cancel.
bool settleChanges() { return file_fileClose(false); }

// With the Conform or report dialog open on loaded tables the drafting menu shows those; else
// the product's other windows close and the manager checks and opens the tables, choosing them
// itself where its rules allow (branding, locks, a single table, the tables already open).
bool checkFeatureTables() {
  const bool empty = featureTable_isEmpty(featureModel_getSettings()->loadedTree);
  const bool mainOpen = mdlDialog_find(DIALOGID_Conform, nullptr) || mdlDialog_find(DIALOGID_Report, nullptr);
  if (mainOpen && !empty) return true;
  dialog_closeAllWindows(true, false);
  return ftm_checkFeatureTable(nullptr, false, true, true, true, false, false, true, false) == 0;
}

const DraftMenuLink kMenuLink{&loginDialog_loggedIn, &logIn, &settleChanges, &checkFeatureTables,
                              nullptr, nullptr, nullptr};

}  // namespace

DraftMenuLink const* ftmDraftMenu_link() { return &kMenuLink; }
