// qvXMLDomElement: the plug-in's conventions over the host's XML elements.
//
// Owns adding and replacing child elements with text values (names as 8-bit text of the current
// locale, values as wide text or numbers in fixed formats), typed attributes (a boolean is handed
// to the host as exactly 0 or 1), reading attributes and element text, and finding a child
// element by name. The host (host/xml/XmlDom.h) keeps the documents; this module never looks
// inside a handle.
//
// Handles: a node returned by an add function or by qvXMLDomElement_getChildByName is the
// caller's to release with mdlXMLDomNode_free. Text returned by qvXMLDomElement_getValueMSWCharP
// is on the host heap (free with dlmSystem_mdlFree).
//
// Sizes: the attribute readers take *size as the most characters (bytes for 8-bit text) the
// buffer holds besides its terminator, so the buffer holds *size + 1; on success *size is the
// length delivered and the text is terminated there.
//
// Status: 0, the host's status, or 32768 for a null argument.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"
#include "host/xml/XmlDom.h"

extern "C" {

// --- child elements -------------------------------------------------------------------------------
// Creates an element name in the document, sets its text to value and appends it to parent. The
// new node (also when appending failed); null for a null argument or when the host refuses the
// element.
XmlNodeRef qvXMLDomElement_addElementMSWCharP(const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom);
XmlNodeRef qvXMLDomElement_addElementQVTCharP(const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom);
// The value is 8-bit text of the current locale.
XmlNodeRef qvXMLDomElement_addElementCharP(const char* name, const char* value, XmlNodeRef parent, XmlDomRef dom);
// Numbers as text: "%d", "%I64d", "%lf" (six decimals).
XmlNodeRef qvXMLDomElement_addElementInt32(const char* name, int32_t value, XmlNodeRef parent, XmlDomRef dom);
XmlNodeRef qvXMLDomElement_addElementInt64(const char* name, int64_t value, XmlNodeRef parent, XmlDomRef dom);
XmlNodeRef qvXMLDomElement_addElementDouble(const char* name, double value, XmlNodeRef parent, XmlDomRef dom);
// Sets the text of parent's first child element called name, or adds that element when there is
// none. The host's status of the last step.
int qvXMLDomElement_replaceElementMSWCharP(const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom);
int qvXMLDomElement_replaceElementQVTCharP(const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom);
int qvXMLDomElement_replaceElementInt32(const char* name, int32_t value, XmlNodeRef parent, XmlDomRef dom);

// --- attributes -----------------------------------------------------------------------------------
// Sets the attribute (name at most 259 characters) to the value of the host's type (XMLVALUE_*);
// a boolean (6) is read as one byte and stored as exactly 0 or 1.
int qvXMLDomElement_addAttribute(XmlNodeRef element, int valueType, const char* name, const void* value);
int qvXMLDomElement_removeAttribute(XmlNodeRef element, const char* name);
// Reads the attribute: 8-bit text (1) and wide text (2) by the readers below, any other type by
// the host (*size as the host takes it for that type).
int qvXMLDomElement_getAttrib(void* value, int* size, XmlNodeRef element, const char* name, int valueType);
// The same with the size by value; other types go to the host's whole-buffer reader, which cuts
// a text that does not fit.
int qvXMLDomElement_getAttribExt(void* value, int size, XmlNodeRef element, const char* name, int valueType);
// The attribute as wide text (8-bit name, or wide name); 32768 for a null buffer or size or a
// size below 1.
int qvXMLDomElement_getAttribQVTString(WCharP value, int* size, XmlNodeRef element, const char* name);
int qvXMLDomElement_getAttribWide(WCharP value, int* size, XmlNodeRef element, WCharCP name);
// The attribute as 8-bit text of the current locale; 32768 as above.
int qvXMLDomElement_getAttribCharString(char* value, int* size, XmlNodeRef element, WCharCP name);

// --- text and children ------------------------------------------------------------------------------
// The element's whole text as a new host-heap string in *result; null (status 0) for an empty
// text.
int qvXMLDomElement_getValueMSWCharP(WCharP* result, XmlNodeRef element);
// The first child of parent whose name is exactly name, in *result (the caller releases it).
// 0 when found, else 32768 with *result null.
int qvXMLDomElement_getChildByName(XmlNodeRef* result, WCharCP name, XmlNodeRef parent);

}  // extern "C"
