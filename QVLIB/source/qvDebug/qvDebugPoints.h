// qvDebugPoints: the toolkit's diagnostic points. Dialog hooks, element readers and commands
// across the plug-in call them where a developer may want to look at what passes; in the product
// they produce no output, change neither their arguments nor any state, and return a fixed status,
// so callers may rely on that status. Only the signatures are fixed.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

struct ClipVector;
struct TextParamWide;

extern "C" {

// 32768.
int qvDebug_activeDialogs(void);
int qvDebug_clipBoundary(ClipVector const* clip);
int qvDebug_showDialogItemMessageFL(const char* sourceFile, int line, DialogItemMessage const* message);
int qvDebug_showStringList(StringListP list, bool flag);
// 0.
int qvDebug_elm(MSElement* element, void* context, DgnModelRefP model, MSElementDescrP descr);
int qvDebug_elmDSP(MSElementDescrP* descr, DgnModelRefP model);
int qvDebug_elmDump(MSElement const* element);
int qvDebug_getRscItemTypeName(char* name, int itemType);  // the buffer keeps what it held
int qvDebug_showDialogMessageFL(const char* sourceFile, int line, DialogMessage const* message);
int qvDebug_elmECInstances(ElementRefP* element, DgnModelRefP model);
// Nothing.
void qvDebug_memCmp(const uint8_t* first, const uint8_t* second, int length);
void qvDebug_showAttributeById(int attributeId, bool flag);
void qvDebug_showBitMask(BitMaskCP mask, uint32_t value);
void qvDebug_txtParamWide(TextParamWide const* params);
void qvDebug_elmDependencies(MSElementDescrP descr, DgnModelRefP model, int16_t first, int16_t second);

}  // extern "C"
