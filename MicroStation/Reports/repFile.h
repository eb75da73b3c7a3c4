// repFile: files of the report run; so far the key-in file a batch start runs.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Runs every non-empty line of a key-in file as a host key-in, in file order, after the current
// command (each line logged). The path is the first token of the argument (blanks and tabs
// around it, double quotes removed, at most 255 characters). 0 after running the file; 0x8000
// for an empty argument, or a missing file or one that cannot be opened (both reported).
int repFile_executeKeyinFile(WCharCP argument);

}  // extern "C"
