// What the Conform tool hands over to the areas below it when the plug-in loads. The frame's
// composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter; each is defined
// beside what it returns.
#pragma once

#include "MicroStation/Conform/conformDialogLink.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Reports/reportActions.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportModel.h"
#include "MicroStation/Tools/toolsFind.h"
#include "MicroStation/Tools/toolsHide.h"
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"

// The feature model searches through these.
FeatureSearchServices const* conformFind_searchServices();
// The watermark search logs in, zooms, chooses cells and shows elements through these.
WatermarkFindLink const* conformWatermark_findLink();
// The tools' border search, and the Conform dialog's show of the located element.
ToolsFindServices const* clipBorder_findServices();
ToolsShowLocated clipBorder_showLocated();
// The report run's questions of the model, its key-ins' link and its element search.
ReportModelServices const* conformReport_modelServices();
ReportKeyinLink const* conformReport_keyinLink();
ViewRepFindService conformReport_findService();
// The tools' rewrite by feature writes complex elements with this component writer.
ToolsConformServices const* conformChange_toolsServices();
// The Conform loop reaches the dialog through this link.
ConformDialogLink const* conformDialog_loopLink();
// The drafting engine offers a feature as the Conform change through this.
DraftConformLink const* conformDialog_draftLink();
// The shared dialogs clear dialog 30's filter and run the cell selector through these.
DialogConformServices const* conformDialog_sharedDialogs();
// A watermark's scan period is described as the scan options describe it.
WatermarkPeriodDescriber conformScanOptions_periodDescriber();
