// DgnFile: a design file in memory: its models, tables, document properties and undo history.
//
// A design file owns its models in creation order (the host's model order), the level table,
// the 256-entry colour table, the font map, line-style names, text- and dimension-style records,
// tag-set definitions, reference-attachment records and the document properties. Cell libraries
// are design files whose models are cells (DgnModel::IsCell). Element ids are unique within the
// file; the file hands them out. Persistence is in DgnFileIO.h; the active design file of the
// session in mdlModelRef.h.
#pragma once

#include <array>
#include <list>
#include <memory>
#include <vector>

#include "host/dgn/DgnElementTemplate.h"
#include "host/dgn/DgnLevels.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/DgnUndo.h"
#include "host/text/HostStrings.h"

class DgnReferenceFiles;

enum : int {
  DGN_NAME_MAX = 511,   // characters of model names
  DGN_UNIT_LABEL_MAX = 31,
};

// Font types of the font map.
enum DgnFontType : int {
  DgnFontType_Resource = 0,
  DgnFontType_Shx = 1,
  DgnFontType_TrueType = 2,
  DgnFontType_ShxBig = 3,
};

struct DgnFontEntry {
  UInt32 number = 0;
  WString name;
  int type = DgnFontType_TrueType;
};

struct DgnLineStyleEntry {
  Int32 number = 0;   // custom styles are numbered above 7
  WString name;
};

// A text or dimension style record: its id, its name and its properties as bytes (their layout
// belongs to the text and dimension services).
struct DgnStyleRecord {
  UInt32 id = 0;
  WString name;
  std::vector<uint8_t> data;
};

enum : UInt32 {
  TAGDEF_HIDDEN = 0x1,
  TAGDEF_CONSTANT = 0x2,
  TAGDEF_REQUIRED = 0x4,
};

struct DgnTagDefinition {
  UInt16 id = 0;
  WString name;
  WString prompt;
  UInt16 valueType = MSELM_TAG_CHARACTER;
  WString defaultValue;   // as text
  UInt32 flags = 0;
};

struct DgnTagSetDefinition {
  UInt64 id = 0;
  WString name;
  UInt32 flags = 0;
  std::vector<DgnTagDefinition> tags;   // in definition order
};

enum : UInt32 {
  REFATTACH_DISPLAYED = 0x1,
  REFATTACH_LOCATABLE = 0x2,
  REFATTACH_SNAPPABLE = 0x4,
  REFATTACH_CLIPPED = 0x8,
};

// A reference attachment record of a model; the attachment's behaviour is not part of the file.
struct DgnReferenceRecord {
  UInt64 attachmentId = 0;
  ModelId parentModelId = 0;
  WString fileName;
  WString logicalName;
  WString modelName;
  WString description;
  double scale = 1.0;
  DPoint3d masterOrigin{0, 0, 0};
  DPoint3d referenceOrigin{0, 0, 0};
  RotMatrix rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  UInt32 flags = REFATTACH_DISPLAYED | REFATTACH_LOCATABLE | REFATTACH_SNAPPABLE;
  Int32 nestDepth = 0;
  Int32 attachMethod = 0;
};

// A user-defined document property.
enum DgnPropertyKind : int {
  DgnProperty_Text = 0,
  DgnProperty_Integer = 1,
  DgnProperty_Real = 2,
  DgnProperty_Boolean = 3,
  DgnProperty_Time = 4,   // milliseconds since 1970 in `real`
};
struct DgnUserProperty {
  WString name;
  int kind = DgnProperty_Text;
  WString text;
  Int64 integer = 0;
  double real = 0;
};

// The document properties written to the summary, document-summary and user-defined property
// sets of the file.
struct DgnDocumentProperties {
  WString title, subject, author, keywords, comments, templateName, lastAuthor, revision, application;
  WString category, manager, company;
  double created = 0;   // milliseconds since 1970
  double saved = 0;
  std::vector<DgnUserProperty> user;
};

// Item-type libraries of a file: each library names item types, each item type its properties
// with a host primitive type (ITEMTYPE_* of host/itemtype/ItemTypes.h) and an array flag.
struct DgnItemTypeProperty {
  WString name;
  Int32 type = 0;
  bool isArray = false;
};
struct DgnItemType {
  WString name;
  std::vector<DgnItemTypeProperty> properties;   // in definition order
};
struct DgnItemTypeLibrary {
  WString name;
  std::vector<DgnItemType> itemTypes;   // in definition order
};
// An instance of an item type attached to an element (by model and element id): its property
// values as texts, by property name.
struct DgnItemValue {
  WString property;
  WString value;
};
struct DgnItemInstance {
  ModelId modelId = 0;
  ElementId elementId = 0;
  WString library;
  WString itemType;
  std::vector<DgnItemValue> values;
};

// A text-snippet category: its name, the display names of its text favourites, and its
// subcategories (a list, so a category's address stays while siblings are added).
struct DgnTextSnippetCategory {
  WString name;
  std::vector<WString> favourites;
  std::list<DgnTextSnippetCategory> children;
};

struct DgnFileTables {
  std::array<RgbColorDef, 256> colors{};
  WString colorTableName;
  std::vector<DgnFontEntry> fonts;
  std::vector<DgnLineStyleEntry> lineStyles;
  std::vector<DgnStyleRecord> textStyles;
  std::vector<DgnStyleRecord> dimStyles;
  std::vector<DgnTagSetDefinition> tagSets;
  std::vector<DgnReferenceRecord> references;
  DgnDocumentProperties properties;
  std::vector<DgnItemTypeLibrary> itemTypeLibraries;   // in the host's order
  std::vector<DgnItemInstance> itemInstances;          // in attachment order
  DgnTextSnippetCategory textSnippets;                 // the root: its children are the top categories
  std::list<DgnElementTemplate> elementTemplates;      // the top templates and template groups
};

// An entry of the model index: the model's name, description, id, type and cell flag.
class DGNHOST_EXPORT ModelIndexItem {
 public:
  explicit ModelIndexItem(DgnModel& model) : m_model(model) {}
  ModelId GetModelId() const { return m_model.GetModelId(); }
  WCharCP GetName() const { return m_model.GetName(); }
  WCharCP GetDescription() const { return m_model.GetDescription(); }
  DgnModelType GetModelType() const { return m_model.GetModelType(); }
  bool IsCell() const { return m_model.IsCell(); }
  DgnCellType GetCellType() const { return m_model.GetCellType(); }
  bool Is3d() const { return m_model.Is3d(); }
  bool IsHidden() const { return m_model.GetModelFlag(MODELFLAG_Hidden); }
  DgnModel& GetModel() const { return m_model; }

 private:
  DgnModel& m_model;
};

class DGNHOST_EXPORT DgnFile {
 public:
  // A new file in memory with one model; nothing is written until Save.
  static std::unique_ptr<DgnFile> CreateNew(WCharCP fileName, bool is3d, WCharCP defaultModelName = u"Default");
  // An empty file (no model) that readers and import fill.
  explicit DgnFile(WCharCP fileName);
  ~DgnFile();
  DgnFile(DgnFile const&) = delete;
  DgnFile& operator=(DgnFile const&) = delete;

  WCharCP GetFileName() const { return m_fileName.c_str(); }
  void SetFileName(WCharCP name) { m_fileName.assign(name); }
  bool IsReadOnly() const { return m_readOnly; }
  void SetReadOnly(bool on) { m_readOnly = on; }
  // The format it had before conversion (DGNFILE_ORIGINAL_*, mdlModelRef.h), written with it.
  int GetOriginalFormat() const { return m_originalFormat; }
  void SetOriginalFormat(int format) { m_originalFormat = format; }
  bool IsDirty() const { return m_dirty; }
  void MarkDirty() { m_dirty = true; }
  void ClearDirty() { m_dirty = false; }

  // ---- models ----
  DgnModel* CreateModel(WCharCP name, DgnModelType type, bool is3d, int* status = nullptr);
  // A model with the given id (readers and import); DGN_DUPLICATE_NAME for a used id or name.
  DgnModel* AddModelWithId(ModelId id, WCharCP name, bool is3d, int* status = nullptr);
  int DeleteModel(ModelId id);
  size_t GetModelCount() const { return m_models.size(); }
  DgnModel* GetModelByIndex(size_t i) const { return i < m_models.size() ? m_models[i].model.get() : nullptr; }
  ModelIndexItem* GetModelItemByIndex(size_t i) const { return i < m_models.size() ? m_models[i].item.get() : nullptr; }
  DgnModel* FindModelById(ModelId id) const;
  DgnModel* FindModelByName(WCharCP name) const;
  ModelIndexItem* FindModelItemById(ModelId id) const;
  ModelId GetDefaultModelId() const { return m_defaultModelId; }
  int SetDefaultModelId(ModelId id);
  DgnModel* GetDefaultModel() const { return FindModelById(m_defaultModelId); }
  // DGN_BAD_NAME or DGN_DUPLICATE_NAME when the name cannot name a model (other than `except`).
  int CheckModelName(WCharCP name, DgnModel const* except) const;

  // ---- element ids ----
  ElementId AllocateElementId() { return m_nextElementId++; }
  ElementId GetNextElementId() const { return m_nextElementId; }
  void SetNextElementId(ElementId next) { m_nextElementId = next; }
  void NoteElementId(ElementId id) {
    if (id >= m_nextElementId) m_nextElementId = id + 1;
  }

  // ---- tables and history ----
  LevelCache& GetLevelCache() { return m_levels; }
  LevelCache const& GetLevelCache() const { return m_levels; }
  DgnFileTables& Tables() { return m_tables; }
  DgnFileTables const& Tables() const { return m_tables; }
  DgnUndo& GetUndo() { return m_undo; }
  void ResetColorTable();   // the host's standard 256 colours

  // ---- session state kept with the file (not written) ----
  UInt32 GetNextGraphicGroup() const { return m_nextGraphicGroup; }
  UInt32 AdvanceGraphicGroup() { return m_nextGraphicGroup++; }
  // The design files the file's reference attachments load (DgnAttachment.h).
  DgnReferenceFiles& ReferenceFiles();
  // The dictionary model reference (its model is the default model, for the file's tables).
  DgnModelRefP GetDictionaryModelRef();

 private:
  struct ModelSlot {
    std::unique_ptr<DgnModel> model;
    std::unique_ptr<ModelIndexItem> item;
  };
  WString m_fileName;
  bool m_readOnly = false;
  bool m_dirty = false;
  std::vector<ModelSlot> m_models;
  ModelId m_defaultModelId = 0;
  ModelId m_nextModelId = 0;
  ElementId m_nextElementId = 1;
  LevelCache m_levels;
  int m_originalFormat = 2;   // DGNFILE_ORIGINAL_V8
  DgnFileTables m_tables;
  DgnUndo m_undo;
  UInt32 m_nextGraphicGroup = 1;
  std::unique_ptr<DgnReferenceFiles> m_referenceFiles;
  std::unique_ptr<DgnModelRef> m_dictionaryRef;
};

// Objects that point at models or files (selections, highlights, view settings) hear when a
// model or a whole file (model null) goes away, so that they drop what they hold of it.
namespace dgnLifetime {
typedef void (*GoneFunc)(DgnFile const* file, DgnModel const* model);
DGNHOST_EXPORT void addListener(GoneFunc listener);
}  // namespace dgnLifetime

extern "C" {

// Model index and iteration over a design file's models in the host's order; with accept-cells-
// only set, models that are not cells are skipped.
struct ModelIterator;
typedef ModelIterator* ModelIteratorP;
int mdlModelIterator_create(ModelIteratorP* iterator, DgnFileP file);
void mdlModelIterator_setAcceptCellsOnly(ModelIteratorP iterator, BoolInt cellsOnly);
ModelItemP mdlModelIterator_getNext(ModelIteratorP iterator);
void mdlModelIterator_reset(ModelIteratorP iterator);
void mdlModelIterator_free(ModelIteratorP* iterator);
// Name and description, truncated to maxChars - 1 characters and terminated.
int mdlModelItem_getName(ModelItemP item, WCharP name, int maxChars);
int mdlModelItem_getDescription(ModelItemP item, WCharP description, int maxChars);
ModelId mdlModelItem_getModelID(ModelItemP item);
BoolInt mdlModelItem_isCell(ModelItemP item);

}  // extern "C"
