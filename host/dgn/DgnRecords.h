// DgnRecords: the one description of each design-file record (tables, document properties,
// item types, models), shared by the binary streams (DgnFileIO.cpp) and the JSON form
// (DgnJson.cpp), and the one validator of what a reader or import builds from them.
//
// Each record is described by a visit function that names its fields in stored order, with the
// stored type of each number and the values it allows. A visitor gives the fields their
// meaning: the stream writer and reader put and get the stored types in that order, the JSON
// dump writes one member per field under its name, and import reads those members, refusing a
// member of the wrong type or outside its allowed values with the member's JSON path. A field
// the JSON leaves out keeps the record's default. A visitor provides:
//
//   template <class Stored, class M> void num(char const* name, M& member, Allowed allowed = {});
//   void text(char const* name, WString& s);                 // JSON: a text
//   void blob(char const* name, std::vector<uint8_t>& b);     // JSON: hex
//   void point(char const* name, DPoint3d& p);               // JSON: [x, y, z]
//   void rot(char const* name, RotMatrix& m);                // stored as 9 doubles; JSON: 3 rows
//   void colours(char const* name, std::array<RgbColorDef, 256>& c);   // JSON: "#rrggbb"
//   template <class R> void list(char const* name, std::vector<R>& items);   // count, records
//   template <class F> void group(char const* name, F&& fields);   // JSON: an object; stored inline
//
// Checks that span records (a reference's parent model, an instance's model) and the ones the
// file's own types make (level names and codes, model names and units) are in the functions
// below; readers and import call the same ones.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <list>
#include <string>
#include <vector>

#include "host/dgn/DgnFile.h"

namespace dgnRecords {

// The values an integer field allows: a range, or a list of single values.
struct Allowed {
  int64_t lo = std::numeric_limits<int64_t>::min();
  int64_t hi = std::numeric_limits<int64_t>::max();
  std::array<int64_t, 4> only{};
  int onlyCount = 0;
  bool accepts(int64_t v) const {
    if (onlyCount == 0) return v >= lo && v <= hi;
    for (int i = 0; i < onlyCount; i++)
      if (only[size_t(i)] == v) return true;
    return false;
  }
};
inline constexpr Allowed between(int64_t lo, int64_t hi) { return Allowed{lo, hi, {}, 0}; }

inline constexpr Allowed kModelTypes = between(DgnModelType_Normal, DgnModelType_Drawing);
inline constexpr Allowed kCellTypes{0, 0, {DgnCellType_NotACell, DgnCellType_Graphic, DgnCellType_Point, 0}, 3};
inline constexpr Allowed kUnitSystems = between(0, 3);
inline constexpr Allowed kTagValueTypes = between(MSELM_TAG_CHARACTER, MSELM_TAG_BINARY);
inline constexpr Allowed kUserPropertyKinds = between(DgnProperty_Text, DgnProperty_Time);

// The level table as stored: the next unique id and the levels in id order.
struct LevelTable {
  UInt64 nextUniqueId = 0;
  std::vector<LevelDefinition> list;
};

// A model's stored properties (its elements are stored apart).
struct ModelFields {
  ModelId id = 0;
  WString name, description;
  Int32 type = DgnModelType_Normal;
  bool is3d = true;
  Int32 cellType = DgnCellType_NotACell;
  UInt64 flags = 0;
  ModelUnits units;
  Int32 linearPrecision = 104;
  DPoint3d globalOrigin{0, 0, 0};
  double annotationScale = 1.0;
};

// Item-type libraries and instances, stored together.
struct ItemTypeTables {
  std::vector<DgnItemTypeLibrary>& libraries;
  std::vector<DgnItemInstance>& instances;
};

// The element templates as stored: every entry of the tree in tree order (an entry before its
// children), each naming its parent by its index in that order (-1: a top entry). The optional
// parameters of a template's default instance are stored with a bit in `present` saying which
// are given; texts, numbers and reals of its lists are records of one value.
struct TemplateText {
  WString value;
};
struct TemplateInt {
  Int32 value = 0;
};
struct TemplateReal {
  double value = 0;
};
enum : UInt32 {
  TEMPLATE_HAS_Instance = 1u << 0,
  TEMPLATE_HAS_FillMode = 1u << 1,
  TEMPLATE_HAS_FillColour = 1u << 2,
  TEMPLATE_HAS_CellScale = 1u << 3,
  TEMPLATE_HAS_LineSpacing = 1u << 4,
  TEMPLATE_HAS_CharacterSpacing = 1u << 5,
  TEMPLATE_HAS_PatternScale = 1u << 6,
  TEMPLATE_HAS_PatternSpacing1 = 1u << 7,
  TEMPLATE_HAS_PatternSpacing2 = 1u << 8,
  TEMPLATE_HAS_Hatch = 1u << 9,
  TEMPLATE_HAS_All = (1u << 10) - 1,
};
struct TemplateRecord {
  Int32 parent = -1;
  WString name;
  bool isGroup = false;
  UInt32 present = 0;
  std::vector<TemplateText> levels, lineStyleNames, textStyles, fonts, dimensionStyles;
  std::vector<TemplateInt> colours, weights, lineStyles, elementClass;
  std::vector<TemplateReal> textWidths, textHeights;
  Int32 fillMode = 0, fillColour = 0;
  WString cellName, patternCell;
  double cellScale = 0, lineSpacing = 0, characterSpacing = 0, patternScale = 0, patternSpacing1 = 0,
         patternSpacing2 = 0, hatchSpacing1 = 0, hatchSpacing2 = 0, hatchAngle1 = 0, hatchAngle2 = 0;
};

// ---- records -------------------------------------------------------------------------------------

template <class V>
void visit(V& v, LevelDefinition& l) {
  v.template num<UInt32>("id", l.id);
  v.template num<UInt32>("code", l.code);
  v.text("name", l.name);
  v.text("description", l.description);
  v.template num<UInt32>("colour", l.colour);
  v.template num<UInt32>("weight", l.weight);
  v.template num<Int32>("style", l.style);
  v.template num<UInt32>("overrideColour", l.overrideColour);
  v.template num<UInt32>("overrideWeight", l.overrideWeight);
  v.template num<Int32>("overrideStyle", l.overrideStyle);
  v.template num<UInt32>("flags", l.flags);
  v.text("library", l.libraryName);
  v.template num<UInt64>("uniqueId", l.uniqueId);
}

template <class V>
void visit(V& v, LevelTable& t) {
  v.template num<UInt64>("nextUniqueId", t.nextUniqueId);
  v.list("list", t.list);
}

template <class V>
void visit(V& v, DgnFontEntry& f) {
  v.template num<UInt32>("number", f.number);
  v.template num<Int32>("type", f.type);
  v.text("name", f.name);
}

template <class V>
void visit(V& v, DgnLineStyleEntry& s) {
  v.template num<Int32>("number", s.number);
  v.text("name", s.name);
}

template <class V>
void visit(V& v, DgnStyleRecord& s) {
  v.template num<UInt32>("id", s.id);
  v.text("name", s.name);
  v.blob("data", s.data);
}

template <class V>
void visit(V& v, DgnTagDefinition& d) {
  v.template num<UInt16>("id", d.id);
  v.template num<UInt16>("valueType", d.valueType, kTagValueTypes);
  v.template num<UInt32>("flags", d.flags);
  v.text("name", d.name);
  v.text("prompt", d.prompt);
  v.text("default", d.defaultValue);
}

template <class V>
void visit(V& v, DgnTagSetDefinition& s) {
  v.template num<UInt64>("id", s.id);
  v.text("name", s.name);
  v.template num<UInt32>("flags", s.flags);
  v.list("tags", s.tags);
}

template <class V>
void visit(V& v, DgnReferenceRecord& a) {
  v.template num<UInt64>("attachmentId", a.attachmentId);
  v.template num<Int32>("parentModel", a.parentModelId);
  v.text("fileName", a.fileName);
  v.text("logicalName", a.logicalName);
  v.text("modelName", a.modelName);
  v.text("description", a.description);
  v.template num<double>("scale", a.scale);
  v.point("masterOrigin", a.masterOrigin);
  v.point("referenceOrigin", a.referenceOrigin);
  v.rot("rotation", a.rotation);
  v.template num<UInt32>("flags", a.flags);
  v.template num<Int32>("nestDepth", a.nestDepth);
  v.template num<Int32>("attachMethod", a.attachMethod);
}

template <class V>
void visit(V& v, DgnUserProperty& u) {
  v.text("name", u.name);
  v.template num<Int32>("kind", u.kind, kUserPropertyKinds);
  v.text("text", u.text);
  v.template num<Int64>("integer", u.integer);
  v.template num<double>("real", u.real);
}

template <class V>
void visit(V& v, DgnDocumentProperties& p) {
  v.text("title", p.title);
  v.text("subject", p.subject);
  v.text("author", p.author);
  v.text("keywords", p.keywords);
  v.text("comments", p.comments);
  v.text("template", p.templateName);
  v.text("lastAuthor", p.lastAuthor);
  v.text("revision", p.revision);
  v.text("application", p.application);
  v.text("category", p.category);
  v.text("manager", p.manager);
  v.text("company", p.company);
  v.template num<double>("created", p.created);
  v.template num<double>("saved", p.saved);
  v.list("user", p.user);
}

template <class V>
void visit(V& v, DgnItemTypeProperty& p) {
  v.text("name", p.name);
  v.template num<Int32>("type", p.type);
  v.template num<UInt32>("isArray", p.isArray);
}

template <class V>
void visit(V& v, DgnItemType& t) {
  v.text("name", t.name);
  v.list("properties", t.properties);
}

template <class V>
void visit(V& v, DgnItemTypeLibrary& l) {
  v.text("name", l.name);
  v.list("itemTypes", l.itemTypes);
}

template <class V>
void visit(V& v, DgnItemValue& i) {
  v.text("property", i.property);
  v.text("value", i.value);
}

template <class V>
void visit(V& v, DgnItemInstance& i) {
  v.template num<Int32>("model", i.modelId);
  v.template num<UInt64>("element", i.elementId);
  v.text("library", i.library);
  v.text("itemType", i.itemType);
  v.list("values", i.values);
}

template <class V>
void visit(V& v, ItemTypeTables& t) {
  v.list("libraries", t.libraries);
  v.list("instances", t.instances);
}

template <class V>
void visit(V& v, TemplateText& t) {
  v.text("value", t.value);
}

template <class V>
void visit(V& v, TemplateInt& t) {
  v.template num<Int32>("value", t.value);
}

template <class V>
void visit(V& v, TemplateReal& t) {
  v.template num<double>("value", t.value);
}

inline constexpr Allowed kTemplateParents = between(-1, std::numeric_limits<Int32>::max());
inline constexpr Allowed kTemplateParameters = between(0, TEMPLATE_HAS_All);

template <class V>
void visit(V& v, TemplateRecord& t) {
  v.template num<Int32>("parent", t.parent, kTemplateParents);
  v.text("name", t.name);
  v.template num<UInt8>("isGroup", t.isGroup);
  v.template num<UInt32>("present", t.present, kTemplateParameters);
  v.list("levels", t.levels);
  v.list("colours", t.colours);
  v.list("weights", t.weights);
  v.list("lineStyles", t.lineStyles);
  v.list("lineStyleNames", t.lineStyleNames);
  v.list("elementClass", t.elementClass);
  v.template num<Int32>("fillMode", t.fillMode);
  v.template num<Int32>("fillColour", t.fillColour);
  v.text("cellName", t.cellName);
  v.template num<double>("cellScale", t.cellScale);
  v.list("textStyles", t.textStyles);
  v.list("fonts", t.fonts);
  v.list("textWidths", t.textWidths);
  v.list("textHeights", t.textHeights);
  v.template num<double>("lineSpacing", t.lineSpacing);
  v.template num<double>("characterSpacing", t.characterSpacing);
  v.list("dimensionStyles", t.dimensionStyles);
  v.text("patternCell", t.patternCell);
  v.template num<double>("patternScale", t.patternScale);
  v.template num<double>("patternSpacing1", t.patternSpacing1);
  v.template num<double>("patternSpacing2", t.patternSpacing2);
  v.template num<double>("hatchSpacing1", t.hatchSpacing1);
  v.template num<double>("hatchSpacing2", t.hatchSpacing2);
  v.template num<double>("hatchAngle1", t.hatchAngle1);
  v.template num<double>("hatchAngle2", t.hatchAngle2);
}

template <class V>
void visit(V& v, ModelUnits& u) {
  v.template num<double>("uorPerMaster", u.uorPerMaster);
  v.template num<double>("subPerMaster", u.subPerMaster);
  v.text("masterLabel", u.masterLabel);
  v.text("subLabel", u.subLabel);
  v.template num<Int32>("unitSystem", u.unitSystem, kUnitSystems);
}

template <class V>
void visit(V& v, ModelFields& m) {
  v.template num<Int32>("id", m.id);
  v.text("name", m.name);
  v.text("description", m.description);
  v.template num<Int32>("type", m.type, kModelTypes);
  v.template num<UInt8>("is3d", m.is3d);
  v.template num<Int32>("cellType", m.cellType, kCellTypes);
  v.template num<UInt64>("flags", m.flags);
  v.group("units", [&] { visit(v, m.units); });
  v.template num<Int32>("linearPrecision", m.linearPrecision);
  v.point("globalOrigin", m.globalOrigin);
  v.template num<double>("annotationScale", m.annotationScale);
}

// ---- the file's tables, one per stream -----------------------------------------------------------

// The stored tables in stream order; kind numbers are the streams' frame kinds.
enum TableKind : UInt16 {
  TABLE_LEVELS = 2,
  TABLE_COLORS,
  TABLE_FONTS,
  TABLE_LINESTYLES,
  TABLE_TEXTSTYLES,
  TABLE_DIMSTYLES,
  TABLE_TAGSETS,
  TABLE_REFERENCES,
  TABLE_PROPERTIES,
  TABLE_ITEMTYPES = 40,   // optional: written only when the file has item types
  TABLE_ELEMENTTEMPLATES, // optional: written only when the file has element templates
};

struct Table {
  TableKind kind;
  char const* stream;   // the stream's name in the storage
  char const* json;     // the member of the JSON form
  char const* what;     // for messages
};
inline constexpr Table kTables[] = {
    {TABLE_LEVELS, "Levels", "levels", "level table"},
    {TABLE_COLORS, "Colors", "colorTable", "colour table"},
    {TABLE_FONTS, "Fonts", "fonts", "font map"},
    {TABLE_LINESTYLES, "LineStyles", "lineStyles", "line-style table"},
    {TABLE_TEXTSTYLES, "TextStyles", "textStyles", "text-style table"},
    {TABLE_DIMSTYLES, "DimStyles", "dimStyles", "dimension-style table"},
    {TABLE_TAGSETS, "TagSets", "tagSets", "tag-set table"},
    {TABLE_REFERENCES, "References", "references", "reference table"},
    {TABLE_PROPERTIES, "Properties", "properties", "document properties"},
    {TABLE_ITEMTYPES, "ItemTypes", "itemTypes", "item-type table"},
    {TABLE_ELEMENTTEMPLATES, "ElementTemplates", "elementTemplates", "element-template table"},
};

// What a table of the file holds, gathered so that one visit describes it (levels are copied out
// of the level cache and put back through applyLevels, element templates out of their tree and
// back through applyTemplates).
struct FileTables {
  DgnFileTables& t;
  LevelTable levels;
  std::vector<TemplateRecord> templates;
};

// Visits one table's fields. A table that is a list is visited as its list under an empty name.
template <class V>
void visitTable(V& v, TableKind kind, FileTables& f) {
  DgnFileTables& t = f.t;
  switch (kind) {
    case TABLE_LEVELS: return visit(v, f.levels);
    case TABLE_COLORS:
      v.text("name", t.colorTableName);
      v.colours("colors", t.colors);
      return;
    case TABLE_FONTS: return v.list("", t.fonts);
    case TABLE_LINESTYLES: return v.list("", t.lineStyles);
    case TABLE_TEXTSTYLES: return v.list("", t.textStyles);
    case TABLE_DIMSTYLES: return v.list("", t.dimStyles);
    case TABLE_TAGSETS: return v.list("", t.tagSets);
    case TABLE_REFERENCES: return v.list("", t.references);
    case TABLE_PROPERTIES: return visit(v, t.properties);
    case TABLE_ITEMTYPES: {
      ItemTypeTables items{t.itemTypeLibraries, t.itemInstances};
      return visit(v, items);
    }
    case TABLE_ELEMENTTEMPLATES: return v.list("", f.templates);
  }
}

// True when the table is stored as a list (its JSON member is an array).
inline bool isList(TableKind kind) {
  return kind == TABLE_FONTS || kind == TABLE_LINESTYLES || kind == TABLE_TEXTSTYLES || kind == TABLE_DIMSTYLES ||
         kind == TABLE_TAGSETS || kind == TABLE_REFERENCES || kind == TABLE_ELEMENTTEMPLATES;
}

// ---- the validator -------------------------------------------------------------------------------

// A refused record: the path of the field (JSON form: "models[1].type") and the reason.
struct Refused {
  std::string path;
  std::string reason;
};

// The file's level table, for writing.
LevelTable levelsOf(LevelCache const& cache);
// Replaces the cache's levels by the table's (a level with unique id 0 takes the next one);
// false with *why for an invalid or repeated level.
bool applyLevels(LevelTable const& table, LevelCache& cache, Refused* why);
// The file's element-template tree as stored records, for writing.
std::vector<TemplateRecord> templatesOf(std::list<DgnElementTemplate> const& tree);
// Replaces the tree by the records'; false with *why (JSON path "elementTemplates[i]") for an
// entry without a name or one whose parent is not a template group before it.
bool applyTemplates(std::vector<TemplateRecord> const& records, std::list<DgnElementTemplate>& tree, Refused* why);
// A model's stored properties, for writing.
ModelFields fieldsOf(DgnModel const& model);
// Adds a model with the properties to the file; null with *why when they are invalid (name,
// id, units, precision, annotation scale).
DgnModel* addModel(DgnFile& file, ModelFields const& fields, Refused* why);
// Checks what spans records once the file is complete: every reference's parent model and every
// item-type instance's model exist. False with *why naming the first record that fails.
bool checkFile(DgnFile const& file, Refused* why);

}  // namespace dgnRecords
