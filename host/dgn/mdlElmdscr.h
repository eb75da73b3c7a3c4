// mdlElmdscr: element descriptors, the in-memory form of elements with their components.
//
// A descriptor holds one element and links to its neighbours in a chain (next, previous), to
// the complex header that owns it (myHeader) and, for a complex header, to its first component
// (firstElem). A descriptor read from a model remembers the model, the element reference and
// the file position. Descriptors are allocated on the host heap with room for their element's
// own size (plus a small reserve), never a whole MSElement: copy an element into a descriptor
// only through these functions. mdlElmdscr_freeAll frees a chain with everything it owns.
//
// Storage: a complex element is stored as its header followed by its components in walk order
// (header first, depth first), each component with the complex-component bit; the header's
// component count and total length (in words) say how many follow.
#pragma once

#include <vector>

#include "host/dgn/MSElement.h"

struct MSElementDescrHeader {
  MSElementDescr* next;
  MSElementDescr* previous;
  MSElementDescr* myHeader;    // the owning complex header; null at the top of a chain
  MSElementDescr* firstElem;   // first component of a complex header
  int isHeader;                // the element is a complex header
  int isValid;                 // counts, flags and range agree with the components
  DgnModelRefP dgnModelRef;    // model the element was read from or added to
  ElementRefP elementRef;      // null for elements not in a model
  UInt32 filePos;              // 0 for elements not in a model
  UInt32 reserved;
};

struct MSElementDescr {
  MSElementDescrHeader h;
  MSElement el;   // only the element's size (plus a reserve) is allocated
};
typedef MSElementDescr const* MSElementDescrCP;

extern "C" {

// A new descriptor for a copy of el; with a header it becomes the header's last component.
int mdlElmdscr_new(MSElementDescrH out, MSElementDescrP header, MSElementCP el);
// A copy of el as the last component of header.
int mdlElmdscr_appendElement(MSElementDescrP header, MSElementCP el);
// The chain starting at component becomes the last components of header (taken over).
int mdlElmdscr_appendDscr(MSElementDescrP header, MSElementDescrP component);
// Appends newDscr (and its chain) at the end of the chain; an empty chain becomes newDscr.
void mdlElmdscr_addToChain(MSElementDescrH chain, MSElementDescrP newDscr);
// Frees the whole chain with all components and clears the pointer.
void mdlElmdscr_freeAll(MSElementDescrH descr);
// A deep copy of one descriptor and its components (not of its chain neighbours).
int mdlElmdscr_duplicate(MSElementDescrH out, MSElementDescrCP in);
// newDscr takes the place of *oldDscr in its chain and header; *oldDscr is freed and replaced.
int mdlElmdscr_replaceDscr(MSElementDescrH oldDscr, MSElementDescrP newDscr);
// Replaces the element of a descriptor (it may grow); the descriptor keeps its links.
int mdlElmdscr_replaceElement(MSElementDescrH descr, MSElementCP el);
// The next descriptor of a walk over a chain in storage order: components first when into is
// set, then the chain; null at the end.
MSElementDescrP mdlElmdscr_next(MSElementDescrCP descr, BoolInt into);
// Sets the header bit, component bits, component counts, total lengths and ranges of every
// complex header of the descriptor from its components.
int mdlElmdscr_validate(MSElementDescrP descr, DgnModelRefP modelRef);
// Bytes of all elements of the descriptor (not of its chain).
int mdlElmdscr_size(MSElementDescrCP descr);
int mdlElmdscr_countElements(MSElementDescrCP descr);

// Reads the element at filePos with its components; for a component, the outermost complex
// element that holds it. *readFilePos (may be null) receives the position actually read. The
// result is the bytes read, 0 on failure. Shared cells are not expanded.
int mdlElmdscr_read(MSElementDescrH out, UInt32 filePos, DgnModelRefP modelRef, BoolInt expandShared,
                    UInt32* readFilePos);
// Adds the descriptor (not its chain) to the active model, validated; the header's position,
// 0 on failure. The descriptor receives the new ids, positions and references.
UInt32 mdlElmdscr_add(MSElementDescrP descr);
UInt32 mdlElmdscr_addToModel(MSElementDescrP descr, DgnModelRefP modelRef);
// Replaces the complex element at filePos: in place when it has as many elements as before,
// otherwise the old one is deleted and the new one added at the end. The new position, 0 on
// failure.
UInt32 mdlElmdscr_rewrite(MSElementDescrP newDscr, MSElementDescrP oldDscr, UInt32 filePos);
UInt32 mdlElmdscr_rewriteInModel(MSElementDescrP newDscr, UInt32 filePos, DgnModelRefP modelRef);
// Deletes the element at filePos with its components (the descriptor's model, else the active
// model), undoably.
int mdlElmdscr_undoableDelete(MSElementDescrP descr, UInt32 filePos, BoolInt display);
// Sets the given properties (null keeps one) on every element of the descriptor.
int mdlElmdscr_setProperties(MSElementDescrH descr, LevelId const* level, UInt32 const* graphicGroup,
                             UInt32 const* elementClass, BoolInt const* locked, BoolInt const* newElm,
                             BoolInt const* modified, BoolInt const* viewIndependent, Int32 const* solidHole);
// Sets the bit of every level the descriptor's elements use (bit i = level id i + 1).
int mdlElmdscr_getUsedLevels(BitMaskP mask, MSElementDescrCP descr);

}  // extern "C"

class DgnModel;
namespace dgnWrite {

// The writes behind mdlElmdscr_addToModel and mdlElmdscr_rewriteInModel without the element
// events: the element operations use them to write a replacement an application gave.
UInt32 addTree(MSElementDescrP descr, DgnModel& model);
UInt32 rewriteTree(MSElementDescrP newDscr, DgnModel& model, UInt32 filePos);

}  // namespace dgnWrite

namespace dgnRead {

// The descriptor a scan hands to its callback, one element after another. A scan's callback
// may not keep the descriptor, so its blocks are kept from one element to the next and refilled
// (as mdlElmdscr_read fills new ones) instead of allocated and freed per element: the top
// element's block, and a few blocks for components.
class ScanSlot {
 public:
  ScanSlot() = default;
  ScanSlot(ScanSlot const&) = delete;
  ScanSlot& operator=(ScanSlot const&) = delete;
  ~ScanSlot();
  // What mdlElmdscr_read gives for the element at top, an element that is no component, with
  // extent positions (GetComplexExtent), in the kept blocks; null when it cannot be read. The
  // descriptor stays valid until Release.
  MSElementDescr* Read(DgnModel& model, UInt32 top, UInt32 extent);
  // Takes back a descriptor Read gave with everything mdlElmdscr_freeAll would free with it
  // (its components and a chain linked to it).
  void Release(MSElementDescr* d);

 private:
  static constexpr size_t kSpareBlocks = 64;   // component blocks kept at most
  static constexpr size_t kSpareBytes = 1024;  // the least size of a component block
  void* Take(size_t bytes, bool top);
  void Recycle(MSElementDescr* d);
  MSElementDescr* m_block = nullptr;
  size_t m_bytes = 0;
  bool m_inUse = false;   // the kept block holds a descriptor not yet released
  std::vector<void*> m_spare;
};

}  // namespace dgnRead
