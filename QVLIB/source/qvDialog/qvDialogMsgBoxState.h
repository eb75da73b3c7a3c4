// The one message-box state the openers (qvDialogMsgBox.cpp) fill and the hooks
// (qvDialogMsgBoxHooks.cpp) read; not exported. Host thread only.
#pragma once

#include "qvDialog/qvDialogMsgBox.h"

namespace qvmsgbox {

constexpr size_t kLabelChars = 255;
constexpr size_t kEntryChars = 511;
constexpr size_t kFormatChars = 31;
constexpr size_t kSeparatorChars = 3;

struct State {
  // common part
  WChar title[kLabelChars + 1];
  WCharCP message;
  int iconId;
  QVLIB_LINKEDLISTNODE* listCallbackNode;
  QVLIB_DIALOG_ListCallback listCallback;
  // toggles
  int toggleValues[4];
  WChar toggleLabels[4][kLabelChars + 1];
  // list
  ListModelP listModel;
  WCharP* selection;
  WCharCP listLabel;
  WCharCP columnTitles;
  WChar separator[kSeparatorChars + 1];
  WChar quote[kSeparatorChars + 1];
  int listColumns;
  int const* listWidths;
  int selectionColumn;
  UInt32 listAttributes;
  bool selectionFlag;
  QVLIB_DIALOG_PushButton listButtons[4];
  // tree
  TreeModelP treeModel;
  QVLIB_DIALOG_TreePopulate populate;
  void* treeNode;
  int treeAttributes;
  int treeColumns;
  int const* treeWidths;
  int const* treeFlags;
  // text entry
  WChar entry[kEntryChars + 1];
  WChar entryLabel[kLabelChars + 1];
  WChar minimum[kFormatChars + 1];
  WChar maximum[kFormatChars + 1];
  WChar displayFormat[kFormatChars + 1];
  WChar internalFormat[kFormatChars + 1];
  // push buttons
  QVLIB_DIALOG_PushButton boxButtons[4];
  // radios
  int radioIndex;
  WChar radioLabels[4][kLabelChars + 1];
  // layout memory: the last size of a resized box in pixels (kept across boxes)
  UInt32 lastSize[2];
};

State& state();

}  // namespace qvmsgbox
