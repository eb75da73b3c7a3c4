// qvText: text and font services of the design-file toolkit. So far the font-name lookup of a
// font number in a model's font map.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// Writes the name of the font with that number in the model's font map (at most 255 characters;
// the caller's buffer holds 256) and returns 0, when there is an active model and the map has
// the number; otherwise writes the number as decimal text and returns 32768. A null name gives
// 32768 and writes nothing. A null model means the active model.
int qvText_getFontNameFromNum(WCharP name, UInt32 fontNumber, DgnModelRefP model);

}
