// Fuzz target of the data-quality readers: the first byte chooses the reader (control file in
// modes 0 to 3, CU-ID file with the report built from it, street-light definitions and
// validation split at the first NUL, widths variable), the rest is the file's text. What the
// readers build is thrown away. Seeds: tests/fuzz/fuzz_dqmfiles.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "MicroStation/DataQuality/dqmControl.h"
#include "MicroStation/DataQuality/dqmFiles.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  if (size < 1) return 0;
  // Warnings of unsupported "!" commands take their default answer, never the console.
  if (dlgHost_getMode() == DLGHOST_MODE_CONSOLE) dlgHost_setMode(DLGHOST_MODE_BATCH);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      QVLIB_SYMBOLOGYFEATURE* list = featureTable_createList(u"Fuzz");
      DqmImportOptions options;
      options.mode = (data[0] >> 2) % 4;
      options.cellAngleZero = data[0] & 16;
      options.textAngleZero = data[0] & 32;
      dqmControl::importText(list, text, options, 0, u"fuzz.ctl", nullptr);
      featureTable_destroyList(&list);
      break;
    }
    case 1: {
      DQM_URD_CUID_File file;
      dqmFiles::readCUIDText(text, file);
      DQM_URD_CUID_Report report;
      for (DQM_URD_CUID_Entry const& e : file.entries) report.rows.push_back({e.id, e.id % 2, 0, double(e.kva)});
      DMQ_REPORT_CUID_AllPairs pairs;
      fileDQMControl_writeURDReport(&pairs, &report, &file);
      fileDQMControl_sortReportPairs(&pairs);
      int widths[10];
      dqmFiles::reportWidths(u"", widths);
      dqmFiles::reportLines(pairs, data[0] & 4, widths);
      break;
    }
    case 2: {
      const size_t nul = text.find('\0');
      DQM_DECSL_Defs defs;
      dqmFiles::readStreetLightTexts(defs, text.substr(0, nul),
                                     nul == std::string_view::npos ? std::string_view() : text.substr(nul + 1), nullptr);
      break;
    }
    default: {
      int widths[10];
      dqmFiles::reportWidths(rt::fromUtf8(std::string(text)), widths);
      std::string revision, date;
      dqmFiles::revisionOfText(text, revision, date);
      break;
    }
  }
  return 0;
}
