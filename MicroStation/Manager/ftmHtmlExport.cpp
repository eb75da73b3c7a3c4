// ftmHtmlExport: opened feature tables as one HTML page through the separate Dictasheet tool.
// The manager writes one delimited export per table and a control file in the login's cache
// folder "Dictasheets", then runs the tool named by _QUORVEX_HTMLEXPORT_EXEFILE directly (the
// platform launcher: an argument vector, no shell) and waits for it.
//
// The tool splits each dictionary line of the control file at its last six separators, so only
// the table name may hold a ","; the other texts of the line have their "," replaced by a blank,
// and an export path with a "," is refused. Fields of the delimited export are quoted as CSV
// (a field with a separator, quote or line break in double quotes, quotes doubled).
#include <cstdio>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/FTE/fteReport.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/ftmManagerInternal.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/file/mdlFile.h"
#include "host/input/InputQueue.h"
#include "host/system/SystemServices.h"
#include "host/text/HostConvert.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_stream.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;
namespace T = ftmText;

std::string utf8(std::u16string const& s) { return rt::toUtf8(s); }
std::string utf8(const char* locale) { return rt::toUtf8(rt::fromLocale(locale)); }

std::u16string config(WCharCP name) {
  WString value;
  return mdlSystem_getCfgVar(&value, name) == 0 ? std::u16string(value.c_str()) : std::u16string();
}

std::u16string withSeparator(std::u16string s) {
  if (!s.empty() && s.back() != u'\\' && s.back() != u'/') s += u'\\';
  return s;
}

// A text of a control-file line other than the name: no ",".
std::string plain(std::string s) {
  for (char& c : s)
    if (c == ',' || c == '\n' || c == '\r') c = ' ';
  return s;
}

// The delimited export of one table's features through the delimited-text exporter: a title
// line, then one line per feature, with the export options of the settings record (dialog 114)
// less the table's own line and the opening of the file.
int writeExport(std::u16string const& path, QVLIB_SYMBOLOGYFEATURE* root) {
  if (!root) return kError;
  auto const& e = gSettings.dialog.exportDialog;
  const uint8_t switches[FILECSV_SW_Count] = {e.iFullNames,     0,              e.iGroups,       e.iRanges, e.iByLevelValues,
                                              e.iHiddenInDraft, e.iHiddenInAll, e.iExcelFormat, 0};
  return fileCSV_exportFile(path.c_str(), root, false, ",", "\"", T::kHtmlFields, nullptr,
                            static_cast<int>(std::size(T::kHtmlFields)), true, switches);
}

std::string format(const char* fmt, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

int runExport(std::u16string const& tableNames, std::u16string const& tool, std::u16string const& control,
              std::u16string const& html, bool mergeCss) {
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  auto const& login = gSettings.login;
  const std::u16string database = rt::fromLocale(login.cDatabaseNameA), discipline = rt::fromLocale(login.Discipline);
  if (qvFile_exists(html.c_str())) qvFile_remove(html.c_str(), 0, false, nullptr, nullptr);
  std::u16string commaList;  // the loader takes a "," list
  for (std::u16string const& name : ftmManager::splitNames(tableNames)) commaList += (commaList.empty() ? u"" : u",") + name;
  if (int status = featureTable_importTableFromList(&model->loadedTree, &model->loadedTables, commaList.c_str(),
                                                    database.c_str(), discipline.c_str(), false, false))
    return status;
  VersionNumbers host{};
  qvMisc_getVersionNumbers(&host);
  int product[3];
  ftmManager::productVersionNumbers(product);
  std::string text = ",\r\n;\r\n\"\r\n" +
                     format(T::kHtmlVersionLine, product[0], product[1], product[2], int(host.generation),
                            int(host.major), int(host.minor)) +
                     "\r\n";
  const std::u16string folder = control.substr(0, control.find_last_of(u"\\/") + 1);
  int last = kError;
  for (std::u16string const& name : ftmManager::splitNames(tableNames)) {
    FeatureTableEntry* e = ftm_findTableByName(model->loadedTables, name.c_str());
    if (!e) continue;
    const std::u16string csv = folder + name + u".csv";
    if (csv.find(u',') != std::u16string::npos) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, T::kHtmlCommaInPath, csv.c_str());
      last = kError;
      continue;
    }
    last = writeExport(csv, e->root);
    if (last != 0) continue;
    text += format(T::kHtmlTableLine, utf8(name).c_str(), "", plain(utf8(gSettings.currentUser.cFullNameA)).c_str(),
                   plain(utf8(e->modified)).c_str(), plain(utf8(e->versionText)).c_str(), e->featureCount,
                   utf8(csv).c_str()) +
            "\r\n";
  }
  text += std::string(T::kHtmlImages) + "\r\n" + format(T::kHtmlOut, utf8(html).c_str()) + "\r\n";
  if (mergeCss) text += std::string(T::kHtmlEmbedCss) + "\r\n";
  rt_FILE* f = rt_wfopen(control.c_str(), u"wb");
  if (!f) {
    errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kHtmlOpenFailed, T::kHtmlOutputWord,
                         control.c_str());
    return kError;
  }
  const bool written = rt_fwrite(text.data(), 1, text.size(), f) == text.size();
  if (rt_fclose(f) != 0 || !written) return kError;
  if (last != 0) return last;
  const std::u16string arguments = u"\"" + control + u"\" \"0\"";
  return qvMisc_runExecutable(tool.c_str(), arguments.c_str(), true);
}

}  // namespace

extern "C" QV_EXPORT int ftm_exportHTMLReport(WCharCP tableNames, bool askFile, bool openAfter, WCharCP outDir, bool mergeCss) {
  if (!tableNames || !*tableNames) return kError;
  return rt::guarded(kError, [&]() -> int {
    auto const& login = gSettings.login;
    std::u16string out = outDir && *outDir ? std::u16string(outDir) : config(T::kHtmlOutDirVariable);
    const std::u16string toolName = config(T::kHtmlToolVariable);
    std::u16string names = tableNames;
    // Several tables are named after the store (the database, or the discipline of a native login).
    const std::u16string store = rt::fromLocale(login.cDatabaseNameA[0] ? login.cDatabaseNameA : login.Discipline);
    const std::u16string base = names.find_first_of(u",;") != std::u16string::npos ? store : names;
    WChar tool[MAXFILELENGTH] = {0};
    if (toolName.empty() || qvFile_find(tool, toolName.c_str(), nullptr, nullptr) != 0) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, T::kHtmlToolMissing, toolName.c_str(),
                           T::kMakerAddress);
      return kError;
    }
    WChar cache[MAXFILELENGTH] = {0};
    const std::u16string user = rt::fromLocale(gSettings.currentUser.cLoginNameA);
    if (fDict_getCachePath(cache, user.c_str(), rt::fromLocale(login.cDatabaseNameA).c_str(), rt::fromLocale(login.Discipline).c_str(),
                           login.Type, nullptr, nullptr, true) != 0)
      return kError;
    const std::u16string work = withSeparator(cache) + T::kHtmlWorkFolder;
    qvFile_ensurePathExists(work.c_str(), true);
    const std::u16string control = withSeparator(work) + base + u".txt";
    std::u16string html = withSeparator(out) + base + u".html";
    if (askFile || out.empty() || qvFile_ensurePathExists(out.c_str(), true) != 0) {
      WChar chosen[MAXFILELENGTH] = {0};
      if (int status = qvDialog_requestSingleFileWithDir(chosen, T::kHtmlDefaultName, T::kHtmlFilter, T::kHtmlTitle,
                                                         out.c_str(), true, -28035))
        return status;
      html = chosen;
    }
    const int status = runExport(names, tool, control, html, mergeCss);
    if (status == 0 && openAfter) {
      qvFile_waitForCreation(html.c_str(), 600);
      const std::string argument = "\"" + utf8(html) + "\"";
      mdlDialog_cmdNumberQueue(false, 0x0307000000000000ull, argument.c_str(), false);
    }
    return status;
  });
}
