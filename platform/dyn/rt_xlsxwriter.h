// rt_xlsxwriter: the Excel workbook writer (libxlsxwriter), loaded where it is first used
// (rt_library.h).
#pragma once

#include <xlsxwriter.h>

#include <string>

namespace rt {

struct XlsxwriterApi {
  decltype(&::workbook_new) workbook_new;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet;
  decltype(&::workbook_close) workbook_close;
  decltype(&::worksheet_write_string) worksheet_write_string;
  decltype(&::worksheet_write_number) worksheet_write_number;
};

// libxlsxwriter's table; null when it cannot be used (*error the message).
XlsxwriterApi const* xlsxwriterApi(std::string* error = nullptr);

}  // namespace rt
