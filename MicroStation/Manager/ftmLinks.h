// What the feature table manager hands over to the areas below it when the plug-in loads. The
// frame's composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter; each is
// defined beside what it returns.
#pragma once

#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/Tools/toolsBranding.h"
#include "MicroStation/Tools/toolsSuggest.h"

// The review of suggested features loads, deletes and exports the suggestion tables through these.
ToolsSuggestStore const* ftmOperations_suggestStore();
// The tables a design is branded with by the tools.
ToolsBrandingTables ftmOperations_brandingTables();
// The manager dialog shown modally, its refresh after branding and the version question of an
// export.
FtmDialogRunner ftmDialog_modalRunner();
FtmDialogRefresh ftmDialog_brandingRefresh();
FtmIOVersionAsker ftmDialog_versionAsker();
// Opening the drafting menu logs in, settles changed tables and checks the tables through these
// (ftmDraftMenu.cpp).
DraftMenuLink const* ftmDraftMenu_link();
