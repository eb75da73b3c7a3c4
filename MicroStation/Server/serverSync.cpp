// serverSync: database synchronisation (see serverSync.h), over the database layer's
// whole-table copy between two connections. Built into the plug-in and into libQuorvexLib.so,
// so it calls only the database layer's qvDBWin_ functions and the base library.
#include "MicroStation/Server/serverSync.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverText.h"
#include "base/nlStringAsList.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDBWin.h"
#include "qvStatus/qvStatus.h"

namespace {

using serverText::wide;

using qv::kError;
constexpr size_t kMessageChars = 511;
constexpr int kConnectChars = 1100;

void setMessage(WCharP message, std::u16string const& text) {
  if (!message) return;
  size_t n = std::min(text.size(), kMessageChars);
  std::copy(text.begin(), text.begin() + long(n), message);
  message[n] = 0;
}

std::u16string formatted(WCharCP format, WCharCP text) {
  WString out;
  out.Sprintf(format, text);
  return std::u16string(out.c_str());
}

// The short name when the table is a feature table (1) or an information table (2), else 0. The
// prefix is compared with case, except where the server folds regular names to lower case
// (PostgreSQL), so that its tables are found at all.
int tableKind(std::u16string const& name, std::u16string& shortName, bool folded) {
  for (auto [prefix, kind] : {std::pair<std::u16string_view, int>{u"Table_", 1}, {u"iTable_", 2}})
    if (name.size() > prefix.size() &&
        (folded ? !rt_wcsnicmp(name.c_str(), prefix.data(), prefix.size()) : name.compare(0, prefix.size(), prefix) == 0)) {
      shortName = name.substr(prefix.size());
      return kind;
    }
  return 0;
}

// Whether the attached server folds regular names to lower case (any PostgreSQL driver, whose
// Unicode driver the layer's PostgreSQL family does not name).
bool foldsNames() {
  char driver[256] = {0};
  return qvDBWin_driverIsPostgreSQL() || (qvDBWin_getDriverName(driver) == 0 && std::strstr(driver, "PostgreSQL"));
}


}  // namespace

extern "C" {

QV_EXPORT int featureTableMgr_synchroniseByConnectString(WCharCP source, WCharCP destination, WCharCP include,
                                                         WCharCP exclude, WCharCP longType, WCharP message) {
  if (!source || !destination) return kError;
  return rt::guarded<int>(kError, [&] {
    if (int status = qvDBWin_attachDatabaseW(source)) {
      if (message) {
        std::u16string text = formatted(serverMessages::kSyncAttachFailed, source);
        WChar out[kMessageChars + 1];
        setMessage(out, text);
        qvDBWin_getSQLErrorTextW(out, out, nullptr, status);
        setMessage(message, out);
      }
      return status;
    }
    if (!message) return kError;
    WChar** tables = nullptr;
    int count = 0;
    if (!qvDBWin_describeDatabaseW(&tables, &count)) {
      setMessage(message, formatted(serverMessages::kSyncDescribeFailed, source));
      return 0;
    }
    std::vector<std::u16string> names;
    for (int i = 0; i < count; ++i)
      if (tables[i]) names.emplace_back(tables[i]);
    qvDBWin_freeStringsArrayW(tables, count);
    int copied = 0;
    const bool folded = foldsNames();
    for (std::u16string const& name : names) {
      std::u16string shortName;
      int kind = tableKind(name, shortName, folded);
      if (!kind) continue;
      if (exclude && nlString_listIsMemberW(exclude, shortName.c_str(), u",;", u" ", 1)) continue;
      if (include && !nlString_listIsMemberW(include, shortName.c_str(), u",;", u" ", 1)) continue;
      WChar error[kMessageChars + 1] = {0};
      int status = qvDBWin_copyTableExtW(source, name.c_str(), destination, name.c_str(), longType, error);
      if (status) {
        setMessage(message, error);
        return status;
      }
      if (kind == 1) ++copied;
    }
    if (copied == 1) {
      setMessage(message, serverMessages::kSyncOne);
    } else {
      WString text;
      text.Sprintf(serverMessages::kSyncMany, copied);
      setMessage(message, std::u16string(text.c_str()));
    }
    return 0;
  });
}

QV_EXPORT int featureTableMgr_synchroniseDatabasesW(WCharCP sourceDsn, WCharCP destinationDsn, WCharCP include,
                                                    WCharCP exclude, WCharCP longType, WCharP message) {
  if (!sourceDsn || !destinationDsn) return kError;
  // Each path braced, so that nothing in it is read as a further attribute.
  WChar source[kConnectChars], destination[kConnectChars];
  for (auto [path, out] : {std::pair{sourceDsn, source}, std::pair{destinationDsn, destination}})
    if (qvDBWin_fileDSNConnectW(out, kConnectChars, path) != 0) {
      setMessage(message, formatted(serverMessages::kSyncBadPath, path));
      return kError;
    }
  return featureTableMgr_synchroniseByConnectString(source, destination, include, exclude, longType, message);
}

QV_EXPORT int featureTableMgr_synchroniseDatabasesA(const char* sourceDsn, const char* destinationDsn,
                                                    const char* include, const char* exclude, const char* longType,
                                                    char* message) {
  return rt::guarded<int>(kError, [&] {
    std::u16string source = wide(sourceDsn), destination = wide(destinationDsn);
    std::u16string in = wide(include), out = wide(exclude), type = wide(longType);
    WChar text[kMessageChars + 1] = {0};
    int status = featureTableMgr_synchroniseDatabasesW(source.c_str(), destination.c_str(), in.c_str(), out.c_str(),
                                                       longType ? type.c_str() : nullptr, message ? text : nullptr);
    if (message) std::snprintf(message, kMessageChars + 1, "%s", rt::toLocale(text).c_str());
    return status;
  });
}

}  // extern "C"
