// The review of suggested features (see toolsSuggestDialog.h).
#include "MicroStation/Tools/toolsSuggestDialog.h"

#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Features/tree/featureApply.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Tools/toolsDialogItems.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "MicroStation/Tools/toolsText.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/listmodel/ListModel.h"
#include "host/system/ValueDescr.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"
#include "qvView/qvView.h"

namespace {

namespace T = toolsSuggestTexts;
using qv::kError;
using toolsText::copyCut;
using toolsText::wide;

// Stays null until toolsSuggest_setSymbologyEditor hands an editor over; editSymbology tests it
// before calling through it.
ToolsSymbologyEditor gSymbologyEditor = nullptr;
bool gNameTyped = false;  // the user typed the selected entry's name

// Returned by reference so that callers can pass its address to the functions that build or
// destroy the list. The dialog hooks and toolsSuggestFeature_showDialog work on this one slot, and
// null means that no review list exists.
QVLIB_LINKEDLISTNODE*& reviewList() {
  static QVLIB_LINKEDLISTNODE* list = nullptr;
  return list;
}

using toolsDialogItems::item;
RawItemHdr* listBox(MSDialogP db) { return toolsDialogItems::listBox(db, TOOLSSUGGEST_ListBoxId); }
int selectedRow(MSDialogP db) { return toolsDialogItems::selectedRow(listBox(db)); }
void selectRow(MSDialogP db, int row) { toolsDialogItems::selectRow(listBox(db), row); }

// One zero-initialised record that lives as long as the program, so its contents carry over from
// one run of dialog 79 to the next unless the caller refills them.
SuggestionEntry& suggestionRecord() {
  static SuggestionEntry record{};
  return record;
}

bool isSuggestDialog(MSDialogP db) { return db && mdlDialog_getId(db) == TOOLSSUGGEST_SuggestDialogId; }

// The entry the fields edit: the shared record in dialog 79, the selected row's in the review.
SuggestionEntry* selectedEntry(MSDialogP db) {
  if (isSuggestDialog(db)) return &suggestionRecord();
  // Rows count from 0 and list members from 1, so row 0 is member 1. A negative row, meaning no
  // selection, or a missing list gives null, which the callers must test for.
  const int row = selectedRow(db);
  return row >= 0 && reviewList() ? static_cast<SuggestionEntry*>(qvList_getMemberByIndex(reviewList(), row + 1))
                                  : nullptr;
}

void setText(MSDialogP db, UInt32 type, int id, const char* text) {
  // An item the dialog lacks is skipped. That lets show serve both dialogs, and lets it run while
  // the items are still being created.
  if (DialogItem* it = item(db, type, id)) mdlDialog_itemSetStringValue(db, it->itemIndex, wide(text).c_str());
}

std::string text(MSDialogP db, int id) { return rt::toLocale(toolsDialogItems::text(db, RTYPE_Text, id)); }

// The review list into the list box (a new model), then the row to select.
void rebuild(MSDialogP db, int select) {
  // The row is selected after the refill because the refill keeps the old selection; if the refill
  // fails, the selection is left alone.
  if (toolsSuggestFeature_rebuildListModelFromLinkedList(db, reviewList()) == 0) selectRow(db, select);
}

// The selected entry into the fields, its preview redrawn.
void show(MSDialogP db) {
  // Without a selected entry the fields are blanked, so they can't go on showing an entry that is
  // no longer selected.
  SuggestionEntry const* entry = selectedEntry(db);
  if (DialogItem* preview = item(db, RTYPE_Generic, TOOLSSUGGEST_PreviewId)) mdlDialog_itemDraw(db, preview->itemIndex);
  setText(db, RTYPE_Text, TOOLSSUGGEST_NameId, entry ? entry->name : "");
  setText(db, RTYPE_Text, TOOLSSUGGEST_DescriptionId, entry ? entry->description : "");
  setText(db, RTYPE_Text, TOOLSSUGGEST_DestinationId, entry ? entry->destination : "");
  setText(db, RTYPE_MultilineText, TOOLSSUGGEST_SymbologyId, entry ? entry->symbologyText : "");
  setText(db, RTYPE_Text, TOOLSSUGGEST_DesignFileId, entry ? entry->designFile : "");
  setText(db, RTYPE_Text, TOOLSSUGGEST_SuggestedById, entry ? entry->fullName : "");
}

void decide(MSDialogP db, int decision) {
  SuggestionEntry* entry = selectedEntry(db);
  if (!entry) return;
  // An accept whose destination fails the check is stored as undecided, not left at its earlier
  // value: a rejected entry whose accept fails ends up undecided. The check has already shown its
  // warning by then.
  if (decision == SUGGESTION_Accept &&
      toolsSuggestFeature_checkDestination(entry, featureModel_getSettings()->loadedTree) != 0)
    decision = SUGGESTION_Undecided;
  // The decision is only recorded here; the tree changes when toolsSuggestFeature_showDialog
  // applies the list after OK.
  entry->decision = decision;
  // Moves on to the next row and stays put on the last one. With three entries last is 2, so row 0
  // leads to row 1, while row 2 stays selected.
  const int row = selectedRow(db), last = qvList_getSize(reviewList()) - 1;
  rebuild(db, row < last ? row + 1 : row);
  show(db);
}

// Copies one typed field into the entry, cut to the size of its array; the ids of other items
// return before the rebuild. The rows are rebuilt because they show the name and the destination
// table.
void edited(MSDialogP db, int id) {
  SuggestionEntry* entry = selectedEntry(db);
  if (!entry) return;
  const std::string value = text(db, id);
  if (id == TOOLSSUGGEST_NameId) copyCut(entry->name, value, sizeof entry->name);
  else if (id == TOOLSSUGGEST_DescriptionId) copyCut(entry->description, value, sizeof entry->description);
  else if (id == TOOLSSUGGEST_DestinationId) copyCut(entry->destination, value, sizeof entry->destination);
  else return;
  rebuild(db, selectedRow(db));
}

// The group button: the destination picked among the loaded tables' groups (one group; tear-offs
// and empty groups shown) becomes the selected entry's destination.
void pickGroup(MSDialogP db) {
  SuggestionEntry* entry = selectedEntry(db);
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  if (!entry || !tree) return;
  if (toolsFeature_selectFeature(tree, T::kSelectGroup, false, true, true, TOOLSSUGGEST_PickerHideOption, nullptr,
                                 nullptr, nullptr, nullptr, true, true, false, nullptr) != 0)
    return;
  // Starting from null gives the first selected feature of the tree, which is the picked group, as
  // the picker was asked for a single one.
  QVLIB_SYMBOLOGYFEATURE* group = toolsFeature_getNextSelected(nullptr, tree);
  // The path is built in a local buffer of the same size as the destination, so a failure leaves
  // the entry's old destination untouched.
  char path[sizeof entry->destination] = {};
  if (!group || feature_buildFullPathNameAN(path, group, true, false, sizeof path) != 0) return;
  copyCut(entry->destination, path, sizeof entry->destination);
  rebuild(db, selectedRow(db));
  show(db);
}

// The symbology button: the suggested feature's symbology edited; on OK the entry's symbology
// text rebuilt and shown and, unless the user typed a name, the default name taken.
void editSymbology(MSDialogP db) {
  SuggestionEntry* entry = selectedEntry(db);
  if (!entry || !entry->feature || !gSymbologyEditor) return;
  // The editor works directly on the options of the suggested feature, so the entry's symbology
  // text has to be rebuilt from the feature afterwards. Any result but 0 leaves the text and the
  // name as they were.
  if (gSymbologyEditor(&entry->feature->options, T::kConfirmSymbology, T::kConfirmSymbologyDetail) != 0) return;
  copyCut(entry->symbologyText, toolsSuggest::symbologyText(entry->feature, u";"), sizeof entry->symbologyText);
  if (!gNameTyped) {
    char name[FEATUREDEFAULTS_NAME_WORK + 1] = {};
    if (featureDefaults_getNameA(entry->feature, name, false) == 0) {
      // The name is held twice, in the feature's options and in the entry, so both copies are set
      // to keep them equal.
      copyCut(entry->feature->options.name, name, sizeof entry->feature->options.name);
      copyCut(entry->name, name, sizeof entry->name);
    }
  }
  rebuild(db, selectedRow(db));
  show(db);
}

bool mayEditFeatureTables() { return (gSettings.currentUser.ulPrivileges & USERPRIV_EditFeatureTables) != 0; }

}  // namespace

extern "C" {

// The list still belongs to the review: the pointer must not be kept past the end of
// toolsSuggestFeature_showDialog, which destroys the list.
QV_EXPORT QVLIB_LINKEDLISTNODE* toolsSuggestDialog_getList(void) { return reviewList(); }
QV_EXPORT void toolsSuggest_setSymbologyEditor(ToolsSymbologyEditor editor) {
  handOver_record(__func__);
  gSymbologyEditor = editor;
}
QV_EXPORT ToolsSymbologyEditor toolsSuggest_symbologyEditor(void) { return gSymbologyEditor; }

QV_EXPORT int toolsSuggestFeature_showDialog(void) {
  return rt::guarded<int>(kError, [&] {
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    QVLIB_SYMBOLOGYFEATURE* table = toolsSuggestFeature_reloadIfRequired(&model->loadedTree, false);
    // Entries point at features of the suggestion table, and the reload has just unloaded the old
    // one, so a leftover list must go before a new one is built.
    qvList_destroy(&reviewList());
    if (!table || toolsSuggestFeature_importTableToLinkedList(&reviewList(), table) != 0) {
      // An empty table comes back unlinked and has to be freed here. A linked table either has a
      // neighbour before it or is the head of the tree, so a table with no parent, no predecessor
      // and a different head belongs to nobody else.
      if (table && !table->parent && !table->prev && model->loadedTree != table) featureTable_destroyList(&table);
      errorMsg_logInfo(T::kNoneToReview);
      qvList_destroy(&reviewList());
      return kError;
    }
    // Loads the destination tables up front, so that the group picker can offer their groups and
    // the accept check can look in the tree. Members count from 1, hence the inclusive upper
    // bound.
    for (int i = 1; i <= qvList_getSize(reviewList()); ++i)
      toolsSuggestFeature_loadTableForLinkedListNode(
          static_cast<SuggestionEntry*>(qvList_getMemberByIndex(reviewList(), i)), &model->loadedTree);
    int action = 0;
    int status = mdlDialog_openModal(&action, nullptr, TOOLSSUGGEST_ReviewDialogId);
    // Opening the dialog and leaving it with OK are separate results: a cancel has status 0 but
    // another action, and is turned into an error below.
    if (status == 0 && action == ACTIONBUTTON_OK) {
      status = toolsSuggestFeature_applyDecisions(reviewList(), &model->loadedTree);
      // Runs even when applying was stopped midway, so decisions carried out before the stop are
      // still written back; the returned status remains that of the applying.
      toolsSuggest_exportAll();
    } else if (status == 0) {
      status = kError;
    }
    qvList_destroy(&reviewList());
    return status;
  });
}

QV_EXPORT SuggestionEntry* toolsSuggestFeature_record(void) { return &suggestionRecord(); }

QV_EXPORT int toolsSuggestFeature_runSuggestDialog(void) {
  return rt::guarded<int>(kError, [&] {
    SuggestionEntry& record = suggestionRecord();
    // Without a feature the record's symbology text is left as the caller set it.
    if (record.feature)
      copyCut(record.symbologyText, toolsSuggest::symbologyText(record.feature, u"\n"), sizeof record.symbologyText);
    int action = 0;
    return mdlDialog_openModal(&action, nullptr, TOOLSSUGGEST_SuggestDialogId) == 0 && action == ACTIONBUTTON_OK
               ? 0
               : int(kError);
  });
}

QV_EXPORT void toolsSuggestFeature_openReview(WCharCP) {
  rt::guarded([&] {
    // The login comes first because the privilege test below reads the current user's settings.
    if (login_connect() != 0) return;
    if (!mayEditFeatureTables()) {
      errorMsg_noPrivilege(T::kEditFeatureTable);
      return;
    }
    toolsSuggestFeature_showDialog();
  });
}

// Serves the items of both dialogs; selectedEntry decides whether the shared record or the
// selected row is changed.
QV_EXPORT void toolsSuggestFeatureHooks_generic(DialogItemMessage* message) {
  rt::guarded([&] {
    MSDialogP db = message->db;
    const int id = message->dialogItemP ? message->dialogItemP->id : 0;
    message->msgUnderstood = true;
    switch (message->messageType) {
      case DITEM_MESSAGE_BUTTON:
        // Acts on the release alone, so that one click doesn't carry out the action for both press
        // and release.
        if (message->u.button.buttonTrans != BUTTONTRANS_UP) break;
        if (id == TOOLSSUGGEST_AcceptId) decide(db, SUGGESTION_Accept);
        else if (id == TOOLSSUGGEST_RejectId) decide(db, SUGGESTION_Reject);
        else if (id == TOOLSSUGGEST_UndecidedId) decide(db, SUGGESTION_Undecided);
        else if (id == TOOLSSUGGEST_GroupId) pickGroup(db);
        else if (id == TOOLSSUGGEST_SymbologyButtonId) editSymbology(db);
        break;
      case DITEM_MESSAGE_INIT:
        if (id == TOOLSSUGGEST_NameId) gNameTyped = false;
        // Called again as further items are initialised, so each pass fills those that exist by
        // then. In the review the list box hook does the first fill instead.
        if (isSuggestDialog(db)) show(db);  // the record into the items created so far
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (id == TOOLSSUGGEST_NameId) gNameTyped = true;
        edited(db, id);
        break;
      default: message->msgUnderstood = false;
    }
  });
}

QV_EXPORT void toolsSuggestFeatureHooks_preview(DialogItemMessage* message) {
  if (!message || !message->dialogItemP) return;
  message->msgUnderstood = true;
  if (message->messageType != DITEM_MESSAGE_DRAW) {
    message->msgUnderstood = false;
    return;
  }
  rt::guarded([&] {
    MSDialogP db = message->db;
    BSIRect rect{};
    if (dialogMgr_itemRectPixels(&rect, message->dialogItemP) != 0) return;
    // The background is painted before the entry is tested, so a missing entry or feature leaves
    // an empty area instead of the previous drawing.
    mdlWindow_rectFill(db, &rect, mdlWindow_backgroundColorGet(db));
    SuggestionEntry const* entry = selectedEntry(db);
    DgnModelRefP model = mdlModelRef_getActive();
    if (!entry || !entry->feature || !model) return;
    MSElementDescrP element =
        feature_getPreviewElmDSP(entry->feature, wide(entry->designFile).c_str(), wide(entry->name).c_str());
    if (!element) return;
    qvElm_drawToWindow(element, model, db, &rect, false, false, 0);
    // The preview element is built anew for each draw and belongs to this hook, which must free it
    // after drawing.
    mdlElmdscr_freeAll(&element);
  });
}

QV_EXPORT void toolsSuggestFeatureHooks_listBox(DialogItemMessage* message) {
  rt::guarded([&] {
    MSDialogP db = message->db;
    message->msgUnderstood = true;
    switch (message->messageType) {
      case DITEM_MESSAGE_INIT:
        // Opened without the review having built its list: the list box builds it.
        if (!reviewList()) toolsSuggestFeature_importTableToListModel(nullptr, &featureModel_getSettings()->loadedTree, &reviewList());
        // The import above gets no list model and so makes just the list; the rows come from this
        // rebuild, whichever way the list was built. The first row is selected before show, which
        // reads the selection to fill the fields.
        rebuild(db, 0);
        show(db);
        break;
      // Nothing needs saving when the selection moves, as edited has already stored each change in
      // its entry.
      case DITEM_MESSAGE_STATECHANGED: show(db); break;
      default: message->msgUnderstood = false;
    }
  });
}

}  // extern "C"
