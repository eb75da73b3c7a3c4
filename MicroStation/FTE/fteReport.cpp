// fteReport: the editor's HTML pages and the CSS merge question (fteReport.h).
#include "MicroStation/FTE/fteReport.h"

#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"

namespace T = ftmText;

namespace {

// While this is null the export command still asks its questions but writes no report.
FteHtmlReportWriter gWriter = nullptr;  // fte_setHtmlReportWriter
constexpr int kPromptId = -1304;
constexpr int kExportOptionsDialog = 114;

// The loaded tables' names, "," joined.
std::u16string loadedNames(QVLIB_LINKEDLISTNODE* list) {
  std::u16string joined;
  // The list's first node is a head without a table of its own, so the walk starts at the node
  // after it; a null list gives an empty string.
  for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next) {
    auto const* entry = static_cast<FeatureTableEntry const*>(n->data);
    if (!entry || !entry->name[0]) continue;
    // The comma goes in only once a name is present, so tables named "A", "" and "B" give "A,B".
    if (!joined.empty()) joined += u',';
    joined += rt::fromLocale(entry->name);
  }
  return joined;
}

}  // namespace

extern "C" {

QV_EXPORT void fte_setHtmlReportWriter(FteHtmlReportWriter writer) {
  handOver_record(__func__);
  gWriter = writer;
}

// The stored choice is 1 for separate and 2 for merged, while the radio buttons count from 0. A
// stored 2 preselects button 1, and OK on it stores 2 again. Any other stored value preselects
// separate.
QV_EXPORT int fte_askMergeCss(bool* merge) {
  auto& flag = gSettings.tools.Prompts.Disabled.HTMLMergeCSS;
  auto& stored = gSettings.dialog.exportDialog.iHTMLMergeCSS;
  if (!flag) {
    int option = stored == 2 ? 1 : 0, toggle = 0;
    const int answer = qvDialogMsgBox_radioOKCancel(&option, &toggle, T::kMergeTitle, T::kMergeQuestion,
                                                    T::kMergeSeparate, T::kMergeInto, nullptr, nullptr,
                                                    T::kDoNotShowAgain, kPromptId);
    // Leaving the box without OK changes neither the stored choice, the flag nor the caller's
    // value.
    if (answer != ACTIONBUTTON_OK) return answer;
    stored = option + 1;
    if (toggle) flag = 1;
  }
  // Once the prompt is disabled, this answers from the stored choice alone.
  if (merge) *merge = stored == 2;
  return ACTIONBUTTON_OK;
}

QV_EXPORT void cmd_0x03140700(WCharCP) {
  rt::guarded([&] {
    FEATURE_MODEL_SETTINGS& s = *featureModel_getSettings();
    // The question appears only when a table is modified. Any answer but yes skips the saving and
    // still goes on to the export options.
    if (featureTable_areAnyModified(s.loadedTables) &&
        qvDialog_openMessageBox(DIALOGID_MsgBoxYesNo, T::kHtmlExportChangesFirst, MessageBoxIconType_Question) ==
            ACTIONBUTTON_YES)
      ftmIO_exportAllTables(s.loadedTables, s.loadedTree, false, false);
    int action = 0;
    if (mdlDialog_openModal(&action, nullptr, kExportOptionsDialog) != 0 || action != ACTIONBUTTON_OK_CODE) return;
    bool merge = false;
    if (fte_askMergeCss(&merge) != ACTIONBUTTON_OK) return;
    const std::u16string names = loadedNames(s.loadedTables);
    // With no named table loaded the writer is not called.
    if (gWriter && !names.empty()) gWriter(names.c_str(), true, true, nullptr, merge);
  });
}

}  // extern "C"
