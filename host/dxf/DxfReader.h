// DxfReader: the ASCII drawing-exchange (DXF) format read into a plain drawing record, the first
// half of opening a DXF file as a work file (DxfConvert.h makes the design file).
//
// An ASCII DXF file is a sequence of pairs of lines: a group code (an integer) and its value. A
// group code 0 starts a record (a section, a table entry, an entity); code 2 after "SECTION"
// names the section. What is read:
//   HEADER    the variables ($NAME, 9) with the first value that follows each;
//   TABLES    LAYER entries (name 2, colour 62, negative when the layer is off, linetype 6,
//             lineweight 370), LTYPE entries (name 2, description 3) and STYLE entries (name 2,
//             fixed height 40, font file 3);
//   BLOCKS    each BLOCK's name (2), base point (10/20/30) and its entities up to ENDBLK;
//   ENTITIES  every entity with its common groups (layer 8, linetype 6, colour 62, lineweight
//             370) and its kind's own: LINE, LWPOLYLINE, POLYLINE (its VERTEX records up to
//             SEQEND), CIRCLE, ARC, TEXT, MTEXT, INSERT (its ATTRIB records skipped), DIMENSION
//             and HATCH. Entities of other kinds are kept with their kind only, so the
//             converter can count what it leaves out.
// Other sections (CLASSES, OBJECTS, THUMBNAILIMAGE) are skipped. Missing groups take the
// format's defaults: layer "0", colour 256 (BYLAYER), linetype "BYLAYER", lineweight -1
// (BYLAYER).
//
// Bad input: a group code that is not an integer, a value line missing at the end of the file,
// a number that does not parse, a section without its ENDSEC, a file without EOF: each gives a
// Failure naming the line, never a read past the end. Binary DXF and DWG files are recognised
// (sniff) and never parsed here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/HostTypes.h"

namespace dgnDxf {

// What the first bytes of a file say it is.
enum class FileKind : int {
  Other = 0,       // not a DXF or DWG file
  AsciiDxf = 1,
  BinaryDxf = 2,   // begins with the binary sentinel "AutoCAD Binary DXF"
  Dwg = 3,         // begins with "AC10" or "AC1." followed by the release digits
};
DGNHOST_EXPORT FileKind sniff(std::string_view head);

// Colour numbers with a meaning of their own (group 62).
enum : int {
  kColourByBlock = 0,
  kColourByLayer = 256,
};
// Lineweights with a meaning of their own (group 370, otherwise hundredths of a millimetre).
enum : int {
  kWeightByLayer = -1,
  kWeightByBlock = -2,
  kWeightDefault = -3,
};

struct Point {
  double x = 0, y = 0, z = 0;
};

struct Layer {
  std::string name;
  int colour = 7;
  bool off = false;   // a negative colour number
  std::string linetype = "CONTINUOUS";
  int lineweight = kWeightDefault;
};

struct Linetype {
  std::string name;
  std::string description;
};

struct TextStyle {
  std::string name;
  double height = 0;   // 0: the height is given by each text
  std::string font;
};

// A hatch boundary edge as far as the converter needs it: its points in order.
struct Entity {
  std::string kind;           // "LINE", "LWPOLYLINE", ...
  size_t line = 0;            // the line of its 0 group, for messages
  std::string layer = "0";
  int colour = kColourByLayer;
  std::string linetype = "BYLAYER";
  int lineweight = kWeightByLayer;
  std::vector<Point> points;  // LINE: start, end; polylines: vertices; HATCH: the boundary;
                              // DIMENSION: definition points 10, 13, 14, 15, 16 that are given;
                              // others: the insertion or centre point
  bool closed = false;        // polylines (flag 70 bit 1)
  bool mesh = false;          // POLYLINE: a polygon or polyface mesh (flag 70 bit 16 or 64)
  double radius = 0;          // CIRCLE, ARC
  double startAngle = 0;      // ARC (degrees)
  double endAngle = 360;
  double height = 0;          // TEXT, MTEXT (40)
  double rotation = 0;        // TEXT, MTEXT, INSERT (degrees; MTEXT's 50 is in radians)
  double widthFactor = 1;     // TEXT (41)
  std::string text;           // TEXT, MTEXT (3 then 1)
  std::string textStyle = "STANDARD";   // TEXT, MTEXT (7)
  std::string blockName;      // INSERT (2); DIMENSION: its picture's block
  Point scale{1, 1, 1};       // INSERT (41, 42, 43)
  int dimensionType = 0;      // DIMENSION (70, low three bits)
  std::string pattern;        // HATCH (2)
  bool solidFill = false;     // HATCH (70)
  double patternAngle = 0;    // HATCH (52, degrees) plus its first definition line's angle (53)
  double patternSpacing = 0;  // HATCH: the first definition line's offset (45/46), else scale 41
};

struct Block {
  std::string name;
  Point base;
  std::vector<Entity> entities;
};

struct Drawing {
  std::map<std::string, std::string> header;   // $NAME -> its first value
  std::vector<Layer> layers;
  std::vector<Linetype> linetypes;
  std::vector<TextStyle> textStyles;
  std::vector<Block> blocks;
  std::vector<Entity> entities;
};

struct Failure {
  size_t line = 0;   // 0: the file as a whole
  std::string reason;
};

// Reads the ASCII DXF text. false with *why set when it is not a well-formed DXF file.
DGNHOST_EXPORT bool read(std::string_view text, Drawing* out, Failure* why);

}  // namespace dgnDxf
