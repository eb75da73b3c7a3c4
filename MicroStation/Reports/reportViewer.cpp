// reportViewer: the least form of the report viewer's row lookup (see reportViewer.h); the
// viewer replaces it at link time.
#include "MicroStation/Reports/reportViewer.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {

QV_EXPORT __attribute__((weak)) int viewRep_getSelectedFromReport(REPORTVIEWER_ROW* row, int*) {
  if (row) *row = REPORTVIEWER_ROW{};
  return kError;
}

QV_EXPORT __attribute__((weak)) int viewRep_getDialogItems(MSDialogP* dialog, RawItemHdr** listBox, ListModelP* listModel) {
  if (dialog) *dialog = nullptr;
  if (listBox) *listBox = nullptr;
  if (listModel) *listModel = nullptr;
  return kError;
}

QV_EXPORT __attribute__((weak)) void viewrep_updateDialog(MSDialogP) {}

}  // extern "C"
