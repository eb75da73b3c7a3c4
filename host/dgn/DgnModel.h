// DgnModel: one model of a design file and its element list; DgnModelRef and ElementRefBase, the
// handles through which applications address models and elements.
//
// Element store. A model's elements live in one contiguous byte arena, each record padded to a
// multiple of 8 bytes; an index maps the file position (the element's ordinal in the model) to
// the record's arena offset. Position 0 holds the model's control element (type 9, created with
// the model; its last-modified time is the time of the model's last element change), so 0 never
// names an application's element and add returns 0 only on failure. Deleted elements keep their
// slot and position with the deleted bit set until the file is compressed.
//
// Invariants:
//   - every record satisfies dgnRecord::check (size, header, linkage offset within the element);
//   - m_offset.size() is the end-of-file position (the position the next add receives);
//   - m_dense: the arena holds exactly the records 0..eof-1 in order with no gaps, so it can be
//     written to a file as one block;
//   - element ids are unique within the design file; a rewrite keeps the element's id.
// Changes go through AddElement/RewriteElement/DeleteElement, which record undo entries in the
// file's undo history (DgnUndo.h) when undo is enabled.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "host/dgn/DgnArena.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/text/HostStrings.h"

class DgnFile;
class LevelCache;

enum DgnModelType : int {
  DgnModelType_Normal = 0,   // design model
  DgnModelType_Sheet = 1,
  DgnModelType_Extracted = 2,
  DgnModelType_Drawing = 3,
};

// Cell models of a cell library: graphic or point cells.
enum DgnCellType : int {
  DgnCellType_NotACell = -1,
  DgnCellType_Graphic = 0,
  DgnCellType_Point = 7,
};

// Model flags addressed by number (mdlModelRef_getModelFlag).
enum : int {
  MODELFLAG_Hidden = 1,
  MODELFLAG_AnnotationScaled = 38,
  MODELFLAG_Max = 63,
};

// Working units of a model.
struct ModelUnits {
  double uorPerMaster = 10000.0;   // units of resolution per master unit
  double subPerMaster = 1000.0;    // sub units per master unit
  WString masterLabel = WString(u"m");
  WString subLabel = WString(u"mm");
  int unitSystem = 1;              // 0 undefined, 1 metric, 2 English, 3 US survey
};

// A model reference: the root reference of a model (what the active model is), a working
// reference made by name, a reference attachment (DgnAttachment.h; its model is null when its
// file could not be loaded) or a design file's dictionary model.
enum DgnModelRefKind : int {
  DgnModelRefKind_Root = 0,
  DgnModelRefKind_Working = 1,
  DgnModelRefKind_Reference = 2,
  DgnModelRefKind_Dictionary = 3,
};

class DGNHOST_EXPORT DgnModelRef {
 public:
  DgnModelRef(DgnModel* model, DgnModelRefKind kind) : m_model(model), m_kind(kind) {}
  DgnModelP GetDgnModelP() const { return m_model; }
  DgnFileP GetDgnFileP() const;
  DgnModelRefKind GetKind() const { return m_kind; }
  bool IsReference() const { return m_kind == DgnModelRefKind_Reference; }
  void SetDgnModel(DgnModel* model) { m_model = model; }

 private:
  DgnModel* m_model;
  DgnModelRefKind m_kind;
};

class DgnAttachmentSet;

// A handle to one element of a model, valid as long as the model lives. The element may be
// deleted or (after undo of its add) no longer exist; the queries then report that.
class DGNHOST_EXPORT ElementRefBase {
 public:
  ElementRefBase(DgnModel* model, UInt32 filePos) : m_model(model), m_filePos(filePos) {}
  DgnModelP GetDgnModelP() const { return m_model; }
  UInt32 GetFilePos() const { return m_filePos; }
  ElementId GetElementId() const;
  bool Exists() const;   // the position holds an element that is not deleted
  bool IsComplexComponent() const;
  // The reference of the complex header that owns this component; null for other elements.
  ElementRefP GetParentElementRef() const;
  // The outermost owning header, or this reference itself.
  ElementRefP GetTopParent();
  int GetElement(MSElement* out) const;
  // The element's record in the model's storage, read in place; null when it does not exist or
  // is deleted. Valid until the model's next change.
  inline MSElementCP PeekElement() const;

 private:
  DgnModel* m_model;
  UInt32 m_filePos;
};

// Checks the packed records of an element stream as its bytes arrive, so that a reader checks
// each piece while it is still in cache: Feed(n) whenever the first n bytes of the block are
// there (records not yet whole wait), and lastly Feed(size), which also checks that the count
// and the block end agree. Each record is checked once.
class DGNHOST_EXPORT PackedRecordCheck {
 public:
  PackedRecordCheck(uint8_t const* block, size_t size, UInt32 count);
  int Feed(size_t available, WString* reason);

 private:
  friend class DgnModel;
  uint8_t const* m_block;
  size_t m_size;
  UInt32 m_count;
  UInt32 m_done = 0;
  size_t m_at = 0;
  ElementId m_highestId = 0;
  std::vector<uint64_t> m_offsets;
};

class DGNHOST_EXPORT DgnModel {
 public:
  DgnModel(DgnFile& file, ModelId id, WCharCP name, bool is3d);
  ~DgnModel();
  DgnModel(DgnModel const&) = delete;
  DgnModel& operator=(DgnModel const&) = delete;

  DgnFile& GetDgnFile() const { return m_file; }
  DgnModelRefP GetModelRef() { return &m_rootRef; }
  LevelCache& GetLevelCache() const;

  // ---- properties ----
  ModelId GetModelId() const { return m_id; }
  WCharCP GetName() const { return m_name.c_str(); }
  int SetName(WCharCP name);   // validity and uniqueness checked by the file
  WCharCP GetDescription() const { return m_description.c_str(); }
  void SetDescription(WCharCP text) { m_description.assign(text); MarkDirty(); }
  DgnModelType GetModelType() const { return m_type; }
  void SetModelType(DgnModelType type) { m_type = type; MarkDirty(); }
  bool Is3d() const { return m_is3d; }
  DgnCellType GetCellType() const { return m_cellType; }
  bool IsCell() const { return m_cellType != DgnCellType_NotACell; }
  void SetCellType(DgnCellType type) { m_cellType = type; MarkDirty(); }
  bool GetModelFlag(int flag) const;
  int SetModelFlag(int flag, bool on);
  UInt64 GetModelFlags() const { return m_modelFlags; }
  void SetModelFlags(UInt64 flags) { m_modelFlags = flags; MarkDirty(); }
  bool IsReadOnly() const;
  ModelUnits const& GetUnits() const { return m_units; }
  int SetUnits(ModelUnits const& units);   // positive, finite numbers; labels of at most 31 chars
  int GetLinearPrecision() const { return m_linearPrecision; }
  int SetLinearPrecision(int code);        // 100-108, 200-208 or 300-308
  DPoint3d GetGlobalOrigin() const { return m_globalOrigin; }
  void SetGlobalOrigin(DPoint3d const& origin) { m_globalOrigin = origin; MarkDirty(); }
  double GetAnnotationScale() const { return m_annotationScale; }
  int SetAnnotationScale(double scale);    // positive and finite

  // ---- elements ----
  UInt32 GetEof() const { return static_cast<UInt32>(m_offset.size()); }
  UInt32 GetGraphicStart() const { return 1; }
  size_t GetElementCount() const { return m_offset.size(); }
  // Raw record at a position (deleted ones too); null when the position is past the end. The
  // pointer is valid until the model's next change (the arena may move).
  MSElementCP PeekElement(UInt32 filePos) const {
    return filePos < m_offset.size() ? reinterpret_cast<MSElementCP>(m_arena.data() + m_offset[filePos]) : nullptr;
  }
  int ReadElement(MSElement* out, UInt32 filePos) const;
  // Appends a copy of el with a new element id and the current time (written back into el);
  // returns the new position, or 0 with *status set.
  UInt32 AddElement(MSElement* el, int* status = nullptr);
  // Replaces the element at filePos; the element keeps its id and position. el receives the id
  // and time stamp.
  int RewriteElement(MSElement* el, UInt32 filePos);
  // Sets the deleted bit of the element at filePos and of every component it owns.
  int DeleteElement(UInt32 filePos);
  // Number of positions the element at filePos occupies (1 + all nested components).
  UInt32 GetComplexExtent(UInt32 filePos) const;
  // The outermost complex header whose extent covers filePos (filePos itself for elements that
  // are not components, or orphan components).
  UInt32 GetTopHeaderPos(UInt32 filePos) const;
  // The direct header of a component; 0 when filePos is not a component of a complex element.
  UInt32 GetParentPos(UInt32 filePos) const;

  UInt32 FindFilePosById(ElementId id) const;   // 0 when absent or deleted
  ElementRefP FindByFilePos(UInt32 filePos);
  ElementRefP FindById(ElementId id);

  // ---- persistence (DgnFileIO) ----
  bool IsArenaDense() const { return m_dense; }
  DgnArena const& Arena() const { return m_arena; }
  // Writes the records 0..eof-1 in order, padded, into out.
  void CopyPackedRecords(std::vector<uint8_t>& out) const;
  // Takes a packed record block read from a file; checks every record. On failure the model is
  // left as it was and the result is an error status with *reason describing it.
  int AdoptPackedRecords(DgnArena&& block, UInt32 count, WString* reason);
  // Takes a block whose records a PackedRecordCheck has checked to its end.
  void AdoptCheckedRecords(DgnArena&& block, PackedRecordCheck&& check);
  // Appends a record as it stands (id and time kept); used by file readers and import.
  int AppendRecordAsIs(MSElementCP el);
  void CreateControlElement();
  void ClearElements();   // readers: before filling a model created with its control element

  // ---- undo support (DgnUndo) ----
  void UndoTruncate(UInt32 filePos, std::vector<uint8_t>& savedBytes);
  void RedoAppend(std::vector<uint8_t>& savedBytes);
  void SwapRecord(UInt32 filePos, std::vector<uint8_t>& bytes);
  void SetDeletedBit(UInt32 filePos, bool deleted);
  double SwapControlTime(double time);

  void MarkDirty();

  // The model's reference attachments (DgnAttachment.h), made when first asked for.
  DgnAttachmentSet& Attachments();

 private:
  friend class ElementRefBase;
  void AppendRecord(MSElementCP el);
  void WriteRecord(UInt32 filePos, MSElementCP el);
  MSElement* RecordAt(UInt32 filePos) { return reinterpret_cast<MSElement*>(m_arena.data() + m_offset[filePos]); }
  int CheckWritable() const;
  void StampControlTime(double now);
  void IndexId(ElementId id, UInt32 filePos);
  void UnindexId(ElementId id);

  DgnFile& m_file;
  DgnModelRef m_rootRef;
  ModelId m_id;
  WString m_name;
  WString m_description;
  DgnModelType m_type = DgnModelType_Normal;
  bool m_is3d;
  DgnCellType m_cellType = DgnCellType_NotACell;
  UInt64 m_modelFlags = 0;
  ModelUnits m_units;
  int m_linearPrecision = 104;
  DPoint3d m_globalOrigin{0, 0, 0};
  double m_annotationScale = 1.0;

  DgnArena m_arena;
  std::vector<uint64_t> m_offset;
  bool m_dense = true;
  // Whether the element ids ascend strictly with the position (as they do while elements are
  // only appended with new ids): a lookup by id is then a binary search over the positions and
  // needs no index. Found out on the first lookup, kept by appends, forgotten by other changes.
  enum class IdOrder : uint8_t { Unknown, Ascending, Other };
  mutable IdOrder m_idOrder = IdOrder::Unknown;
  mutable std::unique_ptr<std::unordered_map<ElementId, UInt32>> m_idIndex;   // built on demand
  // Element references by position, made on demand in blocks of kRefBlock positions (a block
  // made whole when a position of it is first asked for, never resized, so the references keep
  // their addresses): found from the position alone, with no index of pointers beside them.
  static constexpr UInt32 kRefBlock = 4096;
  std::vector<std::vector<ElementRefBase>> m_refBlocks;
  std::unique_ptr<DgnAttachmentSet> m_attachments;
};

MSElementCP ElementRefBase::PeekElement() const {
  MSElementCP el = m_model ? m_model->PeekElement(m_filePos) : nullptr;
  return el && !(el->ehdr.flags & MSELM_FLAG_DELETED) ? el : nullptr;
}

extern "C" {

// Element references of a model. The flag of dgnModel_findElemByFilePos is accepted and unused.
ElementRefP dgnModel_findElemByFilePos(DgnModelP model, UInt32 filePos, int flag);
ElementRefP dgnModel_findElemByID(DgnModelP model, ElementId id);
UInt32 dgnModel_getEof(DgnModelP model);
UInt32 dgnModel_getGraphicStart(DgnModelP model);

UInt32 elementRef_getFilePos(ElementRefP ref);
ElementId elementRef_getElemID(ElementRefP ref);
DgnModelP elementRef_getDgnModel(ElementRefP ref);
ElementRefP elementRef_getParent(ElementRefP ref);
BoolInt elementRef_isComplexComponent(ElementRefP ref);
// The element's record in place (ElementRefBase::PeekElement): no copy, valid until the model's
// next change; null for a null reference or an element that does not exist.
MSElementCP elementRef_peekElement(ElementRefP ref);

}  // extern "C"
