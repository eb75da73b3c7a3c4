// Fuzz target of the XML report store's readers: any bytes, stored as the report index document
// and as a report document of the report folder, read without fault by the column template, the
// index reader, the numbering and the information-row update (which may save the document again).
// Seeds (tests/fuzz/fuzz_reportxml) are documents the store writes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportFuzzing.h"
#include "MicroStation/Reports/reportXml.h"
#include "MicroStation/Reports/reportsTable.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "qvXML/qvXMLTools.h"

namespace {

using reportFuzzing::write;

// The report folder <tmp>/qv-fuzz-reportxml-<pid>/Fuzz, made once.
std::string setUp() {
  const std::string root = reportFuzzing::folder("reportxml");
  std::snprintf(gSettings.config.cReportDisciplinesDirA, sizeof gSettings.config.cReportDisciplinesDirA, "%s", root.c_str());
  std::strcpy(gSettings.dialog.report.cDatabaseNameA, "Fuzz");
  gSettings.dialog.report.iType = 1;
  std::string folder = root + "/Fuzz";
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static const std::string folder = setUp();
  const std::string index = folder + "/Reports_Table.xml", info = folder + "/Report_Inf_1.xml";
  write(index, data, size);
  write(info, data, size);
  MS_sqlda columns{};
  reportXml_buildTemplateSqlDataFromColumnNames(&columns, rt::fromUtf8(info).c_str());
  qvXMLTools_freeSQLDataT(&columns);
  ListModelP list = nullptr;
  reportsTable_getReportsTable(&list, u"Fuzz");
  if (list) mdlListModel_destroy(list, true);
  int64_t number = 0;
  reportsTable_getReportNumber(&number, u"Roads");
  reportsTable_getNextReportNumber(false);
  reportXml_updateInfo(u"1", 1, 2, u"d1", u"ann");
  return 0;
}
