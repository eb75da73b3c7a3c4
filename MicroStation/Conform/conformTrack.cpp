// conformTrack: the tracking table of the active design file (see conformTrack.h).
//
// Design notes. The table name is built from the innermost folder and the file name, made legal
// (qvDBUtils_convertTableName) and then checked: only letters (of any script), digits, "_" and "#"
// pass, and the name goes into the CREATE statement as a quoted identifier. A server that keeps
// fewer bytes of a name than the name has (PostgreSQL: 63; letters outside ASCII take two or three
// bytes) would cut it silently and never find the table again under its full name, so the name
// is fitted first: a prefix and a hash of the whole name. Rows are inserted through the
// database layer's row insert, which binds every value as a parameter, so text read from a
// drawing never becomes statement text. Values longer than their limit are cut before binding,
// never inside a surrogate pair.
#include "MicroStation/Conform/conformTrack.h"

#include <memory>
#include <string>

#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBUtils.h"
#include "qvDB/qvDBWin.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvMath/qvMathChecksum.h"
#include "qvMisc/qvMisc.h"
#include "qvTime/qvTime.h"
#include "qvTChar/qvTChar.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

constexpr WCharCP kColumns[8] = {u"Report_Number", u"Design_File", u"Login",       u"Action_Date",
                                 u"Action",        u"Original_Symbology", u"New_Symbology", u"Feature"};
constexpr int kPathChars = 511, kLoginChars = 255;

// At most n UTF-16 units, never ending inside a surrogate pair; line breaks removed.
std::u16string cut(WCharCP text, size_t n) {
  std::u16string s;
  for (WCharCP p = text; p && *p; ++p)
    if (*p != u'\n' && *p != u'\r') s += *p;
  if (s.size() > n) {
    s.resize(n);
    if (!s.empty() && s.back() >= 0xD800 && s.back() <= 0xDBFF) s.pop_back();
  }
  return s;
}

// Letters, digits, "_" and "#"; outside ASCII any character but the C1 controls, and surrogates
// only in pairs. Nothing that could end a quoted identifier.
bool legalIdentifier(std::u16string const& name) {
  if (name.empty() || name.size() > 128) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t ch = name[i];
    if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_' ||
        ch == u'#' || (ch >= 0xA0 && (ch < 0xD800 || ch > 0xDFFF)))
      continue;
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

constexpr size_t kHashSuffixBytes = 9;  // "_" and eight hex digits

bool trackingOn() {
  return gSettings.config.bReportTracking && gSettings.login.Type == LOGINTYPE_Database;
}

}  // namespace

extern "C" {

QV_EXPORT int conform_buildTrackTableName(WCharP out, int outChars) {
  if (!out || outChars < 2) return kError;
  WChar path[1024] = u"";
  if (qvDgnFile_getActiveDgnName(path, true) != 0 || !path[0]) return kError;
  std::u16string full = path;
  size_t slash = full.find_last_of(u"\\/");
  std::u16string folder = slash == std::u16string::npos ? u"" : full.substr(0, slash);
  std::u16string file = slash == std::u16string::npos ? full : full.substr(slash + 1);
  size_t inner = folder.find_last_of(u"\\/");
  if (inner != std::u16string::npos) folder = folder.substr(inner + 1);
  if (folder.size() == 2 && folder[1] == u':') folder.clear();  // a drive has no folder name
  size_t dot = file.find_last_of(u'.');
  if (dot != std::u16string::npos) file.resize(dot);
  WChar name[1024];
  qvTChar_snprintf(name, 1023, conformTexts::kTrackTable, folder.c_str(), file.c_str());
  qvDBUtils_convertTableName(name);
  qvTChar_snprintf(out, size_t(outChars), u"%s", name);
  return 0;
}

QV_EXPORT int conform_fitTrackTableName(WCharP name, int nameChars, unsigned limitBytes) {
  if (!name || nameChars < 1) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    const std::u16string whole = name;
    if (limitBytes == 0 || rt::toUtf8(whole).size() <= limitBytes) return 0;
    const std::string utf8 = rt::toUtf8(whole);
    WChar hash[16];
    qvTChar_snprintf(hash, 16, u"_%08x", unsigned(qvMath_calcCRC32(0, utf8.data(), utf8.size())));
    // Whole characters of the beginning, as many as leave room for the hash.
    const size_t room = limitBytes > kHashSuffixBytes ? limitBytes - kHashSuffixBytes : 0;
    std::u16string prefix;
    size_t bytes = 0;
    for (size_t i = 0; i < whole.size();) {
      const size_t units = (whole[i] >= 0xD800 && whole[i] <= 0xDBFF && i + 1 < whole.size()) ? 2 : 1;
      const size_t size = rt::toUtf8(std::u16string_view(whole).substr(i, units)).size();
      if (bytes + size > room) break;
      prefix.append(whole, i, units);
      bytes += size;
      i += units;
    }
    qvTChar_snprintf(name, size_t(nameChars), u"%s%s", prefix.c_str(), hash);
    return 0;
  });
}

QV_EXPORT int conform_createTrackTable(void) {
  if (!trackingOn()) return 0;
  return rt::guarded<int>(kError, [&]() -> int {
    WChar* name = gSettings.conform.cTrackTableName;
    if (conform_buildTrackTableName(name, 256) != 0) return 0;
    conform_fitTrackTableName(name, 256, qvDBWin_getMaxTableNameBytes());
    int status = kError;
    if (legalIdentifier(name)) {
      if (qvDB_findTable(name)) return 0;
      std::u16string quoted = u"\"" + std::u16string(name) + u"\"";
      WChar sql[2048];
      qvTChar_snprintf(sql, 2047, u"CREATE TABLE %s (%s INTEGER, %s TEXT, %s TEXT, %s TEXT, %s TEXT, %s TEXT, %s TEXT, %s TEXT);",
                       quoted.c_str(), kColumns[0], kColumns[1], kColumns[2], kColumns[3], kColumns[4], kColumns[5],
                       kColumns[6], kColumns[7]);
      status = qvDB_processSQL(sql);
      if (status == 0) return 0;
    }
    gSettings.config.bReportTracking = 0;
    WChar text[1024];
    qvTChar_snprintf(text, 1023, conformTexts::kTrackCreateFailed, name);
    errorMsg_logDBError(text, status);
    return status;
  });
}

QV_EXPORT int conform_trackEvent(WCharCP action, WCharCP newSymbology, WCharCP feature) {
  if (!trackingOn()) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    WCharCP table = gSettings.conform.cTrackTableName;
    if (!legalIdentifier(table)) return kError;
    std::u16string path, login = rt::fromUtf8(gSettings.currentUser.cLoginNameA);
    WChar dgn[1024] = u"";
    qvDgnFile_getActiveDgnName(dgn, true);
    path = dgn;
    qvMisc_displayMSPrompts(false);
    auto built = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
    featureDefine_featureFromSymbology(built.get(), &gSettings.conform.conformSymbology);
    WChar original[1100] = u"";
    featureDefaults_getName(built.get(), original, false);
    std::u16string values[7] = {cut(path.c_str(), kPathChars),  cut(login.c_str(), kLoginChars),
                                cut(qvMisc_getAsciiTime(), kPathChars), cut(action, kPathChars),
                                cut(original, kPathChars),        cut(newSymbology, kPathChars),
                                cut(feature, kPathChars)};
    WChar* names[7];
    WChar* texts[7];
    int16_t types[7], lengths[7] = {}, scales[7] = {}, precisions[7], nullable[7];
    for (int i = 0; i < 7; ++i) {
      names[i] = const_cast<WChar*>(kColumns[i + 1]);
      texts[i] = values[i].data();
      types[i] = 12;
      precisions[i] = 1024;
      nullable[i] = 1;
    }
    MS_sqlda row{7, names, texts, types, lengths, scales, precisions, nullable};
    WChar error[1024] = u"";
    int status = qvDB_insertRowBySqlData(&row, table, error);
    if (status != 0) {
      WChar text[1024];
      qvTChar_snprintf(text, 1023, conformTexts::kTrackWriteFailed, table);
      errorMsg_logDBError(text, status);
    }
    qvMisc_displayMSPrompts(true);
    return status;
  });
}

}  // extern "C"
