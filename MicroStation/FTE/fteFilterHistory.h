// fteFilterHistory: the editor's history of feature filter texts, the rows of its combo box
// (38129) kept in the login's cache folder as "FTE_StringFilter_History.txt" (UTF-8, one text a
// line, each text once; the "-" and "Clear History" rows are never written).
#pragma once

#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

// The history file's path into path (1024 characters). 0, or 32768 without a cache folder.
QV_EXPORT int fteFilterHistory_getPath(WCharP path);
// A new one-column history list: the file's lines, then "-" and "Clear History".
QV_EXPORT ListModelP fteFilterHistory_load(void);
// Writes the history (its rows are dropped as written). 0, or 32768 when it cannot be written.
QV_EXPORT int fteFilterHistory_save(ListModelP history);
// Puts a non-empty text that is not yet an entry at the top. 0 when added; 32768 otherwise.
QV_EXPORT int fteFilterHistory_remember(ListModelP history, WCharCP text);

}  // extern "C"
