// qvDgnFile: the active model and its working units, read through the host's model references.
#include "qvDgnFile/qvDgnFile.h"

#include <cmath>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"

namespace {

using qv::kError;
// Returned when there is no active design file, when the precision cannot be read, and when its
// code lies in no band.
constexpr int kDefaultAccuracy = 4;

// Linear precision codes and the decimals they stand for: code - base for codes in [low, high].
struct PrecisionBand {
  // Both bounds are inclusive.
  int low, high, base;
};
// Code 103 gives 3 decimals and 204 gives 4. The last band stops at 308, so 309 belongs to no band
// and takes the default.
constexpr PrecisionBand kPrecisionBands[] = {
    {100, 199, 100},
    {200, 299, 200},
    {300, 308, 300},
};

}  // namespace

extern "C" QV_EXPORT DgnModelRefP qvDgnFile_getActiveModel(void) { return mdlModelRef_getActive(); }

extern "C" QV_EXPORT double qvDgnFile_getUors(void) { return mdlModelRef_getUorPerMaster(mdlModelRef_getActive()); }

extern "C" QV_EXPORT int qvDgnFile_getNumDecPlaces(void) {
  double uors = qvDgnFile_getUors();
  // Without a model there is no logarithm to take.
  if (!(uors > 0) || !std::isfinite(uors)) return 0;
  return static_cast<int>(std::trunc(std::log10(uors)));
}

extern "C" QV_EXPORT int qvDgnFile_getUnitsAccuracy(void) {
  int code = 0;
  // The file is tested first, so the host is asked for a precision only when a design file is
  // active.
  if (!mdlSystem_getActiveDgnFile() || mdlModelRef_getLinearPrecision(mdlModelRef_getActive(), &code) != 0)
    return kDefaultAccuracy;
  for (PrecisionBand const& band : kPrecisionBands)
    if (code >= band.low && code <= band.high) return code - band.base;
  return kDefaultAccuracy;
}

// Writes a code of the first band, so 3 becomes 103 and qvDgnFile_getUnitsAccuracy reads it back
// as 3. The getter can return more than is accepted here, such as 8 for code 308, so its result
// cannot always be passed back.
extern "C" QV_EXPORT int qvDgnFile_setUnitsAccuracy(int decimals) {
  if (decimals < 0 || decimals > 7) return kError;
  return mdlModelRef_setLinearPrecision(mdlModelRef_getActive(), 100 + decimals);
}

extern "C" QV_EXPORT int qvDgnFile_getUnits(WCharP masterLabel, WCharP subLabel, double* uorPerSub, double* subPerMaster,
                                  DgnModelRefP model) {
  // The outputs are set before the first possible return, so a null model still leaves empty
  // labels and factors of 1. Each output pointer may be null here.
  if (masterLabel) masterLabel[0] = 0;
  if (subLabel) subLabel[0] = 0;
  if (uorPerSub) *uorPerSub = 1;
  if (subPerMaster) *subPerMaster = 1;
  if (!model) return kError;
  // A failure here returns at once with the host's status, leaving masterLabel and uorPerSub at
  // the defaults set above.
  if (int status = mdlModelRef_getSubUnit(model, subPerMaster, subLabel, QVDGNFILE_UNIT_LABEL_SIZE)) return status;
  return mdlModelRef_getMasterUnit(model, uorPerSub, masterLabel, QVDGNFILE_UNIT_LABEL_SIZE);
}

// Multiplies the two steps into UORs per master unit: 10 UORs per sub unit and 1000 sub units per
// master unit give 10000. A failed read gives 0, which convertPoint rejects as a factor.
extern "C" QV_EXPORT double qvDgnFile_getUnitsByModel(DgnModelRefP model) {
  double uorPerSub = 0, subPerMaster = 0;
  if (qvDgnFile_getUnits(nullptr, nullptr, &uorPerSub, &subPerMaster, model) != 0) return 0;
  return uorPerSub * subPerMaster;
}

// ---- design files, models, walks and coordinates ----------------------------------------------
//
// Design notes. Nothing is kept between calls. Working model references made by the walks and by
// qvDgnFile_activateModelByName are freed before the function returns; the cell library opened
// by qvDgnFile_processCells is released when it returns. The variadic walks hand every callback
// its own copy of the context, so each callback may read it from the start.

#include <algorithm>
#include <cstdio>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/mdlParams.h"
#include "host/dgn/mdlReference.h"
#include "host/input/InputQueue.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvTChar.h"

namespace {

// The section whose end qvDgnFile_getGraphicElmPos reports as the end of the graphic elements.
constexpr int kGraphicSection = 4;
constexpr int kInvalidCellLibraryBox = DIALOGID_MsgBoxLarge;
constexpr WCharCP kInvalidCellLibrary = u"This file is not a valid MicroStation v8 cell library";

// The iterator options of each reference iteration type; any other type takes the last row.
struct RefIteration {
  int type, options;
};
constexpr RefIteration kRefIterations[] = {
    {QVDGNFILE_REFS_ModelOnly, MODELREF_ITERATE_Root},
    {QVDGNFILE_REFS_ModelAndDisplayed, MODELREF_ITERATE_Root | MODELREF_ITERATE_References},
    {QVDGNFILE_REFS_Displayed, MODELREF_ITERATE_References},
    {QVDGNFILE_REFS_All, MODELREF_ITERATE_Root | MODELREF_ITERATE_References | MODELREF_ITERATE_NonDisplayed},
    {QVDGNFILE_REFS_AttachmentsOnly, MODELREF_ITERATE_References | MODELREF_ITERATE_NonDisplayed},
};

int refIteratorOptions(int type) {
  for (RefIteration const& r : kRefIterations)
    if (r.type == type) return r.options;
  // Taken by position, so a row appended to the table becomes the fallback for unknown types.
  return kRefIterations[std::size(kRefIterations) - 1].options;
}

// Calls a callback with a fresh copy of the walk's context.
template <typename Call>
int withContext(va_list context, Call&& call) {
  // Once a callee has read from a va_list, the caller can no longer read on from it reliably. The
  // original is therefore only copied, and each copy is ended after its one call.
  va_list copy;
  va_copy(copy, context);
  int result = call(copy);
  va_end(copy);
  return result;
}

// Does the work of both reference walks. The result is that of the last callback made, and a walk
// that meets no model returns kError.
int processRefModels(QVDgnFile_RefModelFunc callback, DgnModelRefP model, int type, int depth, va_list context) {
  ModelRefIteratorP it = nullptr;
  // A null callback ends the test before an iterator is created, so this return has nothing to
  // free.
  if (!callback || mdlModelRefIterator_create(&it, model, refIteratorOptions(type), depth) != 0) return kError;
  int result = kError;
  for (DgnModelRefP ref = mdlModelRefIterator_getFirst(it); ref; ref = mdlModelRefIterator_getNext(it)) {
    result = withContext(context, [&](va_list args) { return callback(ref, args); });
    // Leaves the loop but not the function, so the iterator is still freed and the callback's
    // status is returned.
    if (result != 0) break;
  }
  mdlModelRefIterator_free(&it);
  return result;
}

// Converts a point with the model's factor (UORs per master unit) and global origin.
template <typename Convert>
int convertPoint(DPoint3d* out, DPoint3d const* in, DgnModelRefP model, double factor, Convert&& convert) {
  // A missing point counts as success with nothing written, even when the factor is unusable,
  // because this test comes first.
  if (!out || !in) return 0;
  // A model whose units cannot be read has no factor: nothing is converted.
  if (!(factor > 0)) return kError;
  // Starts at zero, so the conversion is pure scaling if the host leaves the origin unset.
  DPoint3d origin{0, 0, 0};
  // The result below is built as a whole point before it is assigned, so out and in may be the
  // same object.
  mdlModelRef_getGlobalOrigin(model, &origin);
  *out = DPoint3d{convert(in->x, origin.x, factor), convert(in->y, origin.y, factor), convert(in->z, origin.z, factor)};
  return 0;
}

// With an origin of 1000 and a factor of 100, 1500 becomes 5. The caller must rule out a factor of
// 0, as convertPoint does.
double toMaster(double v, double origin, double factor) { return (v - origin) / factor; }
// Undoes toMaster for the same origin and factor: 5 * 100 + 1000 is 1500 again.
double toUor(double v, double origin, double factor) { return v * factor + origin; }

// Both ends belong to the period, and a period whose end lies before its start contains no time.
bool inPeriod(double t, double start, double end) { return start <= t && t <= end; }

// Without a value the format is copied as plain text, so a percent sign in it would not be
// interpreted and the value is ignored.
int sendKeyin(WCharCP format, double value, bool withValue) {
  // The limits of 127 below leave one character for the terminator.
  WChar keyin[128];
  if (withValue)
    qvTChar_snprintf(keyin, 127, format, value);
  else
    qvString_copyN(keyin, format, 127);
  return mdlInput_sendKeyin(keyin, 0, INPUTQ_END, nullptr);
}

// The design-library walk with a variadic context: the host's callback gets this record.
struct DgnLibWalk {
  // Carries the typed callback and its arguments through the single untyped pointer the host hands
  // back. It is valid only while qvDgnFile_iterateDgnLibsV is running.
  QVDgnFile_DgnLibFunc callback;
  // A pointer, because va_list may be an array type, which cannot be copied by assignment.
  va_list* context;
};

// Has the signature the host calls and restores the record from arg. The callback's status goes
// back to the host unchanged.
int dgnLibTrampoline(DgnModelRefP model, WCharCP fileName, void* arg) {
  DgnLibWalk* walk = static_cast<DgnLibWalk*>(arg);
  return withContext(*walk->context, [&](va_list args) { return walk->callback(model, fileName, args); });
}

// "name.ext" of a path.
std::u16string nameAndExtension(WCharCP path) {
  // Both start empty, so a part the parser leaves alone counts as missing.
  WChar name[QVDGNFILE_NAME_SIZE] = u"", extension[QVDGNFILE_NAME_SIZE] = u"";
  qvFile_parseName(path, nullptr, nullptr, name, extension);
  std::u16string out(name);
  // The dot is added only with an extension, so a bare name does not end in one.
  if (extension[0]) out.append(u".").append(extension);
  return out;
}

}  // namespace

extern "C" {

QV_EXPORT bool qvDgnFile_isActiveModel(DgnModelRefP model) { return mdlModelRef_isActiveModel(model) != 0; }
QV_EXPORT bool qvDgnFile_isRefModel(DgnModelRefP model) { return mdlModelRef_isReference(model) != 0; }
QV_EXPORT bool qvDgnFile_isSheetModel(DgnModelRefP model) { return mdlModelRef_isSheet(model) != 0; }
QV_EXPORT bool qvDgnFile_is3D(DgnModelRefP model) { return mdlModelRef_is3D(model) != 0; }
QV_EXPORT bool qvDgnFile_modelsAreSame(DgnModelRefP a, DgnModelRefP b) { return mdlModelRef_areSame(a, b) != 0; }
// Tests for null only; the host is not asked whether the reference still stands for a model.
QV_EXPORT bool qvDgnFile_isValid(DgnModelRefP model) { return model != nullptr; }
QV_EXPORT ModelId qvDgnFile_getModelID(DgnModelRefP model) { return mdlModelRef_getModelID(model); }
QV_EXPORT UInt32 qvDgnFile_getEOF(DgnModelRefP model) { return mdlModelRef_getEof(model); }

// A null file yields null without a call to the host.
QV_EXPORT ModelItemP qvDgnFile_getModelItemById(DgnFileP file, ModelId modelId) {
  return file ? mdlDgnFile_getModelItemById(file, modelId) : nullptr;
}

QV_EXPORT int qvDgnFile_getGraphicElmPos(DgnModelRefP model, UInt32* firstPos, UInt32* endPos) {
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model);
  // Having nothing to fill or no model counts as success and leaves the outputs as they were, so a
  // caller that needs to tell must preset them.
  if ((!firstPos && !endPos) || !dgnModel) return 0;
  if (firstPos) *firstPos = dgnModel_getGraphicStart(dgnModel);
  if (endPos) *endPos = dgnModel_getSectionEof(dgnModel, kGraphicSection);
  return 0;
}

// The second model argument has no effect; the origin is that of the first.
QV_EXPORT int qvDgnFile_getGlobalOrigin(DPoint3d* origin, DgnModelRefP model, DgnModelRefP) {
  if (!origin) return kError;
  return mdlModelRef_getGlobalOrigin(model, origin);
}

QV_EXPORT DgnModelRefP qvDgnFile_getDefaultModel(DgnModelRefP model) {
  DgnFileP file = mdlModelRef_getDgnFile(model);
  return file ? mdlDgnFile_getDefaultModelRef(file) : nullptr;
}

// The status is 0 in every case, so an empty name is the only sign that no default model was
// found.
QV_EXPORT int qvDgnFile_getDefaultModelName(WCharCP path, WCharP name) {
  if (!name) return 0;
  name[0] = 0;
  // Cleared again on failure, so that part of a name left by the failed call is not taken for a
  // result.
  if (path && mdlDgnFile_getDefaultModelNameFromFile(name, QVDGNFILE_NAME_SIZE, path) != 0) name[0] = 0;
  return 0;
}

// True only within the active design file: the default model of another file, such as a referenced
// one, gives false. The files are compared first, because model IDs are only compared with the
// active file's default.
QV_EXPORT bool qvDgnFile_isDefaultModel(DgnModelRefP model) {
  DgnFileP master = mdlSystem_getActiveDgnFile();
  if (!model || !master || mdlModelRef_getDgnFile(model) != master) return false;
  return mdlModelRef_getModelID(model) == master->GetDefaultModelId();
}

// Searches the attachments below start by display name, by attachment ID or by both. An empty name
// and an ID of 0 each mean that the criterion is not used, and with neither there is nothing to
// search for.
QV_EXPORT DgnModelRefP qvDgnFile_findModel(DgnModelRefP start, WCharCP name, Int32 attachmentId) {
  bool byName = name && name[0];
  if (!byName && attachmentId == 0) return nullptr;
  if (!start) start = mdlModelRef_getActive();
  ModelRefIteratorP it = nullptr;
  // The active model can be missing as well, so start is tested again after the substitution.
  if (!start || mdlModelRefIterator_create(&it, start, MODELREF_ITERATE_References | MODELREF_ITERATE_NonDisplayed,
                                           MODELREF_ITERATE_AllDepths) != 0)
    return nullptr;
  DgnModelRefP found = nullptr;
  // The step to the next reference still runs once after a match, before the condition stops the
  // loop; found already holds the match by then.
  for (DgnModelRefP ref = mdlModelRefIterator_getFirst(it); ref && !found; ref = mdlModelRefIterator_getNext(it)) {
    if (byName) {
      WChar display[QVDGNFILE_DISPLAYNAME_SIZE] = u"";
      if (mdlModelRef_getDisplayName(ref, display, QVDGNFILE_DISPLAYNAME_SIZE, u", ") != 0 ||
          qvStringMatch_cmpNoCase(display, name) != 0)
        continue;
    }
    // When both criteria are given, both must match, since a reference whose name differs has
    // already been skipped. An ID that cannot be read counts as a mismatch.
    Int32 id = 0;
    if (attachmentId != 0 && (mdlRefFile_getIntegerParameters(&id, REFERENCE_ATTACHMENTID, ref) != 0 || id != attachmentId))
      continue;
    found = ref;
  }
  mdlModelRefIterator_free(&it);
  return found;
}

QV_EXPORT int qvDgnFile_activateModelByName(WCharCP modelName) {
  DgnFileP file = mdlSystem_getActiveDgnFile();
  if (!modelName || !file) return kError;
  DgnModelRefP working = nullptr;
  int status = mdlModelRef_createWorkingByName(&working, file, modelName, true, true);
  if (status != 0) return status;
  // The status is kept while the working reference is freed, so the reference is released whether
  // or not activation succeeded.
  status = mdlModelRef_activateAndDisplay(working);
  mdlModelRef_freeWorking(working);
  return status;
}

QV_EXPORT int qvDgnFile_openDesignAndModel(WCharCP fileName, WCharCP modelName) {
  if (!fileName) return kError;
  if (qvDgnFile_isActive(fileName, nullptr)) return 0;
  int status = mdlSystem_newDesignFileAndModel(fileName, modelName);
  // Activates the model by name if opening the file did not already make it the active one.
  // Without a model name, whichever model the host chose is accepted.
  if (status == 0 && modelName && modelName[0] && !qvDgnFile_isModelActive(modelName))
    status = qvDgnFile_activateModelByName(modelName);
  return status;
}

// The model only serves to find its file; it is the file that is saved under the new name.
QV_EXPORT int qvDgnFile_saveAs(WCharCP newName, DgnModelRefP model, int format) {
  DgnFileP file = mdlModelRef_getDgnFile(model);
  if (!newName || !file) return kError;
  return mdlDgnFile_saveAs(file, newName, format);
}

QV_EXPORT int qvDgnFile_storeGraphicGroup(void) {
  mdlSystem_advanceGraphicGroup();
  return 0;
}

// Returns 0 both for a model that is not a reference and for a method that cannot be read, so 0
// alone does not tell these apart.
QV_EXPORT int qvDgnFile_getRefAttachmentMethod(DgnModelRefP model) {
  Int32 method = 0;
  if (!mdlModelRef_isReference(model) || mdlRefFile_getIntegerParameters(&method, REFERENCE_ATTACHMETHOD, model) != 0)
    return 0;
  return method;
}

QV_EXPORT int qvDgnFile_getRefDisplayType(DgnModelRefP) { return 0; }

QV_EXPORT int qvDgnFile_getProjectionName(WCharP, DgnModelRefP) { return kError; }

QV_EXPORT int qvDgnFile_processCells(QVDgnFile_CellFunc callback, WCharCP path, bool showError, BoolInt cellsOnly, ...) {
  if (!path || !path[0]) return kError;
  // Stays kError until an item is met, so a file that does not open and a library without items
  // both fail.
  int result = kError;
  DgnFileP library = nullptr;
  ModelIteratorP it = nullptr;
  // The order matters: the iterator is created only for a library that opened, and it is freed
  // inside this block.
  if (dgnFile_open(&library, path, true, nullptr, 0) == 0 && library && mdlModelIterator_create(&it, library) == 0) {
    va_list context;
    va_start(context, cellsOnly);
    int index = 0;
    for (ModelItemP item = mdlModelIterator_getNext(it); item; item = mdlModelIterator_getNext(it)) {
      // A skipped item sets the result to 0 but leaves index alone. A file with no cells therefore
      // still succeeds, and the callback sees consecutive indexes.
      if (cellsOnly && !mdlModelItem_isCell(item)) {
        result = 0;
        continue;
      }
      // A null callback is allowed and counts each item as a success, which turns the walk into a
      // test of whether the file can be read.
      result = callback ? withContext(context, [&](va_list args) { return callback(path, library, item, index, args); })
                        : 0;
      if (result != 0) break;
      index++;
    }
    va_end(context);
    mdlModelIterator_free(&it);
  }
  dgnFile_free(&library);
  // The box depends on the final result alone, so a callback that stops the walk with a nonzero
  // status also brings it up when showError is set.
  if (result != 0 && showError)
    qvDialog_openMessageBoxV(kInvalidCellLibraryBox, MessageBoxIconType_Warning, u"%s:\n\n '%s'", kInvalidCellLibrary, path);
  return result;
}

// Counts an item only if it has a name and a model ID above 0, so named items with IDs 0, 1 and 2
// add 2. It returns 0 throughout, which keeps the walk going to the end.
static int countCell(WCharCP, DgnFileP, ModelItemP item, int, va_list args) {
  // The type must match the argument qvDgnFile_countCells passes, because a variadic call does not
  // check it.
  int* count = va_arg(args, int*);
  WChar name[QVDGNFILE_NAME_SIZE] = u"";
  mdlModelItem_getName(item, name, QVDGNFILE_NAME_SIZE);
  if (mdlModelItem_getModelID(item) > 0 && name[0]) ++*count;
  return 0;
}

QV_EXPORT int qvDgnFile_countCells(int* count, WCharCP path, bool showError) {
  if (!count) return kError;
  *count = 0;
  // Passes false for cellsOnly, so each model in the file reaches countCell, which does its own
  // filtering.
  return qvDgnFile_processCells(countCell, path, showError, false, count);
}

// Opens a working reference for each model of the file that holds the given model and passes it to
// the callback. A nonzero status stops the walk.
QV_EXPORT int qvDgnFile_processModels(QVDgnFile_ModelFunc callback, DgnModelRefP model, ...) {
  DgnFileP file = mdlModelRef_getDgnFile(model);
  ModelIteratorP it = nullptr;
  if (!callback || !file || mdlModelIterator_create(&it, file) != 0) return kError;
  va_list context;
  va_start(context, model);
  // Skipped models do not change this, so a file in which no model can be opened returns kError.
  int result = kError;
  for (ModelItemP item = mdlModelIterator_getNext(it); item; item = mdlModelIterator_getNext(it)) {
    // Declared inside the loop, so a name that cannot be read is empty and does not repeat the
    // previous model's.
    WChar name[QVDGNFILE_NAME_SIZE] = u"";
    DgnModelRefP working = nullptr;
    mdlModelItem_getName(item, name, QVDGNFILE_NAME_SIZE);
    // Models that cannot be opened are skipped.
    if (mdlModelRef_createWorkingByName(&working, file, name, true, true) != 0 || !working) continue;
    result = withContext(context, [&](va_list args) { return callback(item, working, args); });
    // Freed before the status is examined, so stopping early leaks nothing. The callback must not
    // keep the reference after it returns.
    mdlModelRef_freeWorking(working);
    if (result != 0) break;
  }
  va_end(context);
  mdlModelIterator_free(&it);
  return result;
}

QV_EXPORT int qvDgnFile_processModelsByActiveDgn(QVDgnFile_ActiveDgnModelFunc callback, BoolInt cellsOnly, ...) {
  DgnFileP file = mdlSystem_getActiveDgnFile();
  ModelIteratorP it = nullptr;
  if (!callback || !file || mdlModelIterator_create(&it, file) != 0) return kError;
  // The host's iterator does the filtering here, so index counts only the items it delivers.
  mdlModelIterator_setAcceptCellsOnly(it, cellsOnly);
  va_list context;
  va_start(context, cellsOnly);
  int result = kError, index = 0;
  for (ModelItemP item = mdlModelIterator_getNext(it); item; item = mdlModelIterator_getNext(it)) {
    // The callback gets the model item without an opened reference, unlike in
    // qvDgnFile_processModels.
    result = withContext(context, [&](va_list args) { return callback(item, index, args); });
    if (result != 0) break;
    index++;
  }
  va_end(context);
  mdlModelIterator_free(&it);
  return result;
}

QV_EXPORT int qvDgnFile_processRefModels(QVDgnFile_RefModelFunc callback, DgnModelRefP model, int iterationType, ...) {
  va_list context;
  va_start(context, iterationType);
  // For ModelOnly the depth is 0; the other types follow attachments through all depths.
  // qvDgnFile_processRefModelsExt leaves this choice to its caller.
  int depth = iterationType == QVDGNFILE_REFS_ModelOnly ? 0 : MODELREF_ITERATE_AllDepths;
  int result = processRefModels(callback, model, iterationType, depth, context);
  va_end(context);
  return result;
}

QV_EXPORT int qvDgnFile_processRefModelsExt(QVDgnFile_RefModelFunc callback, DgnModelRefP model, int iterationType, int depth,
                                  ...) {
  va_list context;
  va_start(context, depth);
  int result = processRefModels(callback, model, iterationType, depth, context);
  va_end(context);
  return result;
}

// The first argument is ignored: the walk always uses the option for all libraries, while
// qvDgnFile_iterateDgnLibsV passes its caller's options on.
QV_EXPORT int qvDgnFile_iterateDgnLibs(int, QVDgnFile_DgnLibCallback callback, void* context) {
  if (!callback) return kError;
  return mdlDgnLib_iterate(callback, DGNLIB_ITERATE_All, context);
}

QV_EXPORT int qvDgnFile_iterateDgnLibsV(QVDgnFile_DgnLibFunc callback, int options, ...) {
  if (!callback) return kError;
  va_list context;
  va_start(context, options);
  // The record points to the local context, so va_end may come only after the host's walk has
  // returned.
  DgnLibWalk walk{callback, &context};
  int result = mdlDgnLib_iterate(dgnLibTrampoline, options, &walk);
  va_end(context);
  return result;
}

QV_EXPORT bool qvDgnFile_isDgnLibLoaded(WCharCP fileName) {
  return rt::guarded<bool>(false, [&]() -> bool {
    if (!fileName || !fileName[0]) return false;
    // Only name and extension are compared, so the same file name in another directory counts as
    // loaded. The comparison is exact, including upper and lower case.
    std::u16string wanted = nameAndExtension(fileName);
    // Captures nothing, so that it can convert to the plain function pointer the host takes; the
    // wanted name travels through arg instead.
    auto same = [](DgnModelRefP, WCharCP libraryFile, void* arg) {
      return nameAndExtension(libraryFile) == *static_cast<std::u16string*>(arg) ? 1 : 0;
    };
    // Relies on the walk handing back the 1 that a matching callback returns.
    return mdlDgnLib_iterate(same, DGNLIB_ITERATE_Levels | DGNLIB_ITERATE_All, &wanted) == 1;
  });
}

// A null model gives 0, which convertPoint turns into kError.
QV_EXPORT double qvDgnFile_getUorsByModelRef(DgnModelRefP model) { return model ? mdlModelRef_getUorPerMaster(model) : 0; }

QV_EXPORT int qvDgnFile_UORToMasterByModel(DPoint3d* out, DPoint3d const* in, DgnModelRefP model) {
  // The factor here is the product of the model's two unit steps, while the point functions for
  // the active model use the host's UORs per master unit directly.
  return convertPoint(out, in, model, qvDgnFile_getUnitsByModel(model), toMaster);
}

QV_EXPORT int qvDgnFile_masterToUORByModel(DPoint3d* out, DPoint3d const* in, DgnModelRefP model) {
  return convertPoint(out, in, model, qvDgnFile_getUnitsByModel(model), toUor);
}

// With no active model the factor is 0, so the call returns kError and leaves out unchanged.
QV_EXPORT int qvDgnFile_UORToMasterPoint(DPoint3d* out, DPoint3d const* in) {
  DgnModelRefP active = mdlModelRef_getActive();
  return convertPoint(out, in, active, qvDgnFile_getUorsByModelRef(active), toMaster);
}

QV_EXPORT int qvDgnFile_masterToUORPoint(DPoint3d* out, DPoint3d const* in) {
  DgnModelRefP active = mdlModelRef_getActive();
  return convertPoint(out, in, active, qvDgnFile_getUorsByModelRef(active), toUor);
}

QV_EXPORT double qvDgnFile_getAnnotationScale(DgnModelRefP model, bool keepLock) {
  if (!model) return 0;
  // The lock is touched only if the caller did not ask to keep it and it is off. Remembering this
  // in switchLock ensures that a lock already on is not turned off below.
  bool switchLock = !keepLock && !mdlParams_getLock(ACTIVELOCK_ANNOTATIONSCALE);
  if (switchLock) mdlParams_setLock(ACTIVELOCK_ANNOTATIONSCALE, true);
  double scale = 1.0;
  // The scale is read only for a model flagged as annotation scaled; other models, and a failed
  // read, give 1.0. The 0 above is kept for a null model.
  if (mdlModelRef_getModelFlag(model, MODELFLAG_AnnotationScaled) >= 1 &&
      mdlModelRef_getEffectiveAnnotationScale(model, &scale) != 0)
    scale = 1.0;
  // Must follow the read above, which is the only step that runs with the lock switched on.
  if (switchLock) mdlParams_setLock(ACTIVELOCK_ANNOTATIONSCALE, false);
  return scale;
}

// Sends two key-ins, adding the scale and then changing it; 2.5 is sent as 2.500000. The model
// argument has no effect, and 0 is returned whatever the key-ins do.
QV_EXPORT int qvDgnFile_setAnnotationScale(DgnModelRefP, double scale) {
  sendKeyin(u"annotationscale add %f", scale, true);
  sendKeyin(u"annotationscale change %f", scale, true);
  return 0;
}

QV_EXPORT int qvDgnFile_removeAnnotationScale(DgnModelRefP) {
  sendKeyin(u"annotationscale remove", 0, false);
  return 0;
}

// From 100 to 300, position 150 gives 50 * 100 / 200 = 25. Fractions are dropped, so 100 within
// the range appears only at the end itself.
QV_EXPORT int qvDgnFile_getFilePercProgress(UInt32 position, UInt32 start, UInt32 end) {
  if (position > end) return 100;
  if (position < start) return 0;
  // Reached with end equal to start only when position equals both; it keeps the division below
  // from dividing by zero.
  if (end <= start) return 0;
  // In 64 bits: (position - start) * 100 overflows 32 bits for models past 42 million positions.
  return int(uint64_t(position - start) * 100u / uint64_t(end - start));
}

QV_EXPORT bool qvDgnFile_isWithinScanPeriod(double time, double start1, double end1, double start2, double end2,
                                  bool secondOn, bool firstOnly, int mode, int pickLast) {
  // With only the first period in use, mode and pickLast are not looked at.
  if (firstOnly || !secondOn) return inPeriod(time, start1, end1);
  switch (mode) {
    // Picks one of the two periods and tests that one alone. For 1 to 3 and 5 to 7 with pickLast
    // 0, the first is chosen, so time 2 is inside and time 6 is not.
    case QVDGNFILE_PERIOD_Or: {
      bool first;
      if (!pickLast)   // whichever comes first: the earlier start, then the earlier end, then period 1
        first = start1 < start2 || (start1 == start2 && end1 <= end2);
      else             // whichever comes last: the later start, then the later end, then period 2
        first = start1 > start2 || (start1 == start2 && end1 > end2);
      return first ? inPeriod(time, start1, end1) : inPeriod(time, start2, end2);
    }
    // Runs from the first start to the second end, including the gap between them: for 1 to 3 and
    // 5 to 7, time 4 is inside.
    case QVDGNFILE_PERIOD_Until: return inPeriod(time, start1, end2);
    // Any other mode needs the time in both periods, so 1 to 5 and 3 to 8 leave 3 to 5.
    default: return inPeriod(time, start1, end1) && inPeriod(time, start2, end2);
  }
}

}  // extern "C"
