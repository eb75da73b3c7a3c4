// mainLeastForms: weak least forms of what the frame needs of subsystems not built yet (see
// mainLeastForms.h). Each is replaced by its subsystem's definition of the same name.
#include "MicroStation/Main/mainLeastForms.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "MicroStation/Features/featureDefine.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/Main/mainSettings.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Tools/tools.h"
#include "qvData/dgnData.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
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


// Reports: entries appended without grouping; no rows written.
QV_LEAST QVLIB_LINKEDLISTNODE* report_createTallyList(void) {
  return qvList_create(sizeof(ReportTallyEntry), 0, 0, 0);
}

QV_LEAST int report_addFeatureToList(QVLIB_LINKEDLISTNODE* list, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                                     WCharCP text, int32_t filePos, int64_t elementId, DgnModelRefP model,
                                     uint8_t flag, int, bool, double, WCharCP text1, WCharCP text2) {
  if (!list) return 0x8000;
  auto* entry = new ReportTallyEntry{};
  if (symbology) featureDefine_dialogFromSymbology(&entry->options, symbology);
  if (text) {
    std::string name = rt::toUtf8(text);
    std::strncpy(entry->options.name, name.c_str(), sizeof entry->options.name - 1);
  }
  entry->count = 1;
  entry->filePos = filePos;
  entry->elementId = elementId;
  entry->flag = flag;
  if (text1) rt_wcsncpy(entry->text1, text1, 255);
  if (text2) rt_wcsncpy(entry->text2, text2, 255);
  entry->model = model;
  const int status = qvList_insertAfterMemberIndex(list, -1, 1, entry);
  delete entry;
  return status;
}

QV_LEAST int report_logFeatureFunc(void*, void*) { return 0; }

QV_LEAST int report_checkMaxLoggable(QVLIB_LINKEDLISTNODE*, WCharCP) { return 0; }

QV_LEAST int report_logDesignFile(ReportFileRecord*, DgnModelRefP, DgnModelRefP, double, WCharCP, int) { return 0; }

QV_LEAST void viewRep_updateAllIcons(void) {}

// The feature table editor: its pickers are not built yet.
QV_LEAST void fteHooks_syncV8SymbologyByLevel(MSDialogP dialog, LevelId, DgnModelRefP) {
  if (dialog) mdlDialog_itemsSynch(dialog);
}

// The drawing scale: the stored scale and multi-scale text, else the border-sheet references.
QV_LEAST int toolsDrawingScale_get(double* scale, char* multiScales, DgnModelRefP model) {
  auto& ds = gSettings.tools.ToolsDrawingScale;
  double found = 0;
  WChar multi[256] = {};
  int source = 0;
  if (dgnData_readDrawingScaleFromDGN(&found, model) != 0 || found <= 0) {
    found = 0;
    WChar borders[1024] = {};
    if (qvConfig_getString(u"_QUORVEX_BORDERSHEETS", borders, 1023) == 0 &&
        toolsDrawingScale_readBorderRef(&found, multi, borders, model) > 0 && found > 0)
      source = 2;
    else
      return 0x8000;
  } else {
    dgnData_readMultiScaleFromDGN(multi, model);
  }
  ds.DrawingScaleSource = source;
  const std::string text = rt::toUtf8(multi);
  std::memset(ds.MultiScales, 0, sizeof ds.MultiScales);
  std::strncpy(ds.MultiScales, text.c_str(), sizeof ds.MultiScales - 1);
  if (scale) *scale = found;
  if (multiScales) {
    std::memset(multiScales, 0, 256);
    std::strncpy(multiScales, text.c_str(), 255);
  }
  return 0;
}
