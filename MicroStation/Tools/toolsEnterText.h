// toolsEnterText: the enter-text dialog (66) the dialog toolkit opens modally for a text that must
// follow the standard: its state, its hooks (41069 dialog, 41062 combo box, 41103 preview,
// 41256 multi-line text), the live OK check, the pattern help key-in (09 02 01 00) and the editor
// of a list of allowed string patterns.
//
// The toolkit (MicroStation/Dialog, above the tools) fills the state before it opens the dialog
// and checks the text against the patterns after OK; the hooks here only show what the state
// holds and keep OK enabled while the text can be accepted.
#pragma once

#include <string>
#include "host/dialogmgr/DialogMgr.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"
#include "MicroStation/Tools/toolsTexts.h"

enum : int {
  TOOLSENTERTEXT_DialogId = 66,
  TOOLSENTERTEXT_ComboId = 38053,
  TOOLSENTERTEXT_MlTextId = 40427,
  TOOLSENTERTEXT_PreviewId = 40671,
  TOOLSENTERTEXT_PreviewGroupId = 40354,
  TOOLSENTERTEXT_PatternsLabelId = 36406,
  TOOLSENTERTEXT_PatternsTextId = 36652,
  TOOLSENTERTEXT_WildcardTextId = 36420,
  TOOLSENTERTEXT_HelpButtonId = 34140,
  TOOLSENTERTEXT_HookInterest = 8,         // added to the creation message's interests
  TOOLSENTERTEXT_WideWidth = 600,          // dialog units, with an initial text
  TOOLSENTERTEXT_WideHeight = 207,
  TOOLSENTERTEXT_HelpPathMax = 258,        // the quoted help path
  TOOLSENTERTEXT_PatternListMax = 255,     // an edited list of allowed patterns
  TOOLSENTERTEXT_CmdPatternNew = 0x03260101,
  TOOLSENTERTEXT_CmdPatternDelete = 0x03260102,
  TOOLSENTERTEXT_CmdPatternModify = 0x03260103,
  TOOLSENTERTEXT_CmdRunProgram = 0x03060000,
  TOOLSENTERTEXT_IconNew = 39360,
  TOOLSENTERTEXT_IconDelete = 38813,
  TOOLSENTERTEXT_IconModify = 39361,
};

// What dialog 66 shows while it is open; the previous entries are one a line, newest first.
struct ToolsEnterTextState {
  std::u16string patterns;   // separated by the grave accent; empty when none
  bool check = false;        // the text must match a pattern
  int wildcardLevel = 0;
  bool caseSensitive = false;
  std::u16string title;      // empty: the resource's title
  std::u16string helpPath;   // empty: none
  std::u16string initialText;
  std::u16string previousEntries;
  MSElementDescrP element = nullptr;
  DgnModelRefP model = nullptr;
};

QV_EXPORT ToolsEnterTextState* toolsEnterText_state(void);

extern "C" {

QV_EXPORT void toolsEnterTextHooks_dialog(DialogMessage* dmP);
QV_EXPORT void toolsEnterTextHooks_comboBox(DialogItemMessage* dimP);
QV_EXPORT void toolsEnterTextHooks_generic(DialogItemMessage* dimP);
QV_EXPORT void toolsEnterTextHooks_mlineText(DialogItemMessage* dimP);

// Enables OK while the typed text can be accepted and shows the pattern and preview items that
// apply; then synchronises the dialog. 32768 without a dialog.
QV_EXPORT int toolsEnterText_updateItems(MSDialogP db);
// 09 02 01 00, while dialog 66 is open: opens the help file, or explains the patterns.
QV_EXPORT void toolsEnterText_showTemplates(WCharCP unparsed);
// Lets the user edit the list of allowed string patterns in *list (a growing string, members
// separated by separator); 0 after OK with the edited list, 32768 after Cancel or for a null list.
QV_EXPORT int toolsEnterText_editAllowedPatterns(WCharP* list, WCharCP separator, void* reserved);

}  // extern "C"
