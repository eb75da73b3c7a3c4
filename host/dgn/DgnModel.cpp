// DgnModel: model properties and the element store (see DgnModel.h for the invariants);
// ElementRefBase and the C functions over both.
#include "host/dgn/DgnModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "host/dgn/DgnAttachment.h"
#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFile.h"
#include "platform/rt_string.h"

namespace {

// Wall-clock time in whole milliseconds since the Unix epoch, held as a double like the
// lastModified field it fills.
double nowMs() {
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Three separate ranges of nine codes: 108 is accepted, while 109 to 199 are not.
bool isLinearPrecision(int code) {
  return (code >= 100 && code <= 108) || (code >= 200 && code <= 208) || (code >= 300 && code <= 308);
}

}  // namespace

DgnFileP DgnModelRef::GetDgnFileP() const { return m_model ? &m_model->GetDgnFile() : nullptr; }

// ---- properties ----------------------------------------------------------------------------------

DgnModel::DgnModel(DgnFile& file, ModelId id, WCharCP name, bool is3d)
    : m_file(file), m_rootRef(this, DgnModelRefKind_Root), m_id(id), m_name(name), m_is3d(is3d) {}

DgnModel::~DgnModel() = default;

LevelCache& DgnModel::GetLevelCache() const { return m_file.GetLevelCache(); }

void DgnModel::MarkDirty() { m_file.MarkDirty(); }

int DgnModel::SetName(WCharCP name) {
  if (int status = m_file.CheckModelName(name, this)) return status;
  m_name.assign(name);
  MarkDirty();
  return DGN_SUCCESS;
}

// A flag out of range reads as off. The range test comes first, so the shift count is never
// negative or beyond MODELFLAG_Max.
bool DgnModel::GetModelFlag(int flag) const {
  return flag >= 0 && flag <= MODELFLAG_Max && (m_modelFlags >> flag) & 1;
}

int DgnModel::SetModelFlag(int flag, bool on) {
  if (flag < 0 || flag > MODELFLAG_Max) return DGN_ERROR;
  // The one is widened to 64 bits before the shift, so that flags from 32 up reach their own bit.
  m_modelFlags = on ? m_modelFlags | (UInt64(1) << flag) : m_modelFlags & ~(UInt64(1) << flag);
  MarkDirty();
  return DGN_SUCCESS;
}

bool DgnModel::IsReadOnly() const { return m_file.IsReadOnly(); }

int DgnModel::SetUnits(ModelUnits const& units) {
  // The isfinite test turns away infinity as well as NaN. All the checks run before m_units is
  // assigned, so a refused call changes nothing.
  auto positive = [](double v) { return std::isfinite(v) && v > 0; };
  if (!positive(units.uorPerMaster) || !positive(units.subPerMaster)) return DGN_ERROR;
  if (units.masterLabel.size() > 31 || units.subLabel.size() > 31) return DGN_BAD_NAME;
  m_units = units;
  MarkDirty();
  return DGN_SUCCESS;
}

int DgnModel::SetLinearPrecision(int code) {
  if (!isLinearPrecision(code)) return DGN_ERROR;
  m_linearPrecision = code;
  MarkDirty();
  return DGN_SUCCESS;
}

int DgnModel::SetAnnotationScale(double scale) {
  if (!std::isfinite(scale) || scale <= 0) return DGN_ERROR;
  m_annotationScale = scale;
  MarkDirty();
  return DGN_SUCCESS;
}

// ---- element store ---------------------------------------------------------------------------

void DgnModel::CreateControlElement() {
  // The control element is a bare header, with its size counted in two-byte words. It goes
  // straight to AppendRecord, so no undo step is recorded. It has to be the first record, because
  // the control time is kept at position 0.
  MSElementHeader h{};
  h.type = MSELM_TYPE_DesignSettings;
  h.sizeWords = MSELM_ELEMENT_HEADER_SIZE / 2;
  h.elementId = m_file.AllocateElementId();
  h.lastModified = nowMs();
  AppendRecord(reinterpret_cast<MSElementCP>(&h));
}

void DgnModel::AppendRecord(MSElementCP el) {
  // Room for the offset first, so that a failing allocation leaves the model as it was.
  if (m_offset.size() == m_offset.capacity()) m_offset.reserve(m_offset.capacity() * 2 + 64);
  // Ids count as ascending only while each is greater than the one before, so an equal id also
  // ends the state. FindFilePosById then uses its hash index in place of the binary search.
  if (m_idOrder == IdOrder::Ascending && !m_offset.empty() && PeekElement(GetEof() - 1)->ehdr.elementId >= el->ehdr.elementId)
    m_idOrder = IdOrder::Other;
  size_t size = dgnRecord::sizeBytes(el);
  size_t at = m_arena.size(), padded = dgnRecord::padded(size);
  m_arena.resize(at + padded);
  std::memcpy(m_arena.data() + at, el, size);
  // The padding is zeroed, so a packed copy of the arena holds no leftover bytes.
  std::memset(m_arena.data() + at + size, 0, padded - size);
  m_offset.push_back(at);
}

// Replaces the bytes at a file position without changing the position of any element. A record
// that outgrows its slot moves to the end of the arena and only its offset changes. The arena is
// no longer dense once a move or a shrink leaves a gap inside it.
void DgnModel::WriteRecord(UInt32 filePos, MSElementCP el) {
  // Compared before the old header is overwritten. A different id may break the ascending order,
  // so the next lookup by id has to work it out again.
  if (RecordAt(filePos)->ehdr.elementId != el->ehdr.elementId) m_idOrder = IdOrder::Unknown;
  size_t size = dgnRecord::sizeBytes(el);
  size_t at = m_offset[filePos];
  size_t oldPadded = dgnRecord::padded(dgnRecord::sizeBytes(RecordAt(filePos)));
  size_t newPadded = dgnRecord::padded(size);
  if (newPadded > oldPadded) {
    if (at + oldPadded == m_arena.size()) {
      m_arena.resize(at + newPadded);   // the last record grows in place
    } else {
      at = m_arena.size();
      m_arena.resize(at + newPadded);
      // Set only after the resize has succeeded, so a failed allocation leaves the offset on the
      // old record.
      m_offset[filePos] = at;
      m_dense = false;
    }
  } else if (newPadded < oldPadded) {
    if (at + oldPadded == m_arena.size())
      m_arena.shrinkTo(at + newPadded);
    else
      m_dense = false;
  }
  std::memcpy(m_arena.data() + at, el, size);
  std::memset(m_arena.data() + at + size, 0, newPadded - size);
}

int DgnModel::CheckWritable() const { return m_file.IsReadOnly() ? DGN_READ_ONLY : DGN_SUCCESS; }

void DgnModel::StampControlTime(double now) { RecordAt(0)->ehdr.lastModified = now; }

// Returns the earlier time so that the caller can hand it to the undo record along with the
// change.
double DgnModel::SwapControlTime(double time) {
  double old = RecordAt(0)->ehdr.lastModified;
  RecordAt(0)->ehdr.lastModified = time;
  return old;
}

// The index is built on the first lookup that needs it. Until then there is nothing to update, as
// the build reads every record.
void DgnModel::IndexId(ElementId id, UInt32 filePos) {
  if (m_idIndex) m_idIndex->emplace(id, filePos);
}

void DgnModel::UnindexId(ElementId id) {
  if (m_idIndex) m_idIndex->erase(id);
}

// Copies only as many bytes as the record has, so the rest of out keeps its earlier content. A
// deleted element still has its position but is not read.
int DgnModel::ReadElement(MSElement* out, UInt32 filePos) const {
  MSElementCP el = PeekElement(filePos);
  if (!out) return DGN_ERROR;
  if (!el) return DGN_BAD_FILE_POSITION;
  if (el->ehdr.flags & MSELM_FLAG_DELETED) return DGN_ELEMENT_DELETED;
  std::memcpy(out, el, dgnRecord::sizeBytes(el));
  return DGN_SUCCESS;
}

// Returns the new position, or 0 on failure, which is the control element's place and so never
// that of an added element. The id and time are written into the caller's element before the
// append, so they stay there even when memory runs out.
UInt32 DgnModel::AddElement(MSElement* el, int* status) {
  int s = el ? CheckWritable() : DGN_ERROR;
  if (s == DGN_SUCCESS) s = dgnRecord::check(el, MSELM_MAX_SIZE, nullptr);
  if (status) *status = s;
  if (s != DGN_SUCCESS) return 0;
  double now = nowMs();
  el->ehdr.elementId = m_file.AllocateElementId();
  el->ehdr.flags &= ~MSELM_FLAG_DELETED;
  el->ehdr.lastModified = now;
  // Taken before the append, when the end position is the one the new record will get.
  UInt32 pos = GetEof();
  try {
    AppendRecord(el);
  } catch (std::bad_alloc const&) {
    if (status) *status = DGN_OUT_OF_MEMORY;
    return 0;
  }
  IndexId(el->ehdr.elementId, pos);
  // The old control time is fetched as the new one is set, so that the undo step can carry it.
  double before = SwapControlTime(now);
  m_file.GetUndo().RecordAdd(*this, pos, before);
  MarkDirty();
  return pos;
}

int DgnModel::RewriteElement(MSElement* el, UInt32 filePos) {
  if (!el) return DGN_ERROR;
  if (int s = CheckWritable()) return s;
  // Position 0 is refused because the control element is not rewritten or deleted through these
  // calls.
  if (filePos == 0 || filePos >= GetEof()) return DGN_BAD_FILE_POSITION;
  MSElement* old = RecordAt(filePos);
  if (old->ehdr.flags & MSELM_FLAG_DELETED) return DGN_ELEMENT_DELETED;
  if (int s = dgnRecord::check(el, MSELM_MAX_SIZE, nullptr)) return s;
  double now = nowMs();
  // The element keeps its id whatever the caller put in the header, so the id order and the id
  // index stay valid.
  el->ehdr.elementId = old->ehdr.elementId;
  el->ehdr.flags &= ~MSELM_FLAG_DELETED;
  el->ehdr.lastModified = now;
  std::vector<uint8_t> before;
  try {
    // The old bytes are copied first, because WriteRecord overwrites them and may resize the
    // arena. The pointer old must not be used after that call.
    before.assign(old->buf, old->buf + dgnRecord::sizeBytes(old));
    WriteRecord(filePos, el);
  } catch (std::bad_alloc const&) {
    return DGN_OUT_OF_MEMORY;
  }
  double beforeTime = SwapControlTime(now);
  m_file.GetUndo().RecordRewrite(*this, filePos, before.data(), before.size(), beforeTime);
  MarkDirty();
  return DGN_SUCCESS;
}

// Deleting only sets a flag, so the positions of other elements do not shift. A header takes its
// whole complex with it, nested components included, and the group makes this one undo step.
int DgnModel::DeleteElement(UInt32 filePos) {
  if (int s = CheckWritable()) return s;
  if (filePos == 0 || filePos >= GetEof()) return DGN_BAD_FILE_POSITION;
  if (RecordAt(filePos)->ehdr.flags & MSELM_FLAG_DELETED) return DGN_ELEMENT_DELETED;
  UInt32 extent = GetComplexExtent(filePos);
  DgnUndo& undo = m_file.GetUndo();
  undo.StartGroup();
  double now = nowMs();
  for (UInt32 p = filePos; p < filePos + extent; p++) {
    MSElement* el = RecordAt(p);
    // Components deleted earlier get no undo record here, so undoing this deletion does not bring
    // them back.
    if (el->ehdr.flags & MSELM_FLAG_DELETED) continue;
    el->ehdr.flags |= MSELM_FLAG_DELETED;
    // The first record carries the control time from before the deletion; the later ones carry
    // now, which the first swap has already set.
    undo.RecordDelete(*this, p, SwapControlTime(now));
  }
  undo.EndGroup();
  MarkDirty();
  return DGN_SUCCESS;
}

// Counts the records of a complex element, with pending as the number still expected. Take a
// header with two components, the first of which has one of its own: pending goes 1, 2, 2, 1, 0
// and the extent is 4. An element without components gives 1, and a position past the end gives 0.
UInt32 DgnModel::GetComplexExtent(UInt32 filePos) const {
  UInt32 eof = GetEof();
  if (filePos >= eof) return 0;
  UInt32 cursor = filePos;
  UInt64 pending = 1;
  while (pending > 0 && cursor < eof) {
    MSElementCP el = PeekElement(cursor);
    // A record not flagged as a component ends the complex early, even if the headers promised
    // more.
    if (cursor != filePos && !(el->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT)) break;
    pending--;
    UInt16 n = 0;
    if (dgnRecord::complexCounts(el, nullptr, &n)) pending += n;
    cursor++;
  }
  return cursor - filePos;
}

// Walks back over the run of component records to the record in front of it. With a header at 5
// and components at 6 to 8, a call for 8 stops at p = 6 and takes 5 as the header.
UInt32 DgnModel::GetTopHeaderPos(UInt32 filePos) const {
  MSElementCP el = PeekElement(filePos);
  if (!el || !(el->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT)) return filePos;
  UInt32 p = filePos;
  while (p > 1 && (PeekElement(p - 1)->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT)) p--;
  if (p <= 1) return filePos;   // components with no header before them
  UInt32 header = p - 1;
  // The header must really reach this position: with an extent of 4 it covers 5 to 8, but with 3
  // it ends at 7 and position 8 is returned as its own top.
  return header + GetComplexExtent(header) > filePos ? header : filePos;
}

// Replays the complex from its top header with a stack of the headers still owed components. With
// header 5 owing two and component 6 owing one, position 7 has parent 6 and position 8 has parent
// 5. Returns 0 when there is no parent.
UInt32 DgnModel::GetParentPos(UInt32 filePos) const {
  UInt32 top = GetTopHeaderPos(filePos);
  if (top == filePos) return 0;
  struct Open {
    UInt32 header;
    UInt32 remaining;
  };
  std::vector<Open> open;
  UInt16 n = 0;
  dgnRecord::complexCounts(PeekElement(top), nullptr, &n);
  open.push_back({top, n});
  for (UInt32 cursor = top + 1; cursor <= filePos; cursor++) {
    while (!open.empty() && open.back().remaining == 0) open.pop_back();
    if (open.empty()) return 0;
    // Each record uses up one place in the innermost open header, and a nested header does so
    // before it is pushed itself.
    open.back().remaining--;
    if (cursor == filePos) return open.back().header;
    if (dgnRecord::complexCounts(PeekElement(cursor), nullptr, &n) && n > 0) open.push_back({cursor, n});
  }
  return 0;
}

// Returns 0 when the id is not found or its element is deleted. The control element is at position
// 0 too, so it cannot be told from a miss here.
UInt32 DgnModel::FindFilePosById(ElementId id) const {
  if (id == 0) return 0;
  const UInt32 eof = GetEof();
  if (m_idOrder == IdOrder::Unknown) {
    m_idOrder = IdOrder::Ascending;
    // One pass settles the unknown state: it stays Ascending if each id exceeds the one before,
    // and becomes Other at the first that does not.
    for (UInt32 p = 1; p < eof && m_idOrder == IdOrder::Ascending; p++)
      if (PeekElement(p - 1)->ehdr.elementId >= PeekElement(p)->ehdr.elementId) m_idOrder = IdOrder::Other;
  }
  if (m_idOrder == IdOrder::Ascending) {
    // Finds the first record whose id is not below the one sought. Deleted records keep their ids,
    // so they take part in the search and are rejected only at the end.
    UInt32 lo = 0, hi = eof;
    while (lo < hi) {
      UInt32 mid = lo + (hi - lo) / 2;
      if (PeekElement(mid)->ehdr.elementId < id) lo = mid + 1;
      else hi = mid;
    }
    if (lo >= eof) return 0;
    MSElementCP el = PeekElement(lo);
    return (el->ehdr.flags & MSELM_FLAG_DELETED) || el->ehdr.elementId != id ? 0 : lo;
  }
  if (!m_idIndex) {
    m_idIndex = std::make_unique<std::unordered_map<ElementId, UInt32>>();
    m_idIndex->reserve(m_offset.size());
    // Deleted records are indexed as well, so that an undone deletion needs no index update. If an
    // id occurs twice, emplace keeps the first position.
    for (UInt32 p = 0; p < GetEof(); p++) m_idIndex->emplace(PeekElement(p)->ehdr.elementId, p);
  }
  auto it = m_idIndex->find(id);
  if (it == m_idIndex->end() || it->second >= GetEof()) return 0;
  MSElementCP el = PeekElement(it->second);
  return (el->ehdr.flags & MSELM_FLAG_DELETED) || el->ehdr.elementId != id ? 0 : it->second;
}

// Gives the same reference object for a position each time, made on first use. The model owns it,
// and it lasts until the elements are cleared or replaced.
ElementRefP DgnModel::FindByFilePos(UInt32 filePos) {
  MSElementCP el = PeekElement(filePos);
  if (!el || (el->ehdr.flags & MSELM_FLAG_DELETED)) return nullptr;
  const size_t block = filePos / kRefBlock;
  if (block >= m_refBlocks.size()) m_refBlocks.resize(block + 1);
  std::vector<ElementRefBase>& refs = m_refBlocks[block];
  // A block gets its full size at once and never grows, so pointers to its references stay valid.
  // Growing the outer list does not move a block's own storage.
  if (refs.empty()) refs.assign(kRefBlock, ElementRefBase(nullptr, 0));
  ElementRefBase& ref = refs[filePos % kRefBlock];
  if (!ref.GetDgnModelP()) ref = ElementRefBase(this, filePos);
  return &ref;
}

ElementRefP DgnModel::FindById(ElementId id) {
  UInt32 pos = FindFilePosById(id);
  return pos ? FindByFilePos(pos) : nullptr;
}

// ---- persistence support -----------------------------------------------------------------------

void DgnModel::CopyPackedRecords(std::vector<uint8_t>& out) const {
  out.clear();
  if (m_dense) {
    // A dense arena holds the records in position order with no gaps, so it is already the packed
    // form.
    out.assign(m_arena.data(), m_arena.data() + m_arena.size());
    return;
  }
  for (UInt32 p = 0; p < GetEof(); p++) {
    MSElementCP el = PeekElement(p);
    size_t size = dgnRecord::sizeBytes(el), at = out.size();
    // The bytes added by resize are zero, which fills the padding after the record.
    out.resize(at + dgnRecord::padded(size));
    std::memcpy(out.data() + at, el, size);
  }
}

PackedRecordCheck::PackedRecordCheck(uint8_t const* block, size_t size, UInt32 count)
    : m_block(block), m_size(size), m_count(count) {
  // Every record takes at least its 32-byte header, which bounds the count a block can hold.
  if (count <= size / MSELM_ELEMENT_HEADER_SIZE) m_offsets.reserve(count);
}

// Can be called repeatedly as the block fills up: available counts bytes from the start of the
// block, and m_done and m_at keep the place between calls. Success before all bytes are there only
// means that no fault was found so far.
int PackedRecordCheck::Feed(size_t available, WString* reason) {
  if (m_count > m_size / MSELM_ELEMENT_HEADER_SIZE) {
    if (reason) reason->assign(u"the element count exceeds what the element stream can hold");
    return DGN_FILE_DAMAGED;
  }
  bool all = available >= m_size;
  available = std::min(available, m_size);
  for (; m_done < m_count; m_done++) {
    // A record whose bytes have not all arrived waits for the next piece.
    if (!all) {
      // The min keeps the unsigned subtraction from wrapping when m_at is already past the bytes
      // that have arrived.
      if (available - std::min(available, m_at) < MSELM_ELEMENT_HEADER_SIZE) break;
      UInt32 words;
      std::memcpy(&words, m_block + m_at + offsetof(MSElementHeader, sizeWords), sizeof words);
      // Widened to size_t before doubling, so a large word count cannot overflow 32 bits.
      if (m_at + dgnRecord::padded(size_t(words) * 2) > available) break;
    }
    WString why;
    if (m_at >= available || dgnRecord::check(m_block + m_at, available - m_at, &why) != DGN_SUCCESS) {
      if (reason) {
        reason->Sprintf(u"element %u: ", m_done);
        reason->append(why.empty() ? WString(u"the element stream ends early") : why);
      }
      return DGN_FILE_DAMAGED;
    }
    MSElementHeader h;
    std::memcpy(&h, m_block + m_at, sizeof h);
    if (m_done == 0 && (h.type != MSELM_TYPE_DesignSettings || (h.flags & MSELM_FLAG_GRAPHIC))) {
      if (reason) reason->assign(u"the model's first element is not its control element");
      return DGN_FILE_DAMAGED;
    }
    m_highestId = std::max(m_highestId, h.elementId);
    m_offsets.push_back(m_at);
    m_at += dgnRecord::padded(size_t(h.sizeWords) * 2);
  }
  // Only a complete block can be judged here. The last record with its padding must end exactly at
  // the block's end, which is also why the adopted arena counts as dense.
  if (all && (m_count == 0 || m_at != m_size)) {
    if (reason) reason->assign(m_count == 0 ? u"the model has no control element" : u"the element stream has bytes after its last element");
    return DGN_FILE_DAMAGED;
  }
  return DGN_SUCCESS;
}

// The block is moved only after the whole check succeeds, so on failure the model and the caller's
// block are both unchanged.
int DgnModel::AdoptPackedRecords(DgnArena&& block, UInt32 count, WString* reason) {
  PackedRecordCheck check(block.data(), block.size(), count);
  if (int status = check.Feed(block.size(), reason)) return status;
  AdoptCheckedRecords(std::move(block), std::move(check));
  return DGN_SUCCESS;
}

// The check must have been completed on this very block, since its offsets are taken over as they
// are. Element references handed out earlier become invalid.
void DgnModel::AdoptCheckedRecords(DgnArena&& block, PackedRecordCheck&& check) {
  if (check.m_done) m_file.NoteElementId(check.m_highestId);
  m_arena = std::move(block);
  m_offset = std::move(check.m_offsets);
  m_dense = true;
  m_idOrder = IdOrder::Unknown;
  m_idIndex.reset();
  m_refBlocks.clear();
}

// Keeps the id, flags and time the element came with, and records no undo step. The first record
// must be a control element that is not graphic.
int DgnModel::AppendRecordAsIs(MSElementCP el) {
  if (int s = dgnRecord::check(el, MSELM_MAX_SIZE, nullptr)) return s;
  if (GetEof() == 0 && (el->ehdr.type != MSELM_TYPE_DesignSettings || el->IsGraphic())) return DGN_BAD_ELEMENT;
  try {
    AppendRecord(el);
  } catch (std::bad_alloc const&) {
    return DGN_OUT_OF_MEMORY;
  }
  m_file.NoteElementId(el->ehdr.elementId);
  IndexId(el->ehdr.elementId, GetEof() - 1);
  return DGN_SUCCESS;
}

void DgnModel::ClearElements() {
  m_arena.clear();
  m_offset.clear();
  m_dense = true;
  m_idOrder = IdOrder::Unknown;
  m_idIndex.reset();
  m_refBlocks.clear();
}

// ---- undo support ----------------------------------------------------------------------------------

void DgnModel::UndoTruncate(UInt32 filePos, std::vector<uint8_t>& saved) {
  if (filePos + 1 != GetEof()) return;   // cannot happen: steps are undone in reverse
  MSElement* el = RecordAt(filePos);
  size_t size = dgnRecord::sizeBytes(el);
  saved.assign(el->buf, el->buf + size);
  UnindexId(el->ehdr.elementId);
  size_t at = m_offset.back();
  m_offset.pop_back();
  // The last position need not be last in the arena, since an earlier record may have grown and
  // moved behind it. The space is then left as a gap.
  if (at + dgnRecord::padded(size) == m_arena.size())
    m_arena.shrinkTo(at);
  else
    m_dense = false;
  MarkDirty();
}

void DgnModel::RedoAppend(std::vector<uint8_t>& saved) {
  MSElementCP el = reinterpret_cast<MSElementCP>(saved.data());
  AppendRecord(el);
  IndexId(el->ehdr.elementId, GetEof() - 1);
  saved.clear();
  MarkDirty();
}

// Exchanges the stored record with bytes, so a second call with the same buffer restores what the
// first replaced. The current bytes are copied before WriteRecord overwrites them.
void DgnModel::SwapRecord(UInt32 filePos, std::vector<uint8_t>& bytes) {
  MSElement* current = RecordAt(filePos);
  std::vector<uint8_t> now(current->buf, current->buf + dgnRecord::sizeBytes(current));
  WriteRecord(filePos, reinterpret_cast<MSElementCP>(bytes.data()));
  bytes = std::move(now);
  MarkDirty();
}

// The id index needs no update, because FindFilePosById tests the flag on the record it finds.
void DgnModel::SetDeletedBit(UInt32 filePos, bool deleted) {
  MSElement* el = RecordAt(filePos);
  el->ehdr.flags = deleted ? UInt16(el->ehdr.flags | MSELM_FLAG_DELETED) : UInt16(el->ehdr.flags & ~MSELM_FLAG_DELETED);
  MarkDirty();
}

// ---- element references --------------------------------------------------------------------------

ElementId ElementRefBase::GetElementId() const {
  MSElementCP el = m_model->PeekElement(m_filePos);
  return el ? el->ehdr.elementId : 0;
}

bool ElementRefBase::Exists() const {
  MSElementCP el = m_model->PeekElement(m_filePos);
  return el && !(el->ehdr.flags & MSELM_FLAG_DELETED);
}

bool ElementRefBase::IsComplexComponent() const {
  MSElementCP el = m_model->PeekElement(m_filePos);
  return el && (el->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT);
}

ElementRefP ElementRefBase::GetParentElementRef() const {
  UInt32 parent = m_model->GetParentPos(m_filePos);
  return parent ? m_model->FindByFilePos(parent) : nullptr;
}

ElementRefP ElementRefBase::GetTopParent() {
  UInt32 top = m_model->GetTopHeaderPos(m_filePos);
  // Falls back to this element when it is its own top or when the header found is deleted.
  ElementRefP ref = top != m_filePos ? m_model->FindByFilePos(top) : nullptr;
  return ref ? ref : this;
}

int ElementRefBase::GetElement(MSElement* out) const { return m_model->ReadElement(out, m_filePos); }

extern "C" {

// The C functions accept null and answer with null or 0. The last argument is not used.
ElementRefP dgnModel_findElemByFilePos(DgnModelP model, UInt32 filePos, int /*flag*/) {
  return model ? model->FindByFilePos(filePos) : nullptr;
}
ElementRefP dgnModel_findElemByID(DgnModelP model, ElementId id) { return model ? model->FindById(id) : nullptr; }
UInt32 dgnModel_getEof(DgnModelP model) { return model ? model->GetEof() : 0; }
UInt32 dgnModel_getGraphicStart(DgnModelP model) { return model ? model->GetGraphicStart() : 0; }

// A result of 0 can mean a null reference or the control element.
UInt32 elementRef_getFilePos(ElementRefP ref) { return ref ? ref->GetFilePos() : 0; }
ElementId elementRef_getElemID(ElementRefP ref) { return ref ? ref->GetElementId() : 0; }
DgnModelP elementRef_getDgnModel(ElementRefP ref) { return ref ? ref->GetDgnModelP() : nullptr; }
ElementRefP elementRef_getParent(ElementRefP ref) { return ref ? ref->GetParentElementRef() : nullptr; }
BoolInt elementRef_isComplexComponent(ElementRefP ref) { return ref && ref->IsComplexComponent(); }
MSElementCP elementRef_peekElement(ElementRefP ref) { return ref ? ref->PeekElement() : nullptr; }

}  // extern "C"
