// mainLeastForms: weak least forms of what the frame needs of subsystems not built yet (see
// mainLeastForms.h). Each is replaced by its subsystem's definition of the same name.
#include "MicroStation/Main/mainLeastForms.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "MicroStation/Features/featureDefine.h"
#include "MicroStation/Draft/draftText.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/ftm.h"
#include "MicroStation/Main/mainInternal.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Tools/tools.h"
#include "qvData/dgnData.h"
#include "qvFile/qvTextFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/textelm/TextElm.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

#define QV_LEAST extern "C" __attribute__((weak))

QV_LEAST QV_EXPORT int reportJob_read(WCharCP) { return kError; }

QV_LEAST QV_EXPORT bool certify_isInProgress(void) { return false; }

QV_LEAST QV_EXPORT bool watermarkRead_elmIsCertifiable(int, MSElementDescr const* element, DgnModelRefP) { return element != nullptr; }

QV_LEAST QV_EXPORT int watermark_rejectWaterMark(int, DgnModelRefP) { return 0; }

QV_LEAST QV_EXPORT MainWatermarkList* watermark_getActiveList(void) {
  static MainWatermarkList list;
  return &list;
}


QV_LEAST QV_EXPORT void viewRep_updateAllIcons(void) {}

// The feature table editor: its pickers are not built yet.
QV_LEAST QV_EXPORT void fteHooks_syncV8SymbologyByLevel(MSDialogP dialog, LevelId, DgnModelRefP) {
  if (dialog) mdlDialog_itemsSynch(dialog);
}

// Text drafting: the bilingual linkage found by its words, a group read by its graphic group.
QV_LEAST QV_EXPORT bool draftText_isBilingualText(MSElementCP el) {
  if (!el || !el->ehdr.attrOffset) return false;
  const int size = mdlElement_size(el) / 2;
  auto const* words = reinterpret_cast<UInt16 const*>(el);
  for (int at = static_cast<int>(el->ehdr.attrOffset); at + 4 <= size;) {
    if (words[at + 1] == 20223 && words[at + 2] == 17 && words[at + 3] == 500) return true;
    const int low = words[at] & 0xff;
    at += low ? low + 1 : 4;
  }
  return false;
}

QV_LEAST QV_EXPORT int draftText_readAllElms(DraftTextRecord* record, UInt32 filePos, DgnModelRefP model) {
  if (!record) return kError;
  DraftTextRecord kept{};
  std::memcpy(kept.text1, record->text1, sizeof kept.text1);
  std::memcpy(kept.text2, record->text2, sizeof kept.text2);
  *record = kept;
  record->filePos = filePos;
  record->model = model;
  MSElementDescrP first = nullptr;
  if (mdlElmdscr_read(&first, filePos, model, false, nullptr) <= 0 || !first) return 0;
  UInt32 group = 0;
  mdlElement_getProperties(nullptr, &group, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &first->el);
  mdlElmdscr_freeAll(&first);
  record->groupNumber = group;
  const UInt32 eof = mdlModelRef_getEof(model);
  for (UInt32 pos = group ? 0 : filePos; pos < (group ? eof : filePos + 1); ++pos) {
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, pos, model, false, nullptr) <= 0 || !d) continue;
    UInt32 g = 0;
    mdlElement_getProperties(nullptr, &g, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &d->el);
    WChar text[1024] = {};
    TextParamWide params{};
    if (g == group && mdlElement_getType(&d->el) == MSELM_TYPE_Text &&
        mdlText_extractW(text, 1024, nullptr, nullptr, nullptr, nullptr, &params, nullptr, &d->el) == 0) {
      // A slanted text is the second language's.
      char* target = params.slant != 0 ? record->text2 : record->text1;
      const std::string bytes = rt::toUtf8(text);
      std::memset(target, 0, 1024);
      std::strncpy(target, bytes.c_str(), 1023);
    }
    mdlElmdscr_freeAll(&d);
  }
  return 0;
}

QV_LEAST QV_EXPORT void draftText_initialiseSettings(void) {}

// Branding: nothing is branded yet.
QV_LEAST QV_EXPORT int ftm_unbrandAll(void) { return 0; }
QV_LEAST QV_EXPORT int ftm_brandSelected(const char*, const char*, const char*) { return 0; }
QV_LEAST QV_EXPORT int toolsBranding_brandDesign(const char*, const char*, const char*, const char*) { return 0; }

// Report jobs: none names tables.
QV_LEAST QV_EXPORT ReportJobTables* reportJob_getTables(void) {
  static ReportJobTables tables;
  return &tables;
}
QV_LEAST QV_EXPORT bool report_isOpeningDesignFiles(void) { return false; }
