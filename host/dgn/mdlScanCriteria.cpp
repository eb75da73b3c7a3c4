// mdlScanCriteria: element scans (see mdlScanCriteria.h). The walk reads each record's header in
// place in the model's arena; the type test is one bit test, the level test one more.
#include "host/dgn/mdlScanCriteria.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "platform/rt_string.h"

struct ScanCriteria {
  DgnModelRefP modelRef = nullptr;
  bool typeTest = false;
  UInt64 typeMask[4] = {};
  bool levelTest = false;
  bool levelInvert = false;
  std::vector<UInt64> levelBits;
  BitMaskP ownedMask = nullptr;
  bool drawnOnly = false;
  bool propsTest = false;
  UInt16 propsValue = 0, propsMask = 0;
  bool rangeTest = false;
  DRange3d range{};
  bool groupTest = false;
  UInt32 group = 0;
  bool timeTest = false;
  double timeStart = 0, timeEnd = 0;
  std::vector<UInt16> attributeIds;   // empty: no attribute test
  std::u16string cellName;            // empty: no cell-name test
  UInt32 start = 0, end = 0, current = 0;
  int returnType = SCAN_RETURN_FILEPOS;
  bool onePerCall = false;
  ScanElmDscrFunc callback = nullptr;
  void* userArg = nullptr;
  ScanElemRefFunc refCallback = nullptr;
  void* refUserArg = nullptr;
  dgnRead::ScanSlot slot;   // the descriptor handed to the callback, refilled element by element
  // The element a reference callback has been handed and the descriptor read for it (released
  // when the callback returns).
  ElementRefP handed = nullptr;
  MSElementDescr* handedDescr = nullptr;
};

namespace {

// Drawn types: 2 and above except 5, 8, 9, 10 and 34.
struct DrawnTypes {
  UInt64 bits[4] = {};
  DrawnTypes() {
    for (int t = 2; t < 256; t++)
      if (t != 5 && t != 8 && t != 9 && t != 10 && t != 34) bits[t >> 6] |= UInt64(1) << (t & 63);
  }
};
DrawnTypes const kDrawn;

void releaseMask(ScanCriteria* sc) {
  if (sc->ownedMask) mdlBitMask_free(&sc->ownedMask);
}

// Whether any test is set: a scan without one only leaves deleted elements out.
bool anyTest(ScanCriteria const& sc) {
  return sc.typeTest || sc.levelTest || sc.drawnOnly || sc.propsTest || sc.rangeTest || sc.groupTest ||
         sc.timeTest || !sc.cellName.empty() || !sc.attributeIds.empty();
}

bool passes(ScanCriteria const& sc, MSElementCP el) {
  MSElementHeader const& h = el->ehdr;
  if (h.flags & MSELM_FLAG_DELETED) return false;
  if (sc.typeTest) {
    unsigned t = unsigned(h.type) - 1;
    if (t >= 256 || !((sc.typeMask[t >> 6] >> (t & 63)) & 1)) return false;
  }
  if (sc.levelTest) {
    UInt64 bit = UInt64(h.level) - 1;
    // Level 0 and levels past the mask are not in it.
    bool set = h.level != 0 && bit < UInt64(sc.levelBits.size()) * 64 && ((sc.levelBits[bit >> 6] >> (bit & 63)) & 1) != 0;
    if (set == sc.levelInvert) return false;
  }
  bool graphic = (h.flags & MSELM_FLAG_GRAPHIC) != 0;
  if (sc.drawnOnly && (!graphic || h.type >= 256 || !((kDrawn.bits[h.type >> 6] >> (h.type & 63)) & 1))) return false;
  if (sc.propsTest && UInt16((graphic ? el->hdr.dhdr.props : 0) & sc.propsMask) != sc.propsValue) return false;
  if (sc.groupTest && (!graphic || el->hdr.dhdr.graphicGroup != sc.group)) return false;
  if (sc.rangeTest) {
    if (!graphic) return false;
    DRange3d const& r = el->hdr.dhdr.range;
    if (r.low.x > sc.range.high.x || r.high.x < sc.range.low.x || r.low.y > sc.range.high.y ||
        r.high.y < sc.range.low.y || r.low.z > sc.range.high.z || r.high.z < sc.range.low.z)
      return false;
  }
  if (sc.timeTest && (h.lastModified < sc.timeStart || h.lastModified > sc.timeEnd)) return false;
  if (!sc.cellName.empty() && (h.type == MSELM_TYPE_CellHeader || h.type == MSELM_TYPE_SharedCell ||
                                h.type == MSELM_TYPE_SharedCellDefinition)) {
    WChar name[512] = u"";
    mdlCell_extractName(name, 512, el);
    if (rt_wcsicmp(name, sc.cellName.c_str()) != 0) return false;
  }
  if (!sc.attributeIds.empty()) {
    bool found = false;
    dgnLinkage::walk(el, [&](size_t at, size_t bytes) {
      if (bytes < sizeof(LinkageHeader)) return true;
      UInt16 id = reinterpret_cast<LinkageHeader const*>(el->buf + at)->primaryID;
      found = std::find(sc.attributeIds.begin(), sc.attributeIds.end(), id) != sc.attributeIds.end();
      return !found;
    });
    if (!found) return false;
  }
  return true;
}

// Hands the elements from scan.current up to end to visit(p, el, next) in file order, fetching
// kAhead records ahead; next starts at p + 1 and visit may move it past a complex element's
// components. visit returns 0 to go on, or the status that ends the walk: after the element for
// DGN_SCAN_BUFFER_FULL (a callback asked to stop), at it for any other. scan.current is left
// where the next call resumes; the status is DGN_SCAN_END_OF_MODEL when the walk reached end.
template <UInt32 kAhead, typename Visit>
int walkElements(ScanCriteria& scan, DgnModel& model, UInt32 end, Visit&& visit) {
  UInt32 p = scan.current;
  int status = DGN_SCAN_END_OF_MODEL;
  while (p < end) {
    if (p + kAhead < end) __builtin_prefetch(model.PeekElement(p + kAhead));
    UInt32 next = p + 1;
    if (const int stop = visit(p, model.PeekElement(p), next)) {
      if (stop == DGN_SCAN_BUFFER_FULL) p = next;
      status = stop;
      break;
    }
    p = next;
  }
  scan.current = p;
  return status;
}

}  // namespace

extern "C" {

ScanCriteriaP mdlScanCriteria_create(void) { return new ScanCriteria; }

int mdlScanCriteria_free(ScanCriteriaP scan) {
  if (!scan) return DGN_ERROR;
  releaseMask(scan);
  delete scan;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setModel(ScanCriteriaP scan, DgnModelRefP modelRef) {
  if (!scan || !modelRef) return DGN_ERROR;
  scan->modelRef = modelRef;
  scan->current = scan->start;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setElementTypeTest(ScanCriteriaP scan, UInt16 const* typeMask, int maskBytes) {
  if (!scan || !typeMask || maskBytes <= 0 || maskBytes > 32) return DGN_ERROR;
  std::memset(scan->typeMask, 0, sizeof scan->typeMask);
  for (int w = 0; w < maskBytes / 2; w++)
    for (int b = 0; b < 16; b++)
      if ((typeMask[w] >> b) & 1) {
        int bit = w * 16 + b;   // bit n selects type n + 1
        scan->typeMask[bit >> 6] |= UInt64(1) << (bit & 63);
      }
  scan->typeTest = true;
  return DGN_SUCCESS;
}

int mdlScanCriteria_addSingleElementTypeTest(ScanCriteriaP scan, int type) {
  if (!scan || type < 1 || type > 256) return DGN_ERROR;
  if (!scan->typeTest) std::memset(scan->typeMask, 0, sizeof scan->typeMask);
  scan->typeMask[(type - 1) >> 6] |= UInt64(1) << ((type - 1) & 63);
  scan->typeTest = true;
  return DGN_SUCCESS;
}

int mdlScanCriteria_clearElementTypeTest(ScanCriteriaP scan) {
  if (!scan) return DGN_ERROR;
  scan->typeTest = false;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setDrawnElements(ScanCriteriaP scan, BoolInt drawnOnly) {
  if (!scan) return DGN_ERROR;
  scan->drawnOnly = drawnOnly != 0;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setLevelTest(ScanCriteriaP scan, BitMaskP levelMask, BoolInt invert, BoolInt ownMask) {
  if (!scan) return DGN_ERROR;
  releaseMask(scan);
  scan->levelTest = levelMask != nullptr;
  scan->levelBits.clear();
  if (!levelMask) return DGN_SUCCESS;
  UInt32 n = mdlBitMask_getNumValidBits(levelMask);
  scan->levelBits.assign((size_t(n) + 63) / 64, 0);
  for (UInt32 i = 0; i < n; i++)
    if (mdlBitMask_testBit(levelMask, i)) scan->levelBits[i >> 6] |= UInt64(1) << (i & 63);
  scan->levelInvert = invert != 0;
  if (ownMask) scan->ownedMask = levelMask;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setPropertiesTest(ScanCriteriaP scan, UInt16 value, UInt16 mask) {
  if (!scan) return DGN_ERROR;
  scan->propsTest = mask != 0;
  scan->propsValue = UInt16(value & mask);
  scan->propsMask = mask;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setRangeTest(ScanCriteriaP scan, DRange3d const* range) {
  if (!scan) return DGN_ERROR;
  scan->rangeTest = range != nullptr;
  if (range) scan->range = *range;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setGraphicGroupTest(ScanCriteriaP scan, BoolInt on, UInt32 graphicGroup) {
  if (!scan) return DGN_ERROR;
  scan->groupTest = on != 0;
  scan->group = graphicGroup;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setAttributeTest(ScanCriteriaP scan, int, int, ExtendedAttrBuf const* buffer) {
  if (!scan) return DGN_ERROR;
  if (buffer && buffer->numIds > 32) return DGN_ERROR;
  scan->attributeIds.assign(buffer ? buffer->linkageIds : nullptr, buffer ? buffer->linkageIds + buffer->numIds : nullptr);
  return DGN_SUCCESS;
}

int mdlScanCriteria_setCellNameTest(ScanCriteriaP scan, WCharCP cellName) {
  if (!scan) return DGN_ERROR;
  try {
    scan->cellName = cellName ? cellName : u"";
  } catch (std::bad_alloc const&) {
    return DGN_OUT_OF_MEMORY;
  }
  return DGN_SUCCESS;
}

int mdlScanCriteria_setTimeTest(ScanCriteriaP scan, double startMs, double endMs) {
  if (!scan || startMs > endMs) return DGN_ERROR;
  scan->timeTest = true;
  scan->timeStart = startMs;
  scan->timeEnd = endMs;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setFilePositionRange(ScanCriteriaP scan, UInt32 start, UInt32 end) {
  if (!scan || (end != 0 && end < start)) return DGN_ERROR;
  scan->start = scan->current = start;
  scan->end = end;
  return DGN_SUCCESS;
}

UInt32 mdlScanCriteria_getCurrentPosition(ScanCriteriaP scan) { return scan ? scan->current : 0; }

int mdlScanCriteria_setReturnType(ScanCriteriaP scan, int returnType, BoolInt oneElementPerCall, BoolInt) {
  if (!scan || (returnType != SCAN_RETURN_FILEPOS && returnType != SCAN_RETURN_ELMDSCR &&
                returnType != SCAN_RETURN_ELEMREF))
    return DGN_ERROR;
  scan->returnType = returnType;
  scan->onePerCall = oneElementPerCall != 0;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setElmDscrCallback(ScanCriteriaP scan, ScanElmDscrFunc callback, void* userArg) {
  if (!scan) return DGN_ERROR;
  scan->callback = callback;
  scan->userArg = userArg;
  return DGN_SUCCESS;
}

int mdlScanCriteria_setElemRefCallback(ScanCriteriaP scan, ScanElemRefFunc callback, void* userArg) {
  if (!scan) return DGN_ERROR;
  scan->refCallback = callback;
  scan->refUserArg = userArg;
  return DGN_SUCCESS;
}

MSElementDescrP mdlScanCriteria_readElmDscr(ScanCriteriaP scan, ElementRefP ref) {
  if (!scan || !ref || ref != scan->handed) return nullptr;
  if (!scan->handedDescr) {
    DgnModel& model = *ref->GetDgnModelP();
    const UInt32 top = ref->GetFilePos();
    MSElementCP el = model.PeekElement(top);
    const UInt32 extent = (el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER) ? model.GetComplexExtent(top) : 1;
    scan->handedDescr = scan->slot.Read(model, top, extent);
  }
  return scan->handedDescr;
}

int mdlScanCriteria_scan(ScanCriteriaP scan, UInt32* buffer, int* numWords, UInt32* nextPos) {
  if (!scan || !scan->modelRef || !scan->modelRef->GetDgnModelP()) return DGN_ERROR;
  DgnModel& model = *scan->modelRef->GetDgnModelP();
  UInt32 eof = model.GetEof();
  UInt32 end = scan->end && scan->end < eof ? scan->end : eof;
  if (scan->current > eof) return DGN_BAD_FILE_POSITION;
  int status = DGN_SCAN_END_OF_MODEL;
  if (scan->returnType == SCAN_RETURN_FILEPOS) {
    if (!buffer || !numWords || *numWords < 0) return DGN_ERROR;
    size_t room = size_t(*numWords) / 2, filled = 0;
    if (room == 0) return DGN_ERROR;
    if (scan->onePerCall) room = 1;
    UInt32 p = scan->current;
    // Records are read in file order; fetching a few ahead hides the memory latency of the
    // arena, which is far larger than the caches for big models.
    constexpr UInt32 kAhead = 16;
    for (; p < end && filled < room; p++) {
      if (p + kAhead < end) __builtin_prefetch(model.PeekElement(p + kAhead));
      if (passes(*scan, model.PeekElement(p))) buffer[filled++] = p;
    }
    // A full buffer stops the scan; the next call resumes after the last position filled.
    if (filled == room && p < end) status = DGN_SCAN_BUFFER_FULL;
    scan->current = p;
    *numWords = int(filled * 2);
  } else if (scan->returnType == SCAN_RETURN_ELEMREF) {
    if (!scan->refCallback) return DGN_ERROR;
    if (scan->current == 0 && end > 0) scan->current = 1;   // position 0: the control element
    const bool tests = anyTest(*scan);
    // The callback reads the whole record where it lies: all of a record ahead is fetched.
    status = walkElements<12>(*scan, model, end, [&](UInt32 p, MSElementCP el, UInt32&) -> int {
      if (p + 12 < end) {
        auto const* ahead = reinterpret_cast<const char*>(model.PeekElement(p + 12));
        __builtin_prefetch(ahead + 64), __builtin_prefetch(ahead + 128);
      }
      // Components are passed over one by one like any element that does not pass: the extent
      // of a complex element is found only when its descriptor is asked for.
      if ((el->ehdr.flags & (MSELM_FLAG_COMPLEX_COMPONENT | MSELM_FLAG_DELETED)) || (tests && !passes(*scan, el)))
        return 0;
      // Kept across the callback, which may itself scan with these criteria.
      ElementRefP outer = scan->handed;
      MSElementDescr* outerDescr = scan->handedDescr;
      scan->handed = model.FindByFilePos(p), scan->handedDescr = nullptr;
      const int r = scan->refCallback(scan->handed, scan->refUserArg, scan);
      if (scan->handedDescr) scan->slot.Release(scan->handedDescr);
      scan->handed = outer, scan->handedDescr = outerDescr;
      return r != 0 ? DGN_SCAN_BUFFER_FULL : 0;
    });
    if (numWords) *numWords = 0;
  } else {
    if (!scan->callback) return DGN_ERROR;
    const UInt32 first = scan->current;
    status = walkElements<8>(*scan, model, end, [&](UInt32 p, MSElementCP el, UInt32& next) -> int {
      if ((el->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) || !passes(*scan, el)) return 0;
      const UInt32 extent = (el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER) ? model.GetComplexExtent(p) : 1;
      MSElementDescr* d = scan->slot.Read(model, p, extent);
      if (!d) {
        // Position 0 holds the model's control element, which is no element to hand over. The
        // scan cannot go on from any other element it cannot read: it stops before it, and a
        // call that starts at it reports the position as bad; the caller may step over it.
        if (p == 0) return 0;
        return p == first ? DGN_BAD_FILE_POSITION : DGN_SCAN_INTERRUPTED;
      }
      next = p + extent;
      const int r = scan->callback(d, scan->userArg, scan);
      scan->slot.Release(d);
      return r != 0 ? DGN_SCAN_BUFFER_FULL : 0;
    });
    if (numWords) *numWords = 0;
  }
  if (nextPos) *nextPos = scan->current;
  return status;
}

}  // extern "C"
