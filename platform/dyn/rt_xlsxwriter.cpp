#include "platform/dyn/rt_xlsxwriter.h"

#include "platform/dyn/rt_library.h"

namespace rt {

XlsxwriterApi const* xlsxwriterApi(std::string* error) {
  return libraryApi<XlsxwriterApi>(QV_SONAME_XLSXWRITER, "Excel workbook writer", [](LibraryBinder& b, XlsxwriterApi& api) {
    b.bind(api.workbook_new, "workbook_new");
    b.bind(api.workbook_add_worksheet, "workbook_add_worksheet");
    b.bind(api.workbook_close, "workbook_close");
    b.bind(api.worksheet_write_string, "worksheet_write_string");
    b.bind(api.worksheet_write_number, "worksheet_write_number");
  }, error);
}

}  // namespace rt
