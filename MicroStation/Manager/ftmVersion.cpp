// ftmVersion: the version table of a store. Each login that brings a new product version adds a
// row (number, user, time, product version, host version), so a newer product can announce an
// upgrade and an older one warns that a newer version has been used. The database form is the
// table named by the login ("KTS_Version"); a native discipline keeps the same rows in the XML
// file "<name>.xml" (root "PlatformVersions", one "Row" element per row) in its folder.
//
// Rows are only ever appended. Values go into statements as bound parameters; the table name is
// quoted by the database layer.
#include <cstdio>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/productTexts.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/ftmManagerInternal.h"
#include "MicroStation/Server/disciplines.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/output/MessageCenter.h"
#include "host/system/SystemServices.h"
#include "host/text/HostConvert.h"
#include "host/text/HostStrings.h"
#include "host/xml/XmlDom.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBWin.h"
#include "qvFile/qvFile.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvTime/qvTime.h"

namespace {

using qv::kError;
namespace T = ftmText;
// Positions of the five columns, which hold the file together: the same order indexes
// T::kVersionColumns, the values built by rowValues, the bound parameters of insertRow, the
// attributes of addRowElement and the arguments of the CREATE statement. Moving one entry means
// moving it in all of these, or values land under the wrong column. kNumber has to stay first and
// kHost last, because addRowElement loops from kUser to kHost.
enum { kNumber, kUser, kDate, kInstalled, kHost };

using ftmManager::format;

std::u16string hostVersion() {
  VersionNumbers v{};
  qvMisc_getVersionNumbers(&v);
  return format(T::kHostVersionFormat, int(v.generation), int(v.major), int(v.minor), int(v.build));
}

// Major, minor and revision; a part missing from the text stays 0.
struct Version {
  int part[3] = {0, 0, 0};
};
// Reads up to three dot-separated numbers: "8.01.80" gives 8, 1, 80 and "8.1" gives 8, 1, 0.
// Leading zeros don't count, and anything between the digits and the next dot is skipped. Empty
// text gives three zeros.
Version parse(std::u16string const& text) {
  Version v;
  size_t pos = 0;
  for (int i = 0; i < 3 && pos <= text.size(); ++i) {
    int n = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') n = n * 10 + (text[pos++] - u'0');
    v.part[i] = n;
    pos = text.find(u'.', pos);
    if (pos == std::u16string::npos) break;
    ++pos;
  }
  return v;
}

// Returns an empty string when the name can't be quoted; the caller checks this before building a
// statement.
std::u16string quoted(WCharCP name) {
  WChar out[300] = {0};
  return qvDBWin_quoteNameW(out, 300, name) == 0 ? std::u16string(out) : std::u16string();
}

// Expects five values in column order, all as text, including the number. They are taken by value
// because the descriptor needs writable pointers into strings that live until the insert is done.
int insertRow(std::u16string const& table, std::vector<std::u16string> values) {
  MS_sqlda d{};
  d.numColumns = 5;
  if (!qvDBWin_allocateSQLDW(&d)) return kError;
  std::vector<std::u16string> names;
  for (int i = 0; i < 5; ++i) names.emplace_back(T::kVersionColumns[i]);
  for (int i = 0; i < 5; ++i) {
    d.name[i] = names[i].data();
    d.value[i] = values[i].data();
    d.type[i] = i == kNumber ? 4 : 12;
    d.nullable[i] = 1;
  }
  const int status = qvDB_insertRowBySqlData(&d, table.c_str(), nullptr);
  // The names and values belong to the vectors, so they are detached before the descriptor is
  // freed.
  for (int i = 0; i < 5; ++i) d.name[i] = d.value[i] = nullptr;
  qvDBWin_freeSQLDADescriptorW(&d);
  return status;
}

// What the last row says: its number and installed version (empty when there is none).
struct LastRow {
  int number = 0;
  std::u16string installed;
};

// Each fetched row overwrites the one before, so the result is whatever arrives last and depends
// on the order the statement delivers. If the cursor can't be opened the result has an empty
// installed version, which the caller takes as nothing to compare.
LastRow readLastDatabaseRow(std::u16string const& table) {
  LastRow last;
  uint16_t cursor = 0;
  const std::u16string select = format(T::kVersionSelectSql, quoted(table.c_str()).c_str(), T::kVersionColumns[0]);
  if (qvDB_openCursorWithID(&cursor, select.c_str()) != 0) return last;
  MS_sqlda row{};
  while (qvDB_fetchRowByID(&row, cursor) == 0) {
    for (int i = 0; i < row.numColumns; ++i) {
      if (!row.name[i] || !row.value[i]) continue;
      // Column names are matched without regard to case, and the number arrives as text, so the
      // first part of parse serves to read it.
      if (!rt_wcsicmp(row.name[i], T::kVersionColumns[kNumber])) last.number = parse(row.value[i]).part[0];
      if (!rt_wcsicmp(row.name[i], T::kVersionColumns[kInstalled])) last.installed = row.value[i];
    }
    qvDB_freeSQLDADescriptor(&row);
  }
  qvDB_closeCursorByID(cursor);
  return last;
}

// A failed description also counts as a missing column.
bool hasColumn(std::u16string const& table, WCharCP column) {
  MS_sqlda d{};
  bool found = false;
  if (qvDB_describeTable(&d, table.c_str()) == 0)
    for (int i = 0; i < d.numColumns; ++i) found = found || (d.name[i] && !rt_wcsicmp(d.name[i], column));
  qvDB_freeSQLDADescriptor(&d);
  return found;
}

// The number is passed separately so it can be written as an integer attribute; values[kNumber] is
// not used here.
void addRowElement(XmlDomRef dom, XmlNodeRef root, int number, std::vector<std::u16string> const& values) {
  XmlNodeRef row = nullptr;
  if (mdlXMLDom_createElement(&row, dom, T::kVersionRow) != 0) return;
  int32_t n = number;
  mdlXMLDomElement_addAttribute(row, T::kVersionColumns[kNumber], XMLVALUE_Int32, &n);
  for (int i = kUser; i <= kHost; ++i)
    mdlXMLDomElement_addAttribute(row, T::kVersionColumns[i], XMLVALUE_WideString, values[i].c_str());
  mdlXMLDomElement_appendChild(root, row);
  // Releases only this function's handle; the appended row stays in the document.
  mdlXMLDomNode_free(row);
}

int saveXml(XmlDomRef dom, std::u16string const& path) {
  return mdlXMLDom_save(dom, XMLDOM_TARGET_File, path.c_str(), nullptr, nullptr, u"UTF-8", false, true, true);
}

}  // namespace

namespace ftmManager {

// Takes the word after "Version " (8 characters) up to the next space or the end of the line, such
// as "8.01.80". Without that marker the result is empty.
std::u16string productVersion() {
  const std::u16string line = productTexts::kVersionText;
  const size_t at = line.find(u"Version ");
  if (at == std::u16string::npos) return u"";
  const size_t b = at + 8, e = line.find(u' ', b);
  return line.substr(b, e == std::u16string::npos ? std::u16string::npos : e - b);
}

void productVersionNumbers(int numbers[3]) {
  const Version v = parse(productVersion());
  for (int i = 0; i < 3; ++i) numbers[i] = v.part[i];
}

}  // namespace ftmManager

using ftmManager::productVersion;

// Runs in three stages: make sure the store exists, read its last row, then compare that with the
// running product and perhaps append a row. The status starts as kError and is returned unchanged
// when there is nothing to do, so kError alone doesn't tell a failure from an unchanged store.
extern "C" QV_EXPORT int ftm_updateKTSVersionTable(WCharCP tableName, const UserProfile* user) {
  if (!tableName || !*tableName || !user) return kError;
  return rt::guarded(kError, [&]() -> int {
    const bool native = gSettings.login.Type == LOGINTYPE_Native;
    const bool administrator = (user->ulPrivileges & USERPRIV_Administrator) != 0;
    const std::u16string product = productVersion(), host = hostVersion();
    const std::u16string userName = hostText::fromLocale(user->cFullNameA);
    const std::u16string table = tableName;
    auto rowValues = [&](int number) {
      return std::vector<std::u16string>{format(u"%d", number), userName, qvMisc_getAsciiTime(), product, host};
    };
    int status = kError;
    WChar xmlPath[1024] = {0};
    XmlDomRef dom = nullptr;
    XmlNodeRef root = nullptr;
    // Holds references, so it releases whatever the handles contain at the moment of return, on
    // every path; the root node goes before its document.
    struct Cleanup {
      XmlDomRef& dom;
      XmlNodeRef& root;
      ~Cleanup() {
        if (root) mdlXMLDomNode_free(root);
        mdlXMLDom_free(dom);
      }
    } cleanup{dom, root};

    bool exists = false, justCreated = false;
    if (native) {
      if (disciplineFile_buildFileName(xmlPath, tableName, u"xml")) return kError;
      exists = qvFile_exists(xmlPath);
      if (!exists) {
        if (mdlXMLDom_create(&dom) || mdlXMLDom_createElement(&root, dom, T::kVersionRoot) ||
            mdlXMLDom_setRootElement(dom, root))
          return kError;
        addRowElement(dom, root, 1, rowValues(1));
        status = saveXml(dom, xmlPath);
        // After a failed save both flags stay false, and the check below returns the error.
        exists = justCreated = status == 0;
      }
    } else {
      if (!qvDB_isConnected()) return kError;
      const std::u16string quotedTable = quoted(tableName);
      if (quotedTable.empty()) return kError;
      exists = qvDB_findTable(tableName);
      // A table without the host version column gets it added in place. A failure is logged but
      // the comparison still goes on.
      if (exists && !hasColumn(table, T::kVersionColumns[kHost])) {
        status = qvDB_processSQL(format(T::kVersionAddColumnSql, quotedTable.c_str(), T::kVersionColumns[kHost]).c_str());
        if (status) errorMsg_logDBError(format(T::kVersionColumnFailed, T::kVersionColumns[kHost], tableName).c_str(), status);
      } else if (!exists) {
        const std::u16string create = format(T::kVersionCreateSql, quotedTable.c_str(), T::kVersionColumns[0],
                                             T::kVersionColumns[1], T::kVersionColumns[2], T::kVersionColumns[3],
                                             T::kVersionColumns[4]);
        status = qvDB_processSQL(create.c_str());
        if (status) {
          WChar text[768] = {0};
          qvDB_getErrorText(text, format(T::kVersionCreateFailed, tableName, create.c_str()).c_str(), 767, status);
          errorMsg_logMessage(text, DIALOGID_MsgBox, MessageBoxIconType_Critical, true);
          return status;
        }
        status = insertRow(table, rowValues(1));
        if (status) errorMsg_logDBError(format(T::kVersionInsertFailed, tableName, u"INSERT").c_str(), status);
        // The table exists even if its first insert failed; the status carries that error to the
        // caller.
        exists = justCreated = true;
      }
    }
    // A store just created holds the current version, so there is nothing to compare and no
    // message to show.
    if (!exists || justCreated) return status;

    // The last row.
    LastRow last;
    if (native) {
      // The handles are still null here, because the branch that creates a file has already
      // returned.
      if (mdlXMLDom_create(&dom) || mdlXMLDom_load(dom, XMLDOM_SOURCE_File, xmlPath) ||
          mdlXMLDom_getRootNode(&root, dom))
        return kError;
      XmlNodeListRef rows = nullptr;
      if (mdlXMLDomNode_getChildNodes(&rows, root) == 0) {
        XmlNodeRef node = nullptr;
        for (int got = mdlXMLDomNodeList_getFirstChild(&node, rows); got == 0;
             got = mdlXMLDomNodeList_getNextChild(&node, rows)) {
          // Whitespace and comments between the rows are child nodes too.
          if (mdlXMLDomNode_getType(node) == XMLNODE_Element) {
            int32_t number = 0;
            int size = sizeof number;
            WChar installed[256] = {0};
            if (mdlXMLDomElement_getAttribute(node, T::kVersionColumns[kNumber], XMLVALUE_Int32, &number, &size) == 0)
              last.number = number;
            // Cleared for each row, so a last row without a version isn't credited with that of an
            // earlier one.
            last.installed.clear();
            if (mdlXMLDomElement_getAttributeExt(node, T::kVersionColumns[kInstalled], XMLVALUE_WideString, installed,
                                                 256, true) == 0)
              last.installed = installed;
          }
          mdlXMLDomNode_free(node);
        }
        mdlXMLDomNodeList_free(rows);
      }
    } else {
      last = readLastDatabaseRow(table);
    }
    if (last.installed.empty() || !rt_wcsicmp(last.installed.c_str(), product.c_str())) return status;

    // The texts differ here, but the numbers may not: "8.1.80" and "8.01.80" leave step at -1 and
    // nothing is added. Stored 8.00.80 against 8.01.80 gives step 1, a minor upgrade.
    const Version now = parse(product), stored = parse(last.installed);
    int step = -1;  // 0 major, 1 minor, 2 revision: the first part that differs
    for (int i = 0; i < 3 && step < 0; ++i)
      if (now.part[i] != stored.part[i]) step = i;
    if (step < 0) return status;
    // The first differing part decides: stored 9.00.00 against 8.01.80 is newer at step 0,
    // whatever follows. This branch ends without a row, so an older product never becomes the last
    // entry.
    if (stored.part[step] > now.part[step]) {
      const bool warn = step == 0 ? gSettings.config.bWarnMajorUpgrade : gSettings.config.bWarnMinorUpgrade;
      if (administrator && step < 2 && warn)
        errorMsg_logMessageV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, true,
                             step == 0 ? T::kNewerMajor : T::kNewerMinor, last.installed.c_str(), product.c_str());
      return status;
    }
    // Other users leave the store as it is, so the upgrade is still pending when an administrator
    // logs in.
    if (!administrator) return status;
    // A major or minor upgrade needs consent before its row is added; a revision such as 8.01.79
    // to 8.01.80 is only announced and then recorded.
    if (step < 2) {
      if (errorMsg_logMessageV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Information, true, T::kUpgradeQuestion,
                               product.c_str(), last.installed.c_str()) != ACTIONBUTTON_OK)
        return status;
    } else {
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, format(T::kRevisionBrief, product.c_str()).c_str(),
                              format(T::kRevisionDetail, product.c_str(), last.installed.c_str()).c_str(),
                              OUTPUT_ALERT_Dialog);
    }
    // Continues from the last row read, so 1 is followed by 2; a number that couldn't be read
    // counts as 0.
    const int next = last.number + 1;
    if (native) {
      // The document still holds the rows loaded above, so saving it over the file keeps them.
      addRowElement(dom, root, next, rowValues(next));
      return saveXml(dom, xmlPath);
    }
    status = insertRow(table, rowValues(next));
    if (status) errorMsg_logDBError(format(T::kVersionInsertFailed, tableName, u"INSERT").c_str(), status);
    return status;
  });
}
