// What the Reports area hands over to the areas below it when the plug-in loads. The frame's
// composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter; each is defined
// beside what it returns.
#pragma once

#include "MicroStation/Watermark/certifyModel.h"

// A certification run attaches the report database again through this.
CertifyDatabaseAttacher reportLog_databaseAttacher();
