// conformChangeCriteria: the change-criteria dialog (96) and its opener.
#include "MicroStation/Conform/conformChangeCriteria.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Tools/toolsSuggestDialog.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvDialog/qvDialogItem.h"

namespace {

// The editor's edit buffer: the change criteria bind the same record as the editor's items.
QVLIB_SYMBOLOGYDIALOG& gRecord = *fteDialog_getSymbologyDialog();
// Written only after OK, so a cancelled dialog leaves the text of the last accepted run in place.
char gKeyin[CHANGECRITERIA_KeyinSize] = {};
// Title and explanation are kept here because the dialog hook gets nothing but the message.
// conformChangeCriteria_getSymbology sets both before it opens the dialog, and the hook reads them
// during CREATE and INIT.
std::u16string gTitle;
std::string gExplanation;

struct Pages {
  int featureType, resourceId, firstPage;
};
// First pages count from 1, and the dialog hook takes 1 off for the tab list. Linear and Shape
// share one page list.
constexpr Pages kPages[] = {
    {FEATURE_TYPE_Cell, 56011, 2},      {FEATURE_TYPE_Linear, 56012, 2}, {FEATURE_TYPE_Shape, 56012, 2},
    {FEATURE_TYPE_Text, 56013, 1},      {FEATURE_TYPE_Dimension, 56014, 6}, {FEATURE_TYPE_Note, 56015, 6},
    {FEATURE_TYPE_Hatch, 56017, 1},     {FEATURE_TYPE_3DObject, 56016, 2},
};

}  // namespace

extern "C" {

QV_EXPORT QVLIB_SYMBOLOGYDIALOG* conformChangeCriteria_record(void) { return &gRecord; }

QV_EXPORT int conformChangeCriteria_publish(void) { return fteDialog_publish(); }
QV_EXPORT char* conformChangeCriteria_keyin(void) { return gKeyin; }

// Either output may be null. For a type without pages both outputs stay untouched, so callers
// preset them.
QV_EXPORT bool conformChangeCriteria_pagesOf(int featureType, int* resourceId, int* firstPage) {
  for (Pages const& p : kPages)
    if (p.featureType == featureType) {
      if (resourceId) *resourceId = p.resourceId;
      if (firstPage) *firstPage = p.firstPage;
      return true;
    }
  return false;
}

QV_EXPORT int conformChangeCriteria_getSymbology(QVLIB_SYMBOLOGYDIALOG* options, WCharCP title, const char* explanation) {
  return rt::guarded(int(qv::kError), [&] {
        gTitle = title ? title : u"";
        gExplanation = explanation ? explanation : "";
        // With no block of its own, or with the record itself, there is nothing to copy in or
        // back.
        const bool inPlace = !options || options == &gRecord;
        if (!inPlace) gRecord = *options;
        int action = ACTIONBUTTON_CANCEL_CODE;
        // inPlace is tested last, so the dialog still opens and edits the record before the
        // function returns its error.
        if (mdlDialog_openModal(&action, nullptr, CHANGECRITERIA_DialogId) != 0 || action != ACTIONBUTTON_OK_CODE ||
            inPlace)
          return int(qv::kError);
        // The script is built in a scratch buffer first; the caller's block and the shared text
        // are written only after that.
        auto script = std::make_unique<char[]>(CHANGECRITERIA_KeyinSize);
        featureKeyin_getKeyinFromDialog(&gRecord, script.get());
        *options = gRecord;
        // The whole buffer is copied and its last byte forced to 0, so readers of the shared text
        // find an end.
        std::memcpy(gKeyin, script.get(), CHANGECRITERIA_KeyinSize);
        gKeyin[CHANGECRITERIA_KeyinSize - 1] = 0;
        return 0;
      });
}

QV_EXPORT void conformChangeCriteriaHooks_dialog(DialogMessage* dmP) {
  if (!dmP) return;
  rt::guarded([&] {
    dmP->msgUnderstood = true;
    CONFORMDIALOG_STATE& state = *conformDialog_state();
    switch (dmP->messageType) {
      case DIALOG_MESSAGE_CREATE:
        if (!gTitle.empty()) mdlWindow_titleSet(dmP->db, gTitle.c_str());
        break;
      case DIALOG_MESSAGE_INIT: {
        int resource = 0, page = 0;
        DialogItem* tabs = mdlDialog_itemGetByTypeAndId(dmP->db, RTYPE_TabPageList, CHANGECRITERIA_TabPages, 0);
        const bool hasPages = conformChangeCriteria_pagesOf(gRecord.featureType, &resource, &page);
        if (tabs) {
          // A feature type without pages hides the tab list rather than showing pages that do not
          // belong to it.
          mdlDialog_rItemShow(tabs->rawItemP, hasPages);
          if (hasPages) {
            ValueDescr v{};
            v.formatType = VALUEFORMAT_Long;
            // The list value counts from 0: a Dimension feature with first page 6 selects value 5.
            v.value.sLong = page - 1;
            mdlDialog_rItemValueSet(tabs->rawItemP, &v, false);
          }
        }
        if (!gExplanation.empty())
          qvDialog_setMLText(dmP->db, CHANGECRITERIA_Explanation, rt::fromUtf8(gExplanation).c_str());
        mdlDialog_itemsSynch(dmP->db);
        break;
      }
      case DIALOG_MESSAGE_ACTIVATE:
        state.lastToolDialog = dmP->db;
        break;
      case DIALOG_MESSAGE_DESTROY:
        // Another tool dialog may have been activated since; its pointer must survive the closing
        // of this one.
        if (state.lastToolDialog == dmP->db) state.lastToolDialog = nullptr;
        break;
      default:
        // Takes back the flag set before the switch, so messages not handled here are reported as
        // not understood.
        dmP->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

QV_EXPORT void conformChangeCriteriaHooks_tabPageList(DialogItemMessage* dimP) {
  if (!dimP) return;
  if (dimP->messageType == DITEM_MESSAGE_STATECHANGED) {
    dimP->msgUnderstood = true;
    // The items of the newly chosen page must take their values from the record.
    mdlDialog_itemsSynch(dimP->db);
  }
}

}  // extern "C"
