// win_mapi: the simple-MAPI stand-in: a message is written, with its attachments, as an
// Internet message file (RFC 5322, MIME) into an outbox folder for a mail client to send.
//
// Owns composing the message (headers from the message's subject and recipients, the text as a
// UTF-8 part, each attachment as a base64 part) and writing it whole: to a temporary file in the
// outbox, flushed, then renamed to its final name. Success is reported only once the message is
// in the outbox. Header texts cannot break out of their header: line breaks in names and subject
// become blanks, and an address holding a line break or angle brackets is refused.
//
// Outbox: win_mapiSetOutbox, else $WIN_MAPI_OUTBOX, else <LocalAppData>/mapi-outbox.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Result codes (the simple-MAPI numbers).
enum {
  WIN_MAPI_SUCCESS = 0,
  WIN_MAPI_E_USER_ABORT = 1,
  WIN_MAPI_E_FAILURE = 2,
  WIN_MAPI_E_LOGIN_FAILURE = 3,
  WIN_MAPI_E_INSUFFICIENT_MEMORY = 5,
  WIN_MAPI_E_ATTACHMENT_NOT_FOUND = 11,
  WIN_MAPI_E_ATTACHMENT_OPEN_FAILURE = 12,
  WIN_MAPI_E_BAD_RECIPTYPE = 15,
  WIN_MAPI_E_INVALID_RECIPS = 25,
};

// Recipient classes.
enum { WIN_MAPI_ORIG = 0, WIN_MAPI_TO = 1, WIN_MAPI_CC = 2, WIN_MAPI_BCC = 3 };

struct win_MapiRecipient {
  uint32_t recipClass;
  const char16_t* name;     // display name (may be null)
  const char16_t* address;  // e-mail address; a name holding '@' serves when this is null
};

struct win_MapiFile {
  const char16_t* path;      // file to attach
  const char16_t* fileName;  // name shown for it (null: the path's last element)
};

struct win_MapiMessage {
  const char16_t* subject;
  const char16_t* noteText;
  const struct win_MapiRecipient* recips;
  uint32_t recipCount;
  const struct win_MapiFile* files;
  uint32_t fileCount;
};

// MAPISendMail: composes the message and writes it into the outbox. The flags (logon and
// dialog requests) are accepted; there is no dialog. writtenPath (may be null, size units)
// receives the message file's path. Returns WIN_MAPI_SUCCESS only when the message was written.
uint32_t win_mapiSendMail(const struct win_MapiMessage* message, uint32_t flags,
                          char16_t* writtenPath, size_t writtenPathSize);

// Points the outbox at a folder (null: back to the environment or the default).
void win_mapiSetOutbox(const char16_t* folder);

}  // extern "C"
