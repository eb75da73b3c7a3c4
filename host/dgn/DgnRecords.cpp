// DgnRecords: the validator of the design-file records that readers and import build (see
// DgnRecords.h); the field descriptions are in the header.
#include "host/dgn/DgnRecords.h"

#include <utility>

#include "platform/rt_convert.h"

namespace dgnRecords {

namespace {

std::string utf8(WString const& s) { return rt::toUtf8(s.str()); }
std::string statusText(int status) { return rt::toUtf8(std::u16string_view(dgnHost_getStatusText(status))); }

// The parameters of a template's default instance and their stored fields, one table per kind,
// so that storing and loading copy the same fields.
template <class P, class R>
struct ListField {
  // A table row pairs a parameter list of plain values with a record list whose entries wrap each
  // value in a struct with a value member.
  std::vector<P> DgnTemplateParams::*params;
  std::vector<R> TemplateRecord::*record;
};
constexpr ListField<WString, TemplateText> kTextLists[] = {
    {&DgnTemplateParams::levels, &TemplateRecord::levels},
    {&DgnTemplateParams::lineStyleNames, &TemplateRecord::lineStyleNames},
    {&DgnTemplateParams::textStyles, &TemplateRecord::textStyles},
    {&DgnTemplateParams::fonts, &TemplateRecord::fonts},
    {&DgnTemplateParams::dimensionStyles, &TemplateRecord::dimensionStyles},
};
constexpr ListField<int32_t, TemplateInt> kIntLists[] = {
    {&DgnTemplateParams::colours, &TemplateRecord::colours},
    {&DgnTemplateParams::weights, &TemplateRecord::weights},
    {&DgnTemplateParams::lineStyles, &TemplateRecord::lineStyles},
    {&DgnTemplateParams::elementClass, &TemplateRecord::elementClass},
};
constexpr ListField<double, TemplateReal> kRealLists[] = {
    {&DgnTemplateParams::textWidths, &TemplateRecord::textWidths},
    {&DgnTemplateParams::textHeights, &TemplateRecord::textHeights},
};
template <class T>
struct OptionalField {
  std::optional<T> DgnTemplateParams::*params;
  T TemplateRecord::*record;
  // The record stores a plain T, so this bit in present tells a value that was set from one that
  // was not. A fill colour of 0 is stored as 0 with its bit set and loads as 0; without the bit it
  // loads as not set.
  UInt32 bit;
};
constexpr OptionalField<int32_t> kIntOptionals[] = {
    {&DgnTemplateParams::fillMode, &TemplateRecord::fillMode, TEMPLATE_HAS_FillMode},
    {&DgnTemplateParams::fillColour, &TemplateRecord::fillColour, TEMPLATE_HAS_FillColour},
};
constexpr OptionalField<double> kRealOptionals[] = {
    {&DgnTemplateParams::cellScale, &TemplateRecord::cellScale, TEMPLATE_HAS_CellScale},
    {&DgnTemplateParams::lineSpacing, &TemplateRecord::lineSpacing, TEMPLATE_HAS_LineSpacing},
    {&DgnTemplateParams::characterSpacing, &TemplateRecord::characterSpacing, TEMPLATE_HAS_CharacterSpacing},
    {&DgnTemplateParams::patternScale, &TemplateRecord::patternScale, TEMPLATE_HAS_PatternScale},
    {&DgnTemplateParams::patternSpacing1, &TemplateRecord::patternSpacing1, TEMPLATE_HAS_PatternSpacing1},
    {&DgnTemplateParams::patternSpacing2, &TemplateRecord::patternSpacing2, TEMPLATE_HAS_PatternSpacing2},
};
// These fields have no presence bits of their own. They are copied in both directions whether or
// not hatching is on; the hatch switch itself travels as a bit in present.
constexpr std::pair<double DgnTemplateParams::*, double TemplateRecord::*> kHatchFields[] = {
    {&DgnTemplateParams::hatchSpacing1, &TemplateRecord::hatchSpacing1},
    {&DgnTemplateParams::hatchSpacing2, &TemplateRecord::hatchSpacing2},
    {&DgnTemplateParams::hatchAngle1, &TemplateRecord::hatchAngle1},
    {&DgnTemplateParams::hatchAngle2, &TemplateRecord::hatchAngle2},
};
constexpr std::pair<WString DgnTemplateParams::*, WString TemplateRecord::*> kTextFields[] = {
    {&DgnTemplateParams::cellName, &TemplateRecord::cellName},
    {&DgnTemplateParams::patternCell, &TemplateRecord::patternCell},
};

// Copies the instance's parameters into the record (store) or back (load).
void copyParams(DgnTemplateParams& p, TemplateRecord& r, bool store) {
  // The generic lambda serves the text, integer and real tables alike. A list is cleared before it
  // is filled, so the copy replaces the old content and keeps the order of the values.
  auto lists = [&](auto const& table) {
    for (auto const& f : table) {
      auto& values = p.*f.params;
      auto& records = r.*f.record;
      if (store) {
        records.clear();
        for (auto const& v : values) records.push_back({v});
      } else {
        values.clear();
        for (auto const& rec : records) values.push_back(rec.value);
      }
    }
  };
  lists(kTextLists);
  lists(kIntLists);
  lists(kRealLists);
  auto optionals = [&](auto const& table) {
    for (auto const& f : table) {
      // Storing only ever adds bits to present. The caller must set present to its starting value
      // before the copy, as recordOf does; assigning it afterwards would lose these bits.
      if (store && (p.*f.params)) r.*f.record = *(p.*f.params), r.present |= f.bit;
      // Resetting first makes sure that a value whose bit is missing in the record ends up unset,
      // whatever the parameters held before.
      if (!store) (p.*f.params).reset();
      if (!store && (r.present & f.bit)) p.*f.params = r.*f.record;
    }
  };
  optionals(kIntOptionals);
  optionals(kRealOptionals);
  auto plain = [&](auto const& table) {
    for (auto const& [params, record] : table) store ? void(r.*record = p.*params) : void(p.*params = r.*record);
  };
  plain(kHatchFields);
  plain(kTextFields);
  if (store && p.hatch) r.present |= TEMPLATE_HAS_Hatch;
  if (!store) p.hatch = (r.present & TEMPLATE_HAS_Hatch) != 0;
}

// Builds the flat form of one entry without its children; parent is the record index of the owning
// group, or -1 at the top. An entry without an instance returns early, so its record lacks the
// instance bit and paramsOf is not called for it on loading.
TemplateRecord recordOf(DgnElementTemplate const& e, Int32 parent) {
  TemplateRecord r;
  r.parent = parent;
  r.name = e.name;
  r.isGroup = e.isGroup;
  if (!e.instance) return r;
  r.present = TEMPLATE_HAS_Instance;
  // copyParams serves both directions and takes both sides as changeable references, so the
  // constant instance is copied first.
  DgnTemplateParams p = *e.instance;
  copyParams(p, r, true);
  return r;
}

DgnTemplateParams paramsOf(TemplateRecord const& r) {
  DgnTemplateParams p;
  TemplateRecord copy = r;
  copyParams(p, copy, false);
  return p;
}

// Writes each entry before its children. A group A holding B, followed by C, gives records 0, 1
// and 2 with parents -1, 0 and -1. A parent thus always precedes its children, as applyTemplates
// requires.
void appendRecords(std::list<DgnElementTemplate> const& entries, Int32 parent, std::vector<TemplateRecord>& out) {
  for (DgnElementTemplate const& e : entries) {
    // Read before the push, when the size equals the index the new record is about to get.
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

// Rebuilds the tree from the flat records in one pass. The result grows in a local list, so a
// refused record leaves the caller's tree untouched and why names the record and field. An empty
// record list gives an empty tree.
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
    // Record 2 may name parent 0 or 1, but not 2 or higher. This test comes first because it also
    // guarantees that entries already has the parent when its isGroup is read. Any negative parent
    // means the top level.
    if (r.parent >= Int32(i) || (r.parent >= 0 && !entries[size_t(r.parent)]->isGroup)) {
      *why = {path + ".parent", "an element template's parent must be a template group before it"};
      return false;
    }
    std::list<DgnElementTemplate>& siblings = r.parent < 0 ? built : entries[size_t(r.parent)]->children;
    DgnElementTemplate& e = siblings.emplace_back();
    e.name = r.name;
    e.isGroup = r.isGroup;
    // Without the bit, instance stays unset, which keeps an entry that has no instance apart from
    // one whose parameters are all unset.
    if (r.present & TEMPLATE_HAS_Instance) e.instance = paramsOf(r);
    entries.push_back(&e);
  }
  tree = std::move(built);
  return true;
}

// Lists the levels in cache order. The next id is stored as well, since it can be higher than the
// ids in the list show.
LevelTable levelsOf(LevelCache const& cache) {
  LevelTable t;
  t.nextUniqueId = cache.NextUniqueId();
  t.list.reserve(cache.Count());
  for (size_t i = 0; i < cache.Count(); i++) t.list.push_back(cache.At(i));
  return t;
}

// Replaces the cache's content with the table. The cache is emptied first and filled level by
// level, so on failure it holds just the levels before the refused one and its former content is
// gone.
bool applyLevels(LevelTable const& table, LevelCache& cache, Refused* why) {
  cache.Reset();
  for (size_t i = 0; i < table.list.size(); i++) {
    // A copy, because a level without an id receives one below while the table stays constant.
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
  // Takes the higher of the two numbers, so the counter is never lowered: if the cache has reached
  // 8 and the table says 5, it stays at 8; if the table says 12, it becomes 12.
  cache.SetNextUniqueId(std::max(cache.NextUniqueId(), table.nextUniqueId));
  return true;
}

// The counterpart of addModel: a field added here must also be set there, or it is lost when a
// model is rebuilt from its fields.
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
  // Id, name and dimension are passed at creation; a refusal comes back as null with the reason in
  // status.
  DgnModel* m = file.AddModelWithId(f.id, f.name.c_str(), f.is3d, &status);
  if (!m) {
    *why = {"", model + ": " + statusText(status)};
    return nullptr;
  }
  // These setters check their values and return nonzero when they refuse. The first refusal ends
  // the chain, and the message names all three because the result does not tell which one it was.
  if (m->SetUnits(f.units) || m->SetLinearPrecision(f.linearPrecision) || m->SetAnnotationScale(f.annotationScale)) {
    *why = {"", model + " has invalid units, precision or annotation scale"};
    return nullptr;   // the caller drops the file it was building
  }
  // The remaining setters return no status, so nothing after this point can fail.
  m->SetDescription(f.description.c_str());
  m->SetModelType(DgnModelType(f.type));
  m->SetCellType(DgnCellType(f.cellType));
  m->SetModelFlags(f.flags);
  m->SetGlobalOrigin(f.globalOrigin);
  return m;
}

// Checks the links that refer to models by id. It must run after all models have been added, since
// a model not yet in the file counts as missing. It stops at the first bad entry and names it by
// its index.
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
