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



// The feature table editor: its pickers are not built yet.
QV_LEAST QV_EXPORT void fteHooks_syncV8SymbologyByLevel(MSDialogP dialog, LevelId, DgnModelRefP) {
  if (dialog) mdlDialog_itemsSynch(dialog);
}


// Branding: nothing is branded yet.
QV_LEAST QV_EXPORT int toolsBranding_brandDesign(const char*, const char*, const char*, const char*) { return 0; }

// Report jobs: none names tables.
QV_LEAST QV_EXPORT ReportJobTables* reportJob_getTables(void) {
  static ReportJobTables tables;
  return &tables;
}
QV_LEAST QV_EXPORT bool report_isOpeningDesignFiles(void) { return false; }
