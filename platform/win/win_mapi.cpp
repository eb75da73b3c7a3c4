// win_mapi: Internet message files for the simple-MAPI stand-in.
#include "platform/win/win_mapi.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <string>

#include "platform/rt_base64.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_system.h"

namespace {

// Builds a mail message as one MIME text in memory and stores it as an .eml file in an outbox
// folder; nothing is sent. The send call checks the recipients, writes the headers, adds the note
// and the attachments as base64 parts, and writes the file last, so a refused recipient or an
// unreadable attachment leaves no message behind. The helpers before it bring the caller's texts
// into the forms that header lines can carry. The outbox setting and a serial counter are the
// state that calls share.
win::Setting gOutbox("WIN_MAPI_OUTBOX");
// Goes into both the Message-ID and the file name, which keeps apart two messages that one process
// writes in the same second. Atomic, so threads sending at once get different numbers.
std::atomic<unsigned> gSerial{0};

// The configured folder comes first, then mapi-outbox under the local application data. An empty
// result means that neither is known, and the send fails.
std::string outboxFolder() {
  if (std::string folder = gOutbox.osPath(); !folder.empty()) return folder;
  char16_t local[1024];
  if (win_getKnownFolder(WIN_FOLDER_LocalAppData, local, 1024) != 0) return "";
  return win::osPath(local) + "/mapi-outbox";
}

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// A header text on one line: line breaks (and other control characters) become blanks.
std::string headerText(const char16_t* text) {
  std::string s = rt::toUtf8(rt::view(text));
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return s;
}

// A header word: plain ASCII stays, anything else becomes an RFC 2047 encoded word.
std::string headerWord(const std::string& s) {
  return isAscii(s) ? s : "=?UTF-8?B?" + rt::base64(s, false) + "?=";
}

// The name as it stands before the <address>, with its separating blank. ASCII names are quoted,
// so A "B" becomes "A \"B\""; an encoded word stays unquoted, because mail readers do not decode
// one inside quotes.
std::string displayName(const std::string& name) {
  if (name.empty()) return "";
  if (!isAscii(name)) return headerWord(name) + " ";
  std::string q = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\" ";
}

// Not a full address check: it asks for an @ and refuses blanks, control characters and the signs
// that would end the <address> or start another list entry.
bool validAddress(const std::string& a) {
  if (a.empty() || a.find('@') == std::string::npos) return false;
  for (unsigned char c : a)
    if (c < 0x21 || c == '<' || c == '>' || c == ',' || c == '"' || c == 0x7F) return false;
  return true;
}

// Cuts at either kind of slash, so C:\docs\a.txt and /docs/a.txt both give a.txt. A path without a
// slash is returned whole.
std::string lastElement(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  return rt::toUtf8(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// A MIME parameter: a quoted ASCII value, or the RFC 2231 UTF-8 form.
std::string mimeParameter(const char* key, const std::string& value) {
  if (isAscii(value)) {
    std::string q;
    for (char c : value) {
      if (c == '"' || c == '\\') q += '\\';
      q += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return std::string(key) + "=\"" + q + "\"";
  }
  std::string enc = std::string(key) + "*=UTF-8''";
  static const char kHex[] = "0123456789ABCDEF";
  // Works on bytes, not characters: é is C3 A9 in UTF-8 and becomes %C3%A9, the high four bits
  // giving the first digit.
  for (unsigned char c : value) {
    if (isalnum(c) || c == '.' || c == '-' || c == '_') enc += static_cast<char>(c);
    else (enc += '%') += kHex[c >> 4], enc += kHex[c & 15];
  }
  return enc;
}

std::string rfc5322Date(time_t t) {
  struct tm tm;
  localtime_r(&t, &tm);
  // Mail dates use English names whatever the locale, hence the fixed tables.
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  long off = tm.tm_gmtoff / 60;
  char buf[64];
  // The sign is printed apart from the digits, so hours and minutes are taken from the absolute
  // value: -210 minutes gives -0330.
  snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[tm.tm_wday],
           tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec,
           off < 0 ? '-' : '+', labs(off) / 60, labs(off) % 60);
  return buf;
}

// The text with every line ending in CR LF.
std::string crlf(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a line feed without a carriage return before it gets one, so existing CR LF pairs are
    // not doubled.
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

}  // namespace

extern "C" {

void win_mapiSetOutbox(const char16_t* folder) { gOutbox.set(folder); }

uint32_t win_mapiSendMail(const struct win_MapiMessage* message, uint32_t /*flags*/,
                          char16_t* writtenPath, size_t writtenPathSize) {
  return rt::guarded<uint32_t>(WIN_MAPI_E_INSUFFICIENT_MEMORY, [&]() -> uint32_t {
    // Emptied before any check, so a failed call does not leave an old path in the caller's
    // buffer.
    if (writtenPath && writtenPathSize) writtenPath[0] = u'\0';
    if (!message || (message->recipCount && !message->recips) || (message->fileCount && !message->files))
      return WIN_MAPI_E_FAILURE;

    std::string to, cc, bcc;
    for (uint32_t i = 0; i < message->recipCount; ++i) {
      const win_MapiRecipient& r = message->recips[i];
      std::string name = headerText(r.name);
      std::string address = rt::toUtf8(rt::view(r.address));
      // A recipient given only by name may carry its address there. The name is then cleared so
      // that the address is not shown twice.
      if (address.empty() && name.find('@') != std::string::npos) address = name, name.clear();
      if (!validAddress(address)) return WIN_MAPI_E_INVALID_RECIPS;
      std::string* list = r.recipClass == WIN_MAPI_TO ? &to
                          : r.recipClass == WIN_MAPI_CC ? &cc
                          : r.recipClass == WIN_MAPI_BCC ? &bcc
                                                         : nullptr;
      if (!list) return WIN_MAPI_E_BAD_RECIPTYPE;
      // The blank after the line break makes the next recipient a continuation of the same header;
      // without it the line would be read as a new header.
      if (!list->empty()) *list += ",\r\n ";
      *list += displayName(name) + "<" + address + ">";
    }

    char host[256] = "localhost";
    // The initializer zeroes the rest of the array and the last byte is never offered, so a
    // cut-off host name still ends in a null.
    gethostname(host, sizeof host - 1);
    char16_t user16[256] = u"user";
    win_getUserName(user16, 256);
    std::string user = rt::toUtf8(user16);
    std::random_device rd;
    // The parts are all base64, which has no underscore, so the boundary cannot turn up inside
    // their content.
    std::string boundary = "=_part_" + std::to_string(rd()) + "_" + std::to_string(rd());
    time_t now = time(nullptr);
    unsigned serial = gSerial++;

    std::string msg;
    msg += "From: <" + user + "@" + host + ">\r\n";
    if (!to.empty()) msg += "To: " + to + "\r\n";
    if (!cc.empty()) msg += "Cc: " + cc + "\r\n";
    if (!bcc.empty()) msg += "Bcc: " + bcc + "\r\n";
    msg += "Subject: " + headerWord(headerText(message->subject)) + "\r\n";
    msg += "Date: " + rfc5322Date(now) + "\r\n";
    msg += "Message-ID: <" + std::to_string(now) + "." + std::to_string(getpid()) + "." +
           std::to_string(serial) + "@" + host + ">\r\n";
    // X-Unsent: 1 makes mail programs that know it open the file as a draft ready to send.
    msg += "MIME-Version: 1.0\r\nX-Unsent: 1\r\n";
    msg += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    msg += "--" + boundary + "\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n";
    msg += rt::base64(crlf(rt::toUtf8(rt::view(message->noteText))), true);
    for (uint32_t i = 0; i < message->fileCount; ++i) {
      const win_MapiFile& f = message->files[i];
      if (!f.path || !*f.path) return WIN_MAPI_E_ATTACHMENT_NOT_FOUND;
      std::string data;
      int err = win::readFile(win::osPath(f.path), data);
      // ENOTDIR means that a folder in the path is really a file, so it counts as not found like
      // ENOENT. Other errors, such as a denied read, are open failures.
      if (err) return err == ENOENT || err == ENOTDIR ? WIN_MAPI_E_ATTACHMENT_NOT_FOUND
                                                      : WIN_MAPI_E_ATTACHMENT_OPEN_FAILURE;
      std::string shown = f.fileName && *f.fileName ? headerText(f.fileName) : lastElement(rt::view(f.path));
      msg += "--" + boundary + "\r\nContent-Type: application/octet-stream; " +
             mimeParameter("name", shown) + "\r\nContent-Disposition: attachment; " +
             mimeParameter("filename", shown) + "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
      msg += rt::base64(data, true);
    }
    // The two hyphens after the boundary mark the end of the last part.
    msg += "--" + boundary + "--\r\n";

    std::string folder = outboxFolder();
    if (folder.empty()) return WIN_MAPI_E_FAILURE;
    struct tm tm;
    // Uses the same moment as the Date header, so the file name and the message agree.
    localtime_r(&now, &tm);
    char name[96];
    snprintf(name, sizeof name, "/%04d%02d%02d-%02d%02d%02d-%d-%u.eml", tm.tm_year + 1900,
             tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(getpid()),
             serial);
    std::string path = folder + name;
    if (win::writeFileAtomic(path, msg, true) != 0) return WIN_MAPI_E_FAILURE;
    win::copyOut(win::windowsPath(path), writtenPath, writtenPathSize);
    return WIN_MAPI_SUCCESS;
  });
}

}  // extern "C"
