// usersCsv: comma-separated export and import of the users list, and the import report of the
// one-time passwords the import gives.
#include "MicroStation/Users/usersCsv.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersInternal.h"
#include "MicroStation/Users/usersMessages.h"
#include "MicroStation/Users/usersPassword.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_stream.h"
#include "platform/rt_trim.h"
#include "platform/win/win_error.h"
#include "platform/win/win_files.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Writes a users list as comma-separated text and turns such text back into profiles appended to a
// list. The entry points that ask questions collect the answers and hand them to the functions
// that take them as arguments, and those do the file work. An import reads the whole file, builds
// each profile from one cleaned template and keeps the profiles aside, then writes the report of
// one-time passwords, and only then appends to the list. A failure before that last step therefore
// leaves the list as it was.
constexpr size_t kLineChars = 512;
// Counted in bytes after the blanks are removed. The login and the full name are cut shorter still
// when setText stores them.
constexpr size_t kFieldChars = 255;

// Secrets of one import, wiped when it ends whatever the outcome.
struct Wiped {
  // Borrowed pointers: the strings stay owned by the function that registers them.
  std::vector<std::string*> texts;
  ~Wiped() {
    for (std::string* t : texts) usersImpl::wipe(t->data(), t->size());
  }
};

std::string trim(const std::string& text) { return std::string(rt::trimmed(text).substr(0, kFieldChars)); }

// Up to four fields: the fourth keeps any further commas.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  // Stops after three commas, so "fay, Fay, pass, with, commas" gives "fay", "Fay", "pass" and
  // "with, commas".
  while (out.size() < 3) {
    size_t comma = line.find(',', start);
    if (comma == std::string::npos) break;
    out.push_back(trim(line.substr(start, comma - start)));
    start = comma + 1;
  }
  // The rest is pushed even when empty and the padding brings the result to four, so the import
  // can index f[1] and f[2] without a size check. "eve," gives "eve" and three empty fields.
  out.push_back(trim(line.substr(start)));
  while (out.size() < 4) out.emplace_back();
  return out;
}

// Copies at most limit bytes and stops earlier at an embedded zero byte. Clearing the whole width
// first supplies the terminator and leaves no older text behind a shorter one; width - 1 keeps
// room for the terminator whatever the limit is. A login of 70 letters with limit 63 is stored as
// its first 63.
void setText(char* out, size_t width, const std::string& text, size_t limit) {
  size_t n = text.size() < limit ? text.size() : limit;
  if (n > width - 1) n = width - 1;
  n = strnlen(text.c_str(), n);
  std::memset(out, 0, width);
  std::memcpy(out, text.data(), n);
}

// The report's path: the one given, or the first free "<file>.import-report[-n].txt".
int writeReport(WCharCP reportPath, WCharCP csvPath, const std::string& content, std::u16string& written) {
  // A path from the caller is tried once: if that file exists, the error is returned and no other
  // name is tried.
  if (reportPath && *reportPath) {
    written = reportPath;
    return win_writeNewPrivateFile(reportPath, content.data(), content.size());
  }
  for (int n = 1; n < 1000; ++n) {
    // Set before the attempt, so that the caller's failure message can name the path. The first
    // name has no number, the second ends in "-2.txt", the last in "-999.txt".
    written = std::u16string(csvPath) + (n == 1 ? u".import-report.txt" : u".import-report-" + rt::fromUtf8(std::to_string(n)) + u".txt");
    int err = win_writeNewPrivateFile(written.c_str(), content.data(), content.size());
    // Only a taken name leads to the next one; success and other errors end the search.
    if (err != WIN_ERROR_FILE_EXISTS) return err;
  }
  return WIN_ERROR_FILE_EXISTS;
}

// One radio question of the toolkit's box, its choices in the order of their numbers; true on OK
// with the choice (and the toggle) set.
bool askChoice(int* choice, int* toggle, WCharCP title, WCharCP prompt, std::initializer_list<WCharCP> choices,
               WCharCP toggleLabel = nullptr) {
  // The box takes four labels, so a question with two or three choices leaves the remaining slots
  // null.
  WCharCP radio[4] = {};
  std::copy_n(choices.begin(), std::min<size_t>(choices.size(), 4), radio);
  return qvDialogMsgBox_radioOKCancel(choice, toggle, title, prompt, radio[0], radio[1], radio[2], radio[3], toggleLabel,
                                      0) == ACTIONBUTTON_OK;
}

// The user manager's row of a profile: login, full name, "User" or "Group".
void addRow(ListModelP model, const UserProfile& u) {
  ListRowP row = mdlListRow_create(model);
  if (!row) return;
  // Both fields end within their width: the reader and the import cut them.
  mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), usersImpl::wide(u.cLoginNameA).c_str(), false);
  mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 1), usersImpl::wide(u.cFullNameA).c_str(), false);
  mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 2), users_getUserTypeName(&u), false);
  // A row that could not be added is still owned here and must be destroyed; after a successful
  // add the model holds it.
  if (mdlListModel_addRow(model, row) != 0) mdlListRow_destroy(row);
}

}  // namespace

extern "C" {

QV_EXPORT int users_exportCsv(WCharCP path, QVLIB_LINKEDLISTNODE* list) {
  if (!path || !*path || !list) return kError;
  return rt::guarded(kError, [&] {
    // The choice is passed on unchanged as the format, so the order of the labels below must match
    // the values of the enum.
    int format = USERSCSV_EXPORT_LoginHash;
    if (!askChoice(&format, nullptr, usersText::kCsvExportTitle, usersText::kCsvExportPrompt,
                   {usersText::kCsvExportLoginHash, usersText::kCsvExportLoginFullName,
                    usersText::kCsvExportLoginFullNameHash}))
      return kError;
    return users_exportCsvFormat(path, list, format);
  });
}

QV_EXPORT int users_importCsv(WCharCP path, QVLIB_LINKEDLISTNODE* list, const UserProfile* selected, ListModelP model) {
  if (!path || !*path || !list) return kError;
  return rt::guarded(kError, [&] {
    int format = USERSCSV_IMPORT_LoginPassword, copySettings = 1;
    if (!askChoice(&format, &copySettings, usersText::kCsvImportTitle, usersText::kCsvImportPrompt,
                   {usersText::kCsvImportLoginPassword, usersText::kCsvImportLoginFullName,
                    usersText::kCsvImportLoginFullNamePassword},
                   usersText::kCsvImportCopySettings))
      return kError;
    int passwordFormat = USERSCSV_PASSWORD_PlainText;
    // A format without a password column skips this question. The plain-text default then has no
    // effect, because the import tests for the missing column first.
    if (format != USERSCSV_IMPORT_LoginFullName &&
        !askChoice(&passwordFormat, nullptr, usersText::kCsvPasswordTitle, usersText::kCsvPasswordPrompt,
                   {usersText::kCsvPasswordPlainText, usersText::kCsvPasswordHashed}))
      return kError;
    int imported = 0;
    // Taken before the import, since the new profiles go behind the existing ones. Members count
    // from 1: with one member before and two imported, the rows come from members 2 and 3.
    const int before = qvList_getSize(list);
    if (users_importCsvFormat(path, list, selected, format, passwordFormat, copySettings != 0, nullptr, &imported) != 0)
      return kError;
    if (model)
      for (int k = before + 1; k <= before + imported; ++k)
        if (auto* u = static_cast<const UserProfile*>(qvList_getMemberByIndex(list, k))) addRow(model, *u);
    return 0;
  });
}

QV_EXPORT int users_exportCsvFormat(WCharCP path, QVLIB_LINKEDLISTNODE* list, int format) {
  if (!path || !*path || !list || format < USERSCSV_EXPORT_LoginHash || format > USERSCSV_EXPORT_LoginFullNameHash)
    return kError;
  return rt::guarded(kError, [&] {
    // The whole text is built in memory first, so the file is touched only once the list has been
    // walked.
    std::string out;
    usersImpl::forEachMember(list, [&](UserProfile& u) {
      // The length is bounded by the field's width, so a field without a terminator is not read
      // past its end.
      const std::string login(u.cLoginNameA, strnlen(u.cLoginNameA, sizeof u.cLoginNameA));
      const std::string full(u.cFullNameA, strnlen(u.cFullNameA, sizeof u.cFullNameA));
      // The hash is written as a signed number: 0xFFFFFFFF appears as -1.
      const std::string hash = std::to_string(static_cast<int32_t>(u.ulPasswordHash)) + ", " + std::to_string(u.iPasswordLength);
      if (format == USERSCSV_EXPORT_LoginHash) out += login + ", " + hash + "\n";
      else if (format == USERSCSV_EXPORT_LoginFullName) out += login + ", " + full + "\n";
      else out += login + ", " + full + ", " + hash + "\n";
    });
    if (win_writeFileReplacing(path, out.data(), out.size()) != 0) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kCsvCannotOpenOutput, path);
      return kError;
    }
    return 0;
  });
}

QV_EXPORT int users_importCsvFormat(WCharCP path, QVLIB_LINKEDLISTNODE* list, const UserProfile* selected, int format,
                          int passwordFormat, bool copySettings, WCharCP reportPath, int* imported) {
  // Cleared before the first check, so a caller reads 0 after any failure.
  if (imported) *imported = 0;
  if (!path || !*path || !list || format < USERSCSV_IMPORT_LoginPassword || format > USERSCSV_IMPORT_LoginFullNamePassword)
    return kError;
  return rt::guarded(kError, [&] {
    if (copySettings && !selected) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kCsvNoSelection);
      return kError;
    }
    // The secrets first, so that the wiper, made after them, runs before they go.
    std::string bytes, report, line;
    Wiped wiped{{&bytes, &report, &line}};
    if (!usersImpl::readFileBytes(path, bytes)) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kCsvCannotOpenInput, path);
      return kError;
    }
    // Without copied settings each profile starts from all zeros, which is an ordinary user and
    // not a group.
    UserProfile templ{};
    if (copySettings) templ = *selected;
    // What identifies or authenticates the selected user is removed here, so the copies share its
    // settings but not its names, password or tokens.
    std::memset(templ.cLoginNameA, 0, sizeof templ.cLoginNameA);
    std::memset(templ.cFullNameA, 0, sizeof templ.cFullNameA);
    std::memset(templ.cPasswordVerifierA, 0, sizeof templ.cPasswordVerifierA);
    users_revokeRememberToken(&templ);
    users_revokeBatchToken(&templ);
    templ.ulPasswordHash = templ.ulConfirmHash = 0;
    templ.iPasswordLength = 0;
    templ.bMustChangePassword = 0;
    // Asked once, because every profile is a copy of the template and so has the same type.
    const bool group = users_isGroup(&templ);

    std::vector<UserProfile> profiles;
    int oneTime = 0;
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find('\n', start);
      // A last line without a line feed ends at the end of the data; start then passes the size
      // and the loop stops.
      if (end == std::string::npos) end = bytes.size();
      line.assign(bytes, start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The cut comes before the split, so text beyond the limit reaches no field.
      if (line.size() > kLineChars) line.resize(kLineChars);
      if (trim(line).empty()) continue;
      std::vector<std::string> f = fields(line);
      // Declared after the fields, so it overwrites them before they are released, on an early
      // return as well as at the end of each pass.
      struct WipeFields {
        std::vector<std::string>& f;
        ~WipeFields() {
          for (std::string& s : f) usersImpl::wipe(s.data(), s.size());
        }
      } wipeFields{f};
      UserProfile u = templ;
      setText(u.cLoginNameA, sizeof u.cLoginNameA, f[0], 63);
      const bool hasPasswordColumn = format != USERSCSV_IMPORT_LoginFullName;
      if (format != USERSCSV_IMPORT_LoginPassword) setText(u.cFullNameA, sizeof u.cFullNameA, f[1], 127);
      // The password is the second column when there is no full name, else the third. With no
      // password column this still refers to the third field, but the reason chosen below keeps it
      // from being used.
      const std::string& given = format == USERSCSV_IMPORT_LoginPassword ? f[1] : f[2];
      if (!group) {
        // A null reason means the file's password can be used. The order matters: a missing column
        // is reported as such whatever the password format says.
        WCharCP reason = nullptr;
        if (!hasPasswordColumn) reason = usersText::kCsvReasonNoColumn;
        else if (passwordFormat == USERSCSV_PASSWORD_Hashed) reason = usersText::kCsvReasonHashed;
        else if (given.empty()) reason = usersText::kCsvReasonEmpty;
        if (reason == nullptr) {
          // The password exactly as given: no change of case in any format.
          if (users_setPassword(&u, given.c_str(), given.c_str(), false) != 0) return kError;
        } else {
          // An empty result means none could be made, and the whole import ends. The true passed
          // to users_setPassword marks the password as one to be changed.
          std::string otp = usersImpl::oneTimePassword();
          if (otp.empty() || users_setPassword(&u, otp.c_str(), otp.c_str(), true) != 0) return kError;
          // Uses the login as stored, after the cut, so the report names the account that will
          // exist.
          report += std::string(u.cLoginNameA) + ", " + otp + ", " + rt::toLocale(reason) + "\n";
          usersImpl::wipe(otp.data(), otp.size());
          ++oneTime;
        }
      }
      profiles.push_back(u);
    }
    std::u16string reportAt;
    // The report must be on disk before the profiles join the list: it is the only place where
    // these passwords can be read.
    if (oneTime) {
      std::string content = rt::toLocale(usersText::kCsvReportHeading) + "\n" + report;
      const int written = writeReport(reportPath, path, content, reportAt);
      // Done before the result is looked at, so both outcomes are covered.
      usersImpl::wipe(content.data(), content.size());
      if (written != 0) {
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kCsvReportFailed, reportAt.c_str());
        return kError;
      }
    }
    for (const UserProfile& u : profiles) users_appendProfile(list, &u);
    if (imported) *imported = static_cast<int>(profiles.size());
    // Gives the count and the place of the report, not the passwords.
    if (oneTime) errorMsg_logInfoV(usersText::kCsvReportWritten, oneTime, reportAt.c_str());
    return 0;
  });
}

}  // extern "C"
