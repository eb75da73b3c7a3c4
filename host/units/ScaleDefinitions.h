// ScaleDefinitions: the host's named drawing scales.
//
// A scale definition is a name and a factor (the drawing is plotted at 1/factor: "1:50" is 50)
// and belongs to one unit system (1 metric, 2 English, 3 US survey, as ModelUnits::unitSystem).
// The host offers its own definitions of each unit system and adds the user's custom ones from
// the file named by MS_CUSTOMSCALEDEF. A collection holds the definitions of one unit system,
// the host's own first, then the custom ones in file order; see README.md for the file's lines.
#pragma once

#include <cstddef>

#include "host/text/HostTypes.h"

extern "C" {

typedef struct ScaleCollection* ScaleCollectionP;

// A new collection of the definitions of unitSystem: the host's own and those of the custom
// definitions file (none when MS_CUSTOMSCALEDEF is undefined or its file cannot be read). Never
// null unless memory runs out; free it with mdlScaleCollection_free.
ScaleCollectionP mdlScaleCollection_create(int unitSystem);
void mdlScaleCollection_free(ScaleCollectionP* collection);

// The number of definitions, and the one at index: its name into name (size characters with the
// terminator; cut to fit) and its factor. 0; 32768 for a null collection or an index outside it.
int mdlScaleCollection_count(ScaleCollectionP collection);
int mdlScaleCollection_getAt(ScaleCollectionP collection, int index, WCharP name, size_t size, double* factor);

// The name of the first definition whose factor equals factor (relative difference below
// 1e-9) into name (size characters). 0; 32768 when none has it or an argument is missing
// (name then emptied when given).
int mdlScaleCollection_findNameByFactor(ScaleCollectionP collection, double factor, WCharP name, size_t size);

}  // extern "C"
