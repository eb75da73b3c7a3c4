// Item-type libraries and the instances attached to elements (see ItemTypes.h).
//
// Design notes. Libraries and instances live in the file's tables, so they are saved, read and
// copied with the file and need no state of their own. An instance names its element by model
// id and element id; ids are never reused within a file, so an instance of a deleted element
// names nothing else and comes back when the deletion is undone. The custom-item host lists the
// instances of a valid handle only.
#include "host/itemtype/ItemTypes.h"

#include <algorithm>

#include "host/dgn/DgnModel.h"

namespace {

bool named(WString const& name, WCharCP text) { return text && name == text; }

bool knownType(Int32 type) {
  switch (type) {
    case ITEMTYPE_Binary:
    case ITEMTYPE_Boolean:
    case ITEMTYPE_DateTime:
    case ITEMTYPE_Double:
    case ITEMTYPE_Integer:
    case ITEMTYPE_Long:
    case ITEMTYPE_Point2d:
    case ITEMTYPE_Point3d:
    case ITEMTYPE_String: return true;
    default: return false;
  }
}

// True when every record of the list has a non-empty name that no earlier record has.
template <typename T>
bool uniqueNames(std::vector<T> const& list) {
  for (size_t i = 0; i < list.size(); i++) {
    if (list[i].name.empty()) return false;
    for (size_t k = 0; k < i; k++)
      if (list[k].name == list[i].name) return false;
  }
  return true;
}

bool belongsTo(DgnItemInstance const& i, DgnModel const& model, ElementId element) {
  return i.modelId == model.GetModelId() && i.elementId == element;
}

}  // namespace

namespace dgnItemTypes {

int addLibrary(DgnFile& file, DgnItemTypeLibrary const& library) {
  if (library.name.empty() || !uniqueNames(library.itemTypes)) return DGN_BAD_NAME;
  for (DgnItemType const& t : library.itemTypes) {
    if (!uniqueNames(t.properties)) return DGN_BAD_NAME;
    for (DgnItemTypeProperty const& p : t.properties)
      if (!knownType(p.type)) return DGN_BAD_NAME;
  }
  if (findLibrary(file, library.name.c_str())) return DGN_DUPLICATE_NAME;
  if (file.IsReadOnly()) return DGN_READ_ONLY;
  file.Tables().itemTypeLibraries.push_back(library);
  file.MarkDirty();
  return DGN_SUCCESS;
}

DgnItemTypeLibrary const* findLibrary(DgnFile const& file, WCharCP name) {
  for (DgnItemTypeLibrary const& lib : file.Tables().itemTypeLibraries)
    if (named(lib.name, name)) return &lib;
  return nullptr;
}

DgnItemType const* findItemType(DgnItemTypeLibrary const& library, WCharCP name) {
  for (DgnItemType const& t : library.itemTypes)
    if (named(t.name, name)) return &t;
  return nullptr;
}

int attachInstance(DgnModel& model, ElementId element, WCharCP library, WCharCP itemType,
                   std::vector<DgnItemValue> const& values) {
  DgnFile& file = model.GetDgnFile();
  if (!element || model.FindFilePosById(element) == 0) return DGN_ERROR;
  DgnItemTypeLibrary const* lib = findLibrary(file, library);
  DgnItemType const* type = lib ? findItemType(*lib, itemType) : nullptr;
  if (!type) return DGN_BAD_NAME;
  for (size_t i = 0; i < values.size(); i++) {
    auto const& props = type->properties;
    bool known = std::any_of(props.begin(), props.end(), [&](auto const& p) { return p.name == values[i].property; });
    bool repeated = std::any_of(values.begin(), values.begin() + long(i),
                                [&](auto const& v) { return v.property == values[i].property; });
    if (!known || repeated) return DGN_BAD_NAME;
  }
  auto& all = file.Tables().itemInstances;
  for (DgnItemInstance const& i : all)
    if (belongsTo(i, model, element) && i.library == lib->name && i.itemType == type->name) return DGN_DUPLICATE_NAME;
  if (file.IsReadOnly()) return DGN_READ_ONLY;
  all.push_back({model.GetModelId(), element, lib->name, type->name, values});
  file.MarkDirty();
  return DGN_SUCCESS;
}

int detachInstances(DgnModel& model, ElementId element) {
  DgnFile& file = model.GetDgnFile();
  if (file.IsReadOnly()) return 0;
  auto& all = file.Tables().itemInstances;
  size_t before = all.size();
  all.erase(std::remove_if(all.begin(), all.end(), [&](auto const& i) { return belongsTo(i, model, element); }),
            all.end());
  if (all.size() != before) file.MarkDirty();
  return int(before - all.size());
}

}  // namespace dgnItemTypes

ElementHandle::ElementHandle(MSElementCP element, DgnModelRefP modelRef)
    : m_id(element ? element->GetID() : 0), m_modelRef(modelRef) {}

DgnModelP ElementHandle::GetDgnModelP() const { return m_modelRef ? m_modelRef->GetDgnModelP() : nullptr; }

bool ElementHandle::IsValid() const {
  DgnModel const* model = GetDgnModelP();
  return model && m_id && model->FindFilePosById(m_id) != 0;
}

CustomItemHost::CustomItemHost(ElementHandle const& element) : m_element(element) {
  if (!element.IsValid()) return;
  DgnModel const& model = *element.GetDgnModelP();
  for (DgnItemInstance const& i : model.GetDgnFile().Tables().itemInstances)
    if (belongsTo(i, model, element.GetElementId())) m_items.push_back(&i);
}

extern "C" {

int mdlItemType_getLibraryCount(DgnFileP file) { return file ? int(file->Tables().itemTypeLibraries.size()) : 0; }

ItemTypeLibraryCP mdlItemType_getLibraryAt(DgnFileP file, int index) {
  if (!file || index < 0) return nullptr;
  auto const& libs = file->Tables().itemTypeLibraries;
  return size_t(index) < libs.size() ? &libs[size_t(index)] : nullptr;
}

WCharCP mdlItemInstance_getValue(ItemInstanceCP instance, WCharCP property) {
  if (!instance || !property) return nullptr;
  for (DgnItemValue const& v : instance->values)
    if (v.property == property) return v.value.c_str();
  return nullptr;
}

}  // extern "C"
