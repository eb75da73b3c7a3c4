// mdlLinkage: the linkage area of an element.
//
// The linkage area runs from the attribute offset (in words) to the end of the element; an
// attribute offset of 0 means the element has none. It is a sequence of linkages, each starting
// with a 4-byte header: the first 16-bit word holds the whole linkage's word count less one in
// bits 0-11 (0 = unset; such a linkage is stepped over as 4 words), the user-data flag in bit
// 12 and three linkage flags in bits 13-15; the second word is the linkage id. A linkage is at
// least 2 and at most 4096 words. Walks never step past the element end.
#pragma once

#include "host/dgn/MSElement.h"

struct LinkageHeader {
  UInt16 info;        // word count - 1 (bits 0-11), user data (bit 12), flags (bits 13-15)
  UInt16 primaryID;   // linkage id
};
static_assert(sizeof(LinkageHeader) == 4);

enum : UInt16 {
  LINKAGE_WORDS_MASK = 0x0FFF,
  LINKAGE_USER_DATA = 0x1000,
  LINKAGE_MAX_WORDS = 4096,
};

// Linkages the host itself defines.
enum : UInt16 {
  LINKAGEID_Fill = 0x0041,      // data: u32 fill mode (1 filled), u32 fill colour
  LINKAGEID_BitMask = 0x0042,   // data: u16 mask id, u16 reserved, u32 bit count, the bits as 16-bit words
  LINKAGEID_Dependency = 0x0048,  // data: u32 root count, then per root the u64 element id it depends on
};

extern "C" {

// Word count of the linkage (header included); 0 when unset.
int mdlLinkage_getWords(LinkageHeader const* header);
// Sets the word count; 32768 for a count outside 2..4096.
int mdlLinkage_setWords(LinkageHeader* header, int words);

// Appends a linkage (numBytes bytes beginning with its header; an odd count is padded) to the
// element's linkage area, creating the area when the element has none.
int mdlElement_appendAttributes(MSElementP el, int numBytes, void const* linkage);
// Copies the whole linkage area into buffer (room for maxBytes); *numBytes receives its size.
int mdlElement_extractAttributes(int* numBytes, void* buffer, int maxBytes, MSElementCP el);
// Removes the whole linkage area.
int mdlElement_stripAttributes(MSElementP el);

// Callback of mdlLinkage_deleteFromElement: non-zero deletes the linkage offered.
typedef int (*LinkageDeleteFunc)(LinkageHeader const* linkage, void* arg);
// Deletes the linkages with that id, starting at the firstIndex-th such linkage (0 based), at
// most maxCount of them (0: all), each only when the callback (null: accept all) accepts it.
int mdlLinkage_deleteFromElement(MSElementP el, UInt16 linkageId, int firstIndex, int maxCount,
                                 LinkageDeleteFunc accept, void* arg);
// The same on every element of a descriptor (header and components).
int mdlLinkage_deleteUsingDescr(MSElementDescrH descr, UInt16 linkageId);
// The index-th linkage with that id, header included, inside the element; null when absent.
LinkageHeader const* mdlLinkage_findById(MSElementCP el, UInt16 linkageId, int index);
// Copies the index-th linkage with that id (header included) into out (room for maxBytes);
// *numBytes receives its size. DGN_LINKAGE_NOT_FOUND when absent, 32768 when it does not fit.
int mdlLinkage_extract(void* out, int* numBytes, int maxBytes, MSElementCP el, UInt16 linkageId, int index);

// Whether the element depends on others (an associative dimension or another element that moves
// with the elements it refers to): it carries a dependency linkage.
bool mdlLinkage_hasDependency(MSElementCP el);

// Bit-mask linkages, addressed by their mask id.
int mdlLinkage_appendBitMask(MSElementP el, UInt16 maskId, BitMaskCP mask);
int mdlLinkage_extractBitMask(BitMaskP* mask, MSElementCP el, UInt16 maskId, int index);
int mdlLinkage_deleteBitMask(MSElementP el, UInt16 maskId);

// Fill of a closed element (a fill linkage); fillMode 0 removes it.
int mdlElement_setFill(MSElementP el, int fillMode, UInt32 fillColour);
BoolInt mdlElement_getFill(UInt32* fillColour, MSElementCP el);

}  // extern "C"

namespace dgnLinkage {

// Steps through the linkage area; the callback gets each linkage's offset and size in bytes
// (clipped to the element) and returns false to stop.
template <typename F>
void walk(MSElementCP el, F&& f) {
  UInt32 size = el->ehdr.sizeWords, at = el->ehdr.attrOffset;
  if (at == 0) return;
  while (at + 2 <= size) {
    LinkageHeader const* h = reinterpret_cast<LinkageHeader const*>(el->buf + size_t(at) * 2);
    UInt32 words = (h->info & LINKAGE_WORDS_MASK) ? (h->info & LINKAGE_WORDS_MASK) + 1u : 4u;
    if (words > size - at) words = size - at;
    if (!f(size_t(at) * 2, size_t(words) * 2)) return;
    at += words;
  }
}

}  // namespace dgnLinkage
