// The rows a SELECT returns, fetched one by one through the toolkit's cursor: the raw anchor the
// database benchmarks read beside. -1 when the cursor cannot be opened.
#pragma once

#include <cstdint>
#include <string>

#include "qvDB/qvDBWin.h"

inline int benchSelectRows(const std::u16string& select) {
  uint16_t cursor = 0;
  if (qvDBWin_openCursorWithIDW(&cursor, select.c_str()) != 0) return -1;
  MS_sqlda row{};
  int n = 0;
  while (qvDBWin_fetchRowByIDW(&row, cursor)) ++n;
  qvDBWin_freeSQLDADescriptorW(&row);
  qvDBWin_closeCursorWithID(cursor);
  return n;
}
