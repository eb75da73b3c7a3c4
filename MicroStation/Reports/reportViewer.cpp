// reportViewer: the least form of the report viewer's row lookup (see reportViewer.h); the
// viewer replaces it at link time.
#include "MicroStation/Reports/reportViewer.h"

extern "C" {

__attribute__((weak)) int viewRep_getSelectedFromReport(REPORTVIEWER_ROW* row, int*) {
  if (row) *row = REPORTVIEWER_ROW{};
  return 32768;
}

}  // extern "C"
