// Scripted interaction with the headless dialogs: what a user would do, written as lines of a
// script, in tests and batch runs.
//
// A script is queued with dialogMgr_loadScript; each modal dialog takes the steps meant for it
// until a step (or a hook) closes it. A modal dialog with no step left waits for nobody: it
// closes with its default action (Cancel unless its definition says otherwise), is recorded as
// unanswered and logged; in scripted mode it counts as unanswered (dlgHost_unansweredCount).
// "answer" lines feed the message boxes (host/dialog/MessageBox.h) in order. In console mode a
// modal dialog with no queued step reads steps from the console until it closes or the input
// ends; a line "dialog text" there shows the dialog as text and gives no step.
//
// Grammar, one step a line ("#" starts a comment; texts in double quotes, \" and \\ inside):
//   dialog <id>                    the following steps are for the modal dialog <id>
//   answer ok|cancel|yes|no|<n>    answers the next message box
//   file "<path>" | file cancel    answers the next file request (host/dialog/FileDialog.h)
//   set <type> <id> <value>        sets the item's value as the user would (number or "text");
//                                  a radio button chosen so queues its command
//   toggle <type> <id>             flips a toggle button
//   type <type> <id> "<text>"      types the text into a text item
//   select <type> <id> <rows>|none [double]   selects list-box or tree rows ("0,2")
//   edit lBox <id> <row> <column> "<text>"   edits a list-box cell in place (through the item
//                                  the cell names as its editor, mdlListCell_setEditorItemId)
//   expand Tree <id> <row>         expands a tree row
//   page tbPL <id> <index>         activates a tab page
//   press <type> <id>              presses a push button or an icon pop-up (its command is queued)
//   press <type> <id> right        presses it with the right button: the hook gets the button
//                                  messages with DITEM_BUTTON_Right; no command, no action
//   step spin <id> up|down [<n>]   presses a spin box's up or down arrow (n times, at most
//                                  10000): a step of its increment, stopping at the ends or
//                                  wrapping round
//   choose mBar <id> <menuId> <value>   chooses the menu entry with that search value
//   popup <type> <id> <value>      right-clicks the item and chooses that entry of the pop-up
//                                  menu its dialog offers
//   hover <type> <id> <x> <y>      the pointer rests on the item (hover message 76)
//   activate <type> <id>           activates the item (message 70)
//   focus <type> <id>              moves the focus to the item (61 to the item losing it, 60)
//   text                           writes what the dialog shows (as "dialog text" does) to the
//                                  console's output, so a modal dialog can be read between steps
//   ok | cancel                    presses the dialog's OK or Cancel action
// An item is named "<type> <id>" or "<type> <id>#<occurrence>"; items on tab pages and in the
// panels of containers are found too.
#pragma once

#include "host/dialogmgr/DialogMgr.h"

extern "C" {

// Queues the script's steps after those already queued. 32768 when a line does not read: *error
// (may be null) names the line and nothing of the script is queued.
int dialogMgr_loadScript(Utf8CP script, Utf8CP* error);
// Applies the script to an open dialog now (modeless dialogs, or a modal one from its hook);
// "dialog" lines are refused. A step that cannot be applied is recorded and logged and the rest
// still runs; 32768 when a line does not read (nothing applied) or a step was refused.
int dialogMgr_runScript(MSDialogP db, Utf8CP script, Utf8CP* error);
int dialogMgr_pendingStepCount(void);
void dialogMgr_clearScript(void);

}  // extern "C"
