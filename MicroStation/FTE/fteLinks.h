// What the feature table editor hands over to the areas below it when the plug-in loads. The
// frame's composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter; each is
// defined beside what it returns.
#pragma once

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Tools/toolsSmall.h"

// The shared dialogs reach the editor's dialog through these.
DialogEditorServices const* fteDialog_editorServices();
// Read-only mode refuses every edit.
ToolsFeatureEditLocked fteDialog_editLock();
// The report dialog edits its symbology in the editor's symbology dialog.
ReportSymbologyEditor fteSetSymbology_reportEditor();
