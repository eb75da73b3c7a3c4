// DgnRecords: the validator of the design-file records that readers and import build (see
// DgnRecords.h); the field descriptions are in the header.
#include "host/dgn/DgnRecords.h"

#include "platform/rt_convert.h"

namespace dgnRecords {

namespace {

std::string utf8(WString const& s) { return rt::toUtf8(s.str()); }
std::string statusText(int status) { return rt::toUtf8(std::u16string_view(dgnHost_getStatusText(status))); }

// Copies between a parameter of the tree and its stored form.
template <class T, class R>
std::vector<R> stored(std::vector<T> const& values) {
  std::vector<R> out;
  for (T const& v : values) out.push_back(R{v});
  return out;
}
template <class R, class T>
std::vector<T> loaded(std::vector<R> const& records) {
  std::vector<T> out;
  for (R const& r : records) out.push_back(r.value);
  return out;
}
template <class T>
void storeOptional(std::optional<T> const& from, T& to, UInt32& present, UInt32 bit) {
  if (!from) return;
  to = *from;
  present |= bit;
}
template <class T>
std::optional<T> loadOptional(T const& value, UInt32 present, UInt32 bit) {
  return present & bit ? std::optional<T>(value) : std::nullopt;
}

TemplateRecord recordOf(DgnElementTemplate const& e, Int32 parent) {
  TemplateRecord r;
  r.parent = parent;
  r.name = e.name;
  r.isGroup = e.isGroup;
  if (!e.instance) return r;
  DgnTemplateParams const& p = *e.instance;
  r.present = TEMPLATE_HAS_Instance | (p.hatch ? UInt32(TEMPLATE_HAS_Hatch) : 0u);
  r.levels = stored<WString, TemplateText>(p.levels);
  r.colours = stored<int32_t, TemplateInt>(p.colours);
  r.weights = stored<int32_t, TemplateInt>(p.weights);
  r.lineStyles = stored<int32_t, TemplateInt>(p.lineStyles);
  r.lineStyleNames = stored<WString, TemplateText>(p.lineStyleNames);
  r.elementClass = stored<int32_t, TemplateInt>(p.elementClass);
  storeOptional(p.fillMode, r.fillMode, r.present, TEMPLATE_HAS_FillMode);
  storeOptional(p.fillColour, r.fillColour, r.present, TEMPLATE_HAS_FillColour);
  r.cellName = p.cellName;
  storeOptional(p.cellScale, r.cellScale, r.present, TEMPLATE_HAS_CellScale);
  r.textStyles = stored<WString, TemplateText>(p.textStyles);
  r.fonts = stored<WString, TemplateText>(p.fonts);
  r.textWidths = stored<double, TemplateReal>(p.textWidths);
  r.textHeights = stored<double, TemplateReal>(p.textHeights);
  storeOptional(p.lineSpacing, r.lineSpacing, r.present, TEMPLATE_HAS_LineSpacing);
  storeOptional(p.characterSpacing, r.characterSpacing, r.present, TEMPLATE_HAS_CharacterSpacing);
  r.dimensionStyles = stored<WString, TemplateText>(p.dimensionStyles);
  r.patternCell = p.patternCell;
  storeOptional(p.patternScale, r.patternScale, r.present, TEMPLATE_HAS_PatternScale);
  storeOptional(p.patternSpacing1, r.patternSpacing1, r.present, TEMPLATE_HAS_PatternSpacing1);
  storeOptional(p.patternSpacing2, r.patternSpacing2, r.present, TEMPLATE_HAS_PatternSpacing2);
  r.hatchSpacing1 = p.hatchSpacing1, r.hatchSpacing2 = p.hatchSpacing2;
  r.hatchAngle1 = p.hatchAngle1, r.hatchAngle2 = p.hatchAngle2;
  return r;
}

DgnTemplateParams paramsOf(TemplateRecord const& r) {
  DgnTemplateParams p;
  p.levels = loaded<TemplateText, WString>(r.levels);
  p.colours = loaded<TemplateInt, int32_t>(r.colours);
  p.weights = loaded<TemplateInt, int32_t>(r.weights);
  p.lineStyles = loaded<TemplateInt, int32_t>(r.lineStyles);
  p.lineStyleNames = loaded<TemplateText, WString>(r.lineStyleNames);
  p.elementClass = loaded<TemplateInt, int32_t>(r.elementClass);
  p.fillMode = loadOptional(r.fillMode, r.present, TEMPLATE_HAS_FillMode);
  p.fillColour = loadOptional(r.fillColour, r.present, TEMPLATE_HAS_FillColour);
  p.cellName = r.cellName;
  p.cellScale = loadOptional(r.cellScale, r.present, TEMPLATE_HAS_CellScale);
  p.textStyles = loaded<TemplateText, WString>(r.textStyles);
  p.fonts = loaded<TemplateText, WString>(r.fonts);
  p.textWidths = loaded<TemplateReal, double>(r.textWidths);
  p.textHeights = loaded<TemplateReal, double>(r.textHeights);
  p.lineSpacing = loadOptional(r.lineSpacing, r.present, TEMPLATE_HAS_LineSpacing);
  p.characterSpacing = loadOptional(r.characterSpacing, r.present, TEMPLATE_HAS_CharacterSpacing);
  p.dimensionStyles = loaded<TemplateText, WString>(r.dimensionStyles);
  p.patternCell = r.patternCell;
  p.patternScale = loadOptional(r.patternScale, r.present, TEMPLATE_HAS_PatternScale);
  p.patternSpacing1 = loadOptional(r.patternSpacing1, r.present, TEMPLATE_HAS_PatternSpacing1);
  p.patternSpacing2 = loadOptional(r.patternSpacing2, r.present, TEMPLATE_HAS_PatternSpacing2);
  p.hatch = (r.present & TEMPLATE_HAS_Hatch) != 0;
  p.hatchSpacing1 = r.hatchSpacing1, p.hatchSpacing2 = r.hatchSpacing2;
  p.hatchAngle1 = r.hatchAngle1, p.hatchAngle2 = r.hatchAngle2;
  return p;
}

void appendRecords(std::list<DgnElementTemplate> const& entries, Int32 parent, std::vector<TemplateRecord>& out) {
  for (DgnElementTemplate const& e : entries) {
    const Int32 index = Int32(out.size());
    out.push_back(recordOf(e, parent));
    appendRecords(e.children, index, out);
  }
}

}  // namespace

std::vector<TemplateRecord> templatesOf(std::list<DgnElementTemplate> const& tree) {
  std::vector<TemplateRecord> out;
  appendRecords(tree, -1, out);
  return out;
}

bool applyTemplates(std::vector<TemplateRecord> const& records, std::list<DgnElementTemplate>& tree, Refused* why) {
  std::list<DgnElementTemplate> built;
  std::vector<DgnElementTemplate*> entries;   // by record index; list entries keep their address
  for (size_t i = 0; i < records.size(); i++) {
    TemplateRecord const& r = records[i];
    const std::string path = "elementTemplates[" + std::to_string(i) + "]";
    if (r.name.str().empty()) {
      *why = {path + ".name", "an element template needs a name"};
      return false;
    }
    if (r.parent >= Int32(i) || (r.parent >= 0 && !entries[size_t(r.parent)]->isGroup)) {
      *why = {path + ".parent", "an element template's parent must be a template group before it"};
      return false;
    }
    std::list<DgnElementTemplate>& siblings = r.parent < 0 ? built : entries[size_t(r.parent)]->children;
    DgnElementTemplate& e = siblings.emplace_back();
    e.name = r.name;
    e.isGroup = r.isGroup;
    if (r.present & TEMPLATE_HAS_Instance) e.instance = paramsOf(r);
    entries.push_back(&e);
  }
  tree = std::move(built);
  return true;
}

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
