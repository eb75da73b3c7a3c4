// qvSymb: the element symbology record QVLIB_ELEMENTSYMBOLOGY and the element reader that fills it.
//
// Everything the symbology engine knows about one element is copied into this fixed record; the
// matchers compare records, never elements. The record is also the last part of every feature's
// options block, which dictionary format 3 stores byte for byte, so its layout is a file format:
// 12968 bytes, packed, little-endian, 8-bit texts zero-terminated within their fields, every
// region not named here reserved and zero. The static_asserts below pin each offset. It embeds
// two host structures whose layouts are frozen with it: the 32-byte element header and the
// 184-byte text parameters (host/docs/element-layout.md, section 8).
//
// Fields marked "feature side" only mean something in a feature's copy; the reader leaves them 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/dgn/MSElement.h"
#include "host/textelm/TextElm.h"

#pragma pack(push, 1)

// A dimension terminator symbol: kind 0 default, 1 symbol, 2 cell.
typedef struct QVLIB_DIMSYMBOL {
  int32_t kind;        // 0
  uint8_t character;   // 4: one-byte character code
  uint8_t reserved0[3];
  int32_t font;        // 8: font number
  char cellName[512];  // 12
} QVLIB_DIMSYMBOL;

// Text size as the record keeps it: mode, width and height in UORs.
typedef struct QVLIB_TEXTSIZE {
  int32_t mode;
  int32_t reserved0;
  double width;
  double height;
} QVLIB_TEXTSIZE;

// The five flag bytes at 8296.
typedef struct QVLIB_ELEMENTFLAGS {
  uint8_t locked;
  uint8_t isNew;
  uint8_t modified;
  uint8_t viewIndependent;
  uint8_t solidHole;  // 1 hole
} QVLIB_ELEMENTFLAGS;

typedef struct QVLIB_ELEMENTSYMBOLOGY {
  char levelName[1024];          // 0: display name of the level
  int32_t colour;                // 1024: -1 ByLevel, -2 ByCell, 0..255 index, 256+ true colour
  uint8_t rgb[3];                // 1028
  uint8_t reserved1031;
  int32_t weight;                // 1032: 0..31, -1 ByLevel, -2 ByCell
  char lineStyle[68];            // 1036: "ByLevel", "ByCell", a name or "%d" (63 characters)
  int32_t elementType;           // 1104
  char elementTypeName[64];      // 1108
  uint8_t isOpen;                // 1172
  uint8_t reserved1173;
  uint8_t hasPattern;            // 1174
  uint8_t reserved1175;
  double annotationScale;        // 1176
  char cellName[512];            // 1184
  char cellLibrary[256];         // 1696: feature side
  uint32_t cellFlags;            // 1952: QVSYMB_CELL_*
  int32_t graphicCell;           // 1956
  int32_t cellDraftScaleMode;    // 1960: feature side
  int32_t cellScaleMode;         // 1964: feature side: 0 drawing scale, 1 against 1, 2 either
  uint32_t cellGeometryHash;     // 1968
  uint8_t reserved1972[20];
  uint32_t cellLevelHash;        // 1992
  char dataFields[1024];         // 1996: "n=text,..." of the cell's enter-data fields
  int32_t dataFieldCount;        // 3020
  uint32_t cellHeaderWord;       // 3024
  uint8_t reserved3028[4];
  char fontName[256];            // 3032
  uint8_t fontType;              // 3288
  uint8_t reserved3289[3];
  int32_t textJustification;     // 3292
  double textWidth;              // 3296: master units
  double textHeight;             // 3304: master units
  double lineSpacing;            // 3312
  double slant;                  // 3320: degrees
  int32_t lineSpacingType;       // 3328
  uint8_t isTextNode;            // 3332
  char textStyleName[515];       // 3333: a name or "Style (none)", 511 characters
  uint32_t textStyleOverrides;   // 3848: text property groups (also called the text property mask)
  int32_t textColourOverride;    // 3852
  uint8_t reserved3856[4];
  int32_t textColour;            // 3860
  uint8_t reserved3864[3];
  char textString[261];          // 3867: 255 characters
  char dimStyleName[128];        // 4128

  // Dimension block, 4256-7695.
  double dimStackOffset;         // 4256
  uint8_t dimExtensionLines;     // 4264
  uint8_t dimMinLeaderOn;        // 4265
  uint8_t reserved4266[6];
  double dimExtensionOffset;     // 4272
  double dimExtensionOverlap;    // 4280
  int32_t dimExtensionColour;    // 4288
  uint8_t reserved4292[4];
  int32_t dimExtensionWeight;    // 4296
  char dimExtensionStyle[132];   // 4300: 64 characters used; ends where dimFitOption starts
  int32_t dimFitOption;          // 4432
  int32_t dimArrowhead;          // 4436
  double dimTerminatorWidth;     // 4440
  double dimTerminatorHeight;    // 4448
  double dimMinLeader;           // 4456
  int32_t dimTerminatorColour;   // 4464
  uint8_t reserved4468[4];
  int32_t dimTerminatorWeight;   // 4472
  char dimTerminatorStyle[128];  // 4476
  uint8_t dimTerminatorCellScale;  // 4604
  uint8_t reserved4605[3];
  QVLIB_DIMSYMBOL dimArrowSymbol;   // 4608
  QVLIB_DIMSYMBOL dimStrokeSymbol;  // 5132
  QVLIB_DIMSYMBOL dimOriginSymbol;  // 5656
  QVLIB_DIMSYMBOL dimDotSymbol;     // 6180
  QVLIB_DIMSYMBOL dimNoteSymbol;    // 6704
  uint8_t reserved7228[4];
  int32_t dimTextOrientation;    // 7232
  int32_t dimJustification;      // 7236
  int32_t dimTextFrame;          // 7240
  int32_t dimNotesTextFrame;     // 7244
  double dimTextHorizMargin;     // 7248
  double dimTextVertMargin;      // 7256
  int32_t dimTextColour;         // 7264
  uint8_t reserved7268[4];
  int32_t dimTextWeight;         // 7272
  char dimFontName[260];         // 7276
  double dimTextHeight;          // 7536
  double dimTextWidth;           // 7544
  int32_t dimTextLocation;       // 7552
  uint8_t reserved7556[116];
  double dimScale;               // 7672
  uint8_t dimAnnotationScaleOn;  // 7680
  uint8_t reserved7681[7];
  double dimAnnotationScale;     // 7688

  int32_t fillColour;            // 7696: -1 when not filled
  int32_t filled;                // 7700
  uint8_t reserved7704[8];

  // Hatch block, 7712-8287.
  uint8_t hatchKind;             // 7712: 0 hatch, 1 cross hatch, 2 area pattern, 3 linear pattern
  uint8_t reserved7713[3];
  uint32_t hatchPresence;        // 7716: the pattern's modifier bits
  double hatchSpacing1;          // 7720
  double hatchSpacing2;          // 7728
  double hatchAngle1;            // 7736: degrees
  double hatchAngle2;            // 7744: degrees
  char patternCellName[256];     // 7752
  double patternScale;           // 8008
  int32_t patternColour;         // 8016
  uint8_t reserved8020[4];
  int32_t patternWeight;         // 8024
  char patternStyle[260];        // 8028: up to 64 characters; the field runs to graphicGroup

  uint32_t graphicGroup;         // 8288
  int32_t elementClass;          // 8292
  QVLIB_ELEMENTFLAGS flags;      // 8296
  uint8_t reserved8301[3];
  uint32_t attributeId;          // 8304
  uint32_t linkageIds[8];        // 8308
  int32_t attributeMatchMode;    // 8340: feature side
  int32_t attributeLength;       // 8344
  uint8_t attributeData[256];    // 8348
  uint8_t reserved8604[4];
  double lineStyleScale;         // 8608
  int32_t lineStyleScaleMode;    // 8616: feature side
  uint8_t reserved8620[4];
  double lastModified;           // 8624
  char fileModelName[512];       // 8632
  double sizeKB;                 // 9144
  double componentCount;         // 9152
  int32_t annotationScaleOn;     // 9160
  uint8_t reserved9164[4];
  MSElementHeader elementHeader;  // 9168
  int32_t tagSetCountOperator;   // 9200: QVMATH_LOGIC_Operator, 2 (equal) when tags were read
  uint8_t reserved9204[4];
  double tagSetCount;            // 9208
  char tagSetNames[256];         // 9216
  char tagNames[768];            // 9472
  char tagValues[512];           // 10240
  char tagSymbology[512];        // 10752
  int16_t tagSymbologyMismatch;  // 11264
  uint8_t reserved11266[14];
  double itemTypeCount;          // 11280
  char itemTypes[768];           // 11288
  char tagMacro[256];            // 12056: feature side: the tag macro text (255 characters)
  TextParamWide textParams;      // 12312
  uint8_t reserved12496[24];
  QVLIB_TEXTSIZE textSize;       // 12520
  int32_t tagRegex;              // 12544: feature side: wildcard level of the tag texts
  int32_t dataFieldRegex;        // 12548: feature side: wildcard level of the data-field text
  int32_t fontGroup;             // 12552: feature side: group of the required font's number
  uint8_t itemValuesOn;          // 12556: feature side: the item-values check (itemTypes)
  uint8_t tagRetainOn;           // 12557: feature side: retain the tags of a replaced cell
  uint8_t reserved12558[162];
  RotMatrix rotation;            // 12720
  DPoint3d scale;                // 12792
  DPoint3d origin;               // 12816
  double xAngle;                 // 12840
  double yAngle;                 // 12848
  double zAngle;                 // 12856
  DPoint3d textOrigin;           // 12864
  DPoint3d rangeLow;             // 12888
  DPoint3d rangeHigh;            // 12912
  uint8_t reserved12936[16];
  uint8_t dimTextEdited;         // 12952
  uint8_t dimTextIsDefault;      // 12953
  uint8_t reserved12954[2];
  int32_t dimensionType;         // 12956
  int32_t thirdPartyType;        // 12960
  uint8_t reserved12964[4];
} QVLIB_ELEMENTSYMBOLOGY;

#pragma pack(pop)

// cellFlags bits.
enum : uint32_t {
  QVSYMB_CELL_SHARED = 0x2,
  QVSYMB_CELL_ORPHAN = 0x4,
  QVSYMB_CELL_MARKER = 0x100,
  QVSYMB_CELL_WATERMARK = 0x200,
  QVSYMB_CELL_NOTE = 0x400,
  QVSYMB_CELL_3D = 0x800,
  QVSYMB_CELL_ANNOTATION = 0x1000,
  QVSYMB_CELL_ASSOC_REGION = 0x4000,
};

#define QVSYMB_AT(field, offset) \
  static_assert(offsetof(QVLIB_ELEMENTSYMBOLOGY, field) == (offset), #field " moved")
static_assert(sizeof(QVLIB_DIMSYMBOL) == 524);
static_assert(sizeof(QVLIB_TEXTSIZE) == 24);
static_assert(sizeof(MSElementHeader) == 32);
static_assert(sizeof(TextParamWide) == 184);
static_assert(sizeof(QVLIB_ELEMENTSYMBOLOGY) == 12968, "the record is a file format");
QVSYMB_AT(levelName, 0); QVSYMB_AT(colour, 1024); QVSYMB_AT(rgb, 1028); QVSYMB_AT(weight, 1032);
QVSYMB_AT(lineStyle, 1036); QVSYMB_AT(elementType, 1104); QVSYMB_AT(elementTypeName, 1108);
QVSYMB_AT(isOpen, 1172); QVSYMB_AT(hasPattern, 1174); QVSYMB_AT(annotationScale, 1176);
QVSYMB_AT(cellName, 1184); QVSYMB_AT(cellLibrary, 1696); QVSYMB_AT(cellFlags, 1952);
QVSYMB_AT(graphicCell, 1956); QVSYMB_AT(cellDraftScaleMode, 1960); QVSYMB_AT(cellScaleMode, 1964);
QVSYMB_AT(cellGeometryHash, 1968); QVSYMB_AT(cellLevelHash, 1992); QVSYMB_AT(dataFields, 1996);
QVSYMB_AT(dataFieldCount, 3020); QVSYMB_AT(cellHeaderWord, 3024); QVSYMB_AT(fontName, 3032);
QVSYMB_AT(fontType, 3288); QVSYMB_AT(textJustification, 3292); QVSYMB_AT(textWidth, 3296);
QVSYMB_AT(textHeight, 3304); QVSYMB_AT(lineSpacing, 3312); QVSYMB_AT(slant, 3320);
QVSYMB_AT(lineSpacingType, 3328); QVSYMB_AT(isTextNode, 3332); QVSYMB_AT(textStyleName, 3333);
QVSYMB_AT(textStyleOverrides, 3848); QVSYMB_AT(textColourOverride, 3852); QVSYMB_AT(textColour, 3860);
QVSYMB_AT(textString, 3867); QVSYMB_AT(dimStyleName, 4128);
QVSYMB_AT(dimStackOffset, 4256); QVSYMB_AT(dimExtensionLines, 4264); QVSYMB_AT(dimMinLeaderOn, 4265);
QVSYMB_AT(dimExtensionOffset, 4272); QVSYMB_AT(dimExtensionOverlap, 4280);
QVSYMB_AT(dimExtensionColour, 4288); QVSYMB_AT(dimExtensionWeight, 4296);
QVSYMB_AT(dimExtensionStyle, 4300); QVSYMB_AT(dimFitOption, 4432); QVSYMB_AT(dimArrowhead, 4436);
QVSYMB_AT(dimTerminatorWidth, 4440); QVSYMB_AT(dimTerminatorHeight, 4448); QVSYMB_AT(dimMinLeader, 4456);
QVSYMB_AT(dimTerminatorColour, 4464); QVSYMB_AT(dimTerminatorWeight, 4472);
QVSYMB_AT(dimTerminatorStyle, 4476); QVSYMB_AT(dimTerminatorCellScale, 4604);
QVSYMB_AT(dimArrowSymbol, 4608); QVSYMB_AT(dimStrokeSymbol, 5132); QVSYMB_AT(dimOriginSymbol, 5656);
QVSYMB_AT(dimDotSymbol, 6180); QVSYMB_AT(dimNoteSymbol, 6704); QVSYMB_AT(dimTextOrientation, 7232);
QVSYMB_AT(dimJustification, 7236); QVSYMB_AT(dimTextFrame, 7240); QVSYMB_AT(dimNotesTextFrame, 7244);
QVSYMB_AT(dimTextHorizMargin, 7248); QVSYMB_AT(dimTextVertMargin, 7256); QVSYMB_AT(dimTextColour, 7264);
QVSYMB_AT(dimTextWeight, 7272); QVSYMB_AT(dimFontName, 7276); QVSYMB_AT(dimTextHeight, 7536);
QVSYMB_AT(dimTextWidth, 7544); QVSYMB_AT(dimTextLocation, 7552); QVSYMB_AT(dimScale, 7672);
QVSYMB_AT(dimAnnotationScaleOn, 7680); QVSYMB_AT(dimAnnotationScale, 7688);
QVSYMB_AT(fillColour, 7696); QVSYMB_AT(filled, 7700);
QVSYMB_AT(hatchKind, 7712); QVSYMB_AT(hatchPresence, 7716); QVSYMB_AT(hatchSpacing1, 7720);
QVSYMB_AT(hatchSpacing2, 7728); QVSYMB_AT(hatchAngle1, 7736); QVSYMB_AT(hatchAngle2, 7744);
QVSYMB_AT(patternCellName, 7752); QVSYMB_AT(patternScale, 8008); QVSYMB_AT(patternColour, 8016);
QVSYMB_AT(patternWeight, 8024); QVSYMB_AT(patternStyle, 8028);
QVSYMB_AT(graphicGroup, 8288); QVSYMB_AT(elementClass, 8292); QVSYMB_AT(flags, 8296);
QVSYMB_AT(attributeId, 8304); QVSYMB_AT(linkageIds, 8308); QVSYMB_AT(attributeMatchMode, 8340);
QVSYMB_AT(attributeLength, 8344); QVSYMB_AT(attributeData, 8348); QVSYMB_AT(lineStyleScale, 8608);
QVSYMB_AT(lineStyleScaleMode, 8616); QVSYMB_AT(lastModified, 8624); QVSYMB_AT(fileModelName, 8632);
QVSYMB_AT(sizeKB, 9144); QVSYMB_AT(componentCount, 9152); QVSYMB_AT(annotationScaleOn, 9160);
QVSYMB_AT(elementHeader, 9168); QVSYMB_AT(tagSetCountOperator, 9200); QVSYMB_AT(tagSetCount, 9208);
QVSYMB_AT(tagSetNames, 9216); QVSYMB_AT(tagNames, 9472); QVSYMB_AT(tagValues, 10240);
QVSYMB_AT(tagSymbology, 10752); QVSYMB_AT(tagSymbologyMismatch, 11264); QVSYMB_AT(itemTypeCount, 11280);
QVSYMB_AT(itemTypes, 11288); QVSYMB_AT(tagMacro, 12056); QVSYMB_AT(tagRegex, 12544);
QVSYMB_AT(itemValuesOn, 12556); QVSYMB_AT(textParams, 12312); QVSYMB_AT(textSize, 12520);
QVSYMB_AT(rotation, 12720); QVSYMB_AT(scale, 12792); QVSYMB_AT(origin, 12816); QVSYMB_AT(xAngle, 12840);
QVSYMB_AT(yAngle, 12848); QVSYMB_AT(zAngle, 12856); QVSYMB_AT(textOrigin, 12864);
QVSYMB_AT(rangeLow, 12888); QVSYMB_AT(rangeHigh, 12912); QVSYMB_AT(dimTextEdited, 12952);
QVSYMB_AT(dimTextIsDefault, 12953); QVSYMB_AT(dimensionType, 12956); QVSYMB_AT(thirdPartyType, 12960);
#undef QVSYMB_AT
