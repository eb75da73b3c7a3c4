// Extended attributes: data an application or the host keeps on an element beside its own
// content, addressed by a handler id (major, minor) and an attribute id.
//
// Storage (ours): each attribute is one host linkage of id LINKAGEID_XAttribute in the element's
// linkage area: the 4-byte linkage header, u16 handler major, u16 handler minor, u32 attribute
// id, u32 data size, then the data (padded to a whole word). Kept in the element record, an
// attribute is saved and loaded with the element, and every change of it is an element rewrite,
// so it joins the undo history and is restored byte for byte by undo. An attribute holds at most
// XATTR_MAX_DATA bytes (a linkage is at most 4096 words).
#pragma once

#include "host/dgn/MSElement.h"

struct XAttributeHandlerId {
  UInt16 major;
  UInt16 minor;
};

enum : UInt16 {
  LINKAGEID_XAttribute = 0x0058,
};

enum : UInt32 {
  XATTR_HEADER_BYTES = 16,                    // linkage header and the attribute's own header
  XATTR_MAX_DATA = 4096 * 2 - XATTR_HEADER_BYTES,
};

// The annotation scale of an element: handler 22274 (0x5702) / 0, attribute id 0, one double.
enum : UInt16 {
  XATTRHANDLER_AnnotationScale_Major = 22274,
  XATTRHANDLER_AnnotationScale_Minor = 0,
};
enum : UInt32 {
  XATTRID_AnnotationScale = 0,
};
inline constexpr XAttributeHandlerId XATTRHANDLER_AnnotationScale{XATTRHANDLER_AnnotationScale_Major,
                                                                   XATTRHANDLER_AnnotationScale_Minor};

extern "C" {

// Copies the attribute's data into out (room for maxBytes; out may be null to ask for the size)
// and its size into *size (may be null). 0; DGN_LINKAGE_NOT_FOUND when the element lacks it;
// DGN_ERROR for a null element or data larger than maxBytes.
int mdlXAttribute_read(void* out, UInt32* size, UInt32 maxBytes, MSElementCP el, XAttributeHandlerId handler,
                       UInt32 attrId);
// Sets the attribute on the element in memory (replacing one with the same ids). DGN_ERROR for
// null arguments or more than XATTR_MAX_DATA bytes, DGN_ELEMENT_TOO_LARGE when the element would
// exceed the largest element; the element is unchanged on failure.
int mdlXAttribute_write(MSElementP el, XAttributeHandlerId handler, UInt32 attrId, void const* data, UInt32 size);
// Removes the attribute from the element in memory; DGN_LINKAGE_NOT_FOUND when it has none.
int mdlXAttribute_delete(MSElementP el, XAttributeHandlerId handler, UInt32 attrId);

}  // extern "C"
