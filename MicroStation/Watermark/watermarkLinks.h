// What the Watermark area hands over to the areas below it when the plug-in loads. The frame's
// composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter; each is defined
// beside what it returns.
#pragma once

#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Watermark/watermarkFind.h"

// The watermark search runs a certification check through this.
WatermarkCheckRunFunc certifyModel_checkRun();
// The scan period's watermark modes read the model's watermarks through this reader.
ComConfigWatermarkReader const* watermarkRead_reader();
