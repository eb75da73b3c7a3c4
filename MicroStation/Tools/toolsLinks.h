// What the Tools area (the element tools) hands over to the areas below it when the plug-in loads.
// The frame's composition root (MicroStation/Main/mainLinks.cpp) gives each to its setter; each is
// defined beside what it returns.
#pragma once

#include "MicroStation/Features/tree/featureServices.h"

// The feature model rewrites elements and reads the error scale through these.
FeatureToolsServices const* toolsSet_featureServices();
