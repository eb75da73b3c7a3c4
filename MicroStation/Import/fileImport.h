// fileImport: the key-in every file importer of the file group follows: a logged-in user who may
// edit features; the file named on the key-in (looked up along the importer's search path) or
// picked (the picker starting in the search path's first folder); remembered as the last
// imported file; read (unless the feature data is read-only) into the loaded tree under the
// editor's selection; on success the table holding the selection (or the loaded root) marked
// modified; Conform and every feature list box refreshed.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Reads path into the loaded tree under the feature with targetId (0 when nothing is selected).
typedef int (*FileImportReader)(WCharCP path, int targetId, void* context);

typedef struct FileImporterKeyin {
  WCharCP filterList;  // "pattern,description,..." of the picker
  WCharCP title;       // the picker's title
  int historyId;       // the user-preference id the picker remembers the file under (0 none)
  WCharCP searchPath;  // where the key-in's file name is looked up and the picker starts: a
                       // configuration variable or a ';'-list of folders (may be null)
  FileImportReader read;
  void* context;
} FileImporterKeyin;

// The importer key-in; the reader's status, the picker's on cancel, 32768 when refused.
QV_EXPORT int file_runImporterKeyin(WCharCP unparsed, FileImporterKeyin const* importer);

}  // extern "C"
