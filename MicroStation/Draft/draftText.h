// draftText: bilingual text groups as far as other areas use them so far: the record a group is
// read into, the bilingual-text test, reading a group and the text-drafting settings.
//
// Text drafting is not built yet: weak least forms (MicroStation/Main/mainLeastForms.cpp) read
// the texts of a group by its graphic group; the drafting area replaces them.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"

extern "C" {

// A bilingual text group: the two languages' texts and the group's placement options.
typedef struct DraftTextRecord {
  char text1[1024];   // the first language
  char text2[1024];   // the second language
  uint8_t graphicGroup, dimToggle, leaderToggle, frameOpt, placeOpt;
  DPoint3d points[3];
  int numPoints;
  UInt32 filePos;     // the element the group was read from
  DgnModelRefP model;
  UInt32 groupNumber; // the group's graphic group (0: a single element)
} DraftTextRecord;

// Whether the element carries the bilingual linkage (its attribute words 1 to 3 are 20223, 17,
// 500 at some linkage).
bool draftText_isBilingualText(MSElementCP element);
// Reads the group of the element at filePos into the record (the two texts kept until a member
// gives its own). 0.
int draftText_readAllElms(DraftTextRecord* record, UInt32 filePos, DgnModelRefP model);
// Reads the host's active text settings into the text-drafting settings.
void draftText_initialiseSettings(void);

}  // extern "C"
