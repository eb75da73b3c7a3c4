// disciplineFileReport: the paths of the reporting discipline's files (see disciplineFileReport.h).
#include "MicroStation/Common/disciplineFileReport.h"

#include <algorithm>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

namespace {

// Builds the path in a local string and copies it to the caller's buffer only at the end, so an
// early error return leaves that buffer untouched. The cut at 255 characters keeps the terminator
// at index 255 or below, inside the caller's 256.
constexpr size_t kPathChars = 255;

// An empty folder stays empty: a path built on it starts with the discipline's name, not with a
// separator.
std::u16string withSeparator(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder;
}

}  // namespace

extern "C" QV_EXPORT int disciplineFile_buildReportFileName(WCharP out, WCharCP name, WCharCP extension, bool temporary) {
  if (!out || !name) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    const std::u16string discipline = rt::fromLocale(gSettings.dialog.report.cDatabaseNameA);
    std::u16string folder;
    if (temporary) {
      WChar temp[1024] = {0};
      if (qvFile_getTempFolder(temp, nullptr, nullptr, false) != 0 || !temp[0]) return qv::kError;
      folder = withSeparator(temp) + u"Norlith Software\\Reports\\" + discipline;
    } else {
      folder = withSeparator(rt::fromLocale(gSettings.config.cReportDisciplinesDirA)) + discipline;
    }
    std::u16string path = withSeparator(folder) + name;
    // An empty extension counts as none, so the name gets no trailing dot.
    if (extension && *extension) path += u"." + std::u16string(extension);
    path.resize(std::min(path.size(), kPathChars));
    std::copy(path.begin(), path.end(), out);
    out[path.size()] = 0;
    return 0;
  });
}
