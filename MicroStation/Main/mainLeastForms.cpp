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

QV_LEAST int serverConfig_updateDialog(MSDialogP db) {
  if (db) mdlDialog_itemsSynch(db);
  return 0;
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

