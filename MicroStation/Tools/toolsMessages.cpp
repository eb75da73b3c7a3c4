// Messages between users: the storage names, the file and database forms of a mailbox, delivery
// and the row-by-row rewrite (see toolsMessages.h).
#include "MicroStation/Tools/toolsMessages.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsText.h"
#include "errorMsg/errorMsg.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBParams.h"
#include "qvDB/qvDBUtils.h"
#include "qvDB/qvDBWin.h"
#include "qvList/qvList.h"
#include "qvStatus/qvStatus.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_wholefile.h"
#include "platform/win/win_files.h"

namespace T = toolsMessagesTexts;
using qv::kError;

namespace {

// Holds the path function passed to toolsMessages_setFilePath. It is null until then, and
// mailboxFile answers null with an empty path, so file mailboxes can be neither read nor written
// before the hand-over.
ToolsMessagesFilePath& filePathBuilder() {
  static ToolsMessagesFilePath builder = nullptr;
  return builder;
}

using toolsText::copyCut;
using toolsText::wide;
std::string narrow(std::u16string_view text) { return rt::toLocale(text); }

// Asked afresh on each call, so the form follows the current login type. Tables are used for a
// database login, mailbox files for the other types.
bool databaseForm() { return gSettings.login.Type == LOGINTYPE_Database; }

// The name field of a stored row: the sender in an Inbox, the recipients in Sent and Drafts.
const char* nameField(UserMessage const& m, int mailbox) { return mailbox == MAILBOX_Inbox ? m.from : m.to; }

// Line feeds as backslash and "n" (a carriage return before a line feed belongs to it).
std::string escapeText(std::string_view text) {
  // The stored text has to stay on one line because getLine ends a field at the first line feed.
  // "a", CR, LF, "b" is stored as the four characters a, backslash, n, b; a carriage return
  // standing alone is dropped as well.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') out += "\\n";
    else if (text[i] != '\r') out += text[i];
  }
  return out;
}

std::string unescapeText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash counts as an escape when an "n" follows it. Before another character, or as the
    // last one, it is copied as it stands.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A name field keeps one line: line ends go.
std::string oneLine(std::string_view text) {
  // A line feed left inside a name would end the field early in decodeFile and shift the fields
  // that follow it.
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

// What identifies a stored message: its name field, its stored text and its send date.
struct Key {
  // Both strings are kept in stored form, without line ends in the name and with escaped ones in
  // the text. A key can therefore be compared between list and storage and also bound directly as
  // a value in the update and delete statements.
  std::string name, text;
  // Status, read date and display type are left out of the key on purpose: they may change after
  // delivery, and merge needs to recognise the row all the same.
  int64_t sendDate;
  bool operator==(Key const&) const = default;
};

// The mailbox decides which name goes in: the sender for the Inbox, the recipients for the others.
// Keys made for different mailbox kinds are not comparable.
Key keyOf(UserMessage const& m, int mailbox) {
  return {oneLine(nameField(m, mailbox)), escapeText(m.message), m.sendDate};
}

// What the last load or rewrite of each mailbox (by storage name) held.
std::map<std::string, std::vector<Key>>& snapshots() {
  // Lives as long as the process and is shared by import and export. Delivery does not touch it,
  // which is how merge can tell a newly arrived row from one the caller removed.
  static std::map<std::string, std::vector<Key>> s;
  return s;
}

void remember(std::string const& name, std::vector<UserMessage> const& messages, int mailbox) {
  // Indexing creates the entry, so an empty mailbox is remembered as an empty set. That differs
  // from a mailbox with no entry, for which toolsMessages_exportAllMessages passes merge a null
  // pointer.
  std::vector<Key>& keys = snapshots()[name];
  keys.clear();
  for (UserMessage const& m : messages) keys.push_back(keyOf(m, mailbox));
}

// Takes out just the first match, so a remembered key accounts for one stored row. With one key
// remembered and two equal unmatched rows, the first finds it and the second does not.
bool takeKey(std::vector<Key>& keys, Key const& key) {
  for (auto it = keys.begin(); it != keys.end(); ++it)
    if (*it == key) {
      keys.erase(it);
      return true;
    }
  return false;
}

std::vector<UserMessage> listMembers(QVLIB_LINKEDLISTNODE* list) {
  std::vector<UserMessage> out;
  const int n = qvList_getSize(list);
  // Toolkit list members count from 1 to n. Members are copied out by value, so the result no
  // longer depends on the list.
  for (int i = 1; i <= n; ++i)
    if (auto* m = static_cast<UserMessage*>(qvList_getMemberByIndex(list, i))) out.push_back(*m);
  return out;
}

int appendMember(QVLIB_LINKEDLISTNODE* list, UserMessage const& m) {
  return qvList_insertAfterMemberIndex(list, -1, 1, &m);
}

// --- the file form --------------------------------------------------------------------------------

std::u16string mailboxFile(std::string const& name) {
  ToolsMessagesFilePath build = filePathBuilder();
  // An empty result stands for failure here, either because no path function was handed over or
  // because it returned non-zero. Callers test for it before they touch a file.
  if (!build) return {};
  WChar path[1024] = {};
  const std::u16string n = wide(name);
  if (build(path, n.c_str(), T::kExtension) != 0) return {};
  return path;
}

void putInt(std::string& out, int64_t value) {
  // Keeps the low 32 bits and writes the lowest byte first, so the file does not depend on the
  // machine's byte order: 300 becomes 2C 01 00 00. Dates fit up to 4294967295 seconds.
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Reverses putInt. With fewer than four bytes left it returns false and leaves the position and
// the value alone, which ends the loop in decodeFile.
bool getInt(std::string_view bytes, size_t& at, uint32_t& value) {
  if (at + 4 > bytes.size()) return false;
  value = 0;
  // The step through unsigned char matters: a plain char of 0x80 or more could be negative, and
  // its sign bits would spill over the higher bytes.
  for (int i = 0; i < 4; ++i) value |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  at += 4;
  return true;
}

// Returns the text up to the next line feed and moves past it. From "ab", LF, "cd" it gives "ab"
// and position 3, then "cd" and position 5, then false. A last line without a line feed is still
// returned.
bool getLine(std::string_view bytes, size_t& at, std::string& line) {
  if (at >= bytes.size()) return false;
  const size_t end = bytes.find('\n', at);
  line.assign(bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
  at = end == std::string_view::npos ? bytes.size() : end + 1;
  return true;
}

// A mailbox file is changed only under its lock file; a lock whose owner ended is removed.
class MailboxLock {
 public:
  explicit MailboxLock(std::u16string const& file) : path_(file + u".lock") {
    // Tries up to 100 times with 20 milliseconds between tries, so a busy mailbox delays the
    // caller for about two seconds before the lock is given up. The caller has to ask held()
    // afterwards, since the constructor reports nothing itself.
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (win_lockFileCreate(path_.c_str(), nullptr, 0) == 0) {
        held_ = true;
        return;
      }
      if (win_lockFileState(path_.c_str()) == WIN_LOCK_FREE) {
        // Goes straight to the next try without sleeping, since nobody has to be waited for. It
        // still uses up one of the 100 attempts, so the loop ends even when the removal does not
        // succeed.
        win_lockFileRemoveStale(path_.c_str());
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~MailboxLock() {
    // Without the test, a lock that gave up waiting would release the file that belongs to another
    // session.
    if (held_) win_lockFileRelease(path_.c_str());
  }
  // A copy would release the same lock file a second time, possibly after somebody else had taken
  // it.
  MailboxLock(MailboxLock const&) = delete;
  MailboxLock& operator=(MailboxLock const&) = delete;
  bool held() const { return held_; }

 private:
  std::u16string path_;
  bool held_ = false;
};

// The stored file: its messages, or nothing when there is no file.
std::optional<std::vector<UserMessage>> readFile(std::u16string const& path, int mailbox, const char* owner) {
  std::string bytes;
  if (rt::readWholeFile(path, bytes) != RT_WHOLEFILE_OK) return std::nullopt;
  return toolsMessages::decodeFile(bytes, mailbox, owner);
}

int writeFile(std::u16string const& path, std::vector<UserMessage> const& messages, int mailbox) {
  // The whole mailbox is encoded in memory first and then handed over in one replacing write. A
  // failure is shown to the user here, so callers just pass the status on.
  const std::string bytes = toolsMessages::encodeFile(messages, mailbox);
  if (win_writeFileReplacing(path.c_str(), bytes.data(), bytes.size()) == 0) return 0;
  errorMsg_logMessageV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true, T::kCannotWriteFile, path.c_str());
  return kError;
}

// Runs change over the stored messages of a file mailbox under its lock and writes the result.
template <typename Change>
int changeFile(std::string const& name, int mailbox, const char* owner, Change change) {
  const std::u16string path = mailboxFile(name);
  if (path.empty()) {
    errorMsg_logMessageV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true, T::kCannotWriteFile,
                         wide(name).c_str());
    return kError;
  }
  // Taken before the read and held until the write has returned. If two sessions read the same
  // state and then each wrote back its own copy, the message added by the first would be lost.
  MailboxLock lock(path);
  if (!lock.held()) {
    errorMsg_logMessageV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true, T::kMailboxBusy, path.c_str());
    return kError;
  }
  // When there is no file yet the work starts from an empty list, so the first delivery to a user
  // creates the mailbox file.
  std::vector<UserMessage> messages = readFile(path, mailbox, owner).value_or(std::vector<UserMessage>{});
  change(messages);
  return writeFile(path, messages, mailbox);
}

// --- the database form ----------------------------------------------------------------------------

std::u16string quotedTable(std::string const& name) {
  WChar out[300] = {};
  const std::u16string n = wide(name);
  // Gives an empty string when the name cannot be quoted. readTable checks for that before it
  // builds a statement.
  if (qvDBWin_quoteNameW(out, 300, n.c_str()) != 0) return {};
  return out;
}

// Must agree with nameField: the column chosen here is the one that stores the name chosen there.
WCharCP nameColumn(int mailbox) { return mailbox == MAILBOX_Inbox ? T::kColumnFrom : T::kColumnTo; }

// The column type of the message: the configured long-string type, else the driver's long text.
std::u16string longTextType() {
  if (gSettings.config.cSqlLongStringA[0]) return wide(gSettings.config.cSqlLongStringA);
  if (qvDBWin_driverIsMSAccess()) return u"MEMO";
  if (qvDBWin_driverIsMySQL()) return u"LONGTEXT";
  if (qvDBWin_driverIsOracle()) return u"CLOB";
  return u"TEXT";
}

std::u16string number(int64_t value) { return wide(std::to_string(value)); }

int runWithValues(std::u16string const& sql, std::vector<std::u16string> const& texts,
                  std::vector<int16_t> const& types) {
  // The parameters hold bare pointers into texts, so the strings have to stay alive and unchanged
  // until the statement has run. types is read by the same index and needs an entry for each text.
  std::vector<QVDB_PARAMETER> parameters;
  for (size_t i = 0; i < texts.size(); ++i) parameters.push_back({texts[i].c_str(), types[i]});
  return qvDB_processSQLWithParameters(sql.c_str(), parameters.data(), static_cast<int>(parameters.size()));
}

// One message's row: the login in the mailbox's name column (the sender in the inbox, the
// recipients elsewhere), the text, its status, dates and display type.
struct MessageRow {
  // These are views into the caller's strings. A row is meant to be built for one insertRow call
  // and not kept.
  std::string_view login, text;
  int status;
  int64_t sendDate, readDate;
  int displayType;
};

int insertRow(std::string const& name, std::u16string const& table, int mailbox, MessageRow const& m) {
  // Table and column names are formatted into the statement, while the message's own values are
  // bound as parameters. Quotes in a message text therefore need no escaping.
  WString sql;
  sql.Sprintf(T::kInsert, table.c_str(), T::kColumnStatus, nameColumn(mailbox), T::kColumnMessage,
              T::kColumnSendDate, T::kColumnReadDate, T::kColumnDisplayType);
  const int status2 =
      runWithValues(sql.str(),
                    {number(m.status), wide(oneLine(m.login)), wide(escapeText(m.text)), number(m.sendDate),
                     number(m.readDate), number(m.displayType)},
                    {4, 12, 12, 4, 4, 4});
  if (status2 != 0) {
    WString report;
    report.Sprintf(T::kCannotInsert, wide(name).c_str(), sql.c_str());
    errorMsg_logDBError(report.c_str(), status2);
  }
  return status2;
}

std::u16string column(MS_sqlda* row, WCharCP name) {
  WCharP value = qvDBUtils_getSqlColumnDataP(row, name);
  // A column without data reads as an empty string, which columnNumber in turn makes 0.
  return value ? std::u16string(value) : std::u16string();
}

int64_t columnNumber(MS_sqlda* row, WCharCP name) {
  const std::string text = narrow(column(row, name));
  return text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10);
}

// The stored rows of a mailbox table: 32768 when it does not exist or cannot be read.
int readTable(std::string const& name, int mailbox, const char* owner, std::vector<UserMessage>& out) {
  const std::u16string table = quotedTable(name), plain = wide(name);
  // The lookup takes the plain name and the statement the quoted one. A missing table is an
  // ordinary state for a user without messages, so it returns kError without showing a report,
  // unlike a failed query below.
  if (table.empty() || !qvDB_findTable(plain.c_str())) return kError;
  WString sql;
  sql.Sprintf(T::kSelect, table.c_str());
  uint16_t cursor = 0;
  const int status = qvDB_openCursorWithID(&cursor, sql.c_str());
  if (status != 0) {
    WString report;
    report.Sprintf(T::kQueryFailed, sql.c_str());
    errorMsg_logDBError(report.c_str(), status);
    return status;
  }
  MS_sqlda row{};
  while (qvDB_fetchRowByID(&row, cursor) == 0) {
    // Zeroed for each row, so no text or number of the previous row carries over.
    UserMessage m{};
    m.status = static_cast<int32_t>(columnNumber(&row, T::kColumnStatus));
    m.sendDate = columnNumber(&row, T::kColumnSendDate);
    m.readDate = columnNumber(&row, T::kColumnReadDate);
    m.displayType = static_cast<int32_t>(columnNumber(&row, T::kColumnDisplayType));
    m.mailbox = mailbox;
    const std::string stored = narrow(column(&row, nameColumn(mailbox)));
    copyCut(mailbox == MAILBOX_Inbox ? m.from : m.to, stored, 256);
    // The table stores one name per row. The other side of the message is the mailbox's owner,
    // which is filled in from the argument.
    copyCut(mailbox == MAILBOX_Inbox ? m.to : m.from, owner, 256);
    // Unescaped before it is cut, so the limit of 1023 bytes applies to the text with real line
    // feeds.
    copyCut(m.message, unescapeText(narrow(column(&row, T::kColumnMessage))), 1024);
    out.push_back(m);
  }
  qvDB_freeSQLDADescriptor(&row);
  qvDB_closeCursorByID(cursor);
  return 0;
}

int createTableIfMissing(std::string const& name, int mailbox) {
  if (qvDB_findTable(wide(name).c_str())) return 0;
  // Starts out empty because toolsMessages_createMailboxTable returns without writing to it when
  // it refuses the name.
  WChar error[1024] = {};
  const int status = toolsMessages_createMailboxTable(name.c_str(), error, mailbox);
  // Another session may have made it meanwhile.
  if (status != 0 && qvDB_findTable(wide(name).c_str())) return 0;
  if (status != 0) errorMsg_logMessage(error, DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true);
  return status;
}

// --- both forms -----------------------------------------------------------------------------------

// The stored messages of a mailbox without remembering them: 32768 when missing or refused.
int load(std::string const& name, int mailbox, const char* owner, std::vector<UserMessage>& out) {
  // The name becomes part of a statement or of a file path, so it is checked before either is
  // built. An empty name, which storageName gives when it has no login, is refused here too.
  if (!toolsMessages::isStorageName(name)) return kError;
  if (databaseForm()) return readTable(name, mailbox, owner, out);
  const std::u16string path = mailboxFile(name);
  if (path.empty()) return kError;
  std::optional<std::vector<UserMessage>> stored = readFile(path, mailbox, owner);
  if (!stored) return kError;
  // The file form replaces the contents of out, whereas readTable appends to it. The two agree as
  // long as the caller passes an empty vector.
  out = std::move(*stored);
  return 0;
}

// How the stored rows become the list: rows the list holds are updated where they differ, new
// ones inserted; stored rows the list lacks are deleted when the last load had them, otherwise
// they came since and stay.
struct Merge {
  // Updates and inserts carry the list's version of a message, deletes and kept the stored one.
  // The table form applies the first three; the file form needs only kept, since it writes the
  // file anew.
  std::vector<UserMessage> updates, inserts, deletes, kept;
};

Merge merge(std::vector<UserMessage> const& stored, std::vector<UserMessage> const& list, int mailbox,
            std::vector<Key> const* loaded) {
  Merge result;
  // Marks stored rows already paired with a list member, so that two equal messages in the list
  // pair with two stored rows and not twice with the first.
  std::vector<bool> used(stored.size(), false);
  for (UserMessage const& m : list) {
    const Key key = keyOf(m, mailbox);
    size_t i = 0;
    while (i < stored.size() && (used[i] || !(keyOf(stored[i], mailbox) == key))) ++i;
    // Reaching the end means no free stored row has this key, so the message is new to the
    // storage. Take stored rows A, C and B, a list holding A, and a load that had A and C: A pairs
    // up, C is deleted, B came since and is kept.
    if (i == stored.size()) {
      result.inserts.push_back(m);
      continue;
    }
    used[i] = true;
    UserMessage const& s = stored[i];
    // Compares just the three fields outside the key. A row that agrees in them causes no
    // statement.
    if (s.status != m.status || s.readDate != m.readDate || s.displayType != m.displayType)
      result.updates.push_back(m);
  }
  std::vector<Key> known = loaded ? *loaded : std::vector<Key>{};
  for (size_t i = 0; i < stored.size(); ++i) {
    if (used[i]) continue;
    // Without a remembered load there is nothing to tell late arrivals by, so the list counts as
    // complete and unmatched rows go to deletes. An empty remembered set has the opposite effect:
    // unmatched rows are kept.
    if (!loaded || takeKey(known, keyOf(stored[i], mailbox))) result.deletes.push_back(stored[i]);
    else result.kept.push_back(stored[i]);
  }
  return result;
}

int applyToTable(std::string const& name, int mailbox, Merge const& m) {
  const std::u16string table = quotedTable(name);
  // When no transaction could be started the statements still run, but each stands by itself and
  // there is nothing to roll back or commit at the end.
  const bool transaction = qvDBWin_beginTransaction();
  int status = 0;
  for (UserMessage const& u : m.updates) {
    WString sql;
    sql.Sprintf(T::kUpdate, table.c_str(), T::kColumnStatus, T::kColumnReadDate, T::kColumnDisplayType,
                nameColumn(mailbox), T::kColumnMessage, T::kColumnSendDate);
    // The last three values pick the row by its key, the first three are the new contents. None of
    // the key's fields changes in an update, so the row can be found again by the same key.
    const Key key = keyOf(u, mailbox);
    status = runWithValues(sql.str(),
                           {number(u.status), number(u.readDate), number(u.displayType), wide(key.name),
                            wide(key.text), number(key.sendDate)},
                           {4, 4, 4, 12, 12, 4});
    if (status != 0) {
      WString report;
      report.Sprintf(T::kCannotUpdate, wide(name).c_str(), sql.c_str());
      errorMsg_logDBError(report.c_str(), status);
      break;
    }
  }
  // The status test in the loop head skips the deletes, and likewise the inserts below, once an
  // earlier statement has failed.
  for (size_t i = 0; status == 0 && i < m.deletes.size(); ++i) {
    WString sql;
    sql.Sprintf(T::kDelete, table.c_str(), nameColumn(mailbox), T::kColumnMessage, T::kColumnSendDate);
    const Key key = keyOf(m.deletes[i], mailbox);
    status = runWithValues(sql.str(), {wide(key.name), wide(key.text), number(key.sendDate)}, {12, 12, 4});
    if (status != 0) {
      WString report;
      report.Sprintf(T::kCannotUpdate, wide(name).c_str(), sql.c_str());
      errorMsg_logDBError(report.c_str(), status);
    }
  }
  for (size_t i = 0; status == 0 && i < m.inserts.size(); ++i) {
    UserMessage const& u = m.inserts[i];
    status = insertRow(name, table, mailbox,
                       {nameField(u, mailbox), u.message, u.status, u.sendDate, u.readDate, u.displayType});
  }
  if (transaction) {
    // A failure undoes the statements that did succeed, so the table is left as it was. On success
    // the commit's own status becomes the result, because the changes count only once it has gone
    // through.
    if (status != 0) qvDBWin_rollbackTransaction();
    else status = qvDBWin_commitTransaction();
  }
  return status;
}

std::string storageName(int mailbox, const char* login) {
  // Stays empty when login is null, as toolsMessages_getDBTableName then writes nothing;
  // isStorageName refuses the empty name later.
  char name[256] = {};
  toolsMessages_getDBTableName(name, mailbox, login);
  return name;
}

// Delivers one message to the mailbox of owner (Inbox rows name the sender, Sent rows the
// recipient).
int deliver(UserMessage const& m, int mailbox, const char* owner, const char* nameValue) {
  const std::string name = storageName(mailbox, owner);
  if (!toolsMessages::isStorageName(name)) return kError;
  if (databaseForm()) {
    // A recipient may not have a mailbox yet, so its table is made on first delivery. The file
    // form needs no such step because changeFile starts from an empty list.
    const int status = createTableIfMissing(name, mailbox);
    if (status != 0) return status;
  }
  // In the Inbox the owner is the recipient and nameValue the sender. In the Sent mailbox the
  // owner is the sender and nameValue names one recipient.
  const char* from = mailbox == MAILBOX_Inbox ? nameValue : m.from;
  const char* to = mailbox == MAILBOX_Inbox ? owner : nameValue;
  // Display type and read date go in as 0, so a delivered copy starts unread whatever the caller's
  // record held. Status and send date come from the message.
  return toolsMessages_storeMessage(name.c_str(), from, to, m.message, mailbox, 0, m.status, m.sendDate, 0);
}

// Calls each for every recipient of the comma-separated list (blanks around members ignored),
// stopping at the first failure.
template <typename Each>
int forEachRecipient(const char* recipients, Each each) {
  // Views the caller's string, which must not change while the loop runs; each call gets its own
  // copy of the member. "u1, u2,," leads to calls for "u1" and "u2", and the empty members are
  // passed over.
  std::string_view rest(recipients);
  int status = 0;
  while (status == 0 && !rest.empty()) {
    const size_t comma = rest.find(',');
    std::string_view member = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    while (!member.empty() && (member.front() == ' ' || member.front() == '\t')) member.remove_prefix(1);
    while (!member.empty() && (member.back() == ' ' || member.back() == '\t')) member.remove_suffix(1);
    if (!member.empty()) status = each(std::string(member));
  }
  return status;
}

const char* sender() { return gSettings.login.User; }

// Overwrites whatever sender, dates and status the caller had set. The one send date is shared by
// the copies of a message, which lets their keys match later.
void stampSent(UserMessage* message) {
  copyCut(message->from, sender(), sizeof message->from);
  message->sendDate = static_cast<int64_t>(std::time(nullptr));
  message->readDate = 0;
  message->status = MESSAGESTATUS_New;
}

}  // namespace

namespace toolsMessages {

QV_EXPORT bool isStorageName(std::string_view name) {
  if (name.empty()) return false;
  // The unsigned type is needed because isalnum is undefined for negative values, which a plain
  // char can have beyond ASCII. A dot, blank, quote or slash refuses the whole name, so
  // "Msg_Inbox_a.b" is not accepted.
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_' || c == '#' || c == '@' || c == '$')) return false;
  return true;
}

QV_EXPORT std::string encodeFile(std::vector<UserMessage> const& messages, int mailbox) {
  // Records follow each other without a header or a count. For name "u1", empty text and status 1
  // with zero dates, a record takes 4 + 3 + 1 + 12 = 20 bytes, and 22 once its two line feeds have
  // been widened.
  std::string record;
  for (UserMessage const& m : messages) {
    putInt(record, m.status);
    record += oneLine(nameField(m, mailbox));
    record += '\n';
    record += escapeText(m.message);
    record += '\n';
    putInt(record, m.sendDate);
    putInt(record, m.readDate);
    putInt(record, m.displayType);
  }
  // Written as a text file: every line feed, inside an integer too, as carriage return and line feed.
  std::string out;
  // The integer 10 goes from 0A 00 00 00 to 0D 0A 00 00 00. As exactly one carriage return is
  // added per line feed, and decodeFile takes exactly one away, integers containing 0D 0A survive
  // as well.
  for (char c : record) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

QV_EXPORT std::vector<UserMessage> decodeFile(std::string_view bytes, int mailbox, const char* owner) {
  // The widening has to be undone over the whole file first, since the integers are read by byte
  // position and an added byte would shift them.
  std::string data;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) data += bytes[i];
  std::vector<UserMessage> out;
  size_t at = 0;
  uint32_t status = 0, send = 0, read = 0, display = 0;
  std::string name, text;
  // The calls run left to right in the order encodeFile wrote the fields, and the first one that
  // finds too little data ends the loop. A record cut off at the end of the file is therefore
  // dropped and the ones before it are kept.
  while (getInt(data, at, status) && getLine(data, at, name) && getLine(data, at, text) &&
         getInt(data, at, send) && getInt(data, at, read) && getInt(data, at, display)) {
    UserMessage m{};
    m.status = static_cast<int32_t>(status);
    copyCut(mailbox == MAILBOX_Inbox ? m.from : m.to, oneLine(name), 256);
    copyCut(mailbox == MAILBOX_Inbox ? m.to : m.from, owner ? owner : "", 256);
    copyCut(m.message, unescapeText(text.substr(0, std::min<size_t>(text.size(), 1023))), 1024);
    m.sendDate = send;
    m.readDate = read;
    m.displayType = static_cast<int32_t>(display);
    m.mailbox = mailbox;
    out.push_back(m);
  }
  return out;
}

}  // namespace toolsMessages

extern "C" {

QV_EXPORT void toolsMessages_setFilePath(ToolsMessagesFilePath path) {
  handOver_record(__func__);
  // The latest function handed over replaces the earlier one. Passing null returns to the state in
  // which mailboxFile yields no path.
  filePathBuilder() = path;
}

QV_EXPORT int toolsMessages_getDBTableName(char* nameOut, int mailbox, const char* login) {
  if (!nameOut || !login) return kError;
  std::string name = mailbox == MAILBOX_Inbox ? T::kInboxPrefix : mailbox == MAILBOX_Sent ? T::kSentPrefix
                                                                                          : T::kDraftsPrefix;
  name += login;
  // The conversion runs in a local buffer of 256 bytes and the result is copied out afterwards.
  // nameOut has no size argument, so the caller has to provide 256 bytes.
  char buffer[256] = {};
  copyCut(buffer, name, sizeof buffer);
  qvDBUtils_convertTableNameA(buffer);
  copyCut(nameOut, buffer, 256);
  return 0;
}

QV_EXPORT int toolsMessages_createMailboxTable(const char* name, WCharP errorText, int mailbox) {
  // A refused name returns before errorText is written, so the caller should have emptied that
  // buffer beforehand.
  if (!name || !toolsMessages::isStorageName(name)) return kError;
  const std::u16string table = quotedTable(name), type = longTextType();
  WString sql;
  sql.Sprintf(T::kCreateTable, table.c_str(), T::kColumnStatus, nameColumn(mailbox), T::kColumnMessage, type.c_str(),
              T::kColumnSendDate, T::kColumnReadDate, T::kColumnDisplayType);
  const int status = qvDB_processSQL(sql.c_str());
  if (status != 0 && errorText) {
    WString prefix;
    prefix.Sprintf(T::kCannotCreate, wide(name).c_str(), sql.c_str());
    qvDB_getErrorText(errorText, prefix.c_str(), 1023, status);
  }
  return status;
}

QV_EXPORT int toolsMessages_storeMessage(const char* name, const char* from, const char* to, const char* text,
                                         int mailbox, int displayType, int status, int64_t sendDate,
                                         int64_t readDate) {
  if (!name || !from || !to || !text || !toolsMessages::isStorageName(name)) return kError;
  // Just one of the two names is stored in the table form, and encodeFile likewise writes only the
  // one nameField picks.
  const char* nameValue = mailbox == MAILBOX_Inbox ? from : to;
  if (databaseForm())
    return insertRow(name, quotedTable(name), mailbox, {nameValue, text, status, sendDate, readDate, displayType});
  UserMessage m{};
  copyCut(m.from, from, sizeof m.from);
  copyCut(m.to, to, sizeof m.to);
  copyCut(m.message, text, sizeof m.message);
  m.status = status;
  m.mailbox = mailbox;
  m.sendDate = sendDate;
  m.readDate = readDate;
  m.displayType = displayType;
  // The owner may be empty here: it fills the name field that encodeFile does not write, so it has
  // no effect on the file.
  return changeFile(name, mailbox, "", [&](std::vector<UserMessage>& messages) { messages.push_back(m); });
}

QV_EXPORT int toolsMessages_importAllMessages(QVLIB_LINKEDLISTNODE* list, const char* login, int mailbox) {
  if (!list || !login) return kError;
  const std::string name = storageName(mailbox, login);
  std::vector<UserMessage> stored;
  const int status = load(name, mailbox, login, stored);
  if (status != 0) {
    // Leaves an empty remembered set after a failed load. A later export then keeps the stored
    // rows it does not know, where a missing entry would have it delete them.
    if (toolsMessages::isStorageName(name)) snapshots()[name].clear();
    return status;
  }
  remember(name, stored, mailbox);
  for (UserMessage const& m : stored) {
    const int appended = appendMember(list, m);
    if (appended != 0) return appended;
  }
  return 0;
}

QV_EXPORT int toolsMessages_exportAllMessages(QVLIB_LINKEDLISTNODE* list, int mailbox, const char* login) {
  if (!list || !login) return 0;
  const std::string name = storageName(mailbox, login);
  if (!toolsMessages::isStorageName(name)) return kError;
  // Copied before the storage is touched, so the list is not read while the mailbox lock is held.
  const std::vector<UserMessage> wanted = listMembers(list);
  auto found = snapshots().find(name);
  // Points into the snapshot map itself. It stays valid through the merge because nothing changes
  // the entry until remember at the end.
  std::vector<Key> const* loaded = found == snapshots().end() ? nullptr : &found->second;
  int status = 0;
  std::vector<UserMessage> result;
  if (databaseForm()) {
    status = createTableIfMissing(name, mailbox);
    if (status != 0) return status;
    std::vector<UserMessage> stored;
    readTable(name, mailbox, login, stored);
    const Merge m = merge(stored, wanted, mailbox, loaded);
    status = applyToTable(name, mailbox, m);
    // The new contents are the caller's list followed by what arrived since the load. The caller's
    // own list does not receive those late rows.
    result = wanted;
    result.insert(result.end(), m.kept.begin(), m.kept.end());
  } else {
    status = changeFile(name, mailbox, login, [&](std::vector<UserMessage>& messages) {
      const Merge m = merge(messages, wanted, mailbox, loaded);
      // Assigned after the merge, which still needs the stored messages. Replacing the contents
      // covers updates, inserts and deletes at once, so only the kept rows have to be added back.
      messages = wanted;
      messages.insert(messages.end(), m.kept.begin(), m.kept.end());
      result = messages;
    });
  }
  // Comes last because remember clears the vector loaded points to. After a failure the old
  // snapshot stays, so the export can be repeated against the same load.
  if (status == 0) remember(name, result, mailbox);
  return status;
}

QV_EXPORT int toolsMessages_sendMessage(UserMessage* message, bool keepSentCopy) {
  if (!message) return kError;
  stampSent(message);
  // Recipients served before a failure keep their copy, since each delivery is complete in itself.
  int status = forEachRecipient(message->to, [&](std::string const& recipient) {
    return deliver(*message, MAILBOX_Inbox, recipient.c_str(), message->from);
  });
  if (!keepSentCopy || status != 0) return status;
  // Changed between the two passes: the Inbox rows have to be stored as new and the Sent rows as
  // sent.
  message->status = MESSAGESTATUS_Sent;
  return forEachRecipient(message->to, [&](std::string const& recipient) {
    return deliver(*message, MAILBOX_Sent, message->from, recipient.c_str());
  });
}

QV_EXPORT int toolsMessages_sendMessageFromDialog(UserMessage* message, QVLIB_LINKEDLISTNODE* inboxList,
                                                  QVLIB_LINKEDLISTNODE* sentList) {
  if (!message) return kError;
  stampSent(message);
  bool toSelf = false;
  int status = forEachRecipient(message->to, [&](std::string const& recipient) {
    if (recipient == message->from) toSelf = true;
    return deliver(*message, MAILBOX_Inbox, recipient.c_str(), message->from);
  });
  if (inboxList && toSelf) {
    // The message was also written to the stored Inbox just now. The copy has the same sender,
    // text and send date, hence the same key, so the export at closing pairs it with the stored
    // row and does not insert it twice.
    UserMessage copy = *message;
    copy.mailbox = MAILBOX_Inbox;
    copyCut(copy.to, message->from, sizeof copy.to);
    status = appendMember(inboxList, copy);
    toolsMessages_setModifiedMailBox(MAILBOX_Inbox, true);
  }
  if (!sentList) return status;
  message->status = MESSAGESTATUS_Sent;
  // Carries the whole recipient list in one entry, whereas toolsMessages_sendMessage stores one
  // Sent row per recipient.
  UserMessage copy = *message;
  copy.mailbox = MAILBOX_Sent;
  toolsMessages_setModifiedMailBox(MAILBOX_Sent, true);
  return appendMember(sentList, copy);
}

QV_EXPORT int toolsMessages_getNumMsgsByStatus(const char* login, int, int status) {
  if (!login || !sender()[0]) return 0;
  std::vector<UserMessage> inbox;
  // Uses load and not the import, so the snapshot stays as it was. If counting refreshed it, a
  // message delivered while the dialog is open would pass for loaded and be deleted when the
  // dialog writes its list back.
  if (load(storageName(MAILBOX_Inbox, sender()), MAILBOX_Inbox, sender(), inbox) != 0) return 0;
  int count = 0;
  for (UserMessage const& m : inbox) count += m.status == status;
  return count;
}

QV_EXPORT int toolsMessages_setModifiedMailBox(int mailbox, bool flag) {
  auto& messages = gSettings.tools.Messages;
  (mailbox == MAILBOX_Inbox ? messages.InboxModified : mailbox == MAILBOX_Sent ? messages.SentModified
                                                                               : messages.DraftModified) = flag;
  return 0;
}

QV_EXPORT void toolsMessages_resetForTests(void) { snapshots().clear(); }

}  // extern "C"
