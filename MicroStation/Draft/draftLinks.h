// What the Draft area (drafting) hands over to the areas below it when the plug-in loads. The
// frame's composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter; each is
// defined beside what it returns.
#pragma once

#include "MicroStation/Tools/toolsServices.h"

// The element tools find the current drafting dialog (the drawing-scale panel's host) and draft
// with an identified feature through these (draftDialog_get, draft_startWithFeature).
ToolsDraftingServices const* draft_toolsServices();
