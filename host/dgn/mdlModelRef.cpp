// The session's active design file and model, and model references (see mdlModelRef.h).
#include "host/dgn/mdlModelRef.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/dgn/DgnAttachment.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnTextOut.h"
#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlParams.h"
#include "host/dgn/mdlWorkMode.h"
#include "host/dxf/DxfConvert.h"
#include "host/events/HostEvents.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {

// A design file opened beside the active one, with the working reference handed out for it.
struct WorkFile {
  std::unique_ptr<DgnFile> file;
  // This is the pointer callers hold. It lives on the heap, so it stays put when the vector of
  // work files grows.
  std::unique_ptr<DgnModelRef> ref;
};

struct DgnLib {
  std::u16string path;
  std::unique_ptr<DgnFile> file;
};

// Everything the session keeps open. activeModel only points into file and must be changed or
// cleared whenever file is; the references in working point at models too and have to go before
// the file that owns those models.
struct Session {
  std::unique_ptr<DgnFile> file;
  DgnModel* activeModel = nullptr;
  // Held by pointer, so a reference handed out keeps its address while others are added or freed.
  std::vector<std::unique_ptr<DgnModelRef>> working;
  std::vector<WorkFile> workFiles;
  std::u16string workOpenFailure;   // why the last work-file open failed ("" after a success)
  std::vector<DgnLib> dgnLibs;
};

Session& session() {
  static Session s;
  return s;
}

DgnModel* modelOf(DgnModelRefP ref) { return ref ? ref->GetDgnModelP() : nullptr; }

// A model property into *out; 32768 without a model or an output.
template <typename T, typename F>
int getProperty(DgnModelRefP ref, T* out, F&& read) {
  DgnModel* m = modelOf(ref);
  if (!m || !out) return DGN_ERROR;
  *out = read(*m);
  return DGN_SUCCESS;
}

// A change of a model property, refused for read-only models; a change made is announced.
template <typename F>
int setProperty(DgnModelRefP ref, F&& write) {
  DgnModel* m = modelOf(ref);
  if (!m) return DGN_ERROR;
  // The read-only test is on the model alone; write is not called when it fails.
  if (m->IsReadOnly()) return DGN_READ_ONLY;
  int status = write(*m);
  // Listeners get the model's own reference, which need not be the one the caller passed.
  if (status == DGN_SUCCESS) eventsHost_raiseModelChanged(m->GetModelRef(), MODEL_CHANGE_Properties);
  return status;
}

// The active file is about to go: its functions hear it while it is still there.
void announceClosing() {
  // Does nothing when no file is active, as on the first activation of a session.
  if (DgnFile* f = session().file.get()) eventsHost_raiseNewDesignFile(f->GetFileName(), NEWDGNFILE_Closing);
}

// A file has become the active file: its active model's elements are there, and it is open.
void announceOpened() {
  Session& s = session();
  // The active model must already be set here, as it is used without a check.
  DgnModelRefP active = s.activeModel->GetModelRef();
  eventsHost_raiseDgnCacheFill(active, false);
  eventsHost_raiseDgnCacheFill(active, true);
  eventsHost_raiseNewDesignFile(s.file->GetFileName(), NEWDGNFILE_Opened);
}

// Reaches each reference's file through its model, so it has to run while that file still exists.
// A null file matches every reference and empties the list.
void dropWorkingRefsOf(DgnFile* file) {
  auto& w = session().working;
  w.erase(std::remove_if(w.begin(), w.end(),
                         [file](auto const& r) { return !file || &r->GetDgnModelP()->GetDgnFile() == file; }),
          w.end());
}

// Saves the active file when it has unsaved changes; the save's status.
int saveActiveIfDirty() {
  Session& s = session();
  // A read-only file counts as success without a save, so changes made to it in memory are not
  // written and do not block closing it.
  if (!s.file || !s.file->IsDirty() || s.file->IsReadOnly()) return DGN_SUCCESS;
  return dgnFileIO::save(*s.file, nullptr);
}

int gWorkMode = DGNHOST_WORKMODE_Dgn;
// Registers itself during static initialisation, so a session reset also puts the work mode back.
dgnSession::ResetHook gWorkModeReset([] { gWorkMode = DGNHOST_WORKMODE_Dgn; });

}  // namespace

namespace dgnSession {

// Makes file the active file. Ownership is taken only once the old file has been saved; on an
// earlier error the caller still owns the new file and the old one stays active.
int activate(std::unique_ptr<DgnFile>&& file, ModelId activeModel) {
  if (!file || file->GetModelCount() == 0) return DGN_ERROR;
  // Comes before the closing announcement, so listeners are not told of a closing that a failed
  // save then prevents.
  if (int status = saveActiveIfDirty()) return status;
  announceClosing();
  Session& s = session();
  // The old references must go while the old file is alive, because the assignment below destroys
  // it together with its models.
  dropWorkingRefsOf(s.file.get());
  s.file = std::move(file);
  s.activeModel = s.file->FindModelById(activeModel);
  // The choice falls from the requested id to the default model and then to the first one; the
  // count test at the top rules out a file without models.
  if (!s.activeModel) s.activeModel = s.file->GetDefaultModel();
  if (!s.activeModel) s.activeModel = s.file->GetModelByIndex(0);
  announceOpened();
  return DGN_SUCCESS;
}

namespace {
// A function-local list exists as soon as the first hook registers, whatever order the source
// files' static objects are initialised in.
std::vector<ResetFn>& hooks() {
  static std::vector<ResetFn> list;
  return list;
}
}  // namespace

ResetHook::ResetHook(ResetFn fn) { hooks().push_back(fn); }

// Hooks run in the order they registered. Between source files that order is not fixed, so no hook
// may rely on another having run.
void runResetHooks() {
  for (ResetFn fn : hooks()) fn();
}

}  // namespace dgnSession

extern "C" {

int dgnHost_getWorkMode(void) { return gWorkMode; }

int dgnHost_setWorkMode(int mode) {
  // An unknown mode is refused and the current one kept.
  if (mode != DGNHOST_WORKMODE_Dgn && mode != DGNHOST_WORKMODE_Dwg) return DGN_ERROR;
  gWorkMode = mode;
  return DGN_SUCCESS;
}

DgnModelRefP mdlModelRef_getActive(void) {
  DgnModel* m = session().activeModel;
  return m ? m->GetModelRef() : nullptr;
}

DgnModelP mdlModelRef_getDgnModel(DgnModelRefP modelRef) { return modelOf(modelRef); }

DgnFileP mdlModelRef_getDgnFile(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  return m ? &m->GetDgnFile() : nullptr;
}

BoolInt mdlModelRef_isActiveModel(DgnModelRefP modelRef) {
  // Compares models, not reference objects: a second reference to the active model also passes,
  // unless it is an attached reference.
  return modelRef && modelRef->GetDgnModelP() == session().activeModel && !modelRef->IsReference();
}

BoolInt mdlModelRef_isReference(DgnModelRefP modelRef) { return modelRef && modelRef->IsReference(); }

BoolInt mdlModelRef_is3D(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  return m && m->Is3d();
}

BoolInt mdlModelRef_isReadOnly(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  // Without a model the answer is true, so a caller that asks before writing is stopped. An
  // attached reference is read-only even when its model can be written.
  return !m || m->IsReadOnly() || modelRef->IsReference();
}

ModelId mdlModelRef_getModelID(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  return m ? m->GetModelId() : -1;
}

int mdlModelRef_getModelName(DgnModelRefP modelRef, WCharP name, int maxChars) {
  DgnModel* m = modelOf(modelRef);
  return m ? dgnText::copyOut(m->GetName(), name, maxChars) : DGN_ERROR;
}

int mdlModelRef_checkModelName(DgnModelRefP modelRef, WCharCP name) {
  DgnModel* m = modelOf(modelRef);
  if (!m || !name) return DGN_ERROR;
  // Control characters are refused here, before the file applies its own rules for names.
  for (WCharCP c = name; *c; ++c)
    if (*c < 0x20 || *c == 0x7f) return DGN_BAD_NAME;
  return m->GetDgnFile().CheckModelName(name, m);
}

int mdlModelRef_setModelName(DgnModelRefP modelRef, WCharCP name) {
  // Names are checked before the read-only test in setProperty, so a bad name on a read-only model
  // reports the name error.
  if (int status = mdlModelRef_checkModelName(modelRef, name)) return status;
  return setProperty(modelRef, [&](DgnModel& m) { return m.SetName(name); });
}

UInt32 mdlModelRef_getEof(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  return m ? m->GetEof() : 0;
}

double mdlModelRef_getUorPerMaster(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  return m ? m->GetUnits().uorPerMaster : 0;
}

int mdlModelRef_getGlobalOrigin(DgnModelRefP modelRef, DPoint3d* origin) {
  return getProperty(modelRef, origin, [](DgnModel& m) { return m.GetGlobalOrigin(); });
}

BoolInt mdlModelRef_getModelFlag(DgnModelRefP modelRef, int flag) {
  DgnModel* m = modelOf(modelRef);
  return m && m->GetModelFlag(flag);
}

int mdlModelRef_setModelFlag(DgnModelRefP modelRef, int flag, BoolInt on) {
  return setProperty(modelRef, [&](DgnModel& m) { return m.SetModelFlag(flag, on != 0); });
}

int mdlModelRef_getEffectiveAnnotationScale(DgnModelRefP modelRef, double* scale) {
  return getProperty(modelRef, scale, [](DgnModel& m) { return m.GetAnnotationScale(); });
}

int mdlModelRef_getLinearPrecision(DgnModelRefP modelRef, int* code) {
  return getProperty(modelRef, code, [](DgnModel& m) { return m.GetLinearPrecision(); });
}

int mdlModelRef_setLinearPrecision(DgnModelRefP modelRef, int code) {
  return setProperty(modelRef, [&](DgnModel& m) { return m.SetLinearPrecision(code); });
}

// The two flags are ignored. The session owns the new reference; it lasts until
// mdlModelRef_freeWorking or until its file is closed.
int mdlModelRef_createWorkingByName(DgnModelRefP* modelRef, DgnFileP file, WCharCP modelName, BoolInt, BoolInt) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!modelRef || !modelName) return DGN_ERROR;
    if (!file) file = session().file.get();
    DgnModel* model = file ? file->FindModelByName(modelName) : nullptr;
    // Also the answer when file is null and no file is active.
    if (!model) return DGN_MODEL_NOT_FOUND;
    session().working.push_back(std::make_unique<DgnModelRef>(model, DgnModelRefKind_Working));
    *modelRef = session().working.back().get();
    return DGN_SUCCESS;
  });
}

int mdlModelRef_freeWorking(DgnModelRefP modelRef) {
  auto& w = session().working;
  // Compares addresses only, so an unknown or already freed pointer is simply not found.
  // References from mdlWorkDgn_openFile are kept elsewhere and are not freed here.
  auto it = std::find_if(w.begin(), w.end(), [modelRef](auto const& r) { return r.get() == modelRef; });
  if (it == w.end()) return DGN_ERROR;
  w.erase(it);
  return DGN_SUCCESS;
}

int mdlModelRef_activateAndDisplay(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  // Only a model of the active file can be activated; one from a work file or a library is
  // refused.
  if (!m || &m->GetDgnFile() != session().file.get()) return DGN_MODEL_NOT_FOUND;
  // Set before the event, so listeners that ask for the active model get the new one.
  session().activeModel = m;
  eventsHost_raiseModelChanged(m->GetModelRef(), MODEL_CHANGE_Activated);
  return DGN_SUCCESS;
}

DgnFileP mdlSystem_getActiveDgnFile(void) { return session().file.get(); }

int mdlSystem_newDesignFile(WCharCP fileName) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    int status = DGN_SUCCESS;
    // Opened before the current file is touched, so a file that cannot be opened leaves the
    // session as it was.
    std::unique_ptr<DgnFile> file = dgnFileIO::open(fileName, false, &status, nullptr);
    if (!file) return status;
    return dgnSession::activate(std::move(file));
  });
}

int mdlSystem_createDesignFile(WCharCP fileName, BoolInt is3d) {
  if (!fileName || !*fileName) return DGN_ERROR;
  // The new file goes through the same steps as an opened one, so the previous file is saved and
  // closed first.
  return dgnSession::activate(DgnFile::CreateNew(fileName, is3d != 0));
}

int mdlSystem_saveDesignFile(void) {
  Session& s = session();
  // Unlike the save made on closing, this one does not ask whether there are changes.
  return s.file ? dgnFileIO::save(*s.file, nullptr) : DGN_NO_ACTIVE_MODEL;
}

int mdlSystem_saveDesignFileAs(WCharCP fileName) {
  Session& s = session();
  return s.file ? dgnFileIO::saveAs(*s.file, fileName, nullptr) : DGN_NO_ACTIVE_MODEL;
}

int mdlSystem_closeDesignFile(void) {
  Session& s = session();
  if (!s.file) return DGN_NO_ACTIVE_MODEL;
  // A failed save ends the call with the file still active and nothing announced.
  if (int status = saveActiveIfDirty()) return status;
  announceClosing();
  dropWorkingRefsOf(s.file.get());
  s.file.reset();
  // The model was destroyed with the file, so the pointer must not outlive it.
  s.activeModel = nullptr;
  return DGN_SUCCESS;
}

// Drops everything without saving and without telling listeners. References are released before
// the files they point into, and the hooks run last, when the session is already empty.
void dgnHost_resetSession(void) {
  Session& s = session();
  s.working.clear();
  s.activeModel = nullptr;
  s.file.reset();
  s.workFiles.clear();
  s.workOpenFailure.clear();
  s.dgnLibs.clear();
  dgnHost_resetLocks();
  dgnSession::runResetHooks();
}

int mdlSystem_newDesignFileAndModel(WCharCP fileName, WCharCP modelName) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    int status = DGN_SUCCESS;
    std::unique_ptr<DgnFile> file = dgnFileIO::open(fileName, false, &status, nullptr);
    if (!file) return status;
    ModelId active = -1;
    if (modelName && *modelName) {
      DgnModel* m = file->FindModelByName(modelName);
      // The model is looked up before activation, so a wrong name discards the newly opened file
      // and keeps the current one.
      if (!m) return DGN_MODEL_NOT_FOUND;
      active = m->GetModelId();
    }
    // Without a name the id stays -1, and activate falls back to the default model when no model
    // has that id.
    return dgnSession::activate(std::move(file), active);
  });
}

// ---- models ----

BoolInt mdlModelRef_isSheet(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  return m && m->GetModelType() == DgnModelType_Sheet;
}

BoolInt mdlModelRef_areSame(DgnModelRefP a, DgnModelRefP b) {
  DgnModel* ma = modelOf(a);
  // Two references without a model are not the same: the first test already fails.
  return ma && ma == modelOf(b);
}

DgnModelRefP mdlDgnFile_getDefaultModelRef(DgnFileP file) {
  DgnModel* m = file ? file->GetDefaultModel() : nullptr;
  return m ? m->GetModelRef() : nullptr;
}

DgnModelRefP mdlDgnFile_getDictionaryModel(DgnFileP file) { return file ? file->GetDictionaryModelRef() : nullptr; }

ModelItemP mdlDgnFile_getModelItemById(DgnFileP file, ModelId modelId) {
  return file ? file->FindModelItemById(modelId) : nullptr;
}

int mdlDgnFile_getFileName(DgnFileP file, WCharP out, int maxChars) {
  return file ? dgnText::copyOut(file->GetFileName(), out, maxChars) : DGN_ERROR;
}

int mdlDgnFile_getOriginalFormat(DgnFileP file) { return file ? file->GetOriginalFormat() : -1; }

int mdlDgnFile_getDefaultModelNameFromFile(WCharP out, int maxChars, WCharCP path) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!out || maxChars <= 0 || !path) return DGN_ERROR;
    int status = DGN_SUCCESS;
    // Opened read-only for this call alone; it is closed on return and never becomes part of the
    // session.
    std::unique_ptr<DgnFile> file = dgnFileIO::open(path, true, &status, nullptr);
    if (!file) return status;
    DgnModel* m = file->GetDefaultModel();
    // A file without a default model gives an empty name, not an error.
    return dgnText::copyOut(m ? m->GetName() : u"", out, maxChars);
  });
}

int mdlDgnFile_saveAs(DgnFileP file, WCharCP newName, int format) {
  if (!file || !newName || !*newName) return DGN_ERROR;
  // The format is only compared with the accepted values; it is not passed on to the save.
  if (format != DGNFILE_FORMAT_Current && format != DGNFILE_FORMAT_Dgn && format != DGNFILE_FORMAT_V8) return DGN_ERROR;
  return dgnFileIO::saveAs(*file, newName, nullptr);
}

// ---- units ----

int mdlModelRef_getSubUnit(DgnModelRefP modelRef, double* subPerMaster, WCharP label, int maxChars) {
  DgnModel* m = modelOf(modelRef);
  if (!m) return DGN_ERROR;
  // Either output may be null, so the ratio or the label can be asked for alone.
  if (subPerMaster) *subPerMaster = m->GetUnits().subPerMaster;
  return label ? dgnText::copyOut(m->GetUnits().subLabel.c_str(), label, maxChars) : DGN_SUCCESS;
}

int mdlModelRef_getMasterUnit(DgnModelRefP modelRef, double* uorPerSub, WCharP label, int maxChars) {
  DgnModel* m = modelOf(modelRef);
  if (!m) return DGN_ERROR;
  // Derived from the two stored ratios: 1000000 units per master and 1000 subunits per master give
  // 1000 units per subunit.
  if (uorPerSub) *uorPerSub = m->GetUnits().uorPerMaster / m->GetUnits().subPerMaster;
  return label ? dgnText::copyOut(m->GetUnits().masterLabel.c_str(), label, maxChars) : DGN_SUCCESS;
}

int mdlModelRef_setWorkingUnits(DgnModelRefP modelRef, double uorPerSub, double subPerMaster, WCharCP masterLabel,
                                WCharCP subLabel) {
  return setProperty(modelRef, [&](DgnModel& m) {
    ModelUnits u = m.GetUnits();
    // The model stores units per master, the reverse of the getter's division: 10 per subunit
    // times 1000 subunits gives 10000.
    u.uorPerMaster = uorPerSub * subPerMaster;
    u.subPerMaster = subPerMaster;
    // A null label keeps the present one.
    if (masterLabel) u.masterLabel.assign(masterLabel);
    if (subLabel) u.subLabel.assign(subLabel);
    // Only uorPerSub is tested here, before the changed copy reaches the model. An error status
    // means no change event is raised.
    if (!std::isfinite(uorPerSub) || uorPerSub <= 0) return int(DGN_ERROR);
    return m.SetUnits(u);
  });
}

UInt32 dgnModel_getSectionEof(DgnModelP model, int section) {
  if (!model) return 0;
  // Sections other than 1 and 4 give 0, the same as a null model.
  if (section == 4) return model->GetEof();
  return section == 1 ? model->GetGraphicStart() : 0;
}

// ---- graphic groups ----

UInt32 mdlSystem_getNextGraphicGroup(void) {
  Session& s = session();
  return s.file ? s.file->GetNextGraphicGroup() : 0;
}

UInt32 mdlSystem_advanceGraphicGroup(void) {
  Session& s = session();
  return s.file ? s.file->AdvanceGraphicGroup() : 0;
}

// ---- work design files ----

int mdlWorkDgn_openFile(DgnModelRefP* modelRef, int* fileFormat, BoolInt* isReadOnly, WCharCP fileName,
                        WCharP fullName, int maxChars, BoolInt readOnly) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    // All outputs are cleared first, so no failure leaves a stale value behind.
    if (modelRef) *modelRef = nullptr;
    if (fileFormat) *fileFormat = 0;
    if (isReadOnly) *isReadOnly = false;
    if (fullName && maxChars > 0) fullName[0] = 0;
    if (!modelRef || !fileName || !*fileName) return DGN_ERROR;
    std::u16string path = dgnAttach::resolve(fileName, nullptr);
    // Read-only if the caller asks for it or the system denies writing. A path that does not exist
    // also fails this test, and the open below then reports the error.
    bool ro = readOnly || ::access(rt::osPath(path).c_str(), W_OK) != 0;
    int status = DGN_SUCCESS;
    std::unique_ptr<DgnFile> file;
    std::u16string& failure = session().workOpenFailure;
    // Cleared only once the arguments have passed, so a call with bad arguments leaves the
    // previous reason in place.
    failure.clear();
    if (dgnDxf::sniffFile(path.c_str()) != dgnDxf::FileKind::Other) {
      // A DXF drawing is converted as it opens and never written back over itself: read-only.
      std::string reason;
      file = dgnDxf::openFile(path.c_str(), &status, &reason);
      ro = true;
      if (!file) failure = rt::fromUtf8(reason);
    } else {
      WString message;
      file = dgnFileIO::open(path.c_str(), ro, &status, &message);
      if (!file) failure = message.str();
    }
    if (!file) return status;
    file->SetReadOnly(ro);
    DgnModel* m = file->GetDefaultModel();
    if (!m) m = file->GetModelByIndex(0);
    // Fails without a reason text, because the file itself did open.
    if (!m) return DGN_MODEL_NOT_FOUND;
    // Moving the owner does not move the file object, so m and the reference made from it stay
    // valid.
    WorkFile w{std::move(file), std::make_unique<DgnModelRef>(m, DgnModelRefKind_Working)};
    *modelRef = w.ref.get();
    session().workFiles.push_back(std::move(w));
    // Converted DXF drawings report this format too.
    if (fileFormat) *fileFormat = DGNFILE_FORMAT_V8;
    // Tells the caller the final state, which may be read-only although writing was requested.
    if (isReadOnly) *isReadOnly = ro;
    if (fullName) dgnText::copyOut(path.c_str(), fullName, maxChars);
    return DGN_SUCCESS;
  });
}

int mdlWorkDgn_getOpenFailure(WCharP reason, int maxChars) {
  if (!reason || maxChars < 1) return DGN_ERROR;
  return dgnText::copyOut(session().workOpenFailure.c_str(), reason, maxChars);
}

// Reads the element at filePos, with its components if it is complex, into a descriptor, and
// reports where the following one starts.
int mdlWorkDgn_read(MSElementDescrH out, UInt32 filePos, DgnModelRefP modelRef, UInt32* nextPos) {
  if (!out || !modelOf(modelRef)) return DGN_ERROR;
  UInt32 readPos = 0;
  if (mdlElmdscr_read(out, filePos, modelRef, false, &readPos) <= 0) {
    DgnModel* m = modelOf(modelRef);
    MSElementCP el = m->PeekElement(filePos);
    // Tells two failures apart: with no element at the position, or position 0, the position is
    // bad; an element that is there but could not be read is reported as deleted.
    return !el || filePos == 0 ? DGN_BAD_FILE_POSITION : DGN_ELEMENT_DELETED;
  }
  // Steps over the whole complex element: one read at 40 with an extent of 6 gives 46.
  if (nextPos) *nextPos = readPos + modelOf(modelRef)->GetComplexExtent(readPos);
  return DGN_SUCCESS;
}

int mdlWorkDgn_closeFile(DgnModelRefP modelRef) {
  // Matched by identity only: a reference of a file closed before is never read.
  auto& w = session().workFiles;
  auto it = std::find_if(w.begin(), w.end(), [&](WorkFile const& f) {
    if (f.ref.get() == modelRef) return true;
    // Any model's own reference identifies the file too, not just the one handed out at opening.
    for (size_t i = 0; i < f.file->GetModelCount(); i++)
      if (f.file->GetModelByIndex(i)->GetModelRef() == modelRef) return true;
    return false;
  });
  if (it == w.end()) return DGN_ERROR;
  // If the save fails the file stays open and its references stay valid, so the caller can try
  // again.
  if (it->file->IsDirty() && !it->file->IsReadOnly())
    if (int status = dgnFileIO::save(*it->file, nullptr)) return status;
  // Must precede the erase, which destroys the models these references lead to.
  dropWorkingRefsOf(it->file.get());
  w.erase(it);
  return DGN_SUCCESS;
}

// ---- design libraries ----

int mdlDgnLib_iterate(DgnLibIterateFunc callback, int options, void* userArg) {
  if (!callback) return DGN_ERROR;
  // The callback must not add or remove libraries, since that would change the vector being
  // walked.
  for (DgnLib& lib : session().dgnLibs) {
    // A kind bit narrows the walk to the libraries that hold that kind.
    if ((options & DGNLIB_ITERATE_Levels) && lib.file->GetLevelCache().Count() <= 1) continue;
    // With several kind bits set, a library has to hold all of those kinds to be visited.
    if ((options & DGNLIB_ITERATE_ItemTypes) && lib.file->Tables().itemTypeLibraries.empty()) continue;
    DgnModelRefP ref = mdlDgnFile_getDefaultModelRef(lib.file.get());
    // A non-zero result stops the walk and becomes the return value, so a callback can end the
    // search at its first hit.
    if (int result = callback(ref, lib.file->GetFileName(), userArg)) return result;
  }
  return DGN_SUCCESS;
}

int dgnHost_addDgnLib(WCharCP path) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!path || !*path) return DGN_ERROR;
    std::u16string full = dgnAttach::resolve(path, nullptr);
    auto& libs = session().dgnLibs;
    // Compared by resolved path, so two spellings that resolve alike count as one library.
    if (std::any_of(libs.begin(), libs.end(), [&](DgnLib const& l) { return l.path == full; })) return DGN_DUPLICATE_NAME;
    int status = DGN_SUCCESS;
    std::unique_ptr<DgnFile> file = dgnFileIO::open(full.c_str(), true, &status, nullptr);
    if (!file) return status;
    // Libraries are only read from, so setProperty refuses changes to their models.
    file->SetReadOnly(true);
    libs.push_back({full, std::move(file)});
    return DGN_SUCCESS;
  });
}

int dgnHost_removeDgnLib(WCharCP path) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!path) return DGN_ERROR;
    // Resolved in the same way as when it was added, so the stored path can match.
    std::u16string full = dgnAttach::resolve(path, nullptr);
    auto& libs = session().dgnLibs;
    auto it = std::find_if(libs.begin(), libs.end(), [&](DgnLib const& l) { return l.path == full; });
    if (it == libs.end()) return DGN_ERROR;
    // Closes the library's file as well; references to its models are invalid from here on.
    libs.erase(it);
    return DGN_SUCCESS;
  });
}

}  // extern "C"
