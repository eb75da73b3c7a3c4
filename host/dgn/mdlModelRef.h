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

// File formats of mdlDgnFile_saveAs and mdlWorkDgn_openFile.
enum : int {
  DGNFILE_FORMAT_Current = 0,   // the format the file has (this host writes one format)
  DGNFILE_FORMAT_Dgn = 2,       // the design-file format by its save-as code (the same one format)
  DGNFILE_FORMAT_V8 = 3,
};
// The format a design file had before the host converted it into its own (mdlDgnFile_getOriginalFormat).
enum : int {
  DGNFILE_ORIGINAL_V7 = 1,    // a v7 design file (host/dgn/DgnV7.h)
  DGNFILE_ORIGINAL_V8 = 2,    // this host's own format: never converted
  DGNFILE_ORIGINAL_Dwg = 3,   // a DWG or DXF file (this host converts ASCII DXF files, host/dxf/)
};
// Options of mdlDgnLib_iterate.
enum : int {
  DGNLIB_ITERATE_All = 0x1,
  DGNLIB_ITERATE_Levels = 0x20,        // libraries that hold levels
  DGNLIB_ITERATE_ItemTypes = 0x20000,  // libraries that hold item-type libraries
};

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
// Whether name can name the model: DGN_SUCCESS; DGN_BAD_NAME when it is empty, longer than
// DGN_NAME_MAX or holds a control character; DGN_DUPLICATE_NAME when another model of the file
// has it; DGN_ERROR without a model or name.
int mdlModelRef_checkModelName(DgnModelRefP modelRef, WCharCP name);
// Renames the model after that check (its status when it fails); DGN_READ_ONLY for a read-only
// file. The model-changed event tells of the new name.
int mdlModelRef_setModelName(DgnModelRefP modelRef, WCharCP name);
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
// Tests: closes the active file without saving and frees every working reference, work file,
// design library and selection.
void dgnHost_resetSession(void);
// Opens a design file as the active file with the model of that name active (its default model
// when the name is null or empty); DGN_MODEL_NOT_FOUND leaves the session as it was.
int mdlSystem_newDesignFileAndModel(WCharCP fileName, WCharCP modelName);

// ---- models ----
BoolInt mdlModelRef_isSheet(DgnModelRefP modelRef);
// True when both name the same model (of the same design file), whatever their kinds.
BoolInt mdlModelRef_areSame(DgnModelRefP a, DgnModelRefP b);
// The root reference of the model the file marks as its default; null without a file.
DgnModelRefP mdlDgnFile_getDefaultModelRef(DgnFileP file);
// The file's dictionary model: the model reference of the file's non-model data (its tables);
// its design file is the file. Null for a null file.
DgnModelRefP mdlDgnFile_getDictionaryModel(DgnFileP file);
ModelItemP mdlDgnFile_getModelItemById(DgnFileP file, ModelId modelId);
int mdlDgnFile_getFileName(DgnFileP file, WCharP out, int maxChars);
// The name of the default model of the design file at path; DGN_FILE_* when it cannot be read.
int mdlDgnFile_getDefaultModelNameFromFile(WCharP out, int maxChars, WCharCP path);
// The format the file had before it was converted (DGNFILE_ORIGINAL_*; kept when it is saved and
// in files copied from it); -1 for a null file.
int mdlDgnFile_getOriginalFormat(DgnFileP file);
// Writes the file under a new name (the file's name from then on). format: DGNFILE_FORMAT_*.
int mdlDgnFile_saveAs(DgnFileP file, WCharCP newName, int format);

// ---- units ----
// Sub units per master unit and the sub unit's label; UORs per sub unit and the master unit's
// label. Outputs may be null; labels at most maxChars - 1 characters. DGN_ERROR without a model.
int mdlModelRef_getSubUnit(DgnModelRefP modelRef, double* subPerMaster, WCharP label, int maxChars);
int mdlModelRef_getMasterUnit(DgnModelRefP modelRef, double* uorPerSub, WCharP label, int maxChars);
// Sets the working units: positive finite factors, labels of at most 31 characters (null keeps
// a label). DGN_READ_ONLY for read-only models.
int mdlModelRef_setWorkingUnits(DgnModelRefP modelRef, double uorPerSub, double subPerMaster,
                                WCharCP masterLabel, WCharCP subLabel);
// The end of a section of the model's element list: section 4 (graphic elements) ends at the
// end of file, section 1 (control elements) at the graphic start. 0 for another section.
UInt32 dgnModel_getSectionEof(DgnModelP model, int section);

// ---- graphic groups ----
// The next graphic group number of the active design file (1 at start) and advancing it; the
// number advanced past. 0 without an active file.
UInt32 mdlSystem_getNextGraphicGroup(void);
UInt32 mdlSystem_advanceGraphicGroup(void);

// ---- work design files ----
// Opens a design file besides the active one, read-only when asked (or when the operating system
// allows only reading); *modelRef receives a working reference to its default model. Outputs may
// be null except modelRef; fullName (room for maxChars) receives the full path. The file stays
// open until mdlWorkDgn_closeFile. An ASCII DXF file is converted as it opens (host/dxf/) and is
// always read-only; a DWG file gives DGN_FILE_DWG, a binary DXF file DGN_FILE_DXF_BINARY, a
// malformed DXF file DGN_FILE_DXF_DAMAGED.
int mdlWorkDgn_openFile(DgnModelRefP* modelRef, int* fileFormat, BoolInt* isReadOnly, WCharCP fileName,
                        WCharP fullName, int maxChars, BoolInt readOnly);
// Why the session's last mdlWorkDgn_openFile failed (for a DXF file the line and what is wrong
// there), cut to maxChars - 1 characters; "" after one that succeeded. DGN_ERROR for a null
// buffer or a size below 1.
int mdlWorkDgn_getOpenFailure(WCharP reason, int maxChars);
// Reads the element at filePos of a work file's model with its components; *nextPos (may be
// null) receives the position after it. The read's status.
int mdlWorkDgn_read(MSElementDescrH out, UInt32 filePos, DgnModelRefP modelRef, UInt32* nextPos);
// Closes the work file of modelRef; a writable file with unsaved changes is saved first (not
// closed when that fails). DGN_ERROR for a model that is no work file's.
int mdlWorkDgn_closeFile(DgnModelRefP modelRef);

// ---- design libraries ----
// The session's design libraries (design files whose levels, styles and cells the active file
// can use), opened read-only. The walk calls back with each library's default model reference
// and file name in the order they were added; a non-zero result stops it and is returned.
// Options: DGNLIB_ITERATE_* bits (the walk takes all libraries when no kind bit is given).
typedef int (*DgnLibIterateFunc)(DgnModelRefP modelRef, WCharCP fileName, void* userArg);
int mdlDgnLib_iterate(DgnLibIterateFunc callback, int options, void* userArg);
// Adds the design file at path as a design library; DGN_DUPLICATE_NAME when it is one already.
int dgnHost_addDgnLib(WCharCP path);
int dgnHost_removeDgnLib(WCharCP path);

}  // extern "C"

class DgnFile;
namespace dgnSession {

// Makes a file the active file (the session takes it over) with the given model active (its
// default model when the id is not found). The previous active file is saved first when it has
// unsaved changes; DGN_SUCCESS or the status of that save. The file is taken over only on
// success: on failure the caller still holds it.
int activate(std::unique_ptr<DgnFile>&& file, ModelId activeModel = -1);

}  // namespace dgnSession
