// qvDgnFile: the active design file's model and its working units, as the toolkit reads them.
//
// Owns the toolkit's view of the active model reference, its units of resolution (UORs) per
// master unit, its master and sub units with their labels and its linear precision (the number
// of decimals distances are shown with). Everything is read from the host's model on each call;
// nothing is kept here.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

// Room for a unit label and its terminator.
inline constexpr int QVDGNFILE_UNIT_LABEL_SIZE = 32;

extern "C" {

// The host's active model reference (null when no design file is active).
DgnModelRefP qvDgnFile_getActiveModel(void);
// UORs per master unit of the active model; 0 without one.
double qvDgnFile_getUors(void);
// The whole part of log10 of qvDgnFile_getUors (4 for 10000, 3 for 2540); 0 without a model.
int qvDgnFile_getNumDecPlaces(void);
// The active model's linear precision as decimals: code 100 gives 0, 101-199 the code - 100,
// 200-299 the code - 200, 300-308 the code - 300; 4 without an active design file or for any
// other code.
int qvDgnFile_getUnitsAccuracy(void);
// Sets the active model's linear precision code to 100 + decimals for 0 to 7 decimals. 0; the
// host's status when it refuses; 32768 for other decimals (nothing changed).
int qvDgnFile_setUnitsAccuracy(int decimals);
// The model's units. Each output may be null; the labels (QVDGNFILE_UNIT_LABEL_SIZE characters)
// are emptied and the numbers set to 1 first. 0; the host's status when the model's units
// cannot be read (32768 for a null model).
int qvDgnFile_getUnits(WCharP masterLabel, WCharP subLabel, double* uorPerSub, double* subPerMaster,
                       DgnModelRefP model);
// UORs per sub unit times sub units per master unit of the model; 0 when its units cannot be read.
double qvDgnFile_getUnitsByModel(DgnModelRefP model);

}  // extern "C"

// ---- design files, models, walks and coordinates ----------------------------------------------
//
// Finding, opening, walking and measuring design files and their models: models are found and
// activated; cells, models, references and design libraries are visited through callbacks (a
// non-zero callback result stops a walk and is returned); coordinates are converted between
// units of resolution and master units; the scan-period test decides whether a modification
// time lies in the period a run is limited to. How files and models are named is in the names
// part below.

#include <cstdarg>
#include <cstdint>

#include "host/dgn/DgnFile.h"
#include "qvString/qvStringMatch.h"

// Room for a model or design-file name and its terminator, and for a host display name.
inline constexpr int QVDGNFILE_NAME_SIZE = 512;
inline constexpr int QVDGNFILE_DISPLAYNAME_SIZE = 865;

// Reference iteration types of qvDgnFile_processRefModels: which of the model itself and its
// attachments the walk visits.
enum : int {
  QVDGNFILE_REFS_ModelOnly = 1,       // the model alone
  QVDGNFILE_REFS_ModelAndDisplayed = 2,
  QVDGNFILE_REFS_Displayed = 3,
  QVDGNFILE_REFS_All = 5,             // the model and all its attachments
  QVDGNFILE_REFS_AttachmentsOnly = 6, // every attachment without the model (any other value)
};

// Combination modes of the two scan periods.
enum : int {
  QVDGNFILE_PERIOD_Or = 0,
  QVDGNFILE_PERIOD_And = 1,
  QVDGNFILE_PERIOD_Until = 2,
};

// Walk callbacks; the va_list is the walk's variadic context. A switch right before a variadic
// context is a BoolInt: a bool cannot start a variable argument list.
typedef int (*QVDgnFile_CellFunc)(WCharCP path, DgnFileP file, ModelItemP item, int index, va_list args);
typedef int (*QVDgnFile_ModelFunc)(ModelItemP item, DgnModelRefP model, va_list args);
typedef int (*QVDgnFile_ActiveDgnModelFunc)(ModelItemP item, int index, va_list args);
typedef int (*QVDgnFile_RefModelFunc)(DgnModelRefP model, va_list args);
typedef int (*QVDgnFile_DgnLibFunc)(DgnModelRefP model, WCharCP fileName, va_list args);
typedef int (*QVDgnFile_DgnLibCallback)(DgnModelRefP model, WCharCP fileName, void* context);

extern "C" {

// ---- models ----
bool qvDgnFile_isActiveModel(DgnModelRefP model);
bool qvDgnFile_isRefModel(DgnModelRefP model);
bool qvDgnFile_isSheetModel(DgnModelRefP model);
bool qvDgnFile_is3D(DgnModelRefP model);
bool qvDgnFile_modelsAreSame(DgnModelRefP a, DgnModelRefP b);
bool qvDgnFile_isValid(DgnModelRefP model);
ModelId qvDgnFile_getModelID(DgnModelRefP model);
UInt32 qvDgnFile_getEOF(DgnModelRefP model);
// The model index item of a model id in a design file; null for a null file or an unknown id.
ModelItemP qvDgnFile_getModelItemById(DgnFileP file, ModelId modelId);
// The first graphic position and the end of the graphic section (either output may be null).
// 0, also at once when both outputs are null or the model has no model object.
int qvDgnFile_getGraphicElmPos(DgnModelRefP model, UInt32* firstPos, UInt32* endPos);
// The model's global origin; the third argument has no effect. 32768 for a null output.
int qvDgnFile_getGlobalOrigin(DPoint3d* origin, DgnModelRefP model, DgnModelRefP unused);
// The default model of the model's design file; null when there is none.
DgnModelRefP qvDgnFile_getDefaultModel(DgnModelRefP model);
// The name of the default model of a design file on disk (QVDGNFILE_NAME_SIZE characters), empty
// when it cannot be read. Always 0.
int qvDgnFile_getDefaultModelName(WCharCP path, WCharP name);
// True for the default model of the active design file.
bool qvDgnFile_isDefaultModel(DgnModelRefP model);
// The first attachment below start (the active model for null), nested ones included, whose host
// display name equals name ignoring case (name null: any) and whose attachment id is
// attachmentId (0: any); null when both criteria are missing or none matches.
DgnModelRefP qvDgnFile_findModel(DgnModelRefP start, WCharCP name, Int32 attachmentId);
// Makes the model of that name of the active design file the active model. 32768 for a missing
// name or design file; else the host's status.
int qvDgnFile_activateModelByName(WCharCP modelName);
// Opens a design file as the active one (at once 0 when it is active already) and activates the
// model of that name when one is given.
int qvDgnFile_openDesignAndModel(WCharCP fileName, WCharCP modelName);
// Writes the model's design file under a new name in a host file format. 32768 for a missing name
// or design file.
int qvDgnFile_saveAs(WCharCP newName, DgnModelRefP model, int format);
// Advances the host's next graphic group number; 0.
int qvDgnFile_storeGraphicGroup(void);
// The attach method of a reference attachment; 0 for other models.
int qvDgnFile_getRefAttachmentMethod(DgnModelRefP model);
// Always 0.
int qvDgnFile_getRefDisplayType(DgnModelRefP model);
// This host generation has no projections: always 32768, nothing written.
int qvDgnFile_getProjectionName(WCharP name, DgnModelRefP model);

// ---- walks ----
// Every model of a cell library (with cellsOnly, only its cells) is handed to the callback with
// the path, the library's design file, the model's index item and a running index from 0. 32768
// for a missing path or a library that cannot be read; with showError a non-zero result is
// reported in a message box.
int qvDgnFile_processCells(QVDgnFile_CellFunc callback, WCharCP path, bool showError, BoolInt cellsOnly, ...);
// The number of cells (models with an id above 0 and a name) of a cell library.
int qvDgnFile_countCells(int* count, WCharCP path, bool showError);
// Every model of the model's design file, each through a working model reference freed after
// the callback. The last callback's result; 32768 when none ran.
int qvDgnFile_processModels(QVDgnFile_ModelFunc callback, DgnModelRefP model, ...);
// Every model (with cellsOnly, every cell) of the active design file with a running index.
int qvDgnFile_processModelsByActiveDgn(QVDgnFile_ActiveDgnModelFunc callback, BoolInt cellsOnly, ...);
// The model and/or its attachments, as the reference iteration type says; type 1 at depth 0, all
// other types at every depth. 32768 when nothing is visited.
int qvDgnFile_processRefModels(QVDgnFile_RefModelFunc callback, DgnModelRefP model, int iterationType, ...);
int qvDgnFile_processRefModelsExt(QVDgnFile_RefModelFunc callback, DgnModelRefP model, int iterationType, int depth,
                                  ...);
// The host's design libraries (walk option 1); the first argument has no effect.
int qvDgnFile_iterateDgnLibs(int unused, QVDgnFile_DgnLibCallback callback, void* context);
int qvDgnFile_iterateDgnLibsV(QVDgnFile_DgnLibFunc callback, int options, ...);
// True when a design library of the host has exactly this file name and extension (case counts).
bool qvDgnFile_isDgnLibLoaded(WCharCP fileName);

// ---- units and coordinates ----
// UORs per master unit of the model; 0 for null.
double qvDgnFile_getUorsByModelRef(DgnModelRefP model);
// Master units from UORs ((in - global origin) / UORs per master unit) and back, per coordinate.
// 0, also for a missing point (nothing changed); 32768 when the model's units cannot be read
// (the output is left as it is).
int qvDgnFile_UORToMasterByModel(DPoint3d* out, DPoint3d const* in, DgnModelRefP model);
int qvDgnFile_masterToUORByModel(DPoint3d* out, DPoint3d const* in, DgnModelRefP model);
int qvDgnFile_UORToMasterPoint(DPoint3d* out, DPoint3d const* in);
int qvDgnFile_masterToUORPoint(DPoint3d* out, DPoint3d const* in);

// ---- annotation scale, progress and period ----
// The model's effective annotation scale; 1.0 for a model that is not annotation-scaled, 0 for
// null. Without keepLock the annotation-scale lock is switched on for the query when it is off.
double qvDgnFile_getAnnotationScale(DgnModelRefP model, bool keepLock);
// Key-ins that add and change (or remove) the active annotation scale; the model is not used. 0.
int qvDgnFile_setAnnotationScale(DgnModelRefP model, double scale);
int qvDgnFile_removeAnnotationScale(DgnModelRefP model);
// The percentage of position between start and end: 100 beyond the end, 0 before the start or
// when end is not beyond start.
int qvDgnFile_getFilePercProgress(UInt32 position, UInt32 start, UInt32 end);
// Whether a modification time lies in the scan period (see QVDGNFILE_PERIOD_*); both ends of a
// period are inside it.
bool qvDgnFile_isWithinScanPeriod(double time, double start1, double end1, double start2, double end2,
                                  bool secondOn, bool firstOnly, int mode, int pickLast);

}  // extern "C"

// ---- names of design files and models ---------------------------------------------------------
//
// A display name is "file, model", or "logical, file, model" for a reference attachment shown
// with its logical name; lists of files and models are ";"-separated entries of a file or of a
// file and a model joined by ",", both parts wildcard patterns.

// Room for a file name, and for a reference's logical name, with the terminator.
inline constexpr int QVDGNFILE_FILE_SIZE = 256;
inline constexpr int QVDGNFILE_LOGICAL_SIZE = 21;

extern "C" {

// Joins file (its name and extension unless fullPath), model and logical name with the separator
// (", " when null; at most 7 characters kept) into out (QVDGNFILE_DISPLAYNAME_SIZE). 0; a null
// file leaves out untouched.
int qvDgnFile_buildDisplayName(WCharP out, WCharCP file, WCharCP model, WCharCP logical, WCharCP separator,
                               bool fullPath);
// Splits a display name into file (QVDGNFILE_FILE_SIZE), model (QVDGNFILE_NAME_SIZE) and logical
// name (QVDGNFILE_LOGICAL_SIZE); any output may be null. 0 when a part was read; 32768 for a null
// or empty text.
int qvDgnFile_parseDisplayName(WCharCP text, WCharP file, WCharP model, WCharP logical);
// "file" or "file,model" into file (QVDGNFILE_FILE_SIZE) and model (QVDGNFILE_NAME_SIZE). 0;
// 32768 for a null text.
int qvDgnFile_splitFileNameModelName(WCharCP text, WCharP file, WCharP model);
// The display name of a model (QVDGNFILE_DISPLAYNAME_SIZE), with a reference's logical name when
// asked. 32768 when its names cannot be read.
int qvDgnFile_getDisplayName(WCharP out, DgnModelRefP model, bool fullPath, bool withLogical);
// The file name (QVDGNFILE_FILE_SIZE) and model name (QVDGNFILE_NAME_SIZE) of a model or
// reference; either output may be null.
int qvDgnFile_getFileNameAndModelName(WCharP file, WCharP modelName, DgnModelRefP model);
// The file name of a model, or for a reference the file name it was attached with (QVDGNFILE_FILE_SIZE).
int qvDgnFile_getFileNameFromModel(WCharP file, DgnModelRefP model);
int qvDgnFile_getFileNameFromDgnFileObjP(WCharP file, DgnFileP dgnFile);
// The active design file's full name, or its name and extension (QVDGNFILE_FILE_SIZE).
int qvDgnFile_getActiveDgnName(WCharP out, bool fullPath);
// "the master model" or "reference model '<display name>'" (QVDGNFILE_DISPLAYNAME_SIZE).
int qvDgnFile_getModelNameBySlot(WCharP out, DgnModelRefP model);
// The model's description (QVDGNFILE_NAME_SIZE); emptied first.
int qvDgnFile_getModelDescription(WCharP out, DgnModelRefP model);
// Whether "file" or "file,model" appears in a list of files and models with wildcards of level.
bool qvDgnFile_isFileNameModelNameInList(WCharCP text, WCharCP list, QVSTRING_WILDCARD_Level level);
// Whether the file (full name, or name and extension alone) and the model (null or empty: any)
// are the active ones, ignoring case.
bool qvDgnFile_isActive(WCharCP file, WCharCP model);
// Whether the active model's name is exactly this one.
bool qvDgnFile_isModelActive(WCharCP modelName);

}  // extern "C"
