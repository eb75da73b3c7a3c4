// What the Batch area hands over to the areas below it when the plug-in loads. The frame's
// composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter; each is defined
// beside what it returns.
#pragma once

#include "MicroStation/Reports/reportDialog.h"

// The report dialog's search-and-replace page shows the count of the plug-in's substitutions.
ReportSummaryFunc substList_summaryShower();
