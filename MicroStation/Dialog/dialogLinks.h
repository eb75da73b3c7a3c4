// What the Dialog area (the shared dialogs) hands over to the areas below it when the plug-in
// loads. The frame's composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter;
// each is defined beside what it returns.
#pragma once

#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Tools/toolsServices.h"

// The element tools' feature list-box questions, row selection, refresh and focus help.
ToolsDialogServices const* dialogTools_services();
// The drafting dialogs fill their list boxes through this.
DraftListBoxFill dialogListBoxes_draftingFill();
