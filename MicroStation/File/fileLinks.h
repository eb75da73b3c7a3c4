// What the File area (dictionary files) hands over to the areas below it when the plug-in loads.
// The frame's composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter; each is
// defined beside what it returns.
#pragma once

#include "MicroStation/Reports/reportJob.h"

// A report job loads its tables through this.
ReportJobTableLoader fileReportCache_jobTableLoader();
