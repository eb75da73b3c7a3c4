// qvFileCad: telling CAD files apart by their first bytes, whether the host can attach a cell
// library, and a design file's creation time.
//
// The header tests read the file with the runtime's streams: the compound-document signature
// D0 CF 11 E0 (a design file when its root holds the storage "Dgn-Md", nlFile_isV8Dgn), "AC10"
// and two digits (DWG), two blanks, "0" and a carriage return (DXF), or an older-format element
// header (type byte 1 without its top bit, then a little-endian count of the 16-bit words that
// follow): type 9 a design file, type 5 a cell library. Everything else is not recognised.
#pragma once

#include "host/text/HostTypes.h"
#include "platform/rt_stream.h"

// Kinds of qvFile_getCADFileType.
enum {
  QVFILE_CAD_DesignFile = 1,   // version 8 compound document, 7 older format
  QVFILE_CAD_DWG = 2,          // version: the format number (15, 18, 21; 22 for later ones)
  QVFILE_CAD_DXF = 3,          // version 0
  QVFILE_CAD_CellLibraryV7 = 4,
};
// Kinds of qvFile_checkDesignFile.
enum {
  QVFILE_CHECK_DesignFile = 1,
  QVFILE_CHECK_CellLibrary = 2,
};

extern "C" {

// The kind and version of the CAD file at path and whether it is 3-D (each output may be null;
// all are cleared first). 0 when the header was recognised, else 0x8000. For older-format headers
// the kind and version are set before the header words are read, so they stay set when the
// header turns out to be short.
int qvFile_getCADFileType(WCharCP path, int* kind, int* version, bool* is3D);
// The older-format header at the stream's position: 0 with the kind (1 design file, 2 cell
// library) and the 3-D flag (each may be null) when it is one, else 0x8000.
int qvFile_checkDesignFile(rt_FILE* stream, bool* is3D, int* kind);
// True for a DWG or DXF kind with version 15, 18 or 21.
bool qvFile_isAutoCADVersionSupported(int kind, int version);
// True when the library is found along MS_CELL (default extension ".CEL") and is a design file,
// an older-format cell library, or a DWG or DXF file of a supported version.
bool qvFile_canAttachCellLibrary(WCharCP libraryName);
// The host's verdict on the path as a design file; the two further arguments are not used.
bool qvFile_validDesignFile(WCharCP path, int reserved, bool flag);
// The design file's "Created" property split into its parts (each output may be null; parts that
// the text does not hold are 0). Non-zero when the property was read, else 0.
int qvFile_getFileCreationTime(WCharCP path, int* year, int* month, int* day, int* hour, int* minute, int* second,
                               int* millisecond);

}  // extern "C"
