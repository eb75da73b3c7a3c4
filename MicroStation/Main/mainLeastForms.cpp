// mainLeastForms: weak least forms of what the frame needs of subsystems not built yet (see
// mainLeastForms.h). Each is replaced by its subsystem's definition of the same name.
#include "MicroStation/Main/mainLeastForms.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_convert.h"
#include "qvConfig/qvConfig.h"

#define QV_LEAST extern "C" __attribute__((weak))

namespace {

std::string standardsFolder() {
  WChar folder[1024] = {};
  if (qvConfig_getStringExt(u"QUORVEX_STANDARDS_DIR", folder, 1023, u"\"") != 0) return {};
  WChar expanded[1024] = {};
  if (qvConfig_expandN(expanded, folder, 1023) != 0) return {};
  return rt::osPath(expanded);
}

}  // namespace

QV_LEAST void dialog_closeAllWindows(bool, bool) {
  while (MSDialogP db = dialogMgr_openDialogAt(0))
    if (mdlDialog_closeDialog(db) != 0) break;
}

QV_LEAST int serverConfig_checkForClientInstall(WCharCP, unsigned*) { return 0; }

QV_LEAST int serverSetup_getDefaultServerConfigFile(WCharP out, WCharCP name) {
  if (!out || !name) return 0x8000;
  WChar folder[512] = {};
  if (qvConfig_getAndExpandN(folder, u"QUORVEX_SERVER_DIR", 511) != 0) return 0x8000;
  std::u16string path = folder;
  if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u"/";
  path += name;
  if (path.size() > 511) return 0x8000;
  std::char_traits<char16_t>::copy(out, path.c_str(), path.size() + 1);
  return 0;
}

QV_LEAST int serverConfig_readAdminConfig(WCharCP configFile, WCharCP, WCharCP, unsigned*) {
  std::error_code ec;
  return configFile && std::filesystem::is_regular_file(rt::osPath(configFile), ec) ? 0 : 0x8000;
}

QV_LEAST int serverSetup_checkForUpdates(bool, unsigned*) { return 0; }

QV_LEAST int standard_countInDir(WCharCP folder) {
  std::error_code ec;
  std::string dir = folder && *folder ? rt::osPath(folder) : standardsFolder();
  int n = 0;
  if (dir.empty()) return 0;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    if (it->is_directory(ec)) ++n;
  return n;
}

QV_LEAST bool standard_dirExists(const char* name) {
  std::string dir = standardsFolder();
  if (dir.empty() || !name || !*name) return false;
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::path(dir) / name, ec);
}

QV_LEAST int reportJob_read(WCharCP) { return 0x8000; }

QV_LEAST bool certify_isInProgress(void) { return false; }

QV_LEAST bool watermarkRead_elmIsCertifiable(int, MSElementDescr const* element, DgnModelRefP) { return element != nullptr; }

QV_LEAST int watermark_rejectWaterMark(int, DgnModelRefP) { return 0; }

QV_LEAST void newHisto_closeDialog(void) {}

QV_LEAST MainWatermarkList* watermark_getActiveList(void) {
  static MainWatermarkList list;
  return &list;
}

QV_LEAST int comSymb_writeAttribsToElmDSP(MSElementDescrH, void const*) { return 0x8000; }
