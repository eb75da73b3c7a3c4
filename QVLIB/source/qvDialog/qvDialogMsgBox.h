// qvDialogMsgBox: the toolkit's generic message boxes. Each kind is one dialog resource
// (59000-59009, compiled from qvDialogMsgBox.rsrc) whose contents the hooks (59100, 59200-59202)
// take at run time from one module-wide message-box state. An opener clears the parts of the
// state it uses, stores its arguments, opens its box and, for modal boxes, copies the answers
// back only when the box opened. Modal boxes answer with the action code of the closing button
// (3 OK, 4 Cancel; 6 Yes, 7 No in the Yes/No box); a modal box the host cannot open answers
// Cancel (4), writes nothing back and is logged.
//
// Texts marked "referenced" (message, list label, column titles, column widths) stay the
// caller's and must live until the box closes.
#pragma once

#include <cstdint>

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/listmodel/TreeModel.h"

extern "C" {

// Box dialog ids and hook ids.
enum : int {
  QVDIALOG_MSGBOX_PushButtons = 59000,        // non-modal
  QVDIALOG_MSGBOX_RadioOKCancel = 59001,
  QVDIALOG_MSGBOX_TextOKCancel = 59002,
  QVDIALOG_MSGBOX_ListSelectOKCancel = 59003,
  QVDIALOG_MSGBOX_YesNoRetryToggleCancel = 59004,
  QVDIALOG_MSGBOX_ToggleOKCancel = 59005,
  QVDIALOG_MSGBOX_ListModify = 59006,         // non-modal
  QVDIALOG_MSGBOX_ListModifyOKCancel = 59007,
  QVDIALOG_MSGBOX_TreeOKCancel = 59008,
  QVDIALOG_MSGBOX_PushButtonsModal = 59009,
  QVDIALOG_MSGBOX_HookDialog = 59100,
  QVDIALOG_MSGBOX_HookItems = 59200,
  QVDIALOG_MSGBOX_HookListBox = 59201,
  QVDIALOG_MSGBOX_HookTree = 59202,
};
// Item ids of the boxes.
enum : int {
  QVDIALOG_MSGBOX_ItemMessage = 59300,   // mTxt
  QVDIALOG_MSGBOX_ItemRadio1 = 59400,    // rBtn 59400-59403
  QVDIALOG_MSGBOX_ItemIcon = 59500,      // gnrc
  QVDIALOG_MSGBOX_ItemToggle1 = 59600,   // tBtn 59600-59603
  QVDIALOG_MSGBOX_ItemEntry = 59700,     // dTxt
  QVDIALOG_MSGBOX_ItemList = 59800,      // lBox
  QVDIALOG_MSGBOX_ItemOK = 60000,        // pBtn
  QVDIALOG_MSGBOX_ItemCancel = 60001,
  QVDIALOG_MSGBOX_ItemAll = 60002,
  QVDIALOG_MSGBOX_ItemNone = 60003,
  QVDIALOG_MSGBOX_ItemInvert = 60004,
  QVDIALOG_MSGBOX_ItemButton1 = 60005,   // pBtn 60005-60008
  QVDIALOG_MSGBOX_ItemTree = 60009,      // Tree
  QVDIALOG_MSGBOX_ItemSeparator = 0,     // sepr
};

struct QVLIB_DIALOG_PushButton;
typedef void (*QVLIB_DIALOG_PushButtonHook)(DialogItemMessage* message, QVLIB_DIALOG_PushButton* buttons);
// One caller-defined push button; a null or empty label hides it.
typedef struct QVLIB_DIALOG_PushButton {
  WCharCP label;
  UInt64 commandValue;
  QVLIB_DIALOG_PushButtonHook hook;
  int commandSource;
  UInt32 iconType;
  int iconId;
  void* owner;
} QVLIB_DIALOG_PushButton;

struct QVLIB_LINKEDLISTNODE;
typedef void (*QVLIB_DIALOG_ListCallback)(DialogItemMessage* message, QVLIB_LINKEDLISTNODE* node);
typedef void (*QVLIB_DIALOG_TreePopulate)(DialogItemMessage* message, TreeModelP model, TreeNodeP node, int reserved);

// Fills the seven fields in their order; a null record is ignored.
void qvDialogMsgBox_initPushButton(QVLIB_DIALOG_PushButton* button, WCharCP label, UInt64 commandValue,
                                   QVLIB_DIALOG_PushButtonHook hook, int commandSource, UInt32 iconType, int iconId,
                                   void* owner);

int qvDialogMsgBox_radioOKCancel(int* radioIndex, int* toggle, WCharCP title, WCharCP message, WCharCP radio1,
                                 WCharCP radio2, WCharCP radio3, WCharCP radio4, WCharCP toggleLabel, int iconId);
int qvDialogMsgBox_promptOKCancel(int* toggle, WCharCP title, WCharCP message, WCharCP toggleLabel, WCharCP ignored1,
                                  WCharCP ignored2, int iconId);
// entry: a buffer of at least 512 characters; at most 511 are shown and handed back.
int qvDialogMsgBox_textOKCancel(WCharP entry, int* toggle, WCharCP title, WCharCP message, WCharCP entryLabel,
                                WCharCP minimum, WCharCP maximum, WCharCP displayFormat, WCharCP internalFormat,
                                WCharCP toggleLabel, int iconId);
int qvDialogMsgBox_toggleOKCancel(int* toggle1, int* toggle2, int* toggle3, int* toggle4, WCharCP title,
                                  WCharCP message, WCharCP label1, WCharCP label2, WCharCP label3, WCharCP label4,
                                  int iconId);
int qvDialogMsgBox_yesNoRetryToggleCancel(int* toggle, WCharCP title, WCharCP message, WCharCP yesLabel,
                                          WCharCP noLabel, WCharCP retryLabel, WCharCP toggleLabel, int iconId);
// selection: the caller's growing string: the initial selection going in (freed when the box is
// filled), the final selection coming out. The model is handed back as the box left it.
int qvDialogMsgBox_listBoxSelectOKCancel(WCharP* selection, WCharCP separator, WCharCP quote, ListModelP* model,
                                         int* toggle, WCharCP message, WCharCP title, WCharCP listLabel,
                                         WCharCP columnTitles, WCharCP toggleLabel, UInt32 listAttributes,
                                         bool selectionFlag, int const* columnWidths, int selectionColumn,
                                         int iconId);
int qvDialogMsgBox_listBoxModifyOKCancel(WCharP* selection, WCharCP separator, WCharCP quote, ListModelP* model,
                                         int* toggle, WCharCP message, WCharCP title, QVLIB_DIALOG_PushButton* button1,
                                         QVLIB_DIALOG_PushButton* button2, QVLIB_DIALOG_PushButton* button3,
                                         QVLIB_DIALOG_PushButton* button4, QVLIB_DIALOG_ListCallback listCallback,
                                         QVLIB_LINKEDLISTNODE* listCallbackNode, WCharCP listLabel,
                                         WCharCP columnTitles, WCharCP toggleLabel, UInt32 listAttributes,
                                         bool selectionFlag, int const* columnWidths, int selectionColumn,
                                         int iconId);
int qvDialogMsgBox_treeOKCancel(void* ignored, TreeModelP* model, QVLIB_DIALOG_TreePopulate populate, void* node,
                                int treeAttributes, int* toggle, int columnCount, WCharCP message, WCharCP title,
                                UInt64 ignored1, UInt64 ignored2, WCharCP toggleLabel, bool ignoredFlag,
                                int const* columnWidths, int const* columnFlags, int iconId);
// The host's status of the modal run (0 when it ran); 32768 when it could not open.
int qvDialogMsgBox_pushButtonModal(WCharCP title, WCharCP message, QVLIB_DIALOG_PushButton* button1,
                                   QVLIB_DIALOG_PushButton* button2, QVLIB_DIALOG_PushButton* button3,
                                   QVLIB_DIALOG_PushButton* button4, int iconId);
MSDialogP qvDialogMsgBox_nonModal(WCharCP title, WCharCP message, QVLIB_DIALOG_PushButton* button1,
                                  QVLIB_DIALOG_PushButton* button2, QVLIB_DIALOG_PushButton* button3,
                                  QVLIB_DIALOG_PushButton* button4, int iconId);
// The box takes the model over: it is destroyed when the box closes.
MSDialogP qvDialogMsgBox_listBoxModify(WCharP* selection, WCharCP separator, WCharCP quote, ListModelP model,
                                       WCharCP message, WCharCP title, QVLIB_DIALOG_PushButton* button1,
                                       QVLIB_DIALOG_PushButton* button2, QVLIB_DIALOG_PushButton* button3,
                                       QVLIB_DIALOG_PushButton* button4, QVLIB_DIALOG_ListCallback listCallback,
                                       WCharCP listLabel, WCharCP columnTitles, UInt32 listAttributes,
                                       bool selectionFlag, int const* columnWidths, int selectionColumn, int iconId);

MSDialogP qvDialogMsgBox_findNonModal(void);
bool qvDialogMsgBox_closeAllNonModals(void);
// Closes the open boxes 59001-59005 and 59007 with Cancel; the tree and modal push-button boxes
// stay.
bool qvDialogMsgBox_closeAllModals(void);
bool qvDialogMsgBox_closeAll(void);

// ---- hooks and layout ----
void qvDialogMsgBoxHooks_install(void);
void qvDialogMsgBoxHooks_msgBox(DialogMessage* message);
void qvDialogMsgBoxHooks_msgBoxItems(DialogItemMessage* message);
void qvDialogMsgBoxHooks_msgBoxListBox(DialogItemMessage* message);
void qvDialogMsgBoxHooks_msgBoxTree(DialogItemMessage* message);
// Lays out one box in dialog coordinates; size (may be null) is a pixel width and height to fit
// into (the height may grow); without it the layout sizes the box.
void qvDialogMsgBoxHooks_layout(MSDialogP db, WCharCP message, bool toggleRow, bool okCancel, UInt32* size);
void qvDialogMsgBoxHooks_sizeListBox(MSDialogP db, DialogItem* list, int width, int height, int rightMargin,
                                     int bottomMargin);
void qvDialogMsgBoxHooks_sizeTree(MSDialogP db, DialogItem* tree, int width, int height, int rightMargin,
                                  int bottomMargin);

}  // extern "C"
