// mdlElmdscr: element descriptors (see mdlElmdscr.h).
#include "host/dgn/mdlElmdscr.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/events/ElementWriteEvents.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"

namespace {

constexpr size_t kReserve = 256;   // bytes allocated beyond the element's size

// A small element gets a block much shorter than sizeof(MSElementDescr), so assigning or copying a
// whole MSElementDescr would run past its end.
size_t blockBytes(size_t size) { return offsetof(MSElementDescr, el) + dgnRecord::padded(size) + kReserve; }

// The size comes from the element's own header, so both bounds are tested before it is used as a
// copy length: below the minimum there is no complete header, above the maximum the element would
// not fit el.
bool holdable(size_t size) { return size >= MSELM_ELEMENT_HEADER_SIZE && size <= MSELM_MAX_SIZE; }

// A descriptor of el in a block of at least blockBytes(size) bytes, cleared as a zeroed block
// would be, but the element's own bytes are written only once.
MSElementDescr* fill(void* block, MSElementCP el, size_t size) {
  auto* d = static_cast<MSElementDescr*>(block);
  // Three pieces cover blockBytes(size) exactly: the links, the element and the tail. The tail is
  // the padding plus kReserve, 256 bytes when the size needs no padding. It is cleared because a
  // block reused by ScanSlot still holds an earlier element.
  const size_t head = offsetof(MSElementDescr, el), bytes = blockBytes(size);
  std::memset(d, 0, head);
  std::memcpy(&d->el, el, size);
  std::memset(reinterpret_cast<UInt8*>(d) + head + size, 0, bytes - head - size);
  d->h.isHeader = (el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER) != 0;
  return d;
}

// Null stands for two failures, a size that cannot be held and an exhausted heap. mdlElmdscr_new
// tells them apart afterwards by checking the element again.
MSElementDescr* allocate(MSElementCP el) {
  const size_t size = dgnRecord::sizeBytes(el);
  if (!holdable(size)) return nullptr;
  void* block = dlmSystem_mdlMalloc(blockBytes(size));
  return block ? fill(block, el, size) : nullptr;
}

// An empty chain gives null, which callers take as the sign to hook the new descriptor to the
// header's firstElem instead of to a last sibling.
MSElementDescr* lastOf(MSElementDescr* chain) {
  while (chain && chain->h.next) chain = chain->h.next;
  return chain;
}

// Siblings are handled by the loop and components by recursion, so the call depth follows the
// nesting and not the chain length. The next link is read before the block that holds it is freed.
// Links from outside into the tree are left to the caller.
void freeTree(MSElementDescr* d) {
  while (d) {
    MSElementDescr* next = d->h.next;
    freeTree(d->h.firstElem);
    dlmSystem_mdlFree(d);
    d = next;
  }
}

// Copies one descriptor and, by recursion, its components. The copy keeps the model reference,
// element reference and file position of the source, since the whole link header is assigned
// first.
MSElementDescr* copyTree(MSElementDescrCP in, MSElementDescr* header) {
  MSElementDescr* d = allocate(&in->el);
  if (!d) return nullptr;
  d->h = in->h;
  // The links just copied still point into the source tree. They are cleared before the first
  // component is copied, so that the failure path below frees copies and not source descriptors.
  d->h.next = d->h.previous = d->h.firstElem = nullptr;
  d->h.myHeader = header;
  MSElementDescr* last = nullptr;
  for (MSElementDescrCP c = in->h.firstElem; c; c = c->h.next) {
    MSElementDescr* copy = copyTree(c, d);
    if (!copy) {
      // The components copied so far are already linked under d, so freeing that chain and then d
      // leaves nothing behind from the partial copy.
      freeTree(d->h.firstElem);
      dlmSystem_mdlFree(d);
      return nullptr;
    }
    copy->h.previous = last;
    (last ? last->h.next : d->h.firstElem) = copy;
    last = copy;
  }
  return d;
}

// Points every neighbour of d at `to` instead of d.
void relink(MSElementDescr* d, MSElementDescr* to) {
  // d keeps its own links, so the caller can still read them, but must call this before freeing d.
  if (d->h.previous) d->h.previous->h.next = to;
  if (d->h.next) d->h.next->h.previous = to;
  if (d->h.myHeader && d->h.myHeader->h.firstElem == d) d->h.myHeader->h.firstElem = to;
  // Components point back at their header, and without this step they would keep the address of
  // the replaced block.
  for (MSElementDescr* c = d->h.firstElem; c; c = c->h.next) c->h.myHeader = to;
}

// A null reference means the active model. The result is null when no model is active or the
// reference yields none, so callers test it before use.
DgnModel* modelOf(DgnModelRefP ref) {
  if (!ref) ref = mdlModelRef_getActive();
  return ref ? ref->GetDgnModelP() : nullptr;
}

// Validates one descriptor tree; returns its total words.
UInt64 validateTree(MSElementDescr* d, bool component) {
  UInt16& flags = d->el.ehdr.flags;
  // The component bit follows the place in the tree, not what the element carried before: a former
  // component validated as a top element loses it.
  flags = component ? UInt16(flags | MSELM_FLAG_COMPLEX_COMPONENT) : UInt16(flags & ~MSELM_FLAG_COMPLEX_COMPONENT);
  UInt64 words = d->el.ehdr.sizeWords;
  // A plain element needs no counts. An element already marked as header goes on even without
  // components, and gets counts of zero.
  if (!d->h.isHeader && !d->h.firstElem) {
    d->h.isValid = true;
    return words;
  }
  d->h.isHeader = true;
  flags |= MSELM_FLAG_COMPLEX_HEADER;
  UInt64 total = 0;
  UInt32 count = 0;
  DRange3d range;
  dgnGeom::rangeInit(&range);
  for (MSElementDescr* c = d->h.firstElem; c; c = c->h.next) {
    // The component is validated first, because its range may be rebuilt from its own components
    // and is then merged into this one. The total takes in all nested elements, the count just the
    // direct components: a cell of two lines and an inner cell with one line has count 3, but a
    // total covering four elements.
    total += validateTree(c, true);
    count++;
    if (c->el.IsGraphic()) dgnGeom::rangeExtend(&range, c->el.hdr.dhdr.range);
  }
  // Both values saturate instead of wrapping: 70000 components would be stored as 65535, not as
  // 4464.
  dgnRecord::setComplexCounts(&d->el, UInt32(std::min<UInt64>(total, 0xFFFFFFFFu)), UInt16(std::min<UInt32>(count, 0xFFFF)));
  // With no graphic component the merged range is still empty, and the header keeps the range it
  // had.
  if (d->el.IsGraphic() && !dgnGeom::rangeIsEmpty(range)) d->el.hdr.dhdr.range = range;
  d->h.isValid = true;
  return words + total;
}

// The elements of a tree in storage order.
void flatten(MSElementDescr* d, std::vector<MSElementDescr*>& out) {
  // Header first, then each component with its own subtree. Index i in the list therefore matches
  // the i-th file position of the stored element, which noteAdded and rewriteTree rely on.
  // Siblings of d are not included.
  out.push_back(d);
  for (MSElementDescr* c = d->h.firstElem; c; c = c->h.next) flatten(c, out);
}

// Run over the whole list before the first write, so one malformed component rejects the tree
// while the model is still untouched.
bool allWellFormed(std::vector<MSElementDescr*> const& all) {
  for (MSElementDescr* d : all)
    if (dgnRecord::check(&d->el, MSELM_MAX_SIZE, nullptr) != DGN_SUCCESS) return false;
  return true;
}

void noteAdded(std::vector<MSElementDescr*> const& all, DgnModel& model, UInt32 firstPos) {
  // Needs the list in flatten order and stored without gaps from firstPos: a cell of three lines
  // added at 1 has its header at 1 and its lines at 2, 3 and 4.
  for (size_t i = 0; i < all.size(); i++) {
    all[i]->h.dgnModelRef = model.GetModelRef();
    all[i]->h.filePos = firstPos + UInt32(i);
    all[i]->h.elementRef = model.FindByFilePos(firstPos + UInt32(i));
  }
}

// Makes d the last component of header.
void linkComponent(MSElementDescr* d, MSElementDescr* header) {
  d->h.myHeader = header;
  header->h.isHeader = true;
  // The header's stored counts and range do not cover the new component until validateTree runs
  // again.
  header->h.isValid = false;
  MSElementDescr* last = lastOf(header->h.firstElem);
  d->h.previous = last;
  (last ? last->h.next : header->h.firstElem) = d;
}

// The element at top (not deleted) with the components of its extent, as mdlElmdscr_read gives
// it, its descriptors naming the model (through an attachment, the attachment). take(bytes, top)
// gives each descriptor's block (of at least the bytes asked for; null when there is none) and
// drop(root) disposes of a tree left unfinished. The bytes read; 0 on failure with *out null.
template <typename Take, typename Drop>
int readTree(DgnModel& model, DgnModelRefP modelRef, UInt32 top, UInt32 extent, Take&& take, Drop&& drop,
             MSElementDescr** out) {
  *out = nullptr;
  DgnModelRefP named = modelRef && modelRef->IsReference() ? modelRef : model.GetModelRef();
  auto note = [&](MSElementDescr* d, UInt32 p) {
    d->h.dgnModelRef = named;
    d->h.filePos = p;
    d->h.elementRef = model.FindByFilePos(p);
    d->h.isValid = true;
  };
  // Both callers have already refused a missing or deleted element at top, so this shortcut needs
  // neither the stack nor the deleted test of the loop below.
  if (extent == 1) {
    // A lone element, most of a drawing.
    MSElementCP el = model.PeekElement(top);
    const size_t size = dgnRecord::sizeBytes(el);
    void* block = holdable(size) ? take(blockBytes(size), true) : nullptr;
    if (!block) return 0;
    note(*out = fill(block, el, size), top);
    return int(size);
  }
  struct Open {
    MSElementDescr* header;
    UInt32 remaining;
  };
  // A stack of the headers being filled, each with the number of direct components still to come.
  // For a cell at 1 with lines at 2 and 3 and an inner cell at 4 holding a line at 5, the outer
  // entry starts at 3 and reaches 0 at position 4. The inner entry, pushed there with 1, then
  // takes position 5.
  std::vector<Open> open;
  MSElementDescr* root = nullptr;
  int bytes = 0;
  for (UInt32 p = top; p < top + extent; p++) {
    MSElementCP el = model.PeekElement(p);
    while (!open.empty() && open.back().remaining == 0) open.pop_back();
    MSElementDescr* header = open.empty() ? nullptr : open.back().header;
    // Counted down before the deleted test, so a deleted component uses up its place in the
    // header's count although it gets no descriptor.
    if (!open.empty()) open.back().remaining--;
    if (el->ehdr.flags & MSELM_FLAG_DELETED) continue;
    const size_t size = dgnRecord::sizeBytes(el);
    void* block = holdable(size) ? take(blockBytes(size), p == top) : nullptr;
    if (!block) {
      // Each earlier descriptor is linked under root by now, so dropping root reaches them all.
      // Root is still null when the top element itself got no block.
      drop(root);
      return 0;
    }
    MSElementDescr* d = fill(block, el, size);
    if (header) linkComponent(d, header);
    note(d, p);
    if (!root) root = d;
    // Adds up the element sizes alone, without links, padding or reserve.
    bytes += int(size);
    UInt16 n = 0;
    if (dgnRecord::complexCounts(el, nullptr, &n) && n > 0) open.push_back({d, n});
  }
  *out = root;
  return bytes;
}

// readTree into fresh blocks of the host heap, as mdlElmdscr_read reads.
int readFresh(DgnModel& model, DgnModelRefP modelRef, UInt32 top, UInt32 extent, MSElementDescr** out) {
  // The flag for the top element is ignored here, since each descriptor gets its own heap block,
  // and the caller frees the result with mdlElmdscr_freeAll.
  auto take = [](size_t bytes, bool) { return dlmSystem_mdlMalloc(bytes); };
  auto drop = [](MSElementDescr* root) { mdlElmdscr_freeAll(&root); };
  return readTree(model, modelRef, top, extent, take, drop, out);
}

}  // namespace


namespace dgnWrite {

UInt32 addTree(MSElementDescrP descr, DgnModel& model) {
  // The top of an added tree is validated as no component, even if its element carries the
  // component bit. This must precede the check and the writes, which see the updated flags and
  // counts.
  validateTree(descr, false);
  std::vector<MSElementDescr*> all;
  flatten(descr, all);
  if (!allWellFormed(all)) return 0;
  DgnUndo& undo = model.GetDgnFile().GetUndo();
  undo.StartGroup();
  UInt32 first = 0;
  int status = DGN_SUCCESS;
  // Elements are added one by one in storage order, and the first position is the header's. The
  // loop stops at the first element that gets no position.
  for (MSElementDescr* d : all) {
    UInt32 pos = model.AddElement(&d->el, &status);
    if (!pos) break;
    if (!first) first = pos;
  }
  undo.EndGroup();
  if (status != DGN_SUCCESS) {
    // Take back what was added so that no partial complex element stays in the model.
    if (first && undo.IsEnabled()) undo.Undo();
    return 0;
  }
  noteAdded(all, model, first);
  return first;
}

UInt32 rewriteTree(MSElementDescrP newDscr, DgnModel& model, UInt32 filePos) {
  MSElementCP old = model.PeekElement(filePos);
  // Position 0 is refused along with missing and deleted elements.
  if (!old || filePos == 0 || (old->ehdr.flags & MSELM_FLAG_DELETED)) return 0;
  // The component bit is taken over from the stored element, so an element rewritten inside a
  // complex one still counts as its component.
  validateTree(newDscr, (old->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) != 0);
  std::vector<MSElementDescr*> all;
  flatten(newDscr, all);
  if (!allWellFormed(all) || model.IsReadOnly()) return 0;
  UInt32 extent = model.GetComplexExtent(filePos);
  DgnUndo& undo = model.GetDgnFile().GetUndo();
  undo.StartGroup();
  UInt32 result = 0;
  // The extent counts the header and everything nested in it. A cell of two lines covers 3
  // positions, so another cell of two lines is written over it place by place, while a cell of
  // four lines needs 5 and goes the other way.
  if (extent == all.size()) {
    int status = DGN_SUCCESS;
    for (size_t i = 0; i < all.size() && status == DGN_SUCCESS; i++)
      status = model.RewriteElement(&all[i]->el, filePos + UInt32(i));
    if (status == DGN_SUCCESS) {
      noteAdded(all, model, filePos);
      result = filePos;
    }
  } else if (model.DeleteElement(filePos) == DGN_SUCCESS) {
    result = addTree(newDscr, model);
  }
  undo.EndGroup();
  return result;
}

}  // namespace dgnWrite

namespace dgnRead {

ScanSlot::~ScanSlot() {
  // Components in use are neither in m_block nor in m_spare, so a descriptor has to be released
  // before the slot goes away for its components to be freed.
  dlmSystem_mdlFree(m_block);
  for (void* block : m_spare) dlmSystem_mdlFree(block);
}

// Top elements share one growing block, while components draw on the spare list. The contents of a
// returned block are stale until fill overwrites them.
void* ScanSlot::Take(size_t bytes, bool top) {
  if (top) {
    if (m_bytes < bytes) {
      // Grown to the largest element so far, at least a few kilobytes, so that it grows rarely.
      const size_t size = std::max<size_t>(bytes, 4096);
      // The new block is obtained before the old one is freed, so a failed allocation leaves
      // m_block and m_bytes matching. Nothing is copied over, because fill writes the block anew.
      // A first element needing 3000 bytes gets 4096, a later one needing 9000 gets exactly that.
      void* block = dlmSystem_mdlMalloc(size);
      if (!block) return nullptr;
      dlmSystem_mdlFree(m_block);
      m_block = static_cast<MSElementDescr*>(block);
      m_bytes = size;
    }
    return m_block;
  }
  // Spares carry no size of their own, so the heap is asked. One that is too small is freed rather
  // than put back, which lets larger blocks replace small ones over time.
  while (!m_spare.empty()) {
    void* block = m_spare.back();
    m_spare.pop_back();
    if (dlmSystem_getBlockSize(block) >= bytes) return block;
    dlmSystem_mdlFree(block);
  }
  return dlmSystem_mdlMalloc(std::max<size_t>(bytes, kSpareBytes));
}

// Walks like freeTree, but keeps blocks up to the limit of 64 and frees the rest. The links are
// read before the block is handed on.
void ScanSlot::Recycle(MSElementDescr* d) {
  while (d) {
    MSElementDescr* next = d->h.next;
    Recycle(d->h.firstElem);
    if (m_spare.size() < kSpareBlocks)
      m_spare.push_back(d);
    else
      dlmSystem_mdlFree(d);
    d = next;
  }
}

MSElementDescr* ScanSlot::Read(DgnModel& model, UInt32 top, UInt32 extent) {
  return rt::guarded<MSElementDescr*>(nullptr, [&]() -> MSElementDescr* {
    MSElementCP head = model.PeekElement(top);
    if (!head || top == 0 || (head->ehdr.flags & MSELM_FLAG_DELETED)) return nullptr;
    MSElementDescr* d = nullptr;
    if (m_inUse) {
      // A scan run again from its own callback: the kept blocks hold the outer element.
      readFresh(model, model.GetModelRef(), top, extent, &d);
      return d;
    }
    auto take = [this](size_t bytes, bool isTop) { return Take(bytes, isTop); };
    auto drop = [this](MSElementDescr* root) {
      // The root is m_block, which the slot keeps anyway. Putting it among the spares as well
      // would give the same memory two owners, so just its components go back.
      if (root) Recycle(root->h.firstElem);
    };
    readTree(model, model.GetModelRef(), top, extent, take, drop, &d);
    // Set on success alone, so after a failed read the kept block can be used for the next
    // element.
    m_inUse = d != nullptr;
    return d;
  });
}

void ScanSlot::Release(MSElementDescr* d) {
  if (!d) return;
  // A descriptor other than the kept block comes from a read made while the slot was in use. It
  // owns ordinary heap blocks, and m_inUse must stay set for the outer element.
  if (d != m_block) {
    mdlElmdscr_freeAll(&d);
    return;
  }
  // Every descriptor linked to the kept one is a block of the host heap that the scan owns now,
  // whether the read or the callback allocated it: kept for the next element's components.
  if (d->h.previous) d->h.previous->h.next = nullptr;
  Recycle(d->h.firstElem);
  // Recycle follows the next links itself, so this takes in the whole chain behind the descriptor,
  // components included.
  Recycle(d->h.next);
  d->h.firstElem = d->h.next = d->h.previous = nullptr;
  m_inUse = false;
}

}  // namespace dgnRead

extern "C" {

// On failure *out is left as it was. With a header given, the header owns the new descriptor and
// *out is just a way to reach it: freeing the header's tree frees it too.
int mdlElmdscr_new(MSElementDescrH out, MSElementDescrP header, MSElementCP el) {
  if (!out || !el) return DGN_ERROR;
  MSElementDescr* d = allocate(el);
  if (!d) return dgnRecord::check(el, MSELM_MAX_SIZE, nullptr) ? DGN_BAD_ELEMENT : DGN_OUT_OF_MEMORY;
  if (header) linkComponent(d, header);
  *out = d;
  return DGN_SUCCESS;
}

int mdlElmdscr_appendElement(MSElementDescrP header, MSElementCP el) {
  if (!header) return DGN_ERROR;
  MSElementDescr* d = nullptr;
  return mdlElmdscr_new(&d, header, el);
}

int mdlElmdscr_appendDscr(MSElementDescrP header, MSElementDescrP component) {
  // Appending a header to itself would make a loop that the recursive walks could not leave.
  if (!header || !component || component == header) return DGN_ERROR;
  MSElementDescr* last = lastOf(header->h.firstElem);
  // The former previous link is overwritten, so component has to be the start of its chain. Its
  // followers come along through their next links.
  component->h.previous = last;
  (last ? last->h.next : header->h.firstElem) = component;
  // mdlElmdscr_next climbs through myHeader at the end of a chain, so each appended sibling needs
  // it, not just the first.
  for (MSElementDescr* c = component; c; c = c->h.next) c->h.myHeader = header;
  header->h.isHeader = true;
  header->h.isValid = false;
  return DGN_SUCCESS;
}

void mdlElmdscr_addToChain(MSElementDescrH chain, MSElementDescrP newDscr) {
  if (!chain || !newDscr) return;
  if (!*chain) {
    *chain = newDscr;
    return;
  }
  // The end is found by walking the chain, so building a long chain one call at a time costs more
  // with each addition.
  MSElementDescr* last = lastOf(*chain);
  last->h.next = newDscr;
  newDscr->h.previous = last;
  for (MSElementDescr* c = newDscr; c; c = c->h.next) c->h.myHeader = (*chain)->h.myHeader;
}

void mdlElmdscr_freeAll(MSElementDescrH descr) {
  if (!descr || !*descr) return;
  MSElementDescr* d = *descr;
  // When descr is in the middle of a chain, the part before it stays alive and has to end there.
  // The descriptor itself and all that follow are freed.
  if (d->h.previous) d->h.previous->h.next = nullptr;
  freeTree(d);
  *descr = nullptr;
}

int mdlElmdscr_duplicate(MSElementDescrH out, MSElementDescrCP in) {
  if (!out || !in) return DGN_ERROR;
  *out = copyTree(in, nullptr);
  return *out ? DGN_SUCCESS : DGN_OUT_OF_MEMORY;
}

int mdlElmdscr_replaceDscr(MSElementDescrH oldDscr, MSElementDescrP newDscr) {
  if (!oldDscr || !*oldDscr || !newDscr) return DGN_ERROR;
  MSElementDescr* old = *oldDscr;
  // The links newDscr had before are overwritten, so it should come without neighbours: a chain
  // behind it would no longer be reachable from it.
  newDscr->h.next = old->h.next;
  newDscr->h.previous = old->h.previous;
  newDscr->h.myHeader = old->h.myHeader;
  if (old->h.previous) old->h.previous->h.next = newDscr;
  if (old->h.next) old->h.next->h.previous = newDscr;
  if (old->h.myHeader && old->h.myHeader->h.firstElem == old) old->h.myHeader->h.firstElem = newDscr;
  // freeTree follows next, so without this cut it would also free the siblings that now belong to
  // newDscr.
  old->h.next = old->h.previous = nullptr;
  freeTree(old);
  *oldDscr = newDscr;
  return DGN_SUCCESS;
}

int mdlElmdscr_replaceElement(MSElementDescrH descr, MSElementCP el) {
  if (!descr || !*descr || !el) return DGN_ERROR;
  // The element is copied before the old block is freed, so el may point into the descriptor being
  // replaced.
  MSElementDescr* d = allocate(el);
  if (!d) return DGN_BAD_ELEMENT;
  // Kept in a local because descr may be the address of the header's own firstElem, which relink
  // changes.
  MSElementDescr* old = *descr;
  d->h = old->h;
  d->h.isHeader = old->h.isHeader || (el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER);
  relink(old, d);
  dlmSystem_mdlFree(old);
  *descr = d;
  return DGN_SUCCESS;
}

MSElementDescrP mdlElmdscr_next(MSElementDescrCP descr, BoolInt into) {
  if (!descr) return nullptr;
  if (into && descr->h.firstElem) return descr->h.firstElem;
  // At the end of a chain the walk climbs to the nearest header that has a following sibling. It
  // is not bounded by the starting descriptor: begun at a component, it goes on with what follows
  // the header.
  for (MSElementDescrCP d = descr; d; d = d->h.myHeader)
    if (d->h.next) return d->h.next;
  return nullptr;
}

int mdlElmdscr_validate(MSElementDescrP descr, DgnModelRefP) {
  if (!descr) return DGN_ERROR;
  // Whether the top counts as a component depends on its having a header, unlike addTree, which
  // treats it as a top element in every case.
  validateTree(descr, descr->h.myHeader != nullptr);
  return DGN_SUCCESS;
}

int mdlElmdscr_size(MSElementDescrCP descr) {
  if (!descr) return 0;
  // The descriptor's own siblings are left out, while those of its components are covered by the
  // loop.
  int bytes = int(dgnRecord::sizeBytes(&descr->el));
  for (MSElementDescrCP c = descr->h.firstElem; c; c = c->h.next) bytes += mdlElmdscr_size(c);
  return bytes;
}

int mdlElmdscr_countElements(MSElementDescrCP descr) {
  if (!descr) return 0;
  // One for the descriptor itself plus its subtree, which equals the number of file positions the
  // element takes when stored.
  int n = 1;
  for (MSElementDescrCP c = descr->h.firstElem; c; c = c->h.next) n += mdlElmdscr_countElements(c);
  return n;
}

int mdlElmdscr_read(MSElementDescrH out, UInt32 filePos, DgnModelRefP modelRef, BoolInt, UInt32* readFilePos) {
  return rt::guarded<int>(0, [&]() -> int {
    DgnModel* model = modelOf(modelRef);
    if (!out || !model) return 0;
    *out = nullptr;
    // A component's position is first raised to that of its outermost header, and the checks and
    // the read then use that position.
    UInt32 top = model->GetTopHeaderPos(filePos);
    MSElementCP head = model->PeekElement(top);
    if (!head || top == 0 || (head->ehdr.flags & MSELM_FLAG_DELETED)) return 0;
    const int bytes = readFresh(*model, modelRef, top, model->GetComplexExtent(top), out);
    // Left unchanged on failure, so a caller must look at the result before using it.
    if (*out && readFilePos) *readFilePos = top;
    return bytes;
  });
}

UInt32 mdlElmdscr_add(MSElementDescrP descr) { return mdlElmdscr_addToModel(descr, nullptr); }

UInt32 mdlElmdscr_addToModel(MSElementDescrP descr, DgnModelRefP modelRef) {
  DgnModel* model = modelOf(modelRef);
  if (!descr || !model) return 0;
  // The event comes before anything is validated or written, and carries the end of the model as
  // the position. The position really given is reported through Written once the add has
  // succeeded.
  hostEvents::ElementWrite write(ELMDSCR_WRITE_Add, *model, model->GetEof(), descr);
  if (write.Cancelled()) return 0;
  MSElementDescrP replacement = write.Replacement();
  // Positions and references are noted in the tree that is written, which is the replacement when
  // there is one.
  UInt32 pos = dgnWrite::addTree(replacement ? replacement : descr, *model);
  if (pos) write.Written(pos);
  return pos;
}

UInt32 mdlElmdscr_rewrite(MSElementDescrP newDscr, MSElementDescrP, UInt32 filePos) {
  return mdlElmdscr_rewriteInModel(newDscr, filePos, nullptr);
}

UInt32 mdlElmdscr_rewriteInModel(MSElementDescrP newDscr, UInt32 filePos, DgnModelRefP modelRef) {
  return rt::guarded<UInt32>(0, [&]() -> UInt32 {
    DgnModel* model = modelOf(modelRef);
    if (!newDscr || !model) return 0;
    MSElementCP old = model->PeekElement(filePos);
    // Tested before the event is raised, so no listener hears of a rewrite that cannot happen.
    // rewriteTree tests again because it can also be called without the events.
    if (!old || filePos == 0 || (old->ehdr.flags & MSELM_FLAG_DELETED)) return 0;
    hostEvents::ElementWrite write(ELMDSCR_WRITE_Replace, *model, filePos, newDscr);
    if (write.Cancelled()) return 0;
    MSElementDescrP replacement = write.Replacement();
    UInt32 pos = dgnWrite::rewriteTree(replacement ? replacement : newDscr, *model, filePos);
    // The position reported may differ from filePos, when the element was deleted and added again.
    if (pos) write.Written(pos);
    return pos;
  });
}

int mdlElmdscr_undoableDelete(MSElementDescrP descr, UInt32 filePos, BoolInt) {
  // A null descriptor and one without a model reference both lead to the active model.
  DgnModel* model = modelOf(descr ? descr->h.dgnModelRef : nullptr);
  if (!model) return DGN_NO_ACTIVE_MODEL;
  // A deletion has no new element, hence the null descriptor. Success is reported after the model
  // has done it, otherwise the model's own status is returned.
  hostEvents::ElementWrite write(ELMDSCR_WRITE_Delete, *model, filePos, static_cast<MSElementDescrP>(nullptr));
  if (write.Cancelled()) return DGN_WRITE_CANCELLED;
  int status = model->DeleteElement(filePos);
  if (status == DGN_SUCCESS) write.Written(filePos);
  return status;
}

int mdlElmdscr_setProperties(MSElementDescrH descr, LevelId const* level, UInt32 const* graphicGroup,
                             UInt32 const* elementClass, BoolInt const* locked, BoolInt const* newElm,
                             BoolInt const* modified, BoolInt const* viewIndependent, Int32 const* solidHole) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!descr || !*descr) return DGN_ERROR;
    std::vector<MSElementDescr*> all;
    // The list covers the descriptor and all nested components, but not the chain behind it.
    flatten(*descr, all);
    for (MSElementDescr* d : all)
      mdlElement_setProperties(&d->el, level, graphicGroup, elementClass, locked, newElm, modified, viewIndependent,
                               solidHole);
    return DGN_SUCCESS;
  });
}

int mdlElmdscr_getUsedLevels(BitMaskP mask, MSElementDescrCP descr) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!mask || !descr) return DGN_ERROR;
    std::vector<MSElementDescr*> all;
    // The cast serves flatten's signature: it just collects pointers, and the loop below reads the
    // elements without changing them.
    flatten(const_cast<MSElementDescr*>(descr), all);
    // Level 70 sets bit 69. Level 0 is skipped, as it would give bit -1.
    for (MSElementDescr* d : all)
      if (d->el.ehdr.level > 0) mdlBitMask_setBit(mask, d->el.ehdr.level - 1, true);
    return DGN_SUCCESS;
  });
}

}  // extern "C"
