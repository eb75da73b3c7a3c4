// qvScan: element scans of a model, with the level selections the product states.
//
// Owns building the host's scan criteria from the product's level inputs (in order of
// precedence: a level-id mask; a text of level codes and ranges such as "1-5,8", "<ALL>" or
// "<NONE>"; a level list text of names and wildcard patterns; and excluded names, whose levels
// are left out of whatever the others select), a caller's type test, a start position and the
// attribute, graphic-group and period tests; and running a scan that hands each element
// descriptor to a callback with a completion bar and an abort prompt.
//
// Relies on the host's scan criteria, descriptors, completion bar and abort request, and on the
// toolkit's level masks. Criteria belong to the caller from a constructor until
// qvScan_destroyScanItem; masks the constructors make are handed to the criteria (the host frees
// them with it); a caller's mask is never freed here.
#pragma once

#include <cstdarg>

#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlScanCriteria.h"
#include "qvString/qvStringMatch.h"

// The caller's type test: adds element-type tests to the criteria (qvScan_addElementTypeToScan)
// and returns non-zero when the scan shall return drawn elements only.
typedef int (*QVScan_TypeTestFunc)(ScanCriteriaP scan, DgnModelRefP model);
// The element callback of qvScan_processElementsV: the descriptor (in master coordinates), the
// file position it was read at, the model and the caller's arguments; non-zero stops the scan.
typedef int (*QVScan_ElementFunc)(MSElementDescrP descr, UInt32 filePos, DgnModelRefP model, va_list args);

extern "C" {

// New criteria for the model that return file positions; null when the host cannot make them.
// startPos 0: from the start. Elements with property bit 128 are left out unless includeProp128.
ScanCriteriaP qvScan_createScanItem(DgnModelRefP model, WCharCP codeRanges, WCharCP levelNames, WCharCP excludedNames,
                                    BitMaskP mask, UInt32 startPos, QVScan_TypeTestFunc typeTest, bool nest,
                                    QVSTRING_WILDCARD_Level level, bool includeProp128);
// New criteria that hand each element descriptor to callback with data.
ScanCriteriaP qvScan_createScanElmDSPIterator(DgnModelRefP model, WCharCP codeRanges, WCharCP levelNames,
                                              WCharCP excludedNames, BitMaskP mask, UInt32 startPos,
                                              QVScan_TypeTestFunc typeTest, QVSTRING_WILDCARD_Level level,
                                              bool includeProp128, ScanElmDscrFunc callback, void* data);
// Frees the criteria and clears the pointer; 32768 for a null pointer or criteria.
int qvScan_destroyScanItem(ScanCriteriaP* scan);
// Adds one element type to the type test (the model is not used).
int qvScan_addElementTypeToScan(ScanCriteriaP scan, DgnModelRefP model, int type);
int qvScan_addAttributeTest(ScanCriteriaP scan, DgnModelRefP model, ExtendedAttrBuf const* buffer);
int qvScan_addGraphicGroupTest(ScanCriteriaP scan, DgnModelRefP model, UInt32 graphicGroup);
// The period of a scan-period setting as the time test; 32768 when it cannot be converted.
int qvScan_addPeriodTest(ScanCriteriaP scan, DgnModelRefP model, int mode, int year, int month, int day, int hour,
                         int minute, int second);
// Moves the scan's start to the element at *filePos (*filePos receives the position it is read
// at); 0 at once when the scan is there already; 32768 when nothing can be read there.
int qvScan_initialiseAtFilePos(ScanCriteriaP scan, DgnModelRefP model, UInt32* filePos);
// One call of the host scanner: its status (11 buffer full, 10 end of the model, others errors);
// 0 for null criteria. The third argument has no effect.
int qvScan_scanByScanItem(ScanCriteriaP scan, UInt32* buffer, int unused, int* bufferSize, UInt32* scanPos);
// Runs the scan, one element at a time, handing each element (a complex element once) to the
// callback. 0 at the end of the model; the callback's value when it stopped the scan; after a
// user abort or a scanner error the last callback's value, or 32768 when none ran. showProgress
// is a BoolInt because it starts the variable argument list.
int qvScan_processElementsV(ScanCriteriaP scan, QVScan_ElementFunc callback, bool allowAbort, BoolInt showProgress,
                            ...);

// Tests: forgets the models of criteria not destroyed.
void qvScan_resetForTests(void);

}  // extern "C"
