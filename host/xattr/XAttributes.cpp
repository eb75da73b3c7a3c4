// Extended attributes kept as host linkages (see XAttributes.h).
#include "host/xattr/XAttributes.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "host/dgn/mdlLinkage.h"

namespace {

// Keeps each extended attribute as a linkage inside the element's own buffer: this header, holding
// the key and the exact byte count, followed by the data. Reading and deleting first walk the
// linkages to find the key. Writing builds the whole linkage, replaces any earlier one on a copy
// of the element, and copies the result back only when every checked step has succeeded.
struct AttrHeader {
  LinkageHeader linkage;
  UInt16 major;
  UInt16 minor;
  UInt32 attrId;
  UInt32 size;
};
// The header is copied to and from the element as raw bytes, so a changed field or added padding
// would change the stored layout; the build stops instead.
static_assert(sizeof(AttrHeader) == XATTR_HEADER_BYTES);

struct Key {
  XAttributeHandlerId handler;
  UInt32 attrId;
};

// Linkages sit on 2-byte boundaries: their headers are copied out, never read in place.
AttrHeader headerAt(UInt8 const* at) {
  AttrHeader h;
  std::memcpy(&h, at, sizeof h);
  return h;
}

bool isKeyHeader(AttrHeader const& a, Key const& key) {
  return a.linkage.primaryID == LINKAGEID_XAttribute && a.major == key.handler.major &&
         a.minor == key.handler.minor && a.attrId == key.attrId;
}

// Offset of the attribute's linkage in the element, when a linkage holds its whole header and
// data; 0 when there is none (a linkage never starts at 0).
size_t find(MSElementCP el, Key const& key, AttrHeader* found) {
  size_t at = 0;
  dgnLinkage::walk(el, [&](size_t offset, size_t bytes) {
    if (bytes < sizeof(AttrHeader)) return true;
    AttrHeader a = headerAt(el->buf + offset);
    // The subtraction cannot wrap, because shorter linkages were passed over above. Returning true
    // continues the walk, false ends it at the first match.
    if (!isKeyHeader(a, key) || a.size > bytes - sizeof(AttrHeader)) return true;
    *found = a;
    at = offset;
    return false;
  });
  return at;
}

int isKey(LinkageHeader const* l, void* arg) {
  // The length is counted in 2-byte words. Linkages too short for the header are rejected before
  // headerAt would read past their end.
  if (size_t(mdlLinkage_getWords(l)) * 2 < sizeof(AttrHeader)) return 0;
  return isKeyHeader(headerAt(reinterpret_cast<UInt8 const*>(l)), *static_cast<Key const*>(arg));
}

int writeAttribute(MSElementP el, XAttributeHandlerId handler, UInt32 attrId, void const* data, UInt32 size) {
  // Rounds up to an even length, since linkages are measured in words: 5 data bytes occupy 6, the
  // last one zero, while h.size still records 5.
  std::vector<UInt8> linkage((sizeof(AttrHeader) + size + 1) & ~size_t(1), 0);
  AttrHeader h{};
  h.linkage.primaryID = LINKAGEID_XAttribute;
  mdlLinkage_setWords(&h.linkage, int(linkage.size() / 2));
  h.major = handler.major;
  h.minor = handler.minor;
  h.attrId = attrId;
  h.size = size;
  std::memcpy(linkage.data(), &h, sizeof h);
  if (size) std::memcpy(linkage.data() + sizeof h, data, size);
  // Work on a copy so that a refused append leaves the element as it was.
  auto copy = std::make_unique<MSElement>();
  std::memcpy(copy->buf, el->buf, size_t(el->ehdr.sizeWords) * 2);
  // A new attribute has nothing to delete, so the status is not examined.
  mdlXAttribute_delete(copy.get(), handler, attrId);
  // Tested after the deletion, so a replacement is charged only for its new size.
  if (size_t(copy->ehdr.sizeWords) * 2 + linkage.size() > MSELM_MAX_SIZE) return DGN_ELEMENT_TOO_LARGE;
  if (int s = mdlElement_appendAttributes(copy.get(), int(linkage.size()), linkage.data())) return s;
  std::memcpy(el->buf, copy->buf, size_t(copy->ehdr.sizeWords) * 2);
  return DGN_SUCCESS;
}

}  // namespace

extern "C" {

int mdlXAttribute_read(void* out, UInt32* size, UInt32 maxBytes, MSElementCP el, XAttributeHandlerId handler,
                       UInt32 attrId) {
  if (!el) return DGN_ERROR;
  AttrHeader a;
  size_t at = find(el, {handler, attrId}, &a);
  if (!at) return DGN_LINKAGE_NOT_FOUND;
  // Set before the buffer checks, so a caller can pass a null out to learn the size, and also gets
  // it when the buffer proves too small.
  if (size) *size = a.size;
  if (!out) return DGN_SUCCESS;
  if (a.size > maxBytes) return DGN_ERROR;
  std::memcpy(out, el->buf + at + sizeof(AttrHeader), a.size);
  return DGN_SUCCESS;
}

int mdlXAttribute_write(MSElementP el, XAttributeHandlerId handler, UInt32 attrId, void const* data, UInt32 size) {
  if (!el || (!data && size > 0) || size > XATTR_MAX_DATA) return DGN_ERROR;
  // Turns an allocation failure into a status at the C interface; el is still unchanged then, as
  // it is written last.
  try {
    return writeAttribute(el, handler, attrId, data, size);
  } catch (std::bad_alloc const&) {
    return DGN_OUT_OF_MEMORY;
  }
}

int mdlXAttribute_delete(MSElementP el, XAttributeHandlerId handler, UInt32 attrId) {
  if (!el) return DGN_ERROR;
  Key key{handler, attrId};
  AttrHeader a;
  if (!find(el, key, &a)) return DGN_LINKAGE_NOT_FOUND;
  // The key is passed by address as isKey's argument, which narrows the deletion from the shared
  // linkage id to this one attribute.
  return mdlLinkage_deleteFromElement(el, LINKAGEID_XAttribute, 0, 0, isKey, &key);
}

}  // extern "C"
