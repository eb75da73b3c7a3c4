// Fuzz target: the product's records from arbitrary bytes. The bytes are stored as the blob of
// each record's data id in an in-memory design file and read back with the record readers, which
// must stay inside the record whatever its fields claim.
#include <cstddef>
#include <cstdint>

#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/text/HostAlloc.h"
#include "qvData/dgnData.h"
#include "qvData/qvData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    mdlSystem_createDesignFile(u"fuzz.dgn", true);
    mdlUndo_setEnabled(false);   // the history would grow with every input
    return true;
  }();
  if (!ready || size == 0) return 0;
  for (int id : {DGNDATA_ID_Discipline, DGNDATA_ID_DrawingScale, DGNDATA_ID_MultiScale})
    qvData_StoreDataInDesignFile(id, data, size);

  WCharP texts[7] = {};
  int flag = -1;
  dgnData_readDisciplineFromDGN(nullptr, &texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5],
                                &texts[6], &flag);
  for (WCharP t : texts) dlmSystem_mdlFree(t);
  double scale = 0;
  dgnData_readDrawingScaleFromDGN(&scale, nullptr);
  WChar multi[256];
  dgnData_readMultiScaleFromDGN(multi, nullptr);
  return 0;
}
