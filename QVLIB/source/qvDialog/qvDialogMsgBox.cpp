// qvDialogMsgBox: the openers of the generic message boxes and the one message-box state they
// share with the hooks. Each opener installs the hooks, clears the parts of the state its kind
// uses, stores its arguments and opens its box; a modal opener copies answers back only when
// the box opened. A modal box the host cannot open answers Cancel and is logged to the message
// centre: a box nobody saw is no consent.
#include "qvDialog/qvDialogMsgBox.h"

#include <cstring>
#include <string>

#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "qvDialog/qvDialogMsgBoxState.h"
#include "qvDialog/qvDialogItem.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvTChar/qvTChar.h"

namespace qvmsgbox {
// Built on the first call and zeroed by the braces. Every opener writes into this one instance, so
// its contents describe only the box prepared last.
State& state() {
  static State s{};
  return s;
}
}  // namespace qvmsgbox

namespace {

using qv::kError;
using qvmsgbox::kEntryChars;
using qvmsgbox::kFormatChars;
using qvmsgbox::kLabelChars;
using qvmsgbox::kSeparatorChars;
using qvmsgbox::state;

// The texts of this module.
constexpr WCharCP kNotOpenedBrief = u"A message box could not be shown";
constexpr WCharCP kNotOpenedDetail = u"Message box %d could not be opened; it was answered with Cancel.";
constexpr WCharCP kDefaultSeparator = u",";

// N comes from the array itself, so the limit follows the slot's declared size and stays one below
// it. A null text is stored as an empty string, which lets callers pass optional arguments
// unchecked.
template <size_t N>
void copy(WChar (&slot)[N], WCharCP text) {
  qvString_copyN(slot, text ? text : u"", N - 1);
}

// Also drops the list callback and its node, so a later box does not inherit those of an earlier
// list box. The openers store their own callback after this call.
void clearCommon() {
  auto& s = state();
  s.title[0] = 0;
  s.message = nullptr;
  s.iconId = 0;
  s.listCallbackNode = nullptr;
  s.listCallback = nullptr;
}

// Labels are always emptied, values only on request. Callers passing false assign toggleValues[0]
// themselves; slots 1 to 3 then keep their old numbers beside empty labels.
void clearToggles(bool values) {
  auto& s = state();
  for (int k = 0; k < 4; ++k) {
    if (values) s.toggleValues[k] = 0;
    s.toggleLabels[k][0] = 0;
  }
}

// Resets each slot to a null label, which marks a hidden button. It has to run before
// storeButtons, which leaves the slot of a null argument as it finds it.
void clearButtons(QVLIB_DIALOG_PushButton (&buttons)[4]) {
  for (auto& b : buttons) b = QVLIB_DIALOG_PushButton{};
}

// Only forgets the pointers: neither the model nor the selection string is freed here. The
// separator restarts as a comma instead of empty.
void clearList() {
  auto& s = state();
  s.listModel = nullptr;
  s.selection = nullptr;
  s.listLabel = nullptr;
  s.columnTitles = nullptr;
  copy(s.separator, kDefaultSeparator);
  s.quote[0] = 0;
  s.listColumns = 0;
  s.listWidths = nullptr;
  s.selectionColumn = 0;
  s.listAttributes = 0;
  s.selectionFlag = false;
  clearButtons(s.listButtons);
}

// Releases nothing; the tree model and the node belong to whoever passed them in.
void clearTree() {
  auto& s = state();
  s.treeModel = nullptr;
  s.populate = nullptr;
  s.treeNode = nullptr;
  s.treeAttributes = 0;
  s.treeColumns = 0;
  s.treeWidths = nullptr;
  s.treeFlags = nullptr;
}

// Zeroing the first character is enough to make each text empty; the rest of the buffers keeps its
// old characters.
void clearEntry() {
  auto& s = state();
  s.entry[0] = s.entryLabel[0] = s.minimum[0] = s.maximum[0] = s.displayFormat[0] = s.internalFormat[0] = 0;
}

// Index 0 is the starting choice when the caller gives none.
void clearRadios() {
  auto& s = state();
  s.radioIndex = 0;
  for (auto& l : s.radioLabels) l[0] = 0;
}

// The title is copied and may be freed after the call, while the message is held by pointer. A
// non-modal opener returns with its box still open, so there the message must outlive the call.
void storeCommon(WCharCP title, WCharCP message, int iconId) {
  auto& s = state();
  copy(s.title, title);
  s.message = message;
  s.iconId = iconId;
}

// Runs a box modally: true with its last action when it opened; false (logged) when not.
bool runModal(int dialogId, int* action) {
  // Starts as Cancel, so a run that ends without setting an action also counts as Cancel.
  int last = ACTIONBUTTON_CANCEL_CODE;
  // Any nonzero status counts as not opened, and whatever is then in last is ignored.
  if (mdlDialog_openModal(&last, nullptr, dialogId) != 0) {
    WChar detail[128];
    // With a five-digit id such as 59002 the text has 67 characters, well below the limit of 127.
    qvTChar_snprintf(detail, 127, kNotOpenedDetail, dialogId);
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, kNotOpenedBrief, detail, OUTPUT_ALERT_None);
    *action = ACTIONBUTTON_CANCEL_CODE;
    // False tells the openers to return before they copy anything back, which leaves the caller's
    // variables as they were.
    return false;
  }
  *action = last;
  return true;
}

// The model must not be null, which the callers check first, as its column count is read here. A
// null or empty separator becomes a comma, so the stored one is never empty: ";" stays ";", while
// "" turns into ",". An empty quote is kept as empty. The widths, labels and selection are held by
// pointer.
void storeList(WCharP* selection, WCharCP separator, WCharCP quote, ListModelP model, WCharCP listLabel,
               WCharCP columnTitles, UInt32 attributes, bool flag, int const* widths, int column) {
  auto& s = state();
  s.listModel = model;
  s.listColumns = mdlListModel_getColumnCount(model);
  s.selection = selection;
  s.listLabel = listLabel;
  s.columnTitles = columnTitles;
  copy(s.separator, separator && separator[0] ? separator : kDefaultSeparator);
  copy(s.quote, quote);
  s.listWidths = widths;
  s.selectionColumn = column;
  s.listAttributes = attributes;
  s.selectionFlag = flag;
}

// Copies the records by value, so the caller's structs may go away after the opener returns, but
// the label and owner pointers inside them are still the caller's. Positions are kept: with b1
// null and b2 given, slot 0 stays cleared and slot 1 gets b2.
void storeButtons(QVLIB_DIALOG_PushButton (&slots)[4], QVLIB_DIALOG_PushButton* b1, QVLIB_DIALOG_PushButton* b2,
                  QVLIB_DIALOG_PushButton* b3, QVLIB_DIALOG_PushButton* b4) {
  QVLIB_DIALOG_PushButton* given[4] = {b1, b2, b3, b4};
  for (int k = 0; k < 4; ++k)
    if (given[k]) slots[k] = *given[k];
}

// The modal list boxes: the run, then the box's copy of the model and the toggle handed back.
// The state keeps no model afterwards: it is the caller's again.
int runListBox(int dialogId, ListModelP* model, int* toggle) {
  // The model is read back from the state because the box may have put another one there. The
  // state's pointer is dropped even when the box did not open, but then *model keeps the caller's
  // own value.
  auto& s = state();
  int action;
  const bool opened = runModal(dialogId, &action);
  if (opened) *model = s.listModel;
  s.listModel = nullptr;
  if (opened && toggle) *toggle = s.toggleValues[0];
  return action;
}

// The parts of a list box both modal kinds store.
void prepareListBox(WCharP* selection, WCharCP separator, WCharCP quote, ListModelP model, int* toggle,
                    WCharCP message, WCharCP title, WCharCP listLabel, WCharCP columnTitles, WCharCP toggleLabel,
                    UInt32 attributes, bool flag, int const* widths, int column, int iconId, bool clearToggleValues) {
  // All clears come before all stores, since clearing later would wipe the new arguments. The list
  // buttons and the callback are reset here too, so an opener that uses them must store them after
  // this call.
  qvDialogMsgBoxHooks_install();
  auto& s = state();
  clearCommon();
  clearToggles(clearToggleValues);
  clearList();
  storeCommon(title, message, iconId);
  storeList(selection, separator, quote, model, listLabel, columnTitles, attributes, flag, widths, column);
  if (toggleLabel) copy(s.toggleLabels[0], toggleLabel);
  // Assigned in both cases, so the first toggle starts at 0 without a caller's value even when the
  // clear above left the values alone.
  s.toggleValues[0] = toggle ? *toggle : 0;
}

// The push-button boxes: any open non-modal box closes first.
void preparePushButtonBox(WCharCP title, WCharCP message, QVLIB_DIALOG_PushButton* b1, QVLIB_DIALOG_PushButton* b2,
                          QVLIB_DIALOG_PushButton* b3, QVLIB_DIALOG_PushButton* b4, int iconId) {
  // The old box is closed before the state is cleared, because an open non-modal box takes its
  // contents from the same state that the following lines overwrite.
  qvDialogMsgBoxHooks_install();
  qvDialogMsgBox_closeAllNonModals();
  clearCommon();
  clearButtons(state().boxButtons);
  storeCommon(title, message, iconId);
  storeButtons(state().boxButtons, b1, b2, b3, b4);
}

// Searches afresh after each close instead of stepping through a list, as the closed box's pointer
// is no longer usable. The loop ends when no box with this id is found, so several open copies are
// all closed.
bool closeOpen(int dialogId, bool cancel) {
  bool closed = false;
  while (MSDialogP db = mdlDialog_find(dialogId, nullptr)) {
    if (cancel) {
      // The action is set before the box goes down, so that the modal run waiting on it ends with
      // Cancel.
      mdlDialog_lastActionTypeSet(db, ACTIONBUTTON_CANCEL_CODE);
      mdlDialog_closeCommandQueue(db);
      // Closing the command queue may already have removed the box. The pointer is therefore only
      // compared with a new search, and the direct close runs just when the same box is still
      // there.
      if (mdlDialog_find(dialogId, nullptr) == db) mdlDialog_closeDialog(db);
    } else {
      mdlWindow_close(db, 2, 0);
    }
    closed = true;
  }
  // True when at least one box was found.
  return closed;
}

}  // namespace

extern "C" {

// The label is stored as a pointer, not copied, so its text must live as long as the record or a
// box using it.
QV_EXPORT void qvDialogMsgBox_initPushButton(QVLIB_DIALOG_PushButton* button, WCharCP label, UInt64 commandValue,
                                   QVLIB_DIALOG_PushButtonHook hook, int commandSource, UInt32 iconType, int iconId,
                                   void* owner) {
  if (!button) return;
  *button = QVLIB_DIALOG_PushButton{label, commandValue, hook, commandSource, iconType, iconId, owner};
}

// A null argument leaves the cleared default in place: index 0, toggle 0 or an empty label. Radio
// labels keep their positions, so a null radio2 leaves the second slot empty and does not move
// radio3 up.
QV_EXPORT int qvDialogMsgBox_radioOKCancel(int* radioIndex, int* toggle, WCharCP title, WCharCP message, WCharCP radio1,
                                 WCharCP radio2, WCharCP radio3, WCharCP radio4, WCharCP toggleLabel, int iconId) {
  qvDialogMsgBoxHooks_install();
  auto& s = state();
  clearCommon();
  clearToggles(true);
  clearRadios();
  storeCommon(title, message, iconId);
  if (radioIndex) s.radioIndex = *radioIndex;
  if (toggle) s.toggleValues[0] = *toggle;
  WCharCP radios[4] = {radio1, radio2, radio3, radio4};
  for (int k = 0; k < 4; ++k)
    if (radios[k]) copy(s.radioLabels[k], radios[k]);
  if (toggleLabel) copy(s.toggleLabels[0], toggleLabel);
  int action;
  if (!runModal(QVDIALOG_MSGBOX_RadioOKCancel, &action)) return action;
  // Reached for every action of a box that opened, Cancel included, so callers must look at the
  // returned code before they use the values.
  if (radioIndex) *radioIndex = s.radioIndex;
  if (toggle) *toggle = s.toggleValues[0];
  return action;
}

// Borrows the radio box with four null labels, so all radio slots stay empty. It therefore runs
// under the radio box's id, also in the log and for qvDialogMsgBox_closeAllModals. The two unnamed
// texts are not used.
QV_EXPORT int qvDialogMsgBox_promptOKCancel(int* toggle, WCharCP title, WCharCP message, WCharCP toggleLabel, WCharCP,
                                  WCharCP, int iconId) {
  return qvDialogMsgBox_radioOKCancel(nullptr, toggle, title, message, nullptr, nullptr, nullptr, nullptr,
                                      toggleLabel, iconId);
}

// The entry buffer serves as both input and output; a null one starts the field empty and drops
// the answer.
QV_EXPORT int qvDialogMsgBox_textOKCancel(WCharP entry, int* toggle, WCharCP title, WCharCP message, WCharCP entryLabel,
                                WCharCP minimum, WCharCP maximum, WCharCP displayFormat, WCharCP internalFormat,
                                WCharCP toggleLabel, int iconId) {
  qvDialogMsgBoxHooks_install();
  auto& s = state();
  clearCommon();
  clearToggles(false);
  clearEntry();
  storeCommon(title, message, iconId);
  if (entry) copy(s.entry, entry);
  if (entryLabel) copy(s.entryLabel, entryLabel);
  if (toggleLabel) copy(s.toggleLabels[0], toggleLabel);
  // These four need no null check, since copy turns null into an empty text.
  copy(s.minimum, minimum);
  copy(s.maximum, maximum);
  copy(s.displayFormat, displayFormat);
  copy(s.internalFormat, internalFormat);
  s.toggleValues[0] = toggle ? *toggle : 0;
  int action;
  if (!runModal(QVDIALOG_MSGBOX_TextOKCancel, &action)) return action;
  if (toggle) *toggle = s.toggleValues[0];
  // The limit is the module's constant, not the caller's real buffer size, which cannot be known
  // here; a shorter buffer would be overrun by a long answer.
  if (entry) qvString_copyN(entry, s.entry, kEntryChars);
  return action;
}

QV_EXPORT int qvDialogMsgBox_toggleOKCancel(int* toggle1, int* toggle2, int* toggle3, int* toggle4, WCharCP title,
                                  WCharCP message, WCharCP label1, WCharCP label2, WCharCP label3, WCharCP label4,
                                  int iconId) {
  qvDialogMsgBoxHooks_install();
  auto& s = state();
  clearCommon();
  clearToggles(true);
  storeCommon(title, message, iconId);
  int* values[4] = {toggle1, toggle2, toggle3, toggle4};
  WCharCP labels[4] = {label1, label2, label3, label4};
  // Value and label are independent of each other. A label without a value pointer is stored with
  // value 0, and its answer is dropped after the run.
  for (int k = 0; k < 4; ++k) {
    if (values[k]) s.toggleValues[k] = *values[k];
    if (labels[k]) copy(s.toggleLabels[k], labels[k]);
  }
  int action;
  if (!runModal(QVDIALOG_MSGBOX_ToggleOKCancel, &action)) return action;
  for (int k = 0; k < 4; ++k)
    if (values[k]) *values[k] = s.toggleValues[k];
  return action;
}

// The three labels are kept as pointers, which is enough because the call returns only after the
// modal run.
QV_EXPORT int qvDialogMsgBox_yesNoRetryToggleCancel(int* toggle, WCharCP title, WCharCP message, WCharCP yesLabel,
                                          WCharCP noLabel, WCharCP retryLabel, WCharCP toggleLabel, int iconId) {
  qvDialogMsgBoxHooks_install();
  auto& s = state();
  clearCommon();
  clearToggles(true);
  clearButtons(s.boxButtons);
  storeCommon(title, message, iconId);
  // Stored as the box's button labels; the box's buttons show the labels of its resource.
  s.boxButtons[0].label = yesLabel;
  s.boxButtons[1].label = noLabel;
  s.boxButtons[2].label = retryLabel;
  if (toggleLabel) copy(s.toggleLabels[0], toggleLabel);
  if (toggle) s.toggleValues[0] = *toggle;
  int action;
  if (!runModal(QVDIALOG_MSGBOX_YesNoRetryToggleCancel, &action)) return action;
  if (toggle) *toggle = s.toggleValues[0];
  return action;
}

QV_EXPORT int qvDialogMsgBox_listBoxSelectOKCancel(WCharP* selection, WCharCP separator, WCharCP quote, ListModelP* model,
                                         int* toggle, WCharCP message, WCharCP title, WCharCP listLabel,
                                         WCharCP columnTitles, WCharCP toggleLabel, UInt32 listAttributes,
                                         bool selectionFlag, int const* columnWidths, int selectionColumn,
                                         int iconId) {
  // An absent or empty list answers Cancel at once: no box, no log entry, and the shared state is
  // left untouched.
  if (!model || !*model || mdlListModel_getRowCount(*model) <= 0) return ACTIONBUTTON_CANCEL_CODE;
  prepareListBox(selection, separator, quote, *model, toggle, message, title, listLabel, columnTitles, toggleLabel,
                 listAttributes, selectionFlag, columnWidths, selectionColumn, iconId, false);
  return runListBox(QVDIALOG_MSGBOX_ListSelectOKCancel, model, toggle);
}

QV_EXPORT int qvDialogMsgBox_listBoxModifyOKCancel(WCharP* selection, WCharCP separator, WCharCP quote, ListModelP* model,
                                         int* toggle, WCharCP message, WCharCP title, QVLIB_DIALOG_PushButton* button1,
                                         QVLIB_DIALOG_PushButton* button2, QVLIB_DIALOG_PushButton* button3,
                                         QVLIB_DIALOG_PushButton* button4, QVLIB_DIALOG_ListCallback listCallback,
                                         QVLIB_LINKEDLISTNODE* listCallbackNode, WCharCP listLabel,
                                         WCharCP columnTitles, WCharCP toggleLabel, UInt32 listAttributes,
                                         bool selectionFlag, int const* columnWidths, int selectionColumn,
                                         int iconId) {
  // Unlike the select box, a model without rows is accepted here.
  if (!model || !*model) return ACTIONBUTTON_CANCEL_CODE;
  prepareListBox(selection, separator, quote, *model, toggle, message, title, listLabel, columnTitles, toggleLabel,
                 listAttributes, selectionFlag, columnWidths, selectionColumn, iconId, true);
  auto& s = state();
  // Buttons and callback follow prepareListBox because its clears would erase them.
  storeButtons(s.listButtons, button1, button2, button3, button4);
  s.listCallback = listCallback;
  s.listCallbackNode = listCallbackNode;
  return runListBox(QVDIALOG_MSGBOX_ListModifyOKCancel, model, toggle);
}

QV_EXPORT int qvDialogMsgBox_treeOKCancel(void*, TreeModelP* model, QVLIB_DIALOG_TreePopulate populate, void* node,
                                int treeAttributes, int* toggle, int, WCharCP message, WCharCP title, UInt64,
                                UInt64, WCharCP toggleLabel, bool, int const* columnWidths, int const* columnFlags,
                                int iconId) {
  // A tree whose root has no children counts as empty and answers Cancel without opening or
  // logging.
  if (!model || !*model || mdlTreeNode_getChildCount(mdlTreeModel_getRootNode(*model)) <= 0)
    return ACTIONBUTTON_CANCEL_CODE;
  qvDialogMsgBoxHooks_install();
  auto& s = state();
  clearCommon();
  clearToggles(false);
  clearTree();
  storeCommon(title, message, iconId);
  s.treeModel = *model;
  // The column count is taken from the model; the unnamed int parameter is ignored.
  s.treeColumns = mdlTreeModel_getColumnCount(*model);
  s.populate = populate;
  s.treeNode = node;
  s.treeAttributes = treeAttributes;
  s.treeWidths = columnWidths;
  s.treeFlags = columnFlags;
  if (toggleLabel) copy(s.toggleLabels[0], toggleLabel);
  s.toggleValues[0] = toggle ? *toggle : 0;
  int action;
  const bool opened = runModal(QVDIALOG_MSGBOX_TreeOKCancel, &action);
  // When the state holds no model after the run, the caller keeps its own pointer instead of
  // receiving null.
  if (opened && s.treeModel) *model = s.treeModel;
  s.treeModel = nullptr;
  if (!opened) return action;
  if (toggle) *toggle = s.toggleValues[0];
  return action;
}

// Does not go through runModal: the host's status is returned as it is, a failed open is not
// logged, and the closing action stays in a local that is not handed out. Callers must not compare
// the result with the action codes.
QV_EXPORT int qvDialogMsgBox_pushButtonModal(WCharCP title, WCharCP message, QVLIB_DIALOG_PushButton* button1,
                                   QVLIB_DIALOG_PushButton* button2, QVLIB_DIALOG_PushButton* button3,
                                   QVLIB_DIALOG_PushButton* button4, int iconId) {
  preparePushButtonBox(title, message, button1, button2, button3, button4, iconId);
  int action = 0;
  return mdlDialog_openModal(&action, nullptr, QVDIALOG_MSGBOX_PushButtonsModal);
}

// Returns while the box is still open, so the message and the button labels have to stay valid
// until it closes.
QV_EXPORT MSDialogP qvDialogMsgBox_nonModal(WCharCP title, WCharCP message, QVLIB_DIALOG_PushButton* button1,
                                  QVLIB_DIALOG_PushButton* button2, QVLIB_DIALOG_PushButton* button3,
                                  QVLIB_DIALOG_PushButton* button4, int iconId) {
  preparePushButtonBox(title, message, button1, button2, button3, button4, iconId);
  return qvDialog_open(QVDIALOG_MSGBOX_PushButtons);
}

QV_EXPORT MSDialogP qvDialogMsgBox_listBoxModify(WCharP* selection, WCharCP separator, WCharCP quote, ListModelP model,
                                       WCharCP message, WCharCP title, QVLIB_DIALOG_PushButton* button1,
                                       QVLIB_DIALOG_PushButton* button2, QVLIB_DIALOG_PushButton* button3,
                                       QVLIB_DIALOG_PushButton* button4, QVLIB_DIALOG_ListCallback listCallback,
                                       WCharCP listLabel, WCharCP columnTitles, UInt32 listAttributes,
                                       bool selectionFlag, int const* columnWidths, int selectionColumn, int iconId) {
  qvDialogMsgBoxHooks_install();
  // Runs before the model check, so open non-modal boxes are closed even when the call then
  // returns null. On that return the model has not been stored and remains the caller's.
  qvDialogMsgBox_closeAllNonModals();
  if (!model || mdlListModel_getRowCount(model) <= 0) return nullptr;
  auto& s = state();
  clearCommon();
  clearToggles(true);
  clearList();
  storeCommon(title, message, iconId);
  storeList(selection, separator, quote, model, listLabel, columnTitles, listAttributes, selectionFlag,
            columnWidths, selectionColumn);
  storeButtons(s.listButtons, button1, button2, button3, button4);
  // No node is passed in this variant; listCallbackNode stays null from clearCommon.
  s.listCallback = listCallback;
  return qvDialog_open(QVDIALOG_MSGBOX_ListModify);
}

// Looks for the push-button box only; an open non-modal list box is not reported.
QV_EXPORT MSDialogP qvDialogMsgBox_findNonModal(void) { return mdlDialog_find(QVDIALOG_MSGBOX_PushButtons, nullptr); }

// The second close stands on the left of the ||, so it runs whatever the first one returned.
QV_EXPORT bool qvDialogMsgBox_closeAllNonModals(void) {
  bool closed = closeOpen(QVDIALOG_MSGBOX_PushButtons, false);
  return closeOpen(QVDIALOG_MSGBOX_ListModify, false) || closed;
}

QV_EXPORT bool qvDialogMsgBox_closeAllModals(void) {
  // The call again comes before the flag in the loop, so one closed box does not stop the
  // remaining ids from being tried.
  bool closed = false;
  for (int id : {QVDIALOG_MSGBOX_RadioOKCancel, QVDIALOG_MSGBOX_TextOKCancel, QVDIALOG_MSGBOX_ListSelectOKCancel,
                 QVDIALOG_MSGBOX_YesNoRetryToggleCancel, QVDIALOG_MSGBOX_ToggleOKCancel,
                 QVDIALOG_MSGBOX_ListModifyOKCancel})
    closed = closeOpen(id, true) || closed;
  return closed;
}

// The result is that of the modal pass alone: if only a non-modal box was open, it is closed and
// the answer is false.
QV_EXPORT bool qvDialogMsgBox_closeAll(void) {
  qvDialogMsgBox_closeAllNonModals();
  return qvDialogMsgBox_closeAllModals();
}

}  // extern "C"
