// The mailbox dialog (see toolsMessagesDialog.h): its state, list rows, enabled states, buttons
// and closing.
#include "MicroStation/Tools/toolsMessagesDialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/usersList.h"
#include "MicroStation/Tools/toolsDialogItems.h"
#include "MicroStation/Tools/toolsText.h"
#include "host/dialog/MessageBox.h"
#include "host/system/ValueDescr.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvList/qvList.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

namespace {

namespace T = toolsMessagesTexts;
using qv::kError;

auto& state() { return gSettings.tools.Messages; }

// One instance serves the process, so one mailbox dialog can be in use at a time.
struct DialogState {
  // A copy of the message being shown or written, not a pointer into a list. Typing changes
  // nothing in the lists until the message is sent or kept as a draft.
  UserMessage current{};
  // Indexed by the MAILBOX_ values 0 to 2. The lists are the working copies the dialog edits;
  // storage sees the changes when closing exports them.
  QVLIB_LINKEDLISTNODE* lists[3] = {nullptr, nullptr, nullptr};
};
DialogState& dialog() {
  static DialogState s;
  return s;
}

using toolsText::copyCut;
using toolsText::wide;

int currentBox() {
  const int box = state().Mailbox;
  // Maps other values to Drafts, so the result is a valid index into lists whatever the setting
  // holds.
  return box == MAILBOX_Inbox || box == MAILBOX_Sent ? box : MAILBOX_Drafts;
}

using toolsDialogItems::item;
RawItemHdr* listBox(MSDialogP db) { return toolsDialogItems::listBox(db, TOOLSMESSAGES_ListBoxId); }

void enable(MSDialogP db, UInt32 type, int id, bool on) {
  if (DialogItem* it = item(db, type, id)) mdlDialog_itemSetEnabledState(db, it->itemIndex, on, true);
}

void synch(MSDialogP db, UInt32 type, int id) {
  if (DialogItem* it = item(db, type, id)) mdlDialog_itemSynch(db, it->itemIndex);
}

// Rows count from 0 and a negative result means no selection. List members count from 1, hence the
// "row + 1" where a row is turned into a member.
int selectedRow(MSDialogP db) { return toolsDialogItems::selectedRow(listBox(db)); }
void selectRow(MSDialogP db, int row) { toolsDialogItems::selectRow(listBox(db), row); }
std::u16string messageText(MSDialogP db) {
  return toolsDialogItems::text(db, RTYPE_MultilineText, TOOLSMESSAGES_TextId);
}

void setMessageText(MSDialogP db, std::u16string const& text) {
  if (DialogItem* it = item(db, RTYPE_MultilineText, TOOLSMESSAGES_TextId))
    mdlDialog_itemSetStringValue(db, it->itemIndex, text.c_str());
}

// The text item into the current message (at most 1023 bytes).
void takeText(MSDialogP db) {
  copyCut(dialog().current.message, rt::toLocale(messageText(db)), sizeof dialog().current.message);
}

void setColumnTitle(MSDialogP db) {
  if (RawItemHdr* raw = listBox(db))
    mdlDialog_listBoxSetColInfo(raw, 1, mdlDialog_listBoxGetColWidth(raw, 1),
                                currentBox() == MAILBOX_Inbox ? T::kSender : T::kRecipient, 0);
}

// The fields of a ","-list whose fields may be in double quotes ("" inside for one).
std::vector<std::string> csvFields(std::string const& text) {
  // Starts with one empty field, so an empty text yields one field and not none. The text "a,b",c
  // with its quotes gives a,b and c.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Has to be tested before the closing quote below: inside quotes a doubled quote is one
      // character of the field, so "x""y" gives x"y. The second quote is skipped by the extra step
      // of i.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') out.back() += '"', ++i;
      else if (c == '"') quoted = false;
      else out.back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

void setModified(int box) { toolsMessages_setModifiedMailBox(box, true); }

// The administration dialog shows the count of new messages: it refreshes through what it handed over.
ToolsMessagesRefresh gAdminRefresh = nullptr;
void refreshAdmin() {
  if (gAdminRefresh) gAdminRefresh();
}

// The unsent message as a draft (status 3) at the end of the Drafts list.
void keepAsDraft() {
  // Takes the text as it stands in the current message, so callers run takeText first. The
  // recipients come from the settings string behind the input field, not from the message.
  UserMessage draft = dialog().current;
  draft.status = MESSAGESTATUS_Draft;
  draft.mailbox = MAILBOX_Drafts;
  copyCut(draft.to, state().cMessageToA, sizeof draft.to);
  if (dialog().lists[MAILBOX_Drafts]) qvList_insertAfterMemberIndex(dialog().lists[MAILBOX_Drafts], -1, 1, &draft);
  setModified(MAILBOX_Drafts);
}

void rebuild(MSDialogP db, int select) {
  if (RawItemHdr* raw = listBox(db)) {
    // The model comes before the selection, because the row number refers to the new rows. Without
    // a list box, nothing is done.
    toolsMessagesDialog_rebuildListModel(raw, currentBox(), toolsMessagesDialog_getCurrentMailbox());
    setColumnTitle(db);
    selectRow(db, select);
  }
}

void chooseRecipients(MSDialogP db) {
  // Cancelling the picker leaves the recipients as they were, so its status needs no check here.
  toolsMessages_browseForUsers(state().cMessageToA, 256);
  synch(db, RTYPE_Text, TOOLSMESSAGES_RecipientsId);
  toolsMessagesDialog_update(db);
}

void compose(MSDialogP db) {
  state().Compose = 1;
  copyCut(dialog().current.from, gSettings.login.User, sizeof dialog().current.from);
  // A selected draft is continued rather than started afresh. Its text is already in the current
  // message from the selection, so only the recipients have to be put into the input field.
  if (currentBox() == MAILBOX_Drafts && selectedRow(db) >= 0) {
    copyCut(state().cMessageToA, dialog().current.to, sizeof state().cMessageToA);
    mdlDialog_itemsSynch(db);
    toolsMessagesDialog_update(db);
    return;
  }
  // Elsewhere a new message starts blank and the picker opens at once. Choosing nobody keeps the
  // dialog in compose mode with Send disabled.
  state().cMessageToA[0] = '\0';
  dialog().current.to[0] = dialog().current.message[0] = '\0';
  setMessageText(db, u"");
  synch(db, RTYPE_Text, TOOLSMESSAGES_RecipientsId);
  chooseRecipients(db);
}

void remove(MSDialogP db) {
  const int row = selectedRow(db);
  QVLIB_LINKEDLISTNODE* list = toolsMessagesDialog_getCurrentMailbox();
  if (row < 0 || !list) return;
  setModified(currentBox());
  qvList_deleteMemberByIndex(list, 1, row + 1);
  toolsMessagesDialog_clear(db);
  const int rows = qvList_getSize(list);
  // Selects the row that moved up into the gap, or the new last one. Removing row 2 of three
  // leaves two rows and selects row 1; removing the only row gives -1, no selection.
  rebuild(db, row < rows ? row : rows - 1);
  toolsMessagesDialog_update(db);
}

void send(MSDialogP db) {
  if (!state().cMessageToA[0]) return;
  takeText(db);
  if (!dialog().current.message[0]) {
    mdlDialog_openMessageBox(DIALOGID_MsgBoxWarning, T::kBlankBody, MessageBoxIconType_Warning);
    return;
  }
  // Sending stamps the sender, date and status into the record it is given. Working on a copy
  // keeps the current message unchanged when the delivery fails, so the user can try again.
  UserMessage m = dialog().current;
  copyCut(m.to, state().cMessageToA, sizeof m.to);
  // Noted before the lists and the selection change. A value of 0 or more means that a stored
  // draft is being sent.
  const int draftRow = currentBox() == MAILBOX_Drafts ? selectedRow(db) : -1;
  if (toolsMessages_sendMessageFromDialog(&m, dialog().lists[MAILBOX_Inbox], dialog().lists[MAILBOX_Sent]) != 0)
    return;
  if (draftRow >= 0) {
    // The draft goes only after a successful send, so a failure does not cost the user the text.
    qvList_deleteMemberByIndex(dialog().lists[MAILBOX_Drafts], 1, draftRow + 1);
    setModified(MAILBOX_Drafts);
  }
  setModified(MAILBOX_Sent);
  toolsMessagesDialog_clear(db);
  const int rows = qvList_getSize(toolsMessagesDialog_getCurrentMailbox());
  // After a draft was sent the selection stays near its place: draft row 2 with two rows left
  // selects row 1. Otherwise the present row is kept, or the first one when none was selected.
  rebuild(db, draftRow >= 0 ? std::min(draftRow, rows - 1) : std::max(selectedRow(db), 0));
  toolsMessagesDialog_update(db);
}

void cancel(MSDialogP db) {
  // The question appears only while composing, as the test on the left decides first.
  if (state().Compose &&
      mdlDialog_openMessageBox(DIALOGID_MsgBoxYesNo, T::kSaveDraft, MessageBoxIconType_Question) == ACTIONBUTTON_YES) {
    // Text first, then the draft, then the clearing below, which empties the very fields the draft
    // is made from.
    takeText(db);
    keepAsDraft();
    if (currentBox() == MAILBOX_Drafts) rebuild(db, selectedRow(db));
  }
  toolsMessagesDialog_clear(db);
  toolsMessagesDialog_update(db);
}

void closing(MSDialogP db) {
  // Done first, while the text item can still be read.
  takeText(db);
  // A message still being written is kept without a question, since the dialog is already going
  // away.
  if (state().Compose) keepAsDraft();
  state().Compose = 0;
  // Read after keepAsDraft, which marks the Drafts as modified. Read earlier, the new draft would
  // not be exported.
  const unsigned char modified[3] = {state().InboxModified, state().SentModified, state().DraftModified};
  for (int box = 0; box < 3; ++box) {
    // An untouched mailbox is not rewritten. The export runs before its list is destroyed below.
    if (modified[box] && dialog().lists[box])
      toolsMessages_exportAllMessages(dialog().lists[box], box, gSettings.login.User);
    toolsMessages_setModifiedMailBox(box, false);
    qvList_destroy(&dialog().lists[box]);
  }
  // Refreshed last, so that the count of new messages is taken from mailboxes already written
  // back.
  refreshAdmin();
}

}  // namespace

extern "C" {

// Null before the dialog has created its lists, so callers test the result.
QV_EXPORT QVLIB_LINKEDLISTNODE* toolsMessagesDialog_getCurrentMailbox(void) { return dialog().lists[currentBox()]; }

QV_EXPORT UserMessage* toolsMessagesDialog_currentMessage(void) { return &dialog().current; }

QV_EXPORT int toolsMessagesDialog_setListRow(ListRowP row, UserMessage const* m, int mailbox) {
  if (!row || !m) return kError;
  // Drafts are shown like new messages, with the same status text and font, although they are
  // counted separately by status.
  const bool isNew = m->status == MESSAGESTATUS_New || m->status == MESSAGESTATUS_Draft;
  const char16_t* status = isNew ? T::kNew : m->status == MESSAGESTATUS_Read ? T::kRead
                                           : m->status == MESSAGESTATUS_Sent ? T::kSent : u"";
  std::u16string text = wide(m->message);
  // The length is tested before the replacement. A short text with a line feed between "a" and "b"
  // shows as "a; b"; one of 80 characters or more goes into the cell unchanged.
  if (text.size() < 80) {
    std::u16string joined;
    for (char16_t c : text) joined += c == u'\n' ? std::u16string(u"; ") : std::u16string(1, c);
    text = joined;
  }
  std::u16string date;
  // A send date of 0 means not sent, and its cell stays empty instead of showing the start of
  // 1970.
  if (m->sendDate) {
    const std::time_t t = static_cast<std::time_t>(m->sendDate);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[128] = {};
    std::strftime(buffer, sizeof buffer, T::kDateFormat, &local);
    date = wide(buffer);
  }
  // The order is that of the list columns: status, name, text, date. setColumnTitle relies on the
  // name being at index 1.
  const std::u16string cells[4] = {status, wide(mailbox == MAILBOX_Inbox ? m->from : m->to), text, date};
  for (int c = 0; c < 4; ++c) {
    ListCellP cell = mdlListRow_getCellAtIndex(row, c);
    if (!cell) return kError;
    mdlListCell_setStringValue(cell, cells[c].c_str(), false);
    mdlListCell_setDisplayText(cell, cells[c].c_str());
    mdlListCell_setFontIndex(cell, isNew ? 3 : 2);
  }
  return 0;
}

QV_EXPORT int toolsMessagesDialog_rebuildListModel(RawItemHdr* raw, int mailbox, QVLIB_LINKEDLISTNODE* list) {
  if (!raw || !list) return kError;
  ListModelP model = mdlListModel_create(4);
  if (!model) return kError;
  int status = 0;
  const int n = qvList_getSize(list);
  for (int i = 1; i <= n && status == 0; ++i) {
    auto* m = static_cast<UserMessage*>(qvList_getMemberByIndex(list, i));
    ListRowP row = mdlListRow_create(model);
    // Evaluated left to right, so a null member or row is caught before it is used. A row that did
    // not get into the model still belongs to this function and is destroyed here.
    if (!m || !row || toolsMessagesDialog_setListRow(row, m, mailbox) != 0 || mdlListModel_addRow(model, row) != 0) {
      if (row) mdlListRow_destroy(row);
      status = kError;
    }
  }
  // The box takes over the model, so it is not destroyed here. After a failed row the box still
  // gets the rows made before it, and the status tells the caller.
  dialogMgr_listBoxAdoptListModelP(raw, model, 4);
  mdlDialog_listBoxNRowsChanged(raw);
  return status;
}

QV_EXPORT int toolsMessagesDialog_updateBySelection(MSDialogP db) {
  const int row = selectedRow(db);
  QVLIB_LINKEDLISTNODE* list = toolsMessagesDialog_getCurrentMailbox();
  auto* m = row >= 0 && list ? static_cast<UserMessage*>(qvList_getMemberByIndex(list, row + 1)) : nullptr;
  if (!m) return 0;
  // Showing a new Inbox message is what marks it as read. The change goes into the list and sets
  // the modified flag; storage follows when the dialog closes.
  if (currentBox() == MAILBOX_Inbox && m->status == MESSAGESTATUS_New) {
    m->status = MESSAGESTATUS_Read;
    m->readDate = static_cast<int64_t>(std::time(nullptr));
    setModified(MAILBOX_Inbox);
    if (RawItemHdr* raw = listBox(db)) {
      // Rewrites the cells of this one row in place, so the list model need not be built again for
      // a changed status.
      toolsMessagesDialog_setListRow(mdlListModel_getRowAtIndex(mdlDialog_listBoxGetListModelP(raw), row), m,
                                     MAILBOX_Inbox);
      mdlDialog_listBoxNRowsChanged(raw);
      selectRow(db, row);
    }
  }
  // Copied after the status change, so the current message carries the read status and date too.
  dialog().current = *m;
  setMessageText(db, wide(m->message));
  return 0;
}

QV_EXPORT int toolsMessagesDialog_update(MSDialogP db) {
  if (!db) return kError;
  // The dialog has two states. While browsing, list, mailbox choice, Compose and Delete are
  // usable; while composing, the recipients, the text, Choose, Cancel and, with a recipient given,
  // Send.
  const bool composing = state().Compose != 0;
  // Locking the list while composing keeps a new selection from overwriting the current message
  // with another one.
  enable(db, RTYPE_ListBox, TOOLSMESSAGES_ListBoxId, !composing);
  enable(db, RTYPE_OptionButton, TOOLSMESSAGES_MailboxId, !composing);
  enable(db, RTYPE_PushButton, TOOLSMESSAGES_ComposeId, !composing);
  enable(db, RTYPE_PushButton, TOOLSMESSAGES_DeleteId, !composing);
  enable(db, RTYPE_PushButton, TOOLSMESSAGES_SendId, composing && state().cMessageToA[0]);
  enable(db, RTYPE_PushButton, TOOLSMESSAGES_CancelId, composing);
  enable(db, RTYPE_PushButton, TOOLSMESSAGES_ChooseId, composing);
  enable(db, RTYPE_Text, TOOLSMESSAGES_RecipientsId, composing);
  enable(db, RTYPE_MultilineText, TOOLSMESSAGES_TextId, composing);
  return 0;
}

QV_EXPORT int toolsMessagesDialog_clear(MSDialogP db) {
  // Ends compose mode but does not change the enabled states; callers follow with
  // toolsMessagesDialog_update.
  state().Compose = 0;
  dialog().current.from[0] = dialog().current.to[0] = '\0';
  state().cMessageToA[0] = '\0';
  setMessageText(db, u"");
  selectRow(db, selectedRow(db));
  // The list box hook answers a synchronize message by showing the selected message again, so the
  // blanked text can be filled once more from the list.
  if (db) mdlDialog_itemsSynch(db);
  return 0;
}

QV_EXPORT int toolsMessagesDialog_show(void) {
  // An open dialog is brought up as it is. Loading again would throw away changes in its lists
  // that have not been written yet.
  if (MSDialogP open = mdlDialog_find(TOOLSMESSAGES_DialogId, nullptr)) {
    mdlDialog_open(nullptr, TOOLSMESSAGES_DialogId);
    return open ? 0 : kError;
  }
  DialogState& d = dialog();
  for (auto*& list : d.lists) qvList_destroy(&list);
  d.current = UserMessage{};
  auto& s = state();
  s.NoPromptOnLogin = 0;
  s.InboxModified = s.SentModified = s.DraftModified = 0;
  s.Mailbox = MAILBOX_Inbox;
  s.Compose = 0;
  s.cMessageToA[0] = '\0';
  // The lists are filled before the dialog opens because the list box builds its rows from them
  // when it is created. The import status is not needed: a mailbox that does not exist yet leaves
  // an empty list.
  for (int box = 0; box < 3; ++box) {
    d.lists[box] = qvList_create(sizeof(UserMessage), 0, 0, 0);
    if (d.lists[box]) toolsMessages_importAllMessages(d.lists[box], gSettings.login.User, box);
  }
  MSDialogP db = mdlDialog_open(nullptr, TOOLSMESSAGES_DialogId);
  if (!db) return kError;
  toolsMessagesDialog_update(db);
  return 0;
}

QV_EXPORT void toolsMessagesDialog_setAdminRefresh(ToolsMessagesRefresh refresh) {
  handOver_record(__func__);
  gAdminRefresh = refresh;
}

QV_EXPORT void toolsMessagesDialog_openIfLoggedIn(WCharCP) {
  if (loginDialog_loggedIn() && gSettings.login.User[0]) toolsMessagesDialog_show();
}

QV_EXPORT int toolsMessages_browseForUsers(char* recipients, int size) {
  if (!recipients || size < 1) return kError;
  ListModelP model = mdlListModel_create(3);
  if (!model) return kError;
  usersDialog_buildListModelFromUsers(model, users_getList(), 3);
  const std::u16string initial = wide(recipients);
  WCharP selection = nullptr;
  // Holds the present recipients on the way in and the answer on the way out. The string belongs
  // to this function, which frees it below after both OK and Cancel.
  qvStringDynamic_add(&selection, initial.c_str());
  static const int kWidths[] = {102, 150, 60};
  const int answer = qvDialogMsgBox_listBoxSelectOKCancel(&selection, u",", u"\"", &model, nullptr, T::kPickerPrompt,
                                                          T::kPickerTitle, T::kPickerPrompt, T::kPickerColumns,
                                                          nullptr, LISTATTR_MULTISELECT, true, kWidths, 0, 0);
  int status = kError;
  if (answer == ACTIONBUTTON_OK && selection) {
    // The box gives every cell of the chosen rows in column order: the logins are the first of
    // each three.
    std::string logins;
    const std::vector<std::string> cells = csvFields(rt::toLocale(selection));
    // Two chosen users give six cells, and those at 0 and 3 are the logins, joined as "u1,u2". The
    // step has to match the three columns of the model.
    for (size_t i = 0; i < cells.size(); i += 3) logins += (logins.empty() ? "" : ",") + cells[i];
    // The caller's text is replaced only after OK. A cancelled picker leaves it alone and returns
    // kError.
    copyCut(recipients, logins, static_cast<size_t>(size));
    status = 0;
  }
  qvStringDynamic_free(&selection);
  mdlListModel_destroy(model, true);
  return status;
}

QV_EXPORT void toolsMessagesHooks_dialog(DialogMessage* message) {
  rt::guarded([&] {
    // Set before the switch so that handled messages need not do it; the default branch takes it
    // back for the rest.
    message->msgUnderstood = true;
    switch (message->messageType) {
      case DIALOG_MESSAGE_DESTROY: closing(message->db); break;
      default: message->msgUnderstood = false;
    }
  });
}

QV_EXPORT void toolsMessagesHooks_buttons(DialogItemMessage* message) {
  rt::guarded([&] {
    MSDialogP db = message->db;
    const int id = message->dialogItemP ? message->dialogItemP->id : 0;
    message->msgUnderstood = true;
    switch (message->messageType) {
      case DITEM_MESSAGE_BUTTON:
        // Acts when the button is let go, so one click runs its action once and not on the press
        // as well.
        if (message->u.button.buttonTrans != BUTTONTRANS_UP) break;
        switch (id) {
          case TOOLSMESSAGES_ComposeId: compose(db); break;
          case TOOLSMESSAGES_DeleteId: remove(db); break;
          case TOOLSMESSAGES_SendId: send(db); break;
          case TOOLSMESSAGES_CancelId: cancel(db); break;
          case TOOLSMESSAGES_ChooseId: chooseRecipients(db); break;
          default: break;
        }
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (id == TOOLSMESSAGES_MailboxId && message->u.stateChanged.reallyChanged) {
          // Clearing comes first, then the rows of the new mailbox with the first one selected,
          // then the message of that row. An empty mailbox has no message to show, so the text
          // stays blank.
          toolsMessagesDialog_clear(db);
          rebuild(db, 0);
          toolsMessagesDialog_updateBySelection(db);
        }
        // Runs for the other state changes this hook receives too, because Send depends on whether
        // a recipient is given.
        toolsMessagesDialog_update(db);
        break;
      default: message->msgUnderstood = false;
    }
  });
}

QV_EXPORT void toolsMessagesHooks_listBox(DialogItemMessage* message) {
  rt::guarded([&] {
    MSDialogP db = message->db;
    message->msgUnderstood = true;
    switch (message->messageType) {
      case DITEM_MESSAGE_CREATE:
        // The rows are built at creation, so the list is already filled when the init message
        // below selects its first row.
        if (message->dialogItemP && toolsMessagesDialog_getCurrentMailbox()) {
          toolsMessagesDialog_rebuildListModel(message->dialogItemP->rawItemP, currentBox(),
                                               toolsMessagesDialog_getCurrentMailbox());
        }
        break;
      case DITEM_MESSAGE_INIT:
        setColumnTitle(db);
        selectRow(db, 0);
        break;
      case DITEM_MESSAGE_STATECHANGED:
        toolsMessagesDialog_updateBySelection(db);
        refreshAdmin();
        break;
      // Shows the selected message like a change of selection does, but without refreshing the
      // administration dialog.
      case DITEM_MESSAGE_SYNCHRONIZE: toolsMessagesDialog_updateBySelection(db); break;
      default: message->msgUnderstood = false;
    }
  });
}

}  // extern "C"
