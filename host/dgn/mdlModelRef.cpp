// The session's active design file and model, and model references (see mdlModelRef.h).
#include "host/dgn/mdlModelRef.h"

#include <algorithm>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnTextOut.h"

namespace {

struct Session {
  std::unique_ptr<DgnFile> file;
  DgnModel* activeModel = nullptr;
  std::vector<std::unique_ptr<DgnModelRef>> working;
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

// A change of a model property, refused for read-only models.
template <typename F>
int setProperty(DgnModelRefP ref, F&& write) {
  DgnModel* m = modelOf(ref);
  if (!m) return DGN_ERROR;
  if (m->IsReadOnly()) return DGN_READ_ONLY;
  return write(*m);
}

void dropWorkingRefsOf(DgnFile* file) {
  auto& w = session().working;
  w.erase(std::remove_if(w.begin(), w.end(),
                         [file](auto const& r) { return !file || &r->GetDgnModelP()->GetDgnFile() == file; }),
          w.end());
}

// Saves the active file when it has unsaved changes; the save's status.
int saveActiveIfDirty() {
  Session& s = session();
  if (!s.file || !s.file->IsDirty() || s.file->IsReadOnly()) return DGN_SUCCESS;
  return dgnFileIO::save(*s.file, nullptr);
}

}  // namespace

namespace dgnSession {

int activate(std::unique_ptr<DgnFile> file, ModelId activeModel) {
  if (!file || file->GetModelCount() == 0) return DGN_ERROR;
  if (int status = saveActiveIfDirty()) return status;
  Session& s = session();
  dropWorkingRefsOf(s.file.get());
  s.file = std::move(file);
  s.activeModel = s.file->FindModelById(activeModel);
  if (!s.activeModel) s.activeModel = s.file->GetDefaultModel();
  if (!s.activeModel) s.activeModel = s.file->GetModelByIndex(0);
  return DGN_SUCCESS;
}

}  // namespace dgnSession

extern "C" {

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
  return modelRef && modelRef->GetDgnModelP() == session().activeModel && !modelRef->IsReference();
}

BoolInt mdlModelRef_isReference(DgnModelRefP modelRef) { return modelRef && modelRef->IsReference(); }

BoolInt mdlModelRef_is3D(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  return m && m->Is3d();
}

BoolInt mdlModelRef_isReadOnly(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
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

int mdlModelRef_createWorkingByName(DgnModelRefP* modelRef, DgnFileP file, WCharCP modelName, BoolInt, BoolInt) {
  if (!modelRef || !modelName) return DGN_ERROR;
  if (!file) file = session().file.get();
  DgnModel* model = file ? file->FindModelByName(modelName) : nullptr;
  if (!model) return DGN_MODEL_NOT_FOUND;
  session().working.push_back(std::make_unique<DgnModelRef>(model, DgnModelRefKind_Working));
  *modelRef = session().working.back().get();
  return DGN_SUCCESS;
}

int mdlModelRef_freeWorking(DgnModelRefP modelRef) {
  auto& w = session().working;
  auto it = std::find_if(w.begin(), w.end(), [modelRef](auto const& r) { return r.get() == modelRef; });
  if (it == w.end()) return DGN_ERROR;
  w.erase(it);
  return DGN_SUCCESS;
}

int mdlModelRef_activateAndDisplay(DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  if (!m || &m->GetDgnFile() != session().file.get()) return DGN_MODEL_NOT_FOUND;
  session().activeModel = m;
  return DGN_SUCCESS;
}

DgnFileP mdlSystem_getActiveDgnFile(void) { return session().file.get(); }

int mdlSystem_newDesignFile(WCharCP fileName) {
  int status = DGN_SUCCESS;
  std::unique_ptr<DgnFile> file = dgnFileIO::open(fileName, false, &status, nullptr);
  if (!file) return status;
  return dgnSession::activate(std::move(file));
}

int mdlSystem_createDesignFile(WCharCP fileName, BoolInt is3d) {
  if (!fileName || !*fileName) return DGN_ERROR;
  return dgnSession::activate(DgnFile::CreateNew(fileName, is3d != 0));
}

int mdlSystem_saveDesignFile(void) {
  Session& s = session();
  return s.file ? dgnFileIO::save(*s.file, nullptr) : DGN_NO_ACTIVE_MODEL;
}

int mdlSystem_saveDesignFileAs(WCharCP fileName) {
  Session& s = session();
  return s.file ? dgnFileIO::saveAs(*s.file, fileName, nullptr) : DGN_NO_ACTIVE_MODEL;
}

int mdlSystem_closeDesignFile(void) {
  Session& s = session();
  if (!s.file) return DGN_NO_ACTIVE_MODEL;
  if (int status = saveActiveIfDirty()) return status;
  dropWorkingRefsOf(s.file.get());
  s.file.reset();
  s.activeModel = nullptr;
  return DGN_SUCCESS;
}

void dgnHost_resetSession(void) {
  Session& s = session();
  s.working.clear();
  s.activeModel = nullptr;
  s.file.reset();
}

}  // extern "C"
