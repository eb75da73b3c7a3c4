// qvTextNode: text nodes from lines and buffers, and their enter-data fields.
#pragma once

#include "host/dgn/MSElement.h"
#include "host/textelm/TextElm.h"

extern "C" {

// A text node descriptor in the active model from the lines up to the first null or empty one.
// 32768 for a null out; else the host status.
int qvTextNode_createWithStringsWide(MSElementDescrH out, MSElementCP templateEl, WCharCP const* lines, int count,
                                     DPoint3d const* origin, RotMatrix const* rotation, TextSizeParam const* size,
                                     TextParamWide const* params, TextEDParam const* ed);
// A text node from the lines of a buffer (qvText_splitBufferToLines), validated in the active
// model; *lineCount (optional) the number of lines. 32768 when the buffer has no line.
int qvTextNode_buildFromBuffer(MSElementDescrH out, MSElementCP templateEl, WCharCP buffer, int* lineCount,
                               DPoint3d const* origin, RotMatrix const* rotation, TextSizeParam const* size,
                               TextParamWide const* params, TextEDParam const* ed);
// True when every character of every field (1-based start, length) is a blank, a NUL or the
// host's enter-data fill character; true for no fields.
bool qvTextNode_areEDFieldsBlank(WCharCP string, TextEDField const* fields, int count);
// The sum of the field counts of the entries with field data; 0 for none.
int qvTextNode_countEDFields(TextEDParam const* params, int count);
// An array of maxEntries entries in *params: one per text element of the descriptor (components
// in host order, headers skipped) with its field count and a copy of its records. A non-text
// element, a failed extraction or a full array ends the walk with 32768; 0 when every element was
// a text. 32768 for missing arguments or maxEntries below 1. Free with qvTextNode_freeEDFields.
int qvTextNode_extractEDFields(MSElementDescrCP descr, TextEDParam** params, int maxEntries);
// Frees each entry's records and the array, and nulls the pointer. 32768 for null.
int qvTextNode_freeEDFields(TextEDParam** params, int count);

}  // extern "C"
