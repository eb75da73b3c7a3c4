// comSymbWrite: the type writers of qvSymb_writeToElement (cells, linear elements, notes,
// hatches, text and text nodes, dimensions) and the enter-data field routines of cells. Each
// writer returns a host modify status (host/dgn/mdlModify.h) and may put a rebuilt descriptor in
// the new-descriptor address, setting the replaced byte.
#pragma once

#include <cstdint>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/write/qvSymbWrite.h"
#include "host/textelm/TextElm.h"

// One text element of a cell with enter-data fields: the element's whole string and each field
// at its true start position in it (at most 20 fields are recorded).
typedef struct QVLIB_DATAFIELDRECORD {
  WChar* text;        // host heap
  int fieldCount;
  TextEDField fields[20];
} QVLIB_DATAFIELDRECORD;

// The records of a cell's text elements in storage order.
typedef struct QVLIB_DATAFIELDLIST {
  int count;
  QVLIB_DATAFIELDRECORD* records;  // host heap
} QVLIB_DATAFIELDLIST;

extern "C" {

// ---- cells ----
// Replaces the cell by the library cell (or a transformed copy of itself) with the decisions of
// the comparison. 20 new descriptor, 6 delete, 4 stop (also for missing arguments), 12 error.
int comSymb_writeCell(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr, uint8_t* replaced,
                      QVLIB_SYMBOLOGYDIALOG* options, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* context,
                      bool writeLevel, bool writeScale, bool replace, bool geometry);
// Builds the new cell: 0 built, -1 not found and not copied, 1 a question refused or the levels
// not fixed, 12 a level not created, else the host's status. scale and rotation may be null.
int comSymb_replaceCell(MSElementDescrH newDescr, MSElementDescrP oldDescr, QVLIB_SYMBOLOGYWRITE* context,
                        WCharCP cellName, WCharCP baseLevel, QVLIB_ELEMENTSYMBOLOGY const* oldSymbology,
                        DPoint3d const* scale, RotMatrix const* rotation, bool sharedOnly, DgnModelRefP model,
                        bool trueScale, int levelMode, bool levelSwitch, int dataFieldLevel, int cellNameLevel);

// Enter-data fields: the records of the descriptor's text elements with fields (a new list);
// 32768 for missing arguments.
int comSymb_collectDataFields(MSElementDescrP descr, DgnModelRefP model, QVLIB_DATAFIELDLIST** list);
void comSymb_freeDataFieldList(QVLIB_DATAFIELDLIST** list);
// The comma list of quoted "n=text" entries of the non-blank fields (n counts every field from
// 1) appended to the growing string; always 32768 (the result is not used).
int comSymb_formatDataFields(QVLIB_DATAFIELDLIST const* list, WCharP* out);
// The text of entry n of a comma list of "n=text" entries: 0 found, 32768 not.
int comSymb_getDataFieldEntry(WCharCP list, int number, WCharP out, int size);
// Copies the old records' field texts into the new cell's text elements (the n-th text element
// takes the n-th record, as many fields as both have); patterns (may be null) are the feature's
// data-field entries, checked at the wildcard level when the write may ask. 0, or 32768 when a
// prompt was cancelled.
int comSymb_copyDataFields(MSElementDescrP newCell, QVLIB_DATAFIELDLIST const* oldFields,
                           QVLIB_DATAFIELDLIST const* newFields, WCharCP patterns, int wildcardLevel,
                           QVLIB_SYMBOLOGYWRITE* context, DgnModelRefP model);
// Adds every text element of the old cell with a non-blank field to the model as a stand-alone
// element. The number added.
int comSymb_addDataFieldTexts(MSElementDescrP oldCell, DgnModelRefP model);

// ---- linear elements, notes, hatches, text ----
int comSymb_writeLinear(MSElementDescrH newDescr, MSElementDescrP descr, uint8_t* replaced, int elementType);
int comSymb_writeNote(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr, uint8_t* replaced,
                      QVLIB_SYMBOLOGYDIALOG* options, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* context,
                      bool width, bool height, bool colour, uint8_t* colourDone, int elementType);
int comSymb_writeHatch(MSElementDescrH newDescr, MSElementDescrP descr, uint8_t* replaced, int elementType,
                       QVLIB_SYMBOLOGYDIALOG* options, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* context);
int comSymb_writeText(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr, uint8_t* replaced,
                      QVLIB_SYMBOLOGYDIALOG* options, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* context,
                      bool width, bool height, bool colour, uint8_t* colourDone, int elementType,
                      QVLIB_MISMATCHFLAGS const* flags, bool copyStyleParams);
// The point of a justification on a text's box (origin, rotation, width, height); other codes
// give the origin.
int comSymb_getJustificationPoint(DPoint3d* point, DPoint3d const* origin, RotMatrix const* rotation, double width,
                                  double height, int justification);
// Moves point down by lines line pitches (spacing each) along the rotation's y axis (may be null).
int comSymb_offsetByLines(DPoint3d* point, int lines, double spacing, RotMatrix const* rotation);
// Rebuilds the text node descr with the new rotation, size and parameters, each text component
// re-placed as a line of the node (indentation, white space, line feeds) with its own string, or
// the string's line of the same number when strings give one line per component. symbOrigin is
// the origin the element symbology holds. 0 with the new node in *newDescr, else a host status.
int comSymb_writeTextNode(MSElementDescrH newDescr, MSElementDescrP descr, DPoint3d const* symbOrigin,
                          RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                          WCharCP strings, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* context);
// 0 when the two parameter sets have the same font and the same flags under 0xBFF7807F.
int comSymb_compareTextParams(TextParamWide const* a, TextParamWide const* b);

// ---- dimensions ----
int comSymb_writeDimension(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr, uint8_t* replaced,
                           QVLIB_SYMBOLOGYDIALOG* options, DgnModelRefP model, QVLIB_SYMBOLOGYWRITE* context,
                           bool unused);
// Variadic: options (QVLIB_SYMBOLOGYDIALOG*), model (DgnModelRefP), context
// (QVLIB_SYMBOLOGYWRITE*). 0 built, 32768 failed.
int comSymb_writeDimByDimStyle(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr, ...);

}  // extern "C"

// The text writer lets the user choose a text width and height through Conform's by-ranges
// dialog (conformDialog_getDraftByRangesSettings, Conform/conformDialog.h).
