// qvFile colour tables: binary colour-table files (256 entries of red, green and blue bytes,
// 768 bytes, no header; bytes beyond are not read) into RGB arrays, and attached to the active
// design file.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// Reads the table file entry by entry (three bytes each) into table (256 entries). 0 when each
// of the 256 reads gave at least one byte (a short last entry counts); 0x8000 at the first read
// that gives nothing (the entries read so far are filled), for a null argument or a file that
// does not open.
int qvFile_readColourTableToRGBArray(RgbColorDef* table, WCharCP path);
// Reads the table file with the base library's strict reader (all 768 bytes) and attaches it to
// the active design file under the file's name without folder and extension: the host's status;
// the reader's result when the file cannot be read; 0x8000 for null or a path too long for it.
int qvFile_attachColourTable(WCharCP path);

}  // extern "C"
