// The host's XML document interface: documents, elements and other nodes, child lists,
// attributes and element text, typed values, XPath selection, loading and saving.
//
// Handles. A document (XmlDomRef), a node (XmlNodeRef) and a node list (XmlNodeListRef) are
// handles the caller releases with mdlXMLDom_free, mdlXMLDomNode_free and
// mdlXMLDomNodeList_free. Every function that hands out a handle hands out a new one, also for a
// node that already has handles. A node handle keeps its document alive: releasing the document
// first is allowed, and the node stays usable until its own handle is released. Nodes removed
// from the tree stay valid (detached) for as long as their document lives.
//
// Loading never reaches the network and never loads a DTD or an external entity; a document
// that declares entities is refused (see host/docs/xml-serialisation.md). Saving and node XML
// text use the fixed serialisation documented there.
//
// Text sizes, by kind of reader (units are UTF-16 units for wide text, bytes for 8-bit text):
//   value readers  mdlXMLDomNode_getName, mdlXMLDomNode_getValue, mdlXMLDomElement_getValue,
//                  mdlXMLDom_getLastErrorText: *length in is the most units the buffer takes
//                  besides its terminator (the buffer holds *length + 1); the text is cut to
//                  that, always terminated; *length out is the full length of the text, so a
//                  result above the size given says the text was cut.
//   attribute      mdlXMLDomElement_getAttribute: *size in as above; *size out is the number of
//                  units delivered (at most the size given); always terminated.
//   XML text       mdlXMLDomNode_getXmlText: *length in is the whole buffer; *length out is the
//                  number of units delivered; terminated only when room is left.
// With a null buffer each of them reports the full length of the text in *length and returns 0.
// Texts are never cut inside a surrogate pair or a multibyte character.
//
// Status: 0 for success, 32768 for every failure (a null or bad argument, a missing node or
// attribute, a value that does not read as its type, a file that cannot be read or written).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

typedef struct CXmlDom* XmlDomRef;
typedef struct CXmlNode* XmlNodeRef;
typedef struct CXmlNodeList* XmlNodeListRef;

// Value types of attribute and element values. Each value is kept as text in the document; the
// table in host/docs/xml-serialisation.md gives the text form of each type and its size.
enum XmlValueType {
  XMLVALUE_CharString = 1,   // 8-bit text of the current C locale (char*)
  XMLVALUE_WideString = 2,   // wide text (WChar*)
  XMLVALUE_Int32 = 3,        // int32_t
  XMLVALUE_UInt32 = 4,       // uint32_t
  XMLVALUE_Double = 5,       // double
  XMLVALUE_Bool = 6,         // one byte: 0 is false, any other value true; read back as 0 or 1
  XMLVALUE_Bytes20 = 7,      // 20 bytes, written as 40 hexadecimal digits
  XMLVALUE_Int64 = 8,        // int64_t
  XMLVALUE_UInt64 = 9,       // uint64_t (an 8-byte value)
};

// Node types, numbered as the DOM numbers them.
enum XmlNodeType {
  XMLNODE_Element = 1,
  XMLNODE_Attribute = 2,
  XMLNODE_Text = 3,
  XMLNODE_CData = 4,
  XMLNODE_EntityReference = 5,
  XMLNODE_ProcessingInstruction = 7,
  XMLNODE_Comment = 8,
  XMLNODE_Document = 9,
  XMLNODE_DocumentType = 10,
};

// Options of mdlXMLDom_createWithParameters.
enum {
  // Keep whitespace-only text between elements when loading. Without it such text is dropped
  // wherever an element holds elements and no other text, so indentation does not become part
  // of the tree.
  XMLDOM_CREATE_PreserveWhiteSpace = 0x1,
};

// Sources of mdlXMLDom_load and targets of mdlXMLDom_save.
enum {
  XMLDOM_SOURCE_File = 0,    // source is a file path (either separator)
  XMLDOM_SOURCE_String = 1,  // source is the XML text itself
};
enum {
  XMLDOM_TARGET_File = 0,  // the path is a file path (either separator)
};

// --- documents -------------------------------------------------------------------------------

// A new empty document; the create form takes XMLDOM_CREATE_* options (unknown bits refused).
int mdlXMLDom_create(XmlDomRef* dom);
int mdlXMLDom_createWithParameters(XmlDomRef* dom, uint32_t options);
// Releases the caller's handle of a document; null does nothing.
void mdlXMLDom_free(XmlDomRef dom);

// Replaces the document's content with the parsed source (XMLDOM_SOURCE_*). On any failure the
// document keeps its earlier content and the reason can be read with mdlXMLDom_getLastErrorText.
int mdlXMLDom_load(XmlDomRef dom, int sourceType, WCharCP source);
// The same from bytes in memory; the encoding comes from the bytes (byte-order mark, XML
// declaration, UTF-8 otherwise).
int mdlXMLDom_loadBytes(XmlDomRef dom, void const* bytes, size_t size);
// The reason the last load or save of this document failed (empty after a success).
int mdlXMLDom_getLastErrorText(XmlDomRef dom, WCharP buffer, int* length);

// Writes the document to the file path as UTF-8 in the fixed serialisation. target is
// XMLDOM_TARGET_File; text2 and text3 are not used; encoding is null or "UTF-8" (any case);
// byteOrderMark starts the file with EF BB BF, indent puts every element on a line of its own
// indented by its depth, declaration writes the XML declaration. The file is replaced whole or
// not at all: the text goes to a temporary file in the same folder first. A document without a
// root element, a missing folder or an unwritable file gives 32768 and leaves any earlier file.
int mdlXMLDom_save(XmlDomRef dom, int target, WCharCP path, WCharCP text2, WCharCP text3,
                   WCharCP encoding, bool byteOrderMark, bool indent, bool declaration);

// A new element of the document, not yet in the tree. The name must be an XML name without a
// colon.
int mdlXMLDom_createElement(XmlNodeRef* element, XmlDomRef dom, WCharCP name);
// The document's root element; 32768 when it has none.
int mdlXMLDom_getRootNode(XmlNodeRef* root, XmlDomRef dom);
// Makes an element of the document its root element; an earlier root becomes detached.
int mdlXMLDom_setRootElement(XmlDomRef dom, XmlNodeRef element);
// Takes a node of the document out of the tree (an attribute node out of its element); the
// node stays valid, detached.
int mdlXMLDom_removeChild(XmlDomRef dom, XmlNodeRef node);

// XPath over the document: the first node the expression selects in document order, or every
// node it selects. An expression that is not valid or selects no node gives 32768.
int mdlXMLDom_selectSingleNode(XmlNodeRef* node, XmlDomRef dom, WCharCP xpath);
int mdlXMLDom_selectNodes(XmlNodeListRef* list, XmlDomRef dom, WCharCP xpath);

// --- elements --------------------------------------------------------------------------------

// Appends child as the last child of parent. The child must be an element, text, CDATA, comment
// or processing instruction of the same document and not parent itself or one of its ancestors;
// a child already in the tree is moved.
int mdlXMLDomElement_appendChild(XmlNodeRef parent, XmlNodeRef child);

// Sets the attribute name to the value of the given type (XMLVALUE_*); an attribute of that name
// keeps its place and takes the new value, a new one goes after the others. The name must be an
// XML name without a colon, other than "xmlns".
int mdlXMLDomElement_addAttribute(XmlNodeRef element, WCharCP name, int valueType,
                                  void const* value);
int mdlXMLDomElement_removeAttribute(XmlNodeRef element, WCharCP name);
// Reads the attribute as the given type. For text types see "attribute" in the note on sizes;
// for the other types *size in is the byte size of value (at least the type's size) and *size
// out the number of bytes written.
int mdlXMLDomElement_getAttribute(XmlNodeRef element, WCharCP name, int valueType, void* value,
                                  int* size);
// The same with size the whole buffer (terminator included for text types). With cut a text
// longer than the buffer is cut to fit; without it such a text gives 32768 and leaves the buffer.
int mdlXMLDomElement_getAttributeExt(XmlNodeRef element, WCharCP name, int valueType, void* value,
                                     int size, bool cut);
// The value an attribute holding the text (length units, no terminator needed) gives
// mdlXMLDomElement_getAttributeExt, for a reader that found the attribute's text itself.
int mdlXMLDom_valueFromAttributeText(WCharCP text, size_t length, int valueType, void* value, int size,
                                     bool cut);
// Whether an XML document can hold the text (length units) as an attribute value or element
// text: the rule the attribute writers refuse a value by.
bool mdlXMLDom_canHoldText(WCharCP text, size_t length);
// The number of attributes of an element, and attribute index (0 the first, in document order):
// its name and value as wide text (value readers; either buffer may be null with its length).
int mdlXMLDomElement_getAttributeCount(XmlNodeRef element, int* count);
int mdlXMLDomElement_getAttributeAt(XmlNodeRef element, int index, WCharP name, int* nameLength,
                                    WCharP value, int* valueLength);

// Replaces everything inside the element with one text holding the value (no text for an empty
// value); earlier children become detached.
int mdlXMLDomElement_setValue(XmlNodeRef element, int valueType, void const* value);
// The element's text (all text inside it, in document order) read as the given type; for text
// types see "value readers", for the other types as mdlXMLDomElement_getAttribute.
int mdlXMLDomElement_getValue(XmlNodeRef element, int valueType, void* value, int* size);

// --- nodes -----------------------------------------------------------------------------------

// Releases a node handle; null does nothing.
void mdlXMLDomNode_free(XmlNodeRef node);
// XMLNODE_* of the node; 0 for null.
int mdlXMLDomNode_getType(XmlNodeRef node);
// Element and attribute names as written ("prefix:name"); "#text", "#cdata-section",
// "#comment", "#document" for those nodes; the target of a processing instruction.
int mdlXMLDomNode_getName(XmlNodeRef node, WCharP buffer, int* length);
// The text of a text, CDATA, comment or processing-instruction node, the value of an attribute,
// the text of an element as mdlXMLDomElement_getValue gives it.
int mdlXMLDomNode_getValue(XmlNodeRef node, WCharP buffer, int* length);
// The node in the fixed serialisation without added whitespace.
int mdlXMLDomNode_getXmlText(XmlNodeRef node, WCharP buffer, int* length);
// The same text handed to sink in pieces, in order (never inside a surrogate pair), without the
// whole text being made at once: for readers that need it once, such as a checksum. sink is
// called with the context and each piece's units.
typedef void (*XmlTextSink)(void* context, WCharCP units, size_t count);
int mdlXMLDomNode_readXmlText(XmlNodeRef node, XmlTextSink sink, void* context);
// True when the node has child nodes (text counts; attributes do not).
bool mdlXMLDomNode_hasChildNodes(XmlNodeRef node);
// The node's child nodes, in order, as they are at the call.
int mdlXMLDomNode_getChildNodes(XmlNodeListRef* list, XmlNodeRef node);
// XPath relative to the node.
int mdlXMLDomNode_selectSingleNode(XmlNodeRef* result, XmlNodeRef node, WCharCP xpath);
int mdlXMLDomNode_selectNodes(XmlNodeListRef* list, XmlNodeRef node, WCharCP xpath);

// --- node lists ------------------------------------------------------------------------------

// Releases a list handle (not the nodes handed out from it); null does nothing.
void mdlXMLDomNodeList_free(XmlNodeListRef list);
// The number of nodes in the list; 0 for null.
int mdlXMLDomNodeList_getNumChildren(XmlNodeListRef list);
// The first node of the list, and the node after the one last handed out; each a new handle.
// 32768 and a null node when there is none.
int mdlXMLDomNodeList_getFirstChild(XmlNodeRef* node, XmlNodeListRef list);
int mdlXMLDomNodeList_getNextChild(XmlNodeRef* node, XmlNodeListRef list);

}  // extern "C"
