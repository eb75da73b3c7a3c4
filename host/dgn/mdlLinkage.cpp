// mdlLinkage: the linkage area of an element (see mdlLinkage.h).
#include "host/dgn/mdlLinkage.h"

#include <cstring>
#include <vector>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElmdscr.h"
#include "platform/rt_guard.h"

namespace {

// The linkage area start in bytes; for an element without one, its end (where one would begin).
size_t areaStart(MSElementCP el) {
  // attrOffset counts 16-bit words: an offset of 40 is byte 80.
  return el->ehdr.attrOffset ? size_t(el->ehdr.attrOffset) * 2 : dgnRecord::sizeBytes(el);
}

// Replaces the linkage area with the given bytes.
int replaceArea(MSElementP el, std::vector<uint8_t> const& area) {
  size_t start = areaStart(el);
  // Checked before anything is written, so an area that does not fit leaves the element as it was.
  if (start + area.size() > MSELM_MAX_SIZE) return DGN_ELEMENT_TOO_LARGE;
  if (!area.empty()) std::memcpy(el->buf + start, area.data(), area.size());
  // Both fields are in words, so the area must have an even byte count: start 80 with 12 bytes
  // gives offset 40 and size 46. An emptied area leaves the offset at the element's end instead of
  // 0; walk finds no room for a header there, and the next append starts at the same place.
  el->ehdr.attrOffset = UInt32(start / 2);
  el->ehdr.sizeWords = UInt32((start + area.size()) / 2);
  return DGN_SUCCESS;
}

// Returns a copy, so callers can change it freely and hand it to replaceArea, which writes over
// the original bytes.
std::vector<uint8_t> areaBytes(MSElementCP el) {
  size_t start = areaStart(el), end = dgnRecord::sizeBytes(el);
  return start < end ? std::vector<uint8_t>(el->buf + start, el->buf + end) : std::vector<uint8_t>();
}

UInt16 idAt(MSElementCP el, size_t at) { return dgnRecord::get<UInt16>(el, at + 2); }

// Rebuilds the linkage area without the linkages for which drop(offset, size) is true.
template <typename F>
int deleteWhere(MSElementP el, F&& drop) {
  // The survivors are collected outside the element because walk is still reading its buffer; the
  // element is rewritten only after the walk ends.
  std::vector<uint8_t> kept;
  bool any = false;
  dgnLinkage::walk(el, [&](size_t at, size_t size) {
    if (drop(at, size))
      any = true;
    else
      kept.insert(kept.end(), el->buf + at, el->buf + at + size);
    return true;
  });
  // With nothing dropped the element is not touched at all, and finding no match counts as
  // success.
  return any ? replaceArea(el, kept) : DGN_SUCCESS;
}

}  // namespace

extern "C" {

int mdlLinkage_getWords(LinkageHeader const* header) {
  if (!header) return 0;
  UInt16 n = header->info & LINKAGE_WORDS_MASK;
  // The field stores the count less one, so 5 means 6 words, while 0 is kept for "unset" and must
  // not become 1.
  return n ? n + 1 : 0;
}

int mdlLinkage_setWords(LinkageHeader* header, int words) {
  if (!header || words < 2 || words > LINKAGE_MAX_WORDS) return DGN_ERROR;
  // Only bits 0-11 are replaced; the flag bits above them survive. 4096 words are stored as
  // 0x0FFF, and a count of 1 is refused because it would be stored as 0, the unset value.
  header->info = UInt16((header->info & ~LINKAGE_WORDS_MASK) | (words - 1));
  return DGN_SUCCESS;
}

int mdlElement_appendAttributes(MSElementP el, int numBytes, void const* linkage) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!el || !linkage || numBytes < int(sizeof(LinkageHeader)) || numBytes > LINKAGE_MAX_WORDS * 2) return DGN_ERROR;
    std::vector<uint8_t> area = areaBytes(el);
    size_t at = area.size();
    // Rounds up to whole words: 7 bytes take 8, the last one zero. The count in the caller's
    // header is not compared with numBytes, yet later walks step by that count, so the caller must
    // have set it to match.
    area.resize(at + ((size_t(numBytes) + 1) & ~size_t(1)), 0);
    std::memcpy(area.data() + at, linkage, size_t(numBytes));
    return replaceArea(el, area);
  });
}

int mdlElement_extractAttributes(int* numBytes, void* buffer, int maxBytes, MSElementCP el) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!el || !numBytes) return DGN_ERROR;
    std::vector<uint8_t> area = areaBytes(el);
    *numBytes = int(area.size());
    // A null buffer asks for the size only. The size is also reported when the buffer turns out to
    // be too small, so the caller can retry with enough room.
    if (!buffer) return DGN_SUCCESS;
    if (int(area.size()) > maxBytes) return DGN_ERROR;
    if (!area.empty()) std::memcpy(buffer, area.data(), area.size());
    return DGN_SUCCESS;
  });
}

int mdlElement_stripAttributes(MSElementP el) {
  if (!el) return DGN_ERROR;
  return replaceArea(el, {});
}

int mdlLinkage_deleteFromElement(MSElementP el, UInt16 linkageId, int firstIndex, int maxCount,
                                 LinkageDeleteFunc accept, void* arg) {
  if (!el) return DGN_ERROR;
  int seen = 0, deleted = 0;
  return deleteWhere(el, [&](size_t at, size_t) {
    // The order of the tests matters: seen advances only for linkages with the right id. With
    // firstIndex 1 and ids 100, 200, 100, the first 100 is kept at seen 0 and the second is
    // eligible at seen 1. Linkages the callback refuses do not use up maxCount.
    if (idAt(el, at) != linkageId || seen++ < firstIndex || (maxCount > 0 && deleted >= maxCount)) return false;
    // The callback gets a pointer into the element, which stays unchanged until the walk is over.
    bool drop = !accept || accept(reinterpret_cast<LinkageHeader const*>(el->buf + at), arg);
    deleted += drop;
    return drop;
  });
}

int mdlLinkage_deleteUsingDescr(MSElementDescrH descr, UInt16 linkageId) {
  if (!descr || !*descr) return DGN_ERROR;
  MSElement el;
  for (MSElementDescr* d = *descr; d; d = mdlElmdscr_next(d, true)) {
    // Works on a copy, of which only the used bytes are filled, because the descriptor's own
    // element has to be exchanged through mdlElmdscr_replaceElement.
    std::memcpy(&el, &d->el, dgnRecord::sizeBytes(&d->el));
    if (int s = mdlLinkage_deleteFromElement(&el, linkageId, 0, 0, nullptr, nullptr)) return s;
    // Comparing sizes is enough to notice a deletion, since walk never reports a linkage shorter
    // than 2 words. An error here leaves the elements already visited changed.
    if (el.ehdr.sizeWords != d->el.ehdr.sizeWords && mdlElmdscr_replaceElement(&d, &el) != DGN_SUCCESS)
      return DGN_OUT_OF_MEMORY;
    // The replacement may have given d a new address. An element with neither header nor
    // predecessor is the head of the chain, so the caller's handle must follow it.
    if (d->h.myHeader == nullptr && d->h.previous == nullptr) *descr = d;
  }
  return DGN_SUCCESS;
}

// The result points into the element's buffer, so it must not be used after linkages are added or
// deleted.
LinkageHeader const* mdlLinkage_findById(MSElementCP el, UInt16 linkageId, int index) {
  if (!el) return nullptr;
  LinkageHeader const* found = nullptr;
  int seen = 0;
  dgnLinkage::walk(el, [&](size_t at, size_t size) {
    if (size >= sizeof(LinkageHeader) && idAt(el, at) == linkageId && seen++ == index) {
      found = reinterpret_cast<LinkageHeader const*>(el->buf + at);
      return false;
    }
    return true;
  });
  return found;
}

int mdlLinkage_extract(void* out, int* numBytes, int maxBytes, MSElementCP el, UInt16 linkageId, int index) {
  if (!el || !numBytes) return DGN_ERROR;
  int status = DGN_LINKAGE_NOT_FOUND;
  int seen = 0;
  dgnLinkage::walk(el, [&](size_t at, size_t size) {
    if (idAt(el, at) != linkageId || seen++ != index) return true;
    *numBytes = int(size);
    status = DGN_SUCCESS;
    // The size is already stored at this point, so a null out serves as a size query and a failed
    // copy still tells how much room is needed.
    if (out) {
      if (int(size) > maxBytes)
        status = DGN_ERROR;
      else
        std::memcpy(out, el->buf + at, size);
    }
    return false;
  });
  return status;
}

bool mdlLinkage_hasDependency(MSElementCP el) {
  int bytes = 0;
  return el && mdlLinkage_extract(nullptr, &bytes, 0, el, LINKAGEID_Dependency, 0) == DGN_SUCCESS;
}

int mdlLinkage_appendBitMask(MSElementP el, UInt16 maskId, BitMaskCP mask) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!el || !mask) return DGN_ERROR;
    UInt32 bits = mdlBitMask_getNumValidBits(mask);
    // Bits are packed 16 to a word, rounded up: 41 bits take 3 words, which makes a linkage of 12
    // + 6 = 18 bytes.
    size_t words = (size_t(bits) + 15) / 16;
    std::vector<uint8_t> linkage(12 + words * 2, 0);
    if (linkage.size() > size_t(LINKAGE_MAX_WORDS) * 2) return DGN_ELEMENT_TOO_LARGE;
    LinkageHeader h{0, LINKAGEID_BitMask};
    mdlLinkage_setWords(&h, int(linkage.size() / 2));
    std::memcpy(linkage.data(), &h, 4);
    std::memcpy(linkage.data() + 4, &maskId, 2);
    // Bytes 6 and 7, the reserved word, keep the zero of the initial fill.
    std::memcpy(linkage.data() + 8, &bits, 4);
    if (words) std::memcpy(linkage.data() + 12, mdlBitMask_getBitArray(mask), words * 2);
    return mdlElement_appendAttributes(el, int(linkage.size()), linkage.data());
  });
}

int mdlLinkage_extractBitMask(BitMaskP* mask, MSElementCP el, UInt16 maskId, int index) {
  if (!mask || !el) return DGN_ERROR;
  int seen = 0;
  int status = DGN_LINKAGE_NOT_FOUND;
  dgnLinkage::walk(el, [&](size_t at, size_t size) {
    // The size test comes before the read of the mask id, and index counts only linkages that
    // carry this mask id.
    if (idAt(el, at) != LINKAGEID_BitMask || size < 12 || dgnRecord::get<UInt16>(el, at + 4) != maskId ||
        seen++ != index)
      return true;
    UInt32 bits = dgnRecord::get<UInt32>(el, at + 8);
    // The stored bit count must fit the linkage that holds it: 41 bits need 6 bytes, just what an
    // 18-byte linkage has after its first 12.
    if ((size_t(bits) + 15) / 16 * 2 > size - 12) {
      status = DGN_BAD_ELEMENT;
      return false;
    }
    // The mask is created only once the linkage has proved good, so on every failure *mask is left
    // as the caller had it.
    mdlBitMask_create(mask, false);
    mdlBitMask_setNumValidBits(*mask, bits);
    // Bit i is bit i % 16 of word i / 16: bit 17 is bit 1 of the second word.
    for (UInt32 i = 0; i < bits; i++)
      if ((dgnRecord::get<UInt16>(el, at + 12 + (i / 16) * 2) >> (i % 16)) & 1) mdlBitMask_setBit(*mask, i, true);
    status = DGN_SUCCESS;
    return false;
  });
  return status;
}

int mdlLinkage_deleteBitMask(MSElementP el, UInt16 maskId) {
  if (!el) return DGN_ERROR;
  return deleteWhere(el, [&](size_t at, size_t size) {
    return idAt(el, at) == LINKAGEID_BitMask && size >= 6 && dgnRecord::get<UInt16>(el, at + 4) == maskId;
  });
}

int mdlElement_setFill(MSElementP el, int fillMode, UInt32 fillColour) {
  if (!el || !el->IsGraphic()) return DGN_ERROR;
  // Any earlier fill goes first, so an element never collects two of them, and mode 0 has nothing
  // more to do.
  if (int s = mdlLinkage_deleteFromElement(el, LINKAGEID_Fill, 0, 0, nullptr, nullptr)) return s;
  if (fillMode == 0) return DGN_SUCCESS;
  uint8_t linkage[12] = {};
  LinkageHeader h{0, LINKAGEID_Fill};
  mdlLinkage_setWords(&h, 6);
  UInt32 mode = UInt32(fillMode);
  std::memcpy(linkage, &h, 4);
  std::memcpy(linkage + 4, &mode, 4);
  std::memcpy(linkage + 8, &fillColour, 4);
  return mdlElement_appendAttributes(el, sizeof linkage, linkage);
}

BoolInt mdlElement_getFill(UInt32* fillColour, MSElementCP el) {
  uint8_t linkage[12];
  int n = 0;
  // A fill linkage of another size than 12 bytes counts as no fill: a longer one fails the
  // extraction, a shorter one the check on n. The mode itself is not looked at.
  if (mdlLinkage_extract(linkage, &n, sizeof linkage, el, LINKAGEID_Fill, 0) != DGN_SUCCESS || n < 12) return false;
  if (fillColour) std::memcpy(fillColour, linkage + 8, 4);
  return true;
}

}  // extern "C"
