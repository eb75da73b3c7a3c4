// toolsSuggestDialog: the review of suggested features (dialog 80, modal): the review list of
// every suggestion, the selected one's name, description and destination to edit (the group
// button picks the destination, the symbology button edits the feature's symbology), and the
// accept / reject / undecided buttons; on OK the decisions are applied (toolsSuggest.h) and the
// loaded tables written back.
#pragma once

#include "MicroStation/Tools/toolsSuggest.h"
#include "host/dialogmgr/DialogMgr.h"

enum {
  TOOLSSUGGEST_SuggestDialogId = 79,  // a new suggestion over the shared record
  TOOLSSUGGEST_DesignFileId = 36814,  // dialog 79: the design file and the user, read only
  TOOLSSUGGEST_SuggestedById = 36815,
  TOOLSSUGGEST_ReviewDialogId = 80,
  TOOLSSUGGEST_ListBoxId = 36933,
  TOOLSSUGGEST_NameId = 36659,
  TOOLSSUGGEST_DescriptionId = 36660,
  TOOLSSUGGEST_DestinationId = 36661,
  TOOLSSUGGEST_SymbologyId = 40413,
  TOOLSSUGGEST_AcceptId = 34156,
  TOOLSSUGGEST_RejectId = 34157,
  TOOLSSUGGEST_UndecidedId = 34158,
  TOOLSSUGGEST_GroupId = 34155,  // picks the destination group in the feature picker...
  TOOLSSUGGEST_PickerHideOption = 3,  // ...with this hide option
  TOOLSSUGGEST_SymbologyButtonId = 34159,  // edits the suggested feature's symbology
  TOOLSSUGGEST_PreviewId = 40673,          // the selected suggestion's preview (hook 41208)
};

namespace toolsSuggestTexts {
inline constexpr char16_t kEditFeatureTable[] = u"Edit Feature Table";
inline constexpr char16_t kConfirmSymbology[] = u"Confirm the new feature symbology";
inline constexpr char kConfirmSymbologyDetail[] =
    "Confirm the symbology of the new feature to be suggested as an addition to the CAD standard.";
}  // namespace toolsSuggestTexts

extern "C" {
// The editor of a feature's symbology (the Conform tool's change-criteria dialog), handed over
// by the Conform tool: 0 after OK with the options replaced; null: the symbology button does
// nothing.
typedef int (*ToolsSymbologyEditor)(QVLIB_SYMBOLOGYDIALOG* options, WCharCP title, const char* explanation);
QV_EXPORT void toolsSuggest_setSymbologyEditor(ToolsSymbologyEditor editor);
QV_EXPORT ToolsSymbologyEditor toolsSuggest_symbologyEditor(void);
// 41208: the preview item draws the selected suggestion's preview element on the view
// background.
QV_EXPORT void toolsSuggestFeatureHooks_preview(DialogItemMessage* message);
}  // extern "C"

extern "C" {

// The review key-in (03 11 1b 04): a login first when nobody is logged in; the review for users
// who may edit feature tables, the missing-privilege report for others.
QV_EXPORT void toolsSuggestFeature_openReview(WCharCP unparsed);
// The review over the loaded tree: 32768 when there is nothing to review or the dialog was
// cancelled or stopped.
QV_EXPORT int toolsSuggestFeature_showDialog(void);
// The shared record of a new suggestion, which dialog 79 edits.
QV_EXPORT SuggestionEntry* toolsSuggestFeature_record(void);
// A new suggestion: the record's symbology text made from its feature (when it has one), dialog
// 79 run modally over the record (the group button picks the location, the symbology button
// edits the feature through the handed-over editor). 0 after OK, else 32768.
QV_EXPORT int toolsSuggestFeature_runSuggestDialog(void);
// The review list the open dialog shows (null when none).
QV_EXPORT QVLIB_LINKEDLISTNODE* toolsSuggestDialog_getList(void);

void toolsSuggestFeatureHooks_generic(DialogItemMessage* message);
void toolsSuggestFeatureHooks_listBox(DialogItemMessage* message);

}  // extern "C"
