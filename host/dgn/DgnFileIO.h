// DgnFileIO: reading and writing design files (.dgn).
//
// A design file is an OLE compound file: the root holds the summary and document-summary
// property sets (with the user-defined properties) and the storage "Dgn-Md", whose streams hold
// the file header, the tables, the model table and one element stream per model. Each stream
// carries a magic number, its kind and version, its length and a CRC-32.
// host/docs/design-file-format.md describes the format.
//
// Writing is atomic: the file is written to a temporary file in the same folder, flushed to disk
// and renamed over the target, so a failure never leaves a half-written drawing. Reading checks
// everything it reads; a damaged, truncated or foreign file gives a clear status and message and
// no file object.
#pragma once

#include <memory>
#include <vector>

#include "host/dgn/DgnFile.h"

namespace dgnFileIO {

enum : UInt32 {
  FORMAT_MAJOR = 1,
  FORMAT_MINOR = 0,
};

// Reads a design file. On failure: null, *status set and *message (when given) the reason.
std::unique_ptr<DgnFile> open(WCharCP path, bool readOnly, int* status, WString* message);
// Reads a design file from memory (tests and the fuzz target); the file name is `name`. Both
// readers convert a v7 design file (DgnV7.h).
std::unique_ptr<DgnFile> openMemory(void const* data, size_t size, WCharCP name, int* status, WString* message);
// Writes the file under its own name, stamping the saved time (and the created time when it has
// none) and the last author; clears the file's unsaved-changes flag.
int save(DgnFile& file, WString* message);
// The same under a new name, which becomes the file's name.
int saveAs(DgnFile& file, WCharCP path, WString* message);
// Writes the file exactly as it stands (times and properties unchanged).
int write(DgnFile const& file, WCharCP path, WString* message);
// The same bytes into memory (tests and the fuzz target).
int writeMemory(DgnFile const& file, std::vector<uint8_t>* out);

}  // namespace dgnFileIO

extern "C" {

// C forms; message (may be null) receives the reason of a failure, truncated to messageChars.
int dgnFile_open(DgnFileP* file, WCharCP path, BoolInt readOnly, WCharP message, int messageChars);
int dgnFile_save(DgnFileP file);
int dgnFile_saveAs(DgnFileP file, WCharCP path);
void dgnFile_free(DgnFileP* file);
// True when the path names a design file this host can open (compound file with a readable
// design-file header stream).
BoolInt mdlFile_validDesignFile(WCharCP path);

}  // extern "C"
