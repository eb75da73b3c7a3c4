// toolsMessages: short text messages between users. Each user owns three mailboxes, Inbox, Sent
// and Drafts: tables "Msg_Inbox_<login>", "Msg_Sent_<login>", "Msg_Drafts_<login>" of the
// standards database for a database login, or files of those names with the extension "message"
// in the discipline folder for a login on dictionary files.
//
// Changes reach a mailbox row by row: delivery appends, a rewrite of a mailbox the caller loaded
// updates the rows whose status or dates changed, inserts the new ones, deletes the ones the
// caller removed and keeps what others delivered since the load. A file mailbox is changed under
// its lock file ("<file>.lock") and replaced whole in one step, so a reader never sees half of it.
// The sender of a delivered message is the logged-in user.
//
// Status: 0, 32768, or the database driver's code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "host/text/HostTypes.h"
#include "MicroStation/Tools/toolsTexts.h"

struct QVLIB_LINKEDLISTNODE;

// Mailbox.
enum {
  MAILBOX_Inbox = 0,
  MAILBOX_Sent = 1,
  MAILBOX_Drafts = 2,
};

// MessageStatus. Statuses 0 and 3 show as new in the mailbox list; only 0 counts as a new message.
enum {
  MESSAGESTATUS_New = 0,
  MESSAGESTATUS_Read = 1,
  MESSAGESTATUS_Sent = 2,
  MESSAGESTATUS_Draft = 3,
};

// One message (lists of messages are toolkit lists of this record, copied in and out whole).
typedef struct UserMessage {
  char from[256];     // login of the sender
  char to[256];       // logins of the recipients, comma-separated
  char message[1024]; // the text; line breaks are line feeds
  int32_t status;     // MESSAGESTATUS_*
  int32_t mailbox;    // the mailbox the record was loaded from
  int64_t sendDate;   // seconds since 1970 when sent, 0 if never
  int64_t readDate;   // seconds since 1970 when first opened, 0 if never
  int32_t displayType;
} UserMessage;

extern "C" {

// Builds the path of a mailbox file (the discipline folder's file of that name and extension,
// the folder created when missing): 0, else non-zero. Handed over by the discipline files.
typedef int (*ToolsMessagesFilePath)(WCharP path, WCharCP name, WCharCP extension);
QV_EXPORT void toolsMessages_setFilePath(ToolsMessagesFilePath path);

// The storage name of a mailbox of a login (256 bytes): the prefix and the login made a table
// name; any mailbox other than 0 and 1 is Drafts. 32768 when a pointer is null.
QV_EXPORT int toolsMessages_getDBTableName(char* nameOut, int mailbox, const char* login);
// Appends every stored message of the mailbox of login to list (of UserMessage). 32768 for a
// null argument, a missing mailbox or a storage name that is refused.
QV_EXPORT int toolsMessages_importAllMessages(QVLIB_LINKEDLISTNODE* list, const char* login, int mailbox);
// Makes the stored mailbox hold the list (see above: what others delivered since the load stays).
// 0 with nothing done for a null list or login.
QV_EXPORT int toolsMessages_exportAllMessages(QVLIB_LINKEDLISTNODE* list, int mailbox, const char* login);
// Delivers the message from the logged-in user to the Inbox of each recipient of message->to;
// with keepSentCopy one Sent row per recipient too. Sets the message's sender, send date and
// status. Stops at the first recipient whose mailbox fails.
QV_EXPORT int toolsMessages_sendMessage(UserMessage* message, bool keepSentCopy);
// Delivery from the mailbox dialog: the Inboxes as above; the open dialog's Inbox list gets the
// message when the sender is a recipient, its Sent list gets the Sent copy (written when the
// dialog writes the Sent mailbox back). Each list may be null.
QV_EXPORT int toolsMessages_sendMessageFromDialog(UserMessage* message, QVLIB_LINKEDLISTNODE* inboxList,
                                                  QVLIB_LINKEDLISTNODE* sentList);
// How many messages of the logged-in user's Inbox have the status; 0 for a null login or an
// Inbox that cannot be loaded. reserved is not used.
QV_EXPORT int toolsMessages_getNumMsgsByStatus(const char* login, int reserved, int status);
// Marks a mailbox of the dialog as modified (0 Inbox, 1 Sent, any other Drafts). 0.
QV_EXPORT int toolsMessages_setModifiedMailBox(int mailbox, bool flag);
// Creates a mailbox table in the attached database; errorText (1024 characters, may be null)
// receives the report on failure.
QV_EXPORT int toolsMessages_createMailboxTable(const char* name, WCharP errorText, int mailbox);
// Appends one message to a stored mailbox: nameField is the sender for the Inbox, the recipient
// for Sent and Drafts.
QV_EXPORT int toolsMessages_storeMessage(const char* name, const char* from, const char* to, const char* text,
                                         int mailbox, int displayType, int status, int64_t sendDate,
                                         int64_t readDate);

// Test support: forgets what the loads remembered of the mailboxes.
void toolsMessages_resetForTests(void);

}  // extern "C"
namespace toolsMessages {

// True when a storage name may go into a statement: letters, digits, "_", "#", "@" and "$" only.
QV_EXPORT bool isStorageName(std::string_view name);
// The bytes of a file mailbox holding the messages (the name field per mailbox as above), and
// the messages read back from such bytes (owner: the login set into the other name field).
QV_EXPORT std::string encodeFile(std::vector<UserMessage> const& messages, int mailbox);
QV_EXPORT std::vector<UserMessage> decodeFile(std::string_view bytes, int mailbox, const char* owner);
}  // namespace toolsMessages
