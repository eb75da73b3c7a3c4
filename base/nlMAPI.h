// nlMAPI: sending a file to the product's support contact through the system's mail client.
//
// The message (subject, text, the support contact as its one "To" recipient, the file as its
// one attachment) is handed to the platform's simple-MAPI stand-in, which writes it into the
// outbox for a mail client to send. The library names no contact of its own: the caller sets it
// (from its configuration); without one the message has no recipient and the client asks.
#pragma once

extern "C" {

// 0 when the message was sent (written to the outbox), -1 otherwise (also for an empty or null
// path, which sends nothing). Texts are 8-bit in the current code page.
int nlMAPI_sendFileToMailRecipient(void* parentWindow, const char* filePath, const char* subject,
                                   const char* messageText);

// The support contact (display name and address); null (or an empty address) sets none.
void nlMAPI_setSupportRecipient(const char* displayName, const char* address);

}  // extern "C"
