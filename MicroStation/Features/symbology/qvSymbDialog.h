// qvSymbDialog: a feature's options block QVLIB_SYMBOLOGYDIALOG and its switch block.
//
// The options block holds everything a feature requires of an element and everything Drafting
// needs to place one: feature type, name, description, key-in script, placement choices, range
// texts, the switch block (one 32-bit slot per test) and, as its last part, the feature's own
// element symbology record, which holds the required values. It is copied as one unit, published
// to dialogs as "symbologyDialog" and stored whole by dictionary formats 2 and 3, so its layout
// is a file format: 27264 bytes, packed, little-endian, 8-bit texts zero-terminated within their
// fields, every region not named here reserved and zero. The static_asserts pin each offset.
//
// Switches marked "byte" are 32-bit slots of which only the first byte is read and written, so
// the block keeps one width per slot; QVLIB_MISMATCHFLAGS shares the switch block's layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MicroStation/Common/qvSymb.h"

#pragma pack(push, 1)

// Number of entries of the allowed-element-type table (host element types 0 to 110, and one
// spare entry).
#define QVSYMB_ALLOWED_TYPES 112

// The switch block: non-zero = the test or setting is on. Cleared as one unit.
typedef struct QVLIB_SYMBOLOGYSWITCHES {
  int32_t colourOn;
  int32_t weightOn;
  int32_t styleOn;
  int32_t levelOn;
  int32_t fontOn;
  int32_t textWidthOn;
  int32_t textHeightOn;
  int32_t textStyleOn;
  int32_t reservedOn;  // a switch the feature model leaves alone
  int32_t dimStyleOn;
  int32_t textColourOn;
  int32_t cellNameOn;
  int32_t fillOn;
  int32_t fillColourOn;
  int32_t allowedElementTypes[QVSYMB_ALLOWED_TYPES];  // by host element type, non-zero = accepted
  int32_t lineSpacingOn;
  // Range switches.
  int32_t levelRangeOn;
  int32_t colourRangeOn;
  int32_t weightRangeOn;
  int32_t styleRangeOn;
  int32_t textWidthRangeOn;
  int32_t textHeightRangeOn;
  int32_t textStyleRangeOn;
  int32_t fontRangeOn;
  int32_t dimStyleRangeOn;
  int32_t scaleXRangeOn;
  int32_t scaleYRangeOn;
  int32_t scaleZRangeOn;
  int32_t angleXOn;
  int32_t angleYOn;
  int32_t angleZOn;
  // Cell switches.
  int32_t cellKindOn;
  int32_t cellLibraryOn;
  int32_t levelChecksumOn;
  int32_t cellAnnotationScaleOn;
  int32_t libraryDateOn;
  int32_t libraryChecksumOn;
  int32_t ignoreItemTypes;
  int32_t scaleXOn;
  int32_t scaleYOn;
  int32_t scaleZOn;
  int32_t cellTagsOn;
  int32_t cellTagsRequired;  // byte: 1 tags required, 0 tags not allowed
  int32_t dataFieldCountOn;
  int32_t dataFieldsOn;
  int32_t annotationCellOn;
  int32_t placeCellInteractiveOn;
  int32_t annotationScaleLockOn;
  int32_t scaleLock;  // byte
  int32_t draftByRangesOn;
  // Text switches.
  int32_t stringOn;
  int32_t stringCaseOn;
  int32_t stringMatch;  // 1 match, 0 suggest
  int32_t stringMergeOn;  // touched only by merging
  int32_t slantOn;
  int32_t flipTextOn;
  // Dimension switches, in this order.
  int32_t stackOffsetOn;
  int32_t extensionLinesOn;
  int32_t extensionColourOn;
  int32_t extensionWeightOn;
  int32_t extensionStyleOn;
  int32_t extensionOffsetOn;
  int32_t extensionExtentOn;
  int32_t termOrientOn;
  int32_t headOrientOn;
  int32_t termWidthOn;
  int32_t termHeightOn;
  int32_t minLeaderOn;
  int32_t termColourOn;
  int32_t termWeightOn;
  int32_t termStyleOn;
  int32_t arrowSymbolOn;
  int32_t strokeSymbolOn;
  int32_t originSymbolOn;
  int32_t dotSymbolOn;
  int32_t noteSymbolOn;
  int32_t textOrientOn;
  int32_t textJustOn;
  int32_t textFrameOn;
  int32_t notesFrameOn;
  int32_t textMarginOn;
  int32_t verticalMarginOn;
  int32_t dimFontOn;
  int32_t dimTextColourOn;
  int32_t dimTextWeightOn;
  int32_t dimTextWidthOn;
  int32_t dimTextHeightOn;
  int32_t textLocationOn;
  int32_t dimAnnotationScaleOn;
  int32_t dimScaleOn;  // byte
  // Hatch switches (bytes).
  int32_t patternDeltaOn;
  int32_t patternAngleOn;
  int32_t patternCellOn;
  int32_t patternScaleOn;
  int32_t hatchColourOn;
  int32_t hatchWeightOn;
  int32_t hatchStyleOn;
  // Element switches.
  int32_t classOn;
  int32_t lineStyleScaleOn;
  int32_t attributeOn;
  int32_t attributeDataOn;
  int32_t graphicGroupOn;
  int32_t modelNameOn;
  int32_t sizeOn;
  int32_t sizeIsMemory;  // byte: 1 memory size in kB, 0 component count
  // Tag switches (bytes).
  int32_t tagCountOn;
  int32_t tagSetsOn;
  int32_t tagsOn;
  int32_t tagSymbologyOn;
  int32_t tagMacroOn;
  int32_t tagValuesOn;
  // Chain settings: the post-place setting is the first, the on-reset setting the second.
  int32_t postPlaceOn;
  int32_t postPlaceOrReset;
  int32_t onResetOn;
  int32_t stringOffsetOn;
} QVLIB_SYMBOLOGYSWITCHES;

// One flag per compared property, in the switch block's layout; set to 1 for each failed test.
typedef QVLIB_SYMBOLOGYSWITCHES QVLIB_MISMATCHFLAGS;

// Chain and post-place kinds (postPlaceKind, onResetKind).
enum {
  QVSYMB_CHAIN_ChooseElement = 0,  // start the host's default command
  QVSYMB_CHAIN_HostCommand = 1,    // send the text as a key-in
  QVSYMB_CHAIN_DraftCommand = 2,   // place the feature whose full dotted name is the text
  QVSYMB_CHAIN_Restart = 3,        // place the feature again by its id
};

#define QVSYMB_CHAIN_TEXT 255  // bytes of a chain text: at most 254 characters

typedef struct QVLIB_SYMBOLOGYDIALOG {
  int32_t featureType;          // 0: FEATURE_TYPE_* (feature.h)
  char name[255];               // 4: at most 254 characters
  char description[256];        // 259
  char keyinScript[8192];       // 515: the key-in script
  char placeKeyin[512];         // 8707: a placement method's key-ins or the user's own text
  int32_t customKeyinOrder;     // 9219: -1 user part last, 0 first, n after the first n
  char levelRange[256];         // 9223
  char colourRange[256];        // 9479
  char weightRange[256];        // 9735
  char styleRange[256];         // 9991
  int32_t rangeRegex;           // 10247: wildcard level of the range texts
  char scaleXRange[256];        // 10251
  char scaleYRange[256];        // 10507
  char scaleZRange[256];        // 10763
  char fontRange[256];          // 11019
  char textWidthRange[256];     // 11275
  char textHeightRange[256];    // 11531
  char textStyleRange[256];     // 11787
  char dimStyleRange[256];      // 12043
  int32_t cellPlacement;        // 12299: 0 cell .. 5 cell with type
  uint8_t cellChooser;          // 12303: 0 none .. 4 compound-cell dialog
  uint8_t cellChooserOpenFile;  // 12304
  char cellChooserFile[257];    // 12305: at most 256 characters
  int32_t placeCellOrigin;      // 12562
  uint8_t placeCellInteractive;  // 12566
  int32_t selectCellRegex;      // 12567: wildcard level of cell names
  uint8_t textPlacement;        // 12571: 0 dialog text .. 7 text editor
  int32_t stringRegex;          // 12572: wildcard level of the match string, 0 to 5
  int32_t stringCase;           // 12576: 0 to 4; 2 upper case, 3 lower case
  int32_t stringOrigin;         // 12580
  double stringOffsetX;         // 12584
  double stringOffsetY;         // 12592
  int32_t favouriteOn;          // 12600
  char favouriteName[255];      // 12604
  uint8_t dimPlacement;         // 12859: 0 to 18
  uint8_t linearPlacement;      // 12860: 0 to 16
  uint8_t shapePlacement;       // 12861: 0 to 6
  uint8_t notePlacement;        // 12862: 0 to 2
  uint8_t hatchPlacement;       // 12863: 0 to 29
  uint8_t reserved12864[3];
  uint8_t solidPlacement;       // 12867: 0 to 15
  uint16_t hatchOptions;        // 12868: four bits exchanged with the host's hatch settings
  uint8_t reserved12870[2];
  int32_t postPlaceKind;        // 12872: QVSYMB_CHAIN_*
  int32_t onResetKind;          // 12876: QVSYMB_CHAIN_*
  char postPlaceCommand[QVSYMB_CHAIN_TEXT];  // 12880
  char onResetCommand[QVSYMB_CHAIN_TEXT];    // 13135
  uint8_t reserved13390[2];
  QVLIB_SYMBOLOGYSWITCHES switches;   // 13392
  QVLIB_ELEMENTSYMBOLOGY symbology;   // 14296: the values the feature requires
} QVLIB_SYMBOLOGYDIALOG;

#pragma pack(pop)

static_assert(sizeof(QVLIB_SYMBOLOGYSWITCHES) == 904);
static_assert(sizeof(QVLIB_SYMBOLOGYDIALOG) == 27264, "the options block is a file format");
#define QVSYMBDLG_AT(field, offset) \
  static_assert(offsetof(QVLIB_SYMBOLOGYDIALOG, field) == (offset), #field " moved")
QVSYMBDLG_AT(featureType, 0); QVSYMBDLG_AT(name, 4); QVSYMBDLG_AT(description, 259);
QVSYMBDLG_AT(keyinScript, 515); QVSYMBDLG_AT(placeKeyin, 8707); QVSYMBDLG_AT(customKeyinOrder, 9219);
QVSYMBDLG_AT(levelRange, 9223); QVSYMBDLG_AT(styleRange, 9991); QVSYMBDLG_AT(rangeRegex, 10247);
QVSYMBDLG_AT(scaleXRange, 10251); QVSYMBDLG_AT(dimStyleRange, 12043); QVSYMBDLG_AT(cellPlacement, 12299);
QVSYMBDLG_AT(cellChooserFile, 12305); QVSYMBDLG_AT(placeCellOrigin, 12562);
QVSYMBDLG_AT(selectCellRegex, 12567); QVSYMBDLG_AT(textPlacement, 12571);
QVSYMBDLG_AT(stringOffsetX, 12584); QVSYMBDLG_AT(favouriteName, 12604);
QVSYMBDLG_AT(dimPlacement, 12859); QVSYMBDLG_AT(solidPlacement, 12867);
QVSYMBDLG_AT(hatchOptions, 12868); QVSYMBDLG_AT(postPlaceKind, 12872);
QVSYMBDLG_AT(postPlaceCommand, 12880); QVSYMBDLG_AT(onResetCommand, 13135);
QVSYMBDLG_AT(switches, 13392); QVSYMBDLG_AT(symbology, 14296);
#undef QVSYMBDLG_AT
#define QVSYMBSW_AT(field, offset) \
  static_assert(offsetof(QVLIB_SYMBOLOGYSWITCHES, field) == (offset), #field " moved")
QVSYMBSW_AT(fillColourOn, 52); QVSYMBSW_AT(allowedElementTypes, 56); QVSYMBSW_AT(lineSpacingOn, 504);
QVSYMBSW_AT(stringOn, 644); QVSYMBSW_AT(stackOffsetOn, 668); QVSYMBSW_AT(dimScaleOn, 800);
QVSYMBSW_AT(postPlaceOn, 888);
QVSYMBSW_AT(stringOffsetOn, 900);
#undef QVSYMBSW_AT
