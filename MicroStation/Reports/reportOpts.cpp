#include "MicroStation/Reports/reportOpts.h"

#include <cstdlib>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportText.h"
#include "MicroStation/Reports/reportTexts.h"
#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"

namespace {

namespace T = reportTexts;

// Item ids of dialog 34 that the rules below enable and disable.
enum : int {
  kTextDir = 36317, kCsvDir = 36318, kXmlDir = 36319,
  kTextDirButton = 34084, kCsvDirButton = 34085, kXmlDirButton = 34086,
  kColumnNames = 35633, kQueriesButton = 34499,
  kCertifyRefs = 35080, kClipReference = 35071, kUndisplayedRefs = 35085, kRasterRefs = 35086,
  kMetaData = 35081, kReplaceWatermark = 35076, kAddModels = 37388,
};

// Enables or disables every item of the dialog with that id.
void enable(MSDialogP dialog, int id, bool on) {
  if (!dialog) return;
  const int n = mdlDialog_itemCount(dialog);
  for (int i = 0; i < n; ++i) {
    DialogItem* item = mdlDialog_itemGetByIndex(dialog, i);
    if (item && item->id == id) mdlDialog_itemSetEnabledState(dialog, i, on, true);
  }
}

bool empty(const char* text) { return !text || !*text; }

}  // namespace

extern "C" {

QV_EXPORT MSDialogP reportOpts_getDialog(void) { return mdlDialog_find(REPORTOPTS_DIALOG_ID, nullptr); }

QV_EXPORT int reportOpts_disableUndefinedColumns(void) {
  auto& c = gSettings.config;
  auto& d = gSettings.dialog.report.design;
  struct Rule {
    const char* variable;
    int* setting;
    int toggle;
  };
  const Rule rules[] = {{c.cConventionFilenameP, &d.iValidFileName, 35516},
                        {c.cConventionModelnameP, &d.iValidModelName, 35517},
                        {c.cColourtablesP, &d.iValidColourTable, 35523},
                        {c.cBordersheetsP, &d.iCorrectBorder, 35520},
                        {c.cBordersheetsPlotShapeP, &d.iNothingOutsideBorder, 35521}};
  MSDialogP dialog = reportOpts_getDialog();
  for (const Rule& r : rules) {
    if (!empty(r.variable)) continue;
    *r.setting = 0;
    enable(dialog, r.toggle, false);
  }
  return 0;
}

QV_EXPORT void reportOpts_setWatermarkSettings(MSDialogP dialog) {
  auto& c = gSettings.config;
  auto& r = gSettings.dialog.report;
  auto& w = r.watermarkOpts;
  if (c.iCertifyCheckReferenceWatermarks >= 0) {
    w.iCertifyRefFiles = c.iCertifyCheckReferenceWatermarks;
    enable(dialog, kCertifyRefs, false);
  }
  if (c.iReportUserefclipping >= 0) {
    r.iClipReference = c.iReportUserefclipping != 0;
    enable(dialog, kClipReference, false);
  }
  if (w.iCertifyRefFiles) {
    r.iAddUndisplayedRefs = 1;
    enable(dialog, kUndisplayedRefs, false);
  }
  if (c.iWatermarksCheckRaster >= 0) {
    w.iCertifyRasterRefs = c.iWatermarksCheckRaster;
    enable(dialog, kRasterRefs, false);
  }
  if (c.iWatermarksCheckMetadata >= 0) {
    w.iCertifyMetaData = c.iWatermarksCheckMetadata;
    enable(dialog, kMetaData, false);
  }
  if (c.iWatermarksOverwrite >= 0) {
    w.iReplaceWaterMark = c.iWatermarksOverwrite;
    enable(dialog, kReplaceWatermark, false);
  }
  if (c.iReportAutogetmodels < 0) {
    r.iAddAllModels = -c.iReportAutogetmodels;
    enable(dialog, kAddModels, false);
  }
}

QV_EXPORT int reportOpts_updateDialog(void) {
  MSDialogP dialog = reportOpts_getDialog();
  auto& r = gSettings.dialog.report;
  auto& f = r.file;
  if (dialog) {
    enable(dialog, kTextDir, f.iOutputText);
    enable(dialog, kTextDirButton, f.iOutputText);
    enable(dialog, kCsvDir, f.iOutputCSV);
    enable(dialog, kCsvDirButton, f.iOutputCSV);
    enable(dialog, kXmlDir, f.iOutputXML);
    enable(dialog, kXmlDirButton, f.iOutputXML);
    const bool any = f.iOutputText || f.iOutputCSV || f.iOutputXML;
    enable(dialog, kColumnNames, any);
    enable(dialog, kQueriesButton, any && r.iType == 0);
  }
  reportOpts_disableUndefinedColumns();
  reportOpts_setWatermarkSettings(dialog);
  if (dialog) mdlDialog_itemsSynch(dialog);
  return 0;
}

QV_EXPORT int reportOpts_insertCustomCommands(void* /*listModel*/, WCharCP commandsText, ReportCustomCommand* table,
                                              int* count, int maxEntries) {
  if (!commandsText || !table || !count) return qv::kError;
  *count = 0;
  const bool locked = gSettings.config.bReportCustomCommandsLocked != 0;
  for (const std::string& entry : reportText::split(rt::toUtf8(commandsText), ';', true)) {
    if (*count >= maxEntries) break;
    if (entry.empty()) continue;
    const std::string text = entry.substr(0, 767);
    const std::vector<std::string> fields = reportText::split(text, ',');
    ReportCustomCommand& c = table[*count];
    if (fields.size() >= 4) {
      reportText::copy(c.name, fields[0]);
      reportText::copy(c.keyin, fields[1]);
      c.type = std::atoi(fields[2].substr(0, 63).c_str());
      reportText::copy(c.required, fields[3]);
      if (locked || c.required[0]) c.on = 1;
    }
    ++*count;
  }
  return qv::kError;
}

QV_EXPORT bool reportOpts_toggleCustomCommand(int index) {
  if (index < 0 || index >= gSettings.dialog.report.design.iNumCustomCmds || index >= REPORT_MAX_CUSTOM_COMMANDS)
    return false;
  ReportCustomCommand& c = report_getCustomCommands()[index];
  if (gSettings.config.bReportCustomCommandsLocked || c.required[0]) return false;
  c.on = !c.on;
  return true;
}

}  // extern "C"

namespace reportOpts {

QV_EXPORT std::u16string fileNameOptionHelp(int option) {
  std::u16string text = T::kFileNameOptionLead;
  if (option >= 5 && option <= 7) {
    const std::u16string n = rt::fromUtf8(std::to_string(T::kFileNameOptionTruncateLengths[option - 5]));
    std::u16string f = T::kFileNameOptionTruncate;
    for (size_t at; (at = f.find(u"%d")) != std::u16string::npos;) f.replace(at, 2, n);
    text += f;
  } else if (option >= 0 && option <= 9) {
    text += T::kFileNameOptionTexts[option];
  }
  return text;
}

}  // namespace reportOpts
