// DxfConvert: an ASCII DXF drawing (DxfReader.h) made into a design file of this host's format,
// the way the host opens a DXF file as a read-only work file. The converted file records its
// original format (DGNFILE_ORIGINAL_Dwg) and is never written back over the DXF file.
//
// What becomes what:
//   layer          a level of the same name, its colour, linetype and lineweight the level's
//                  by-level symbology; a layer that is off is a level not displayed. A layer an
//                  entity names without a LAYER entry gets a level too.
//   colour 62      1-255 the same colour number; 256 (BYLAYER) ByLevel, 0 (BYBLOCK) ByCell.
//   linetype 6     BYLAYER ByLevel, BYBLOCK ByCell, CONTINUOUS style 0; any other name a named
//                  line style of the file (numbered from 8 in LTYPE order, then as met).
//   lineweight 370 -1 ByLevel, -2 ByCell, -3 (default) weight 0; hundredths of a millimetre the
//                  weight whose place in kLineweights is nearest (0.00 mm weight 0 ... 2.11 mm
//                  weight 23).
//   text style 7   a text style of the file of that name (its fixed height when it has one),
//                  applied to the text.
//   LINE line; LWPOLYLINE, POLYLINE line string, or shape when closed (pieces of at most
//   kMaxVertices vertices when longer); CIRCLE ellipse; ARC arc; TEXT and MTEXT text (MTEXT's
//   paragraph breaks become blanks); INSERT a cell named after its block, the block's entities
//   placed, scaled and turned as its components; DIMENSION a dimension through its definition
//   points; HATCH a shape on its first boundary path, filled when solid, else with a hatch
//   pattern of its angle and spacing.
// Entities of other kinds, polyline meshes, and polylines and hatches with too few points for their
// element, are left out. Coordinates are master units: the default model's units of resolution per master
// unit scale them. The file is 3-D, as DXF drawings are.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/dgn/DgnFile.h"
#include "host/dxf/DxfReader.h"

namespace dgnDxf {

inline constexpr int kMaxVertices = 5000;
// Lineweights in hundredths of a millimetre, in the order of the weights they become.
inline constexpr int kLineweights[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                       53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// The design file named name made from the drawing, or null with *status (DGN_FILE_DXF_DAMAGED)
// and *reason set.
DGNHOST_EXPORT std::unique_ptr<DgnFile> convert(Drawing const& drawing, WCharCP name, int* status,
                                                std::string* reason);

// The file's bytes read and converted: DGN_FILE_DWG for a DWG file, DGN_FILE_DXF_BINARY for a
// binary DXF file, DGN_FILE_DXF_DAMAGED with the line and the reason for a malformed one.
DGNHOST_EXPORT std::unique_ptr<DgnFile> open(std::string_view bytes, WCharCP name, int* status, std::string* reason);

// The kind of the file at path by its first bytes; Other when it cannot be read.
DGNHOST_EXPORT FileKind sniffFile(WCharCP path);
// Reads the file at path and converts it (open); DGN_FILE_NOT_FOUND or DGN_FILE_IO when it
// cannot be read.
DGNHOST_EXPORT std::unique_ptr<DgnFile> openFile(WCharCP path, int* status, std::string* reason);

}  // namespace dgnDxf
