// qvMathElmChecksum: element checksums of the certification watermark, also used to compare a
// cell in a design file with the library cell of the same name.
//
// The checksum folds the bytes of a private copy of each element into a running CRC-32 (method
// 0) or a SHA-1 (method 1). A QVLIB_CHECKSUMOPTIONS record chooses what counts: each option
// clears part of the copy, limits the bytes hashed, or adds a short text (font names, an RGB
// colour, a line-style name) that is hashed after the bytes in the coordinate-clearing path. The
// element itself is never changed. An optional hash log (a diagnostic text file) records each step.
#pragma once

#include <cstdint>

#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "platform/rt_stream.h"

extern "C" {

enum : int {
  QVLIB_CHECKSUM_MAX_ATTRIBUTE_IDS = 64,
};

// Option bits of QVLIB_CHECKSUMOPTIONS::flags.
enum : uint32_t {
  QVCHECKSUM_biMatchLevel = 1u << 0,
  QVCHECKSUM_biMatchUnique = 1u << 1,
  QVCHECKSUM_biMatchModifyDate = 1u << 2,
  QVCHECKSUM_biMatchDependencies = 1u << 3,
  QVCHECKSUM_biDontChecksumArchive = 1u << 4,
  QVCHECKSUM_biFullTextLength = 1u << 5,
  QVCHECKSUM_biMatchLocked = 1u << 6,
  QVCHECKSUM_biMatchBSplineLevel = 1u << 7,
  QVCHECKSUM_biIgnoreTags = 1u << 8,
  QVCHECKSUM_biMatchEDFCount = 1u << 9,
  QVCHECKSUM_biMatchFontNum = 1u << 10,
  QVCHECKSUM_biMatchFontName = 1u << 11,
  QVCHECKSUM_biClearSymbology = 1u << 12,
  QVCHECKSUM_biClearCoords = 1u << 13,
  QVCHECKSUM_biClearCustomLineStyle = 1u << 14,
  QVCHECKSUM_biClearCustomLineStyleName = 1u << 15,
  QVCHECKSUM_biClearSolidHole = 1u << 16,
  QVCHECKSUM_biDimHdrOnly = 1u << 17,
  QVCHECKSUM_biClearHighColour = 1u << 18,
  QVCHECKSUM_biMatchRGBColour = 1u << 19,
  QVCHECKSUM_biClearEDFColour = 1u << 20,
  QVCHECKSUM_biClearModTimeOnAllDepLinks = 1u << 21,
  QVCHECKSUM_biClearItemTypeText = 1u << 22,
  // The sound form of a certification (a watermark with WATERMARK_CHECK_HEADERS_AND_LEVELS): the
  // header of a complex element is hashed as a record of its own (its level, symbology, origin
  // and a cell's name are in none of its components), and the certification scan adds the
  // definitions of the levels the certified elements use (qvMath_addChecksumForLevelDefinitions).
  QVCHECKSUM_biMatchComplexHeaders = 1u << 23,
  QVCHECKSUM_biMatchLevelDefinitions = 1u << 24,
  QVCHECKSUM_SOUND_FORM = QVCHECKSUM_biMatchComplexHeaders | QVCHECKSUM_biMatchLevelDefinitions,
};

typedef struct QVLIB_CHECKSUMOPTIONS {
  uint32_t flags;
  uint32_t attributeIds[QVLIB_CHECKSUM_MAX_ATTRIBUTE_IDS];   // linkage ids (with bit 21)
  int32_t attributeIdCount;
} QVLIB_CHECKSUMOPTIONS;

// The flags argument of the associative-region checksum; its contents do not change the result.
typedef QVLIB_CHECKSUMOPTIONS QVLIB_CHECKSUMFLAGS;

// Adds one element. withCoords hashes its geometry (the full path) unless biClearCoords is set.
// Method 0 continues a CRC-32 in *checksum; 1 replaces five words with a SHA-1; other methods
// add nothing. Nothing happens for a null element, checksum or options.
void qvMath_addCheckSumForElement(MSElementCP el, uint32_t* checksum, bool withCoords,
                                  QVLIB_CHECKSUMOPTIONS const* options, int method, DgnModelRefP model,
                                  rt_FILE* hashLog);
// Adds every element of the descriptor, a header before its components; complex headers other
// than cells add nothing themselves. 32768 for a null descriptor or checksum, else 0.
int qvMath_addCheckSumForElmDescr(MSElementDescrP descr, DgnModelRefP model, bool withCoords, uint32_t* checksum,
                                  QVLIB_CHECKSUMOPTIONS const* options, int method, rt_FILE* hashLog);
// Adds the element a reference names, with its components, as qvMath_addCheckSumForElmDescr
// adds the descriptor mdlElmdscr_read gives (the same checksum and log lines), but read where it
// lies in the model: nothing is copied but the private copy of each element. Without coordinates
// a complex element is read as a descriptor. 32768 for a null reference or checksum, an element
// that does not exist or a component, else 0.
int qvMath_addCheckSumForElementRef(ElementRefP ref, DgnModelRefP model, bool withCoords, uint32_t* checksum,
                                    QVLIB_CHECKSUMOPTIONS const* options, int method, rt_FILE* log);
// Adds the hatch parameters of an associative region. Always 0.
int qvMath_addChecksumForAssociativeRegion(MSElementCP el, uint32_t* checksum, bool skip,
                                           QVLIB_CHECKSUMFLAGS const* flags, int method);
// Adds the names of the levels the graphic elements of the descriptor are on (level 0 and
// B-spline knots skipped), as UTF-16 bytes, to a CRC-32. 32768 for a null descriptor or
// checksum, else 0.
int qvMath_addChecksumForCellLevels(MSElementDescrP descr, DgnModelRefP model, uint32_t* checksum, rt_FILE* hashLog);

// Adds the definition of each level, in the order given, to a CRC-32: its name (UTF-16 bytes), its
// by-level colour, style and weight, its override colour, style and weight and whether overrides
// are on; a level the model lacks adds its id alone. 32768 for a null checksum, else 0.
int qvMath_addChecksumForLevelDefinitions(LevelId const* levels, int count, DgnModelRefP model, uint32_t* checksum,
                                          rt_FILE* hashLog);

// Opens "<log folder>/<name>_<host product>.log" for appending into *file, only at debug level 2
// or more. false below that level, for a null file, a file already open in it or a log that
// cannot be opened.
bool qvMath_openHashLog(WCharCP name, rt_FILE** file);
// Writes the closing line, closes *file and nulls it; nothing when it is not open.
void qvMath_closeHashLog(rt_FILE** file);

}  // extern "C"
