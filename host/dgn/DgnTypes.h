// The host's basic value types: fixed-width integers, ids, geometry values, object handles and the
// status codes of the document model.
//
// Every host header of the document model includes this one. Geometry values are plain structs
// of doubles in units of resolution (UORs); rotation matrices are row-major 3x3 (form3d[row][col]).
// Status codes are one table (DgnStatus.cpp) so that every function reports the same numbers and
// texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/text/HostTypes.h"
#include "host/system/StatusGuard.h"

typedef uint8_t UInt8;
typedef uint16_t UInt16;
typedef int16_t Int16;
typedef uint32_t UInt32;
typedef int32_t Int32;
typedef uint64_t UInt64;
typedef int64_t Int64;
typedef int BoolInt;

typedef UInt64 ElementId;   // unique within a design file; 0 is "no id"
typedef UInt32 LevelId;     // 0 is "no level"
typedef UInt32 LevelCode;
typedef Int32 ModelId;      // -1 is "no model"

struct DPoint2d {
  double x, y;
};
struct DPoint3d {
  double x, y, z;
};
struct DRange3d {
  DPoint3d low, high;
};
struct RotMatrix {
  double form3d[3][3];
};
// An affine transform: x' = form3d[i][0..2] . x + form3d[i][3] for each row i.
struct Transform {
  double form3d[3][4];
};
// One colour table entry.
struct RgbColorDef {
  UInt8 red, green, blue;
};

class DgnFile;
class DgnModel;
class DgnModelRef;
class ElementRefBase;
class ModelIndexItem;
union MSElement;
struct MSElementDescr;
struct BitMask;
struct ScanCriteria;

typedef DgnFile* DgnFileP;
typedef DgnModel* DgnModelP;
typedef DgnModelRef* DgnModelRefP;
typedef ElementRefBase* ElementRefP;
typedef ModelIndexItem* ModelItemP;
typedef MSElementDescr* MSElementDescrP;
typedef MSElementDescr** MSElementDescrH;
typedef BitMask* BitMaskP;
typedef BitMask const* BitMaskCP;
typedef ScanCriteria* ScanCriteriaP;

// Status codes of the document model. 0 is success; 32768 the host's general error. Scans report
// 10 and 11 as progress, not as errors.
enum DgnStatus : int {
  DGN_SUCCESS = 0,
  DGN_SCAN_END_OF_MODEL = 10,   // the scan reached the end of the model
  DGN_SCAN_BUFFER_FULL = 11,    // the caller's buffer is full; call again for more
  DGN_SCAN_INTERRUPTED = 12,    // the scan stopped before an element it cannot read; call again
  DGN_BAD_FILE_POSITION = 68,   // no element at that file position, or none that can be read
  DGN_ERROR = hostsys::kError,  // general error (also: a missing required argument)
  DGN_ELEMENT_DELETED = 32769,  // the element at the position is deleted
  DGN_BAD_ELEMENT = 32770,      // the element record is malformed (size, type or linkage area)
  DGN_ELEMENT_TOO_LARGE = 32771,
  DGN_READ_ONLY = 32772,        // the model or file is read-only
  DGN_NO_ACTIVE_MODEL = 32773,
  DGN_MODEL_NOT_FOUND = 32774,
  DGN_DUPLICATE_NAME = 32775,
  DGN_BAD_NAME = 32776,
  DGN_LEVEL_NOT_FOUND = 32777,
  DGN_LEVEL_CODE_IN_USE = 32778,
  DGN_LINKAGE_NOT_FOUND = 32779,
  DGN_NOTHING_TO_UNDO = 32780,
  DGN_NOTHING_TO_REDO = 32781,
  DGN_OUT_OF_MEMORY = 32782,
  DGN_WRITE_CANCELLED = 32783,  // an application's element-written function cancelled the write
  // design-file persistence
  DGN_FILE_NOT_FOUND = 32800,
  DGN_FILE_NOT_COMPOUND = 32801,     // not an OLE compound file
  DGN_FILE_FOREIGN = 32802,          // a compound file without the design-file storage
  DGN_FILE_DAMAGED = 32803,          // checksum mismatch, truncation or inconsistent content
  DGN_FILE_VERSION = 32804,          // written by a newer format version
  DGN_FILE_WRITE_FAILED = 32805,
  DGN_FILE_IO = 32806,               // the operating system refused to open or read it
  DGN_FILE_NOT_CONVERTED = 32807,    // a v7 design file this host cannot convert
  DGN_FILE_DWG = 32808,              // a DWG file: this host has no DWG reader
  DGN_FILE_DXF_BINARY = 32809,       // a binary DXF file: this host reads ASCII DXF only
  DGN_FILE_DXF_DAMAGED = 32810,      // a malformed or truncated DXF file
};

extern "C" {

// The English text of a status code ("Success", "The file is damaged", ...); never null.
WCharCP dgnHost_getStatusText(int status);

}  // extern "C"
