// DgnFile: models, ids and tables of a design file in memory (see DgnFile.h); the model
// iterator.
#include "host/dgn/DgnFile.h"

#include <algorithm>
#include <cstring>

#include "host/dgn/DgnAttachment.h"
#include "host/dgn/DgnTextOut.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {

// Set once the listener table has been destroyed at process exit: a design file still open then
// (the session's active file) goes without announcing itself, since nobody is left to tell.
bool gListenersGone = false;

// The flag lies outside the table so that it can still be read once the table is gone.
struct ListenerTable {
  std::vector<dgnLifetime::GoneFunc> list;
  ~ListenerTable() { gListenersGone = true; }
};

std::vector<dgnLifetime::GoneFunc>& listeners() {
  static ListenerTable table;
  return table.list;
}

// The flag is tested before listeners() is called, as the table may already be destroyed.
// Listeners run in the order they were added and must not add others meanwhile, since growing the
// vector would break the loop.
void announceGone(DgnFile const* file, DgnModel const* model) {
  if (gListenersGone) return;
  for (dgnLifetime::GoneFunc f : listeners()) f(file, model);
}

}  // namespace

namespace dgnLifetime {

// Null and repeated registrations are ignored, so a listener hears each event once.
void addListener(GoneFunc listener) {
  auto& l = listeners();
  if (listener && std::find(l.begin(), l.end(), listener) == l.end()) l.push_back(listener);
}

}  // namespace dgnLifetime

std::unique_ptr<DgnFile> DgnFile::CreateNew(WCharCP fileName, bool is3d, WCharCP defaultModelName) {
  auto file = std::make_unique<DgnFile>(fileName);
  file->ResetColorTable();
  file->CreateModel(defaultModelName, DgnModelType_Normal, is3d);
  // Ids start at 0, so the first model of a new file has id 0.
  file->m_defaultModelId = file->m_models.front().model->GetModelId();
  file->m_dirty = true;
  return file;
}

DgnFile::DgnFile(WCharCP fileName) : m_fileName(fileName) { m_levels.SetDgnFile(this); }

DgnFile::~DgnFile() {
  // Undo entries point at models; drop them before the models go.
  m_undo.Clear();
  // Announced in the destructor body, while the members, models included, still exist for the
  // listeners to look at.
  announceGone(this, nullptr);
}

// Falls back to the first model when the default id matches none, and to null in a file without
// models. The reference is created once, owned by the file and pointed at the current model again
// on each call, so a kept pointer may change its model after a later call.
DgnModelRefP DgnFile::GetDictionaryModelRef() {
  DgnModel* model = GetDefaultModel();
  if (!model && !m_models.empty()) model = m_models.front().model.get();
  if (!m_dictionaryRef) m_dictionaryRef = std::make_unique<DgnModelRef>(model, DgnModelRefKind_Dictionary);
  m_dictionaryRef->SetDgnModel(model);
  return m_dictionaryRef.get();
}

// Names are compared without regard to case, so "PLAN" collides with "Plan". Passing the model
// itself as `except` lets it keep its name or change only its case. 511 characters pass, 512 do
// not.
int DgnFile::CheckModelName(WCharCP name, DgnModel const* except) const {
  if (!name || !*name || rt_wcslen(name) > DGN_NAME_MAX) return DGN_BAD_NAME;
  DgnModel* same = FindModelByName(name);
  return same && same != except ? DGN_DUPLICATE_NAME : DGN_SUCCESS;
}

DgnModel* DgnFile::CreateModel(WCharCP name, DgnModelType type, bool is3d, int* status) {
  DgnModel* model = AddModelWithId(m_nextModelId, name, is3d, status);
  if (model) model->SetModelType(type);
  return model;
}

DgnModel* DgnFile::AddModelWithId(ModelId id, WCharCP name, bool is3d, int* status) {
  int s = CheckModelName(name, nullptr);
  // Negative ids are refused with the same code as used ones; -1 is what mdlModelItem_getModelID
  // returns for no item.
  if (s == DGN_SUCCESS && (id < 0 || FindModelById(id))) s = DGN_DUPLICATE_NAME;
  if (status) *status = s;
  if (s != DGN_SUCCESS) return nullptr;
  ModelSlot slot;
  slot.model = std::make_unique<DgnModel>(*this, id, name, is3d);
  // The item keeps a reference to the model. Both live on the heap, so their addresses stay when
  // the vector of slots grows.
  slot.item = std::make_unique<ModelIndexItem>(*slot.model);
  slot.model->CreateControlElement();
  m_models.push_back(std::move(slot));
  // Keeps the next id above each id used so far: with 3 next, adding id 7 makes it 8, while adding
  // id 1 leaves it at 3.
  m_nextModelId = std::max(m_nextModelId, id + 1);
  m_dirty = true;
  return m_models.back().model.get();
}

// The refusals come first, so a failed call leaves the file untouched.
int DgnFile::DeleteModel(ModelId id) {
  if (m_readOnly) return DGN_READ_ONLY;
  auto it = std::find_if(m_models.begin(), m_models.end(),
                         [id](ModelSlot const& s) { return s.model->GetModelId() == id; });
  if (it == m_models.end()) return DGN_MODEL_NOT_FOUND;
  if (m_models.size() == 1) return DGN_ERROR;   // a design file keeps at least one model
  // The whole history goes, not just this model's entries, because undo entries point at models.
  m_undo.Clear();
  // Listeners must hear of it before the erase, while the pointer they compare is still valid.
  announceGone(this, it->model.get());
  m_models.erase(it);
  // The model's reference attachments and item-type instances go with it: the file never holds
  // records of a model it does not have (readers refuse such a file).
  std::erase_if(m_tables.references, [id](DgnReferenceRecord const& r) { return r.parentModelId == id; });
  std::erase_if(m_tables.itemInstances, [id](DgnItemInstance const& i) { return i.modelId == id; });
  // The size test above guarantees that a model is left to take over as default.
  if (id == m_defaultModelId) m_defaultModelId = m_models.front().model->GetModelId();
  m_dirty = true;
  return DGN_SUCCESS;
}

DgnModel* DgnFile::FindModelById(ModelId id) const {
  for (auto const& s : m_models)
    if (s.model->GetModelId() == id) return s.model.get();
  return nullptr;
}

ModelIndexItem* DgnFile::FindModelItemById(ModelId id) const {
  for (auto const& s : m_models)
    if (s.model->GetModelId() == id) return s.item.get();
  return nullptr;
}

DgnModel* DgnFile::FindModelByName(WCharCP name) const {
  if (!name) return nullptr;
  for (auto const& s : m_models)
    if (rt_wcsicmp(s.model->GetName(), name) == 0) return s.model.get();
  return nullptr;
}

int DgnFile::SetDefaultModelId(ModelId id) {
  if (!FindModelById(id)) return DGN_MODEL_NOT_FOUND;
  m_defaultModelId = id;
  m_dirty = true;
  return DGN_SUCCESS;
}

// Does not mark the file dirty; that is left to the caller.
void DgnFile::ResetColorTable() {
  // Entries 0-7 are white and the primary and secondary colours; 8-255 step through hue
  // (8 per ring) and brightness (31 rings), so every entry is distinct.
  static constexpr RgbColorDef kFirst[8] = {{255, 255, 255}, {0, 0, 255},   {0, 255, 0},   {255, 0, 0},
                                            {255, 255, 0},   {255, 0, 255}, {255, 127, 0}, {0, 255, 255}};
  std::memcpy(m_tables.colors.data(), kFirst, sizeof kFirst);
  for (int i = 8; i < 256; i++) {
    // Entry 30 has ring 2 and hue 6, so brightness 239 turns {255, 127, 0} into {239, 119, 0}. The
    // last ring is 30 with brightness 15, so the subtraction never goes below zero.
    int ring = (i - 8) / 8, hue = (i - 8) % 8;
    UInt8 bright = UInt8(255 - ring * 8);
    RgbColorDef c = kFirst[hue];
    auto scale = [bright](UInt8 v) { return UInt8(v * bright / 255); };
    m_tables.colors[i] = {scale(c.red), scale(c.green), scale(c.blue)};
    if (hue == 0) m_tables.colors[i] = {bright, bright, bright};
  }
  m_tables.colorTableName.clear();
}

// ---- model iterator ----------------------------------------------------------------------------

struct ModelIterator {
  DgnFile* file;
  // A position, not a pointer: models appended during iteration are still reached, but deleting
  // one already passed shifts the rest down and the next one is skipped.
  size_t next = 0;
  bool cellsOnly = false;
};

extern "C" {

// The iterator does not own the file, which must outlive it; the caller releases it with
// mdlModelIterator_free.
int mdlModelIterator_create(ModelIteratorP* iterator, DgnFileP file) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!iterator || !file) return DGN_ERROR;
    *iterator = new ModelIterator{file};
    return DGN_SUCCESS;
  });
}

// Takes effect from the current position; it does not rewind, and a reset keeps the setting.
void mdlModelIterator_setAcceptCellsOnly(ModelIteratorP iterator, BoolInt cellsOnly) {
  if (iterator) iterator->cellsOnly = cellsOnly != 0;
}

// The position moves on before the filter is applied, so skipped models are not looked at again.
// At the end it returns null until a reset or a new model.
ModelItemP mdlModelIterator_getNext(ModelIteratorP iterator) {
  if (!iterator) return nullptr;
  while (iterator->next < iterator->file->GetModelCount()) {
    ModelIndexItem* item = iterator->file->GetModelItemByIndex(iterator->next++);
    if (!iterator->cellsOnly || item->IsCell()) return item;
  }
  return nullptr;
}

void mdlModelIterator_reset(ModelIteratorP iterator) {
  if (iterator) iterator->next = 0;
}

// Takes the pointer's address to null it, so freeing the same variable twice does nothing the
// second time.
void mdlModelIterator_free(ModelIteratorP* iterator) {
  if (!iterator) return;
  delete *iterator;
  *iterator = nullptr;
}

int mdlModelItem_getName(ModelItemP item, WCharP name, int maxChars) {
  return item ? dgnText::copyOut(item->GetName(), name, maxChars) : DGN_ERROR;
}

int mdlModelItem_getDescription(ModelItemP item, WCharP description, int maxChars) {
  return item ? dgnText::copyOut(item->GetDescription(), description, maxChars) : DGN_ERROR;
}

ModelId mdlModelItem_getModelID(ModelItemP item) { return item ? item->GetModelId() : -1; }
BoolInt mdlModelItem_isCell(ModelItemP item) { return item && item->IsCell(); }

}  // extern "C"
