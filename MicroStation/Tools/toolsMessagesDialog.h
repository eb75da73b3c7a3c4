// toolsMessagesDialog: the mailbox dialog (81): the logged-in user's Inbox, Sent and Drafts as a
// list, the selected message's text below it, composing with a recipients field, sending,
// keeping an unsent message as a draft and deleting. The dialog works on copies of the three
// mailboxes loaded when it opens; at closing the changed ones are written back
// (toolsMessages_exportAllMessages, which keeps what others delivered meanwhile).
//
// The recipients field is bound to gSettings.tools.Messages.cMessageToA; the current mailbox to
// gSettings.tools.Messages.Mailbox.
#pragma once

#include "MicroStation/Tools/toolsMessages.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"

// The dialog's items.
enum {
  TOOLSMESSAGES_DialogId = 81,
  TOOLSMESSAGES_ListBoxId = 36934,
  TOOLSMESSAGES_MailboxId = 37276,
  TOOLSMESSAGES_TextId = 40414,
  TOOLSMESSAGES_RecipientsId = 40415,
  TOOLSMESSAGES_ComposeId = 34163,
  TOOLSMESSAGES_DeleteId = 34164,
  TOOLSMESSAGES_SendId = 34165,
  TOOLSMESSAGES_CancelId = 34166,
  TOOLSMESSAGES_ChooseId = 34167,
};

namespace toolsMessagesTexts {
inline constexpr char16_t kNew[] = u"New";
inline constexpr char16_t kRead[] = u"Read";
inline constexpr char16_t kSent[] = u"Sent";
inline constexpr char16_t kSender[] = u"Sender";
inline constexpr char16_t kRecipient[] = u"Recipient";
inline constexpr char kDateFormat[] = "%x  %H:%M";
inline constexpr char16_t kBlankBody[] =
    u"WARNING: The message body is blank. Type your message into the text field below before clicking 'Send'.";
inline constexpr char16_t kSaveDraft[] = u"Save unsent message to Drafts mailbox?";
inline constexpr char16_t kPickerTitle[] = u"Select Message Recipients";
inline constexpr char16_t kPickerPrompt[] = u"To:";
inline constexpr char16_t kPickerColumns[] = u"Login,Full Name,Type";
}  // namespace toolsMessagesTexts

extern "C" {

// Opens the dialog with the logged-in user's mailboxes loaded (an open one comes to the front).
QV_EXPORT int toolsMessagesDialog_show(void);
// What a change of the mailboxes refreshes above the tools: the administration dialog's count of
// new messages, handed over by the frame when the plug-in starts (null: nothing to refresh).
typedef int (*ToolsMessagesRefresh)(void);
QV_EXPORT void toolsMessagesDialog_setAdminRefresh(ToolsMessagesRefresh refresh);
// The key-in that opens the dialog when a user is logged in.
QV_EXPORT void toolsMessagesDialog_openIfLoggedIn(WCharCP unparsed);
// Enabled states for reading or composing.
QV_EXPORT int toolsMessagesDialog_update(MSDialogP db);
// Ends composing and empties the current message.
QV_EXPORT int toolsMessagesDialog_clear(MSDialogP db);
// A new four-column model of the list's messages for the list box; 32768 for null arguments or
// a row that cannot be inserted.
QV_EXPORT int toolsMessagesDialog_rebuildListModel(RawItemHdr* listBox, int mailbox, QVLIB_LINKEDLISTNODE* list);
// Fills the row's four cells from a message (status, name, text, date) and its font.
QV_EXPORT int toolsMessagesDialog_setListRow(ListRowP row, UserMessage const* message, int mailbox);
// Shows the selected message; a new Inbox message becomes read. 0.
QV_EXPORT int toolsMessagesDialog_updateBySelection(MSDialogP db);
// The list of the mailbox shown (null when the dialog holds none).
QV_EXPORT QVLIB_LINKEDLISTNODE* toolsMessagesDialog_getCurrentMailbox(void);
// The message shown or being composed.
QV_EXPORT UserMessage* toolsMessagesDialog_currentMessage(void);
// Lets the user pick recipients from the users list into the field (size bytes); 0 on OK.
QV_EXPORT int toolsMessages_browseForUsers(char* recipients, int size);

void toolsMessagesHooks_dialog(DialogMessage* message);
void toolsMessagesHooks_buttons(DialogItemMessage* message);
void toolsMessagesHooks_listBox(DialogItemMessage* message);

}  // extern "C"
