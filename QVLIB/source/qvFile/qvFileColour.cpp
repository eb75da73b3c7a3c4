// qvFile colour tables (see qvFileColour.h).
#include "qvFile/qvFileColour.h"

#include "nlFile.h"
#include "host/color/mdlColor.h"
#include "host/text/HostConvert.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvFileInternal.h"

using namespace qvFileImpl;

namespace {

// Loads colour tables of 256 entries by two routes: a lenient reader that fills the caller's array
// entry by entry, and a strict base-library reader whose result is attached to the active design
// file under the file's bare name.
constexpr int kEntries = 256;
constexpr int kNarrowPathBytes = 1024;   // the 255-character path in multibyte text

}  // namespace

extern "C" {

QV_EXPORT int qvFile_readColourTableToRGBArray(RgbColorDef* table, WCharCP path) {
  if (!table || !path) return kError;
  rt_FILE* f = qvFile_fopen(path, u"rb");
  if (!f) return kError;
  int status = 0;
  for (int i = 0; i < kEntries; i++) {
    // One or two bytes are enough, so 767 bytes succeed and leave the last blue value as the
    // caller had it.
    if (rt_fread(&table[i], 1, 3, f) == 0) {
      status = kError;
      break;
    }
  }
  rt_fclose(f);
  return status;
}

QV_EXPORT int qvFile_attachColourTable(WCharCP path) {
  if (!path || view(path).size() >= kPathChars) return kError;
  char narrow[kNarrowPathBytes];
  // A path that does not convert whole would name another file.
  int needed = mdlCnv_convertUnicodeToMultibyte(path, -1, nullptr, 0);
  if (needed <= 0 || needed > kNarrowPathBytes) return kError;
  mdlCnv_convertUnicodeToMultibyte(path, -1, narrow, kNarrowPathBytes);
  RgbColorDef table[kEntries];
  // The reader gets table as raw bytes, so its entries must be three bytes each without padding.
  static_assert(sizeof table == 768);
  if (int s = msapiFile_readColourTableToRGBArray(reinterpret_cast<unsigned char*>(table), narrow)) return s;
  return mdlColor_attachColorTable(table, splitPath(view(path)).name.c_str());
}

}  // extern "C"
