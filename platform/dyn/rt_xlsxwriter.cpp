/*
 * Fills one table with the libxlsxwriter calls for making a workbook, adding sheets and writing
 * string or number cells.
 */
#include "platform/dyn/rt_xlsxwriter.h"

#include "platform/dyn/rt_library.h"

namespace rt {

namespace {
LoadedApi<XlsxwriterApi> loaded;
}  // namespace

XlsxwriterApi const* xlsxwriterApi(std::string* error) {
  // The lambda captures nothing, because libraryApi takes bind as a plain function pointer.
  return libraryApi<XlsxwriterApi>(loaded, QV_SONAME_XLSXWRITER, libraryText::kXlsxwriter, [](LibraryBinder& b, XlsxwriterApi& api) {
    b.bind(api.workbook_new, "workbook_new");
    b.bind(api.workbook_add_worksheet, "workbook_add_worksheet");
    b.bind(api.workbook_close, "workbook_close");
    b.bind(api.worksheet_write_string, "worksheet_write_string");
    b.bind(api.worksheet_write_number, "worksheet_write_number");
  }, error);
}

}  // namespace rt
