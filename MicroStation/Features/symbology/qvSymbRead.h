// qvSymbRead: reading one element into a QVLIB_ELEMENTSYMBOLOGY record.
//
// qvSymb_readFromElement fills the common fields (type, range, symbology, level, properties,
// linkages, tags, item types, fill) and hands the type-specific part to the readers: cells of
// every kind (comSymb_readCellFromElm), text, text nodes and tags (comSymb_readTextFromElm),
// dimensions (comSymb_readDimensionFromElm), closed elements that may carry a hatch
// (comSymb_readHatchFromElm) and the leaders of note cells (comSymb_readLeaderFromCell). Texts
// are 8-bit (the current locale's code page) and cut at their field's limit. Every function
// returns 0 or 32768; a missing element or record gives 32768 with nothing written.
#pragma once

#include <cstdint>

#include "MicroStation/Common/qvSymb.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/params/ActiveParams.h"
#include "host/tag/mdlTag.h"

extern "C" {

int qvSymb_readFromElement(MSElementDescrP descr, MSElementCP el, UInt32 filePos, DgnModelRefP model,
                           QVLIB_ELEMENTSYMBOLOGY* record);

// Colour, RGB, weight, line-style text (68 bytes) and scale of a graphic element; params (may be
// null) receives the style's parameters. 32768 without a descriptor.
int comSymb_readSymbologyFromElm(int32_t* colour, uint8_t* rgb, int32_t* weight, char* lineStyle,
                                 LineStyleParams* params, double* lineStyleScale, MSElementDescrP descr,
                                 UInt32 filePos, DgnModelRefP model);
// RGB bytes of a colour: an index from the model's colour table, a true colour from its colour
// book or raw value; ByLevel and ByCell leave 0 (and give 32768).
int comSymb_getColourRgb(uint8_t* rgb, int32_t colour, DgnModelRefP model, LevelId level);

// Display name of an element type (64 bytes); an unknown type writes "Element Type %d" and
// gives 32768.
int comSymb_readElmTypeName(char* text, int type);
// Element type of a display name; 32768 for a name that names none.
int comSymb_readElmTypeFromName(int* type, const char* text);

int comSymb_readCellFromElm(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP descr, MSElementCP el, UInt32 filePos,
                            DgnModelRefP model);
// Geometry and level checksums of a cell of the design (on a copy of the descriptor).
int comSymb_readCellHashes(MSElementDescrP descr, DgnModelRefP model, uint32_t* geometryHash, uint32_t* levelHash,
                           const char* cellName, bool geometry, bool levels);
// The same for the library cell of that name (wildcards allowed) in library (null or empty:
// the attached library and the configured lists), with its modification time, the number of its
// texts holding enter-data fields and its header word.
// The checksum options of cell checksums.
void comSymb_setCellChecksumOptions(struct QVLIB_CHECKSUMOPTIONS* options);
int comSymb_readCellInfoFromLib(uint32_t* geometryHash, uint32_t* levelHash, double* modified, int* dataFieldCount,
                                uint32_t* headerWord, const char* cellName, const char* library, DgnModelRefP model);
// Transforms the descriptor in place between a cell's placement (forward false) and its own frame.
int comSymb_transformCellFrame(MSElementDescrP descr, DPoint3d const* origin, DPoint3d const* scale,
                               RotMatrix const* rotation, bool forward);

int comSymb_readTextFromElm(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP descr, MSElementCP el, DgnModelRefP model,
                            double uorPerMaster);
int comSymb_readDimensionFromElm(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP descr, MSElementCP el,
                                 DgnModelRefP model);
// Type, display name (64 bytes) and matcher kind of a dimension; each output may be null.
int comSymb_readDimensionTypeName(int* type, char* name, int* kind, MSElementCP el);
int comSymb_readFromDimStyle(QVLIB_ELEMENTSYMBOLOGY* record, DimensionStyleP style, bool namedStyle,
                             DimStylePropMask const* overrides, DgnModelRefP model, double uorPerMaster,
                             MSElementCP el);
int comSymb_readHatchFromElm(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP descr, MSElementCP el,
                             DgnModelRefP model, double uorPerMaster);
int comSymb_readLeaderFromCell(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP descr, MSElementCP el, UInt32 filePos,
                               DgnModelRefP model);
int comSymb_readLeader(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP descr, MSElementDescrP component,
                       UInt32 filePos, DgnModelRefP model);

// Replace a tag value by an integer or real value; release one (the value holds no heap).
int comSymb_setTagValueFromInt(DgnTagValue* value, int number);
int comSymb_setTagValueFromDouble(DgnTagValue* value, double number);
void comSymb_destroyTagValue(DgnTagValue* value);

}  // extern "C"
