// mdlModelRef and the session: the active design file, the active model and model references.
//
// Design notes. The session holds at most one active design file (owned) and its active model
// reference. States: no file --open/create--> file active, its default model active;
// --activate model--> another model of the same file active; --close--> no file. Opening or
// creating another file first saves the active one when it has unsaved changes (nothing is
// lost); when that save fails, the switch does not happen and the status says why. Working model
// references made by name belong to the caller (mdlModelRef_freeWorking); those still open when
// their file closes are freed with it. dgnHost_resetSession (tests) drops everything unsaved.
#pragma once

#include <memory>

#include "host/dgn/DgnTypes.h"

extern "C" {

DgnModelRefP mdlModelRef_getActive(void);
DgnModelP mdlModelRef_getDgnModel(DgnModelRefP modelRef);
DgnFileP mdlModelRef_getDgnFile(DgnModelRefP modelRef);
BoolInt mdlModelRef_isActiveModel(DgnModelRefP modelRef);
BoolInt mdlModelRef_isReference(DgnModelRefP modelRef);
BoolInt mdlModelRef_is3D(DgnModelRefP modelRef);
BoolInt mdlModelRef_isReadOnly(DgnModelRefP modelRef);
ModelId mdlModelRef_getModelID(DgnModelRefP modelRef);
int mdlModelRef_getModelName(DgnModelRefP modelRef, WCharP name, int maxChars);
UInt32 mdlModelRef_getEof(DgnModelRefP modelRef);
// Units of resolution per master unit; 0 without a model.
double mdlModelRef_getUorPerMaster(DgnModelRefP modelRef);
int mdlModelRef_getGlobalOrigin(DgnModelRefP modelRef, DPoint3d* origin);
BoolInt mdlModelRef_getModelFlag(DgnModelRefP modelRef, int flag);
int mdlModelRef_setModelFlag(DgnModelRefP modelRef, int flag, BoolInt on);
int mdlModelRef_getEffectiveAnnotationScale(DgnModelRefP modelRef, double* scale);
int mdlModelRef_getLinearPrecision(DgnModelRefP modelRef, int* code);
int mdlModelRef_setLinearPrecision(DgnModelRefP modelRef, int code);
// A working reference to the model of that name in file (the active file when null).
int mdlModelRef_createWorkingByName(DgnModelRefP* modelRef, DgnFileP file, WCharCP modelName, BoolInt fillCache,
                                    BoolInt loadReferences);
int mdlModelRef_freeWorking(DgnModelRefP modelRef);
// Makes the model of modelRef (a model of the active file) the active model.
int mdlModelRef_activateAndDisplay(DgnModelRefP modelRef);

DgnFileP mdlSystem_getActiveDgnFile(void);
// Opens a design file as the active file with its default model active.
int mdlSystem_newDesignFile(WCharCP fileName);
// Makes a new, empty design file (one model) the active file; it is written on save.
int mdlSystem_createDesignFile(WCharCP fileName, BoolInt is3d);
int mdlSystem_saveDesignFile(void);
int mdlSystem_saveDesignFileAs(WCharCP fileName);
// Closes the active file, saving unsaved changes first (not when the save fails).
int mdlSystem_closeDesignFile(void);
// Tests: closes the active file without saving and frees every working reference.
void dgnHost_resetSession(void);

}  // extern "C"

class DgnFile;
namespace dgnSession {

// Makes a file the active file (the session takes it over) with the given model active (its
// default model when the id is not found). The previous active file is saved first when it has
// unsaved changes; DGN_SUCCESS or the status of that save.
int activate(std::unique_ptr<DgnFile> file, ModelId activeModel = -1);

}  // namespace dgnSession
