// Fuzz target of the watermark record reader: any bytes, made the linkage area of an element in
// a model, read without fault; the reader frees the digest it hands out and the marker/watermark
// test agrees with it. Seeds (tests/fuzz/fuzz_watermarkrecords) are records of the builders.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dialog/MessageBox.h"

namespace {

void quiet(WCharCP, void*) {}

// The active model and the position of the element the inputs are written over.
UInt32 setUp() {
  dgnSession::activate(DgnFile::CreateNew(u"fuzz.dgn", true), -1);
  MSElement line;
  DPoint3d points[2] = {{0, 0, 0}, {10, 0, 0}};
  mdlLine_create(&line, nullptr, points);
  return mdlElement_add(&line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static UInt32 pos = [] {
    dlgHost_setMode(DLGHOST_MODE_BATCH);
    dlgHost_setLogCallback(quiet, nullptr);
    return setUp();
  }();
  if (!pos || size < 4 || size > LINKAGE_MAX_WORDS * 2) return 0;
  DgnModelRefP model = mdlModelRef_getActive();
  static MSElement el;
  if (mdlElement_read(&el, model, pos) != 0) return 0;
  mdlElement_stripAttributes(&el);
  if (mdlElement_appendAttributes(&el, int(size), data) == 0) {
    UInt32 now = mdlElement_rewriteInModel(&el, pos, model);
    if (now) pos = now;
  }
  WatermarkInfo info;
  WatermarkMarkerEntry marker;
  int markerStatus = 0, hashStatus = 0;
  int read = watermarkUserData_readLinkages(pos, &info, &marker, &markerStatus, model, &hashStatus);
  watermarkUserData_free(&info);
  bool isMarker = false;
  bool either = watermarkRead_isMarkerOrWatermark(pos, model, &isMarker);
  if (either != (read == 0 || markerStatus == 0)) __builtin_trap();
  return 0;
}
