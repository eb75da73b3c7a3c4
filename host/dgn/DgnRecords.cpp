// DgnRecords: the validator of the design-file records that readers and import build (see
// DgnRecords.h); the field descriptions are in the header.
#include "host/dgn/DgnRecords.h"

#include "platform/rt_convert.h"

namespace dgnRecords {

namespace {

std::string utf8(WString const& s) { return rt::toUtf8(s.str()); }
std::string statusText(int status) { return rt::toUtf8(std::u16string_view(dgnHost_getStatusText(status))); }

}  // namespace

LevelTable levelsOf(LevelCache const& cache) {
  LevelTable t;
  t.nextUniqueId = cache.NextUniqueId();
  t.list.reserve(cache.Count());
  for (size_t i = 0; i < cache.Count(); i++) t.list.push_back(cache.At(i));
  return t;
}

bool applyLevels(LevelTable const& table, LevelCache& cache, Refused* why) {
  cache.Reset();
  for (size_t i = 0; i < table.list.size(); i++) {
    LevelDefinition l = table.list[i];
    // Names are compared and stored as C strings: text after a NUL would be a second name.
    if (l.name.str().find(u'\0') != std::u16string::npos) {
      *why = {"levels.list[" + std::to_string(i) + "].name", "a level name must not hold a NUL character"};
      return false;
    }
    if (l.uniqueId == 0) l.uniqueId = cache.NextUniqueId();   // ids start at 1: 0 is "none given"
    if (int s = cache.Add(l)) {
      *why = {"levels.list[" + std::to_string(i) + "]", "level \"" + utf8(l.name) + "\": " + statusText(s)};
      return false;
    }
  }
  cache.SetNextUniqueId(std::max(cache.NextUniqueId(), table.nextUniqueId));
  return true;
}

ModelFields fieldsOf(DgnModel const& m) {
  ModelFields f;
  f.id = m.GetModelId();
  f.name = WString(m.GetName());
  f.description = WString(m.GetDescription());
  f.type = m.GetModelType();
  f.is3d = m.Is3d();
  f.cellType = m.GetCellType();
  f.flags = m.GetModelFlags();
  f.units = m.GetUnits();
  f.linearPrecision = m.GetLinearPrecision();
  f.globalOrigin = m.GetGlobalOrigin();
  f.annotationScale = m.GetAnnotationScale();
  return f;
}

DgnModel* addModel(DgnFile& file, ModelFields const& f, Refused* why) {
  // The model and cell types were checked against their allowed values when they were read.
  std::string model = "model \"" + utf8(f.name) + "\"";
  int status = DGN_SUCCESS;
  DgnModel* m = file.AddModelWithId(f.id, f.name.c_str(), f.is3d, &status);
  if (!m) {
    *why = {"", model + ": " + statusText(status)};
    return nullptr;
  }
  if (m->SetUnits(f.units) || m->SetLinearPrecision(f.linearPrecision) || m->SetAnnotationScale(f.annotationScale)) {
    *why = {"", model + " has invalid units, precision or annotation scale"};
    return nullptr;   // the caller drops the file it was building
  }
  m->SetDescription(f.description.c_str());
  m->SetModelType(DgnModelType(f.type));
  m->SetCellType(DgnCellType(f.cellType));
  m->SetModelFlags(f.flags);
  m->SetGlobalOrigin(f.globalOrigin);
  return m;
}

bool checkFile(DgnFile const& file, Refused* why) {
  auto const& t = file.Tables();
  for (size_t i = 0; i < t.references.size(); i++)
    if (!file.FindModelById(t.references[i].parentModelId)) {
      *why = {"references[" + std::to_string(i) + "].parentModel",
              "reference \"" + utf8(t.references[i].fileName) + "\" is attached to a model that does not exist"};
      return false;
    }
  for (size_t i = 0; i < t.itemInstances.size(); i++)
    if (!file.FindModelById(t.itemInstances[i].modelId)) {
      *why = {"itemTypes.instances[" + std::to_string(i) + "].model", "an item-type instance names a model that does not exist"};
      return false;
    }
  return true;
}

}  // namespace dgnRecords
