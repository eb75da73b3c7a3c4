// The host's XML document interface over libxml2: handles, tree edits, typed values, XPath,
// loading and saving.
//
// Design notes. A document handle (CXmlDom) points at a document state (DocState): the libxml2
// document and every node that was ever taken out of its tree or created outside it. Node and
// list handles hold the state too (shared ownership), so:
//   - releasing the document handle before its nodes is safe; the state goes with the last
//     handle;
//   - a load gives the document handle a new state; handles of the old tree keep the old state
//     and are refused by calls that would mix the two trees;
//   - no node is freed while its state lives: nodes leaving the tree (removeChild, setValue,
//     a replaced root, removed attributes) are only unlinked and noted, and the state frees
//     those still detached when it goes. So no handle ever points at freed memory.
// Tree edits link nodes by hand instead of through xmlAddChild, which merges neighbouring text
// nodes and would free a node a handle may hold.
//
// Loading parses with network access off, without DTD loading, entity substitution or
// XInclude, with an external-entity loader that refuses everything while the parser runs, and
// refuses documents that declare entities. Whitespace-only text between elements is dropped
// unless the document was created to keep it (see XMLDOM_CREATE_PreserveWhiteSpace), so the
// XML text of a tree does not depend on how the file that held it was indented.
#include "host/xml/XmlDom.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/system/StatusGuard.h"
#include "host/text/HostConvert.h"
#include "host/xml/XmlValues.h"
#include "host/xml/XmlWriter.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/rt_wholefile.h"
#include "platform/win/win_error.h"
#include "platform/win/win_files.h"

namespace {

using hostsys::kError;
using hostsys::guardedStatus;

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The attributes of an element with many of them, by qualified name (the first of a name), and
// its last attribute, so that lookups take constant time and appends need no scan.
struct AttributeIndex {
  std::unordered_map<std::string, xmlAttrPtr> byName;
  xmlAttrPtr last = nullptr;
};

struct DocState {
  xmlDocPtr doc = nullptr;
  std::vector<xmlNodePtr> detached;  // nodes that left the tree or were made outside it
  // Kept by the functions that add and remove attributes; an element's nodes live as long as
  // the state, so their addresses are never reused while an index names them.
  std::unordered_map<xmlNodePtr, AttributeIndex> attributes;
  // The XPath context of the document's queries, made at the first: a new context registers
  // every XPath function in a table tied to the document's dictionary, which costs more than
  // most queries.
  xmlXPathContextPtr xpath = nullptr;

  explicit DocState(xmlDocPtr d) : doc(d) {}
  DocState(DocState const&) = delete;
  DocState& operator=(DocState const&) = delete;
  ~DocState() {
    // Free the tops of the subtrees that are still detached; collect them all first, since
    // freeing one frees the noted nodes inside it.
    std::sort(detached.begin(), detached.end());
    detached.erase(std::unique(detached.begin(), detached.end()), detached.end());
    std::vector<xmlNodePtr> tops;
    for (xmlNodePtr n : detached)
      if (!n->parent) tops.push_back(n);
    for (xmlNodePtr n : tops) xmlFreeNode(n);
    if (xpath) xmlXPathFreeContext(xpath);
    xmlFreeDoc(doc);
  }

  void unlink(xmlNodePtr node) {
    detached.push_back(node);
    if (node->type == XML_ATTRIBUTE_NODE && node->parent) attributes.erase(node->parent);
    xmlUnlinkNode(node);
  }
};

using StateP = std::shared_ptr<DocState>;

}  // namespace

struct CXmlDom {
  StateP state;
  uint32_t options = 0;
  std::u16string lastError;
};

struct CXmlNode {
  StateP state;
  xmlNodePtr node;
};

struct CXmlNodeList {
  StateP state;
  std::vector<xmlNodePtr> nodes;
  size_t next = 0;
};

namespace {

using hostxml::view;

// --- text ------------------------------------------------------------------------------------

xmlChar const* xml(std::string const& s) { return reinterpret_cast<xmlChar const*>(s.c_str()); }

std::u16string wide(xmlChar const* s) { return rt::fromUtf8(view(s)); }

int clampLength(size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

// The most units of text, at most max, that do not end inside a surrogate pair.
size_t cutUnits(std::u16string_view text, size_t max) {
  if (max >= text.size()) return text.size();
  if (max > 0 && text[max - 1] >= 0xD800 && text[max - 1] <= 0xDBFF) --max;
  return max;
}

enum class Report { FullLength, Delivered };

// Wide text into a buffer of *length units plus a terminator (value and attribute readers).
int deliverPlusOne(std::u16string_view text, WCharP buffer, int* length, Report report) {
  if (!length) return kError;
  if (!buffer) {
    *length = clampLength(text.size());
    return 0;
  }
  if (*length < 0) return kError;
  size_t n = cutUnits(text, static_cast<size_t>(*length));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  *length = clampLength(report == Report::FullLength ? text.size() : n);
  return 0;
}

// UTF-8 text as UTF-16 into out (room for as many units as there are bytes); the number of
// units. ASCII runs are copied unit by unit; the rest goes through the converter a run at a time
// (an ASCII byte never belongs to a character or to an invalid sequence before it).
size_t widen(std::string_view utf8, char16_t* out) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t j = i;
    while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) out[n++] = static_cast<char16_t>(utf8[j++]);
    i = j;
    while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) >= 0x80) ++j;
    if (j > i) n += rt_utf8ToUtf16(utf8.data() + i, j - i, out + n, j - i);
    i = j;
  }
  return n;
}

// UTF-8 text as wide text by the same rule, converted straight into the buffer; false (nothing
// delivered) when it does not fit whole, for deliverPlusOne to cut it.
bool deliverUtf8Whole(std::string_view utf8, WCharP buffer, int* length) {
  if (!length || *length < 0) return false;
  const size_t needed = rt_utf8ToUtf16(utf8.data(), utf8.size(), buffer, buffer ? static_cast<size_t>(*length) : 0);
  if (!buffer) {
    *length = clampLength(needed);
    return true;
  }
  if (needed > static_cast<size_t>(*length)) return false;
  buffer[needed] = 0;
  *length = static_cast<int>(needed);
  return true;
}

// 8-bit locale text into a buffer of *length bytes plus a terminator.
int deliverNarrowPlusOne(std::u16string_view text, char* buffer, int* length, Report report) {
  if (!length) return kError;
  std::u16string terminated(text);
  int full = mdlCnv_convertUnicodeToMultibyte(terminated.c_str(), -1, nullptr, 0) - 1;
  if (!buffer) {
    *length = std::max(full, 0);
    return 0;
  }
  if (*length < 0 || *length == INT_MAX) return kError;
  int written = mdlCnv_convertUnicodeToMultibyte(terminated.c_str(), -1, buffer, *length + 1);
  if (written < 1) buffer[0] = 0;
  *length = report == Report::FullLength ? std::max(full, 0) : std::max(written - 1, 0);
  return 0;
}

// Text into a buffer of size units (terminator included); a longer text is cut or refused.
int deliverWhole(std::u16string_view text, int valueType, void* value, int size, bool cut) {
  if (size < 1) return kError;
  if (valueType == XMLVALUE_WideString) {
    if (text.size() >= static_cast<size_t>(size) && !cut) return kError;
    size_t n = cutUnits(text, static_cast<size_t>(size) - 1);
    auto buffer = static_cast<WCharP>(value);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return 0;
  }
  std::u16string terminated(text);
  int needed = mdlCnv_convertUnicodeToMultibyte(terminated.c_str(), -1, nullptr, 0);
  if (needed > size && !cut) return kError;
  auto buffer = static_cast<char*>(value);
  if (mdlCnv_convertUnicodeToMultibyte(terminated.c_str(), -1, buffer, size) < 1) buffer[0] = 0;
  return 0;
}

// A typed value read from its text: the text types by the plus-one rule, the others parsed.
int deliverTyped(std::u16string_view text, int valueType, void* value, int* size, Report report) {
  if (!size) return kError;
  if (valueType == XMLVALUE_WideString)
    return deliverPlusOne(text, static_cast<WCharP>(value), size, report);
  if (valueType == XMLVALUE_CharString)
    return deliverNarrowPlusOne(text, static_cast<char*>(value), size, report);
  size_t bytes = hostxml::fixedValueSize(valueType);
  if (!bytes || !value || *size < static_cast<int>(bytes)) return kError;
  if (!hostxml::fixedValueFromText(valueType, text, value)) return kError;
  *size = static_cast<int>(bytes);
  return 0;
}

// An attribute's value as mdlXMLDomElement_getAttributeExt delivers it from its text.
int attributeValue(std::u16string_view text, int valueType, void* value, int size, bool cut) {
  if (hostxml::isTextType(valueType)) return deliverWhole(text, valueType, value, size, cut);
  return deliverTyped(text, valueType, value, &size, Report::Delivered);
}

// The text that a typed value is written as; false for a null value, an unknown type or text
// an XML document cannot hold.
bool typedToText(int valueType, void const* value, std::u16string& text) {
  if (!value) return false;
  if (valueType == XMLVALUE_WideString)
    text = static_cast<WCharCP>(value);
  else if (valueType == XMLVALUE_CharString)
    text = hostText::fromLocale(static_cast<char const*>(value));
  else if (!hostxml::fixedValueToText(valueType, value, text))
    return false;
  return hostxml::isXmlText(text);
}

// A name that createElement and addAttribute accept: an XML name without a colon.
bool validName(std::string const& name) {
  return !name.empty() && xmlValidateNCName(xml(name), 0) == 0;
}

// --- tree ------------------------------------------------------------------------------------

void appendTextOf(xmlNodePtr node, std::string& out) {
  for (xmlNodePtr c = node->children; c; c = c->next) {
    switch (c->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        out += view(c->content);
        break;
      case XML_ENTITY_REF_NODE:
        hostxml::appendReference(out, c);
        break;
      case XML_ELEMENT_NODE:
        appendTextOf(c, out);
        break;
      default:
        break;
    }
  }
}

// The text of an element (everything inside it), of an attribute, or of a text-like node.
std::string valueOf(xmlNodePtr node) {
  std::string out;
  switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      appendTextOf(node, out);
      break;
    case XML_DOCUMENT_NODE:
      if (xmlNodePtr root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(node)))
        appendTextOf(root, out);
      break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      out = view(node->content);
      break;
    default:
      break;
  }
  return out;
}

std::string qualifiedName(xmlNsPtr ns, xmlChar const* name) {
  std::string out;
  hostxml::appendName(out, ns, name);
  return out;
}

struct TypeName {
  xmlElementType libraryType;
  int type;
  std::u16string_view name;  // empty: the node's own name
};

constexpr TypeName kTypeNames[] = {
    {XML_ELEMENT_NODE, XMLNODE_Element, u""},
    {XML_ATTRIBUTE_NODE, XMLNODE_Attribute, u""},
    {XML_TEXT_NODE, XMLNODE_Text, u"#text"},
    {XML_CDATA_SECTION_NODE, XMLNODE_CData, u"#cdata-section"},
    {XML_ENTITY_REF_NODE, XMLNODE_EntityReference, u""},
    {XML_PI_NODE, XMLNODE_ProcessingInstruction, u""},
    {XML_COMMENT_NODE, XMLNODE_Comment, u"#comment"},
    {XML_DOCUMENT_NODE, XMLNODE_Document, u"#document"},
    {XML_DTD_NODE, XMLNODE_DocumentType, u""},
};

TypeName const* typeName(xmlNodePtr node) {
  for (TypeName const& t : kTypeNames)
    if (t.libraryType == node->type) return &t;
  return nullptr;
}

std::u16string nameOf(xmlNodePtr node) {
  TypeName const* t = typeName(node);
  if (t && !t->name.empty()) return std::u16string(t->name);
  if (node->type == XML_ELEMENT_NODE) return rt::fromUtf8(qualifiedName(node->ns, node->name));
  if (node->type == XML_ATTRIBUTE_NODE) {
    auto attr = reinterpret_cast<xmlAttrPtr>(node);
    return rt::fromUtf8(qualifiedName(attr->ns, attr->name));
  }
  return wide(node->name);
}

// Whether the attribute's qualified name ("prefix:local" or "local") is name.
bool isNamed(xmlAttrPtr a, std::string_view name) {
  std::string_view local = view(a->name);
  if (!(a->ns && a->ns->prefix)) return name == local;
  std::string_view prefix = view(a->ns->prefix);
  return name.size() == prefix.size() + 1 + local.size() && name.substr(0, prefix.size()) == prefix &&
         name[prefix.size()] == ':' && name.substr(prefix.size() + 1) == local;
}

// Elements with more attributes than this are looked up through an index.
constexpr int kIndexedFrom = 8;

AttributeIndex& indexAttributes(DocState& state, xmlNodePtr element) {
  AttributeIndex& index = state.attributes[element];
  index.byName.clear();
  for (xmlAttrPtr a = element->properties; a; a = a->next) {
    index.byName.emplace(qualifiedName(a->ns, a->name), a);
    index.last = a;
  }
  return index;
}

// The element's index, made when it has more than kIndexedFrom attributes; null for fewer.
AttributeIndex* attributeIndex(DocState& state, xmlNodePtr element) {
  auto it = state.attributes.find(element);
  if (it != state.attributes.end()) return &it->second;
  int n = 0;
  for (xmlAttrPtr a = element->properties; a && n <= kIndexedFrom; a = a->next) ++n;
  return n > kIndexedFrom ? &indexAttributes(state, element) : nullptr;
}

xmlAttrPtr findAttribute(DocState& state, xmlNodePtr element, std::string const& name) {
  if (AttributeIndex* index = attributeIndex(state, element)) {
    auto it = index->byName.find(name);
    return it == index->byName.end() ? nullptr : it->second;
  }
  for (xmlAttrPtr a = element->properties; a; a = a->next)
    if (isNamed(a, name)) return a;
  return nullptr;
}

// The attribute's value made one text child, as xmlSetProp makes it.
bool setRawValue(xmlDocPtr doc, xmlAttrPtr attr, std::string const& value) {
  xmlNodePtr text = xmlNewDocText(doc, xml(value));
  if (!text) return false;
  if (attr->children) xmlFreeNodeList(attr->children);
  text->parent = reinterpret_cast<xmlNodePtr>(attr);
  attr->children = attr->last = text;
  return true;
}

// Sets an attribute without a namespace as xmlSetProp does (a new one goes last), in constant
// time on an indexed element.
bool setAttribute(DocState& state, xmlNodePtr element, std::string const& name, std::string const& value) {
  AttributeIndex* index = attributeIndex(state, element);
  if (!index) return xmlSetProp(element, xml(name), xml(value)) != nullptr;
  auto it = index->byName.find(name);
  if (it != index->byName.end()) {
    xmlAttrPtr attr = it->second;
    if (attr->ns || attr->atype == XML_ATTRIBUTE_ID) {  // the library's own rules for these
      state.attributes.erase(element);
      return xmlSetProp(element, xml(name), xml(value)) != nullptr;
    }
    return setRawValue(state.doc, attr, value);
  }
  xmlAttrPtr attr = xmlNewDocProp(state.doc, xml(name), nullptr);
  if (!attr) return false;
  if (!setRawValue(state.doc, attr, value)) {
    xmlFreeProp(attr);
    return false;
  }
  index->byName.emplace(name, attr);
  attr->parent = element;
  attr->prev = index->last;
  if (index->last) index->last->next = attr;
  else element->properties = attr;
  index->last = attr;
  if (xmlIsID(state.doc, element, attr) == 1) xmlAddID(nullptr, state.doc, xml(value), attr);
  return true;
}

// Appends child as parent's last child without merging texts.
void linkLast(xmlNodePtr parent, xmlNodePtr child) {
  child->parent = parent;
  child->next = nullptr;
  child->prev = parent->last;
  if (parent->last)
    parent->last->next = child;
  else
    parent->children = child;
  parent->last = child;
}

// True when the document's DTD declares any entity, general or parameter.
bool declaresEntities(xmlDocPtr doc) {
  for (xmlDtdPtr dtd : {doc->intSubset, doc->extSubset}) {
    if (!dtd) continue;
    for (void* table : {dtd->entities, dtd->pentities})
      if (table && xmlHashSize(static_cast<xmlHashTablePtr>(table)) > 0) return true;
  }
  return false;
}

// --- libxml2 process state -------------------------------------------------------------------

void initLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

xmlParserInputPtr refuseEntity(char const*, char const*, xmlParserCtxtPtr) { return nullptr; }

// While it lives: no external entity can be loaded, and the library's error messages come here
// instead of standard error. The first message is kept.
class LibraryGuard {
 public:
  LibraryGuard()
      : loader_(xmlGetExternalEntityLoader()),
        handler_(xmlStructuredError),
        context_(xmlStructuredErrorContext) {
    initLibrary();
    xmlSetExternalEntityLoader(refuseEntity);
    xmlSetStructuredErrorFunc(this, record);
  }
  ~LibraryGuard() {
    xmlSetStructuredErrorFunc(context_, handler_);
    xmlSetExternalEntityLoader(loader_);
  }
  LibraryGuard(LibraryGuard const&) = delete;
  LibraryGuard& operator=(LibraryGuard const&) = delete;

  std::u16string const& message() const { return message_; }

  static std::u16string describe(xmlError const* e) {
    if (!e || !e->message) return u"the XML library reported an error";
    std::string text = e->message;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (e->line > 0) text = "line " + std::to_string(e->line) + ": " + text;
    return rt::fromUtf8(text);
  }

 private:
  static void record(void* self, xmlErrorPtr error) {
    auto guard = static_cast<LibraryGuard*>(self);
    if (guard->message_.empty()) guard->message_ = describe(error);
  }

  xmlExternalEntityLoader loader_;
  xmlStructuredErrorFunc handler_;
  void* context_;
  std::u16string message_;
};

// The library's tree builder appends each attribute by walking the element's attributes from the
// first, so an element with many of them costs time quadratic in their number. An element with
// more than kAttributeChunk attributes is therefore started without them, and its attributes are
// built by the library on a stand-in child in chunks and moved over (the stand-in sees the
// element's namespaces, so each attribute comes out as the library would make it).
constexpr int kAttributeChunk = 64;

// The parser itself compares each attribute of a start tag with every one before it. A start tag
// with more than kAttributeChunk attributes is therefore handed to it split (splitLargeStartTags):
// its first chunk stays on the tag, each further chunk goes on an empty child of this name, and
// startElement moves those attributes onto the element. The split keeps every byte of the tag's
// attributes, so line numbers stay those of the document.
constexpr char kChunkElement[] = "qv-attribute-chunk-7f3a";
constexpr size_t kChunkElementLength = sizeof kChunkElement - 1;

struct ParseState;
ParseState& stateOf(void* ctx);
bool readsSplitDocument(ParseState const& state);

// Only in a document that splitLargeStartTags made is an element of the stand-in's name one of
// ours. In any other document it is an element like any other.
bool isChunk(ParseState const& state, xmlChar const* localname, xmlChar const* prefix) {
  return readsSplitDocument(state) && !prefix && localname &&
         std::strcmp(reinterpret_cast<char const*>(localname), kChunkElement) == 0;
}

// Moves the attributes of a built stand-in onto the end of the element's attributes.
void moveAttributes(xmlNodePtr standIn, xmlNodePtr element, xmlAttrPtr& last) {
  xmlAttrPtr moved = standIn->properties;
  standIn->properties = nullptr;
  if (!moved) return;
  if (!last)
    for (last = element->properties; last && last->next; last = last->next) {
    }
  if (last) last->next = moved, moved->prev = last;
  else element->properties = moved;
  for (xmlAttrPtr a = moved; a; a = a->next) {
    a->parent = element;
    last = a;
  }
}

// Builds n attributes on a stand-in child of the current element and moves them over.
bool addInChunk(void* ctx, xmlChar const* localname, int n, xmlChar const** attributeList, xmlNodePtr element,
                xmlAttrPtr& last) {
  auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  // A stand-in comes before any content of the element: after content, unlinking it would leave
  // the parser's record of the last text node out of step with the tree.
  if (element->children) return false;
  xmlSAX2StartElementNs(ctx, localname, nullptr, nullptr, 0, nullptr, n, 0, attributeList);
  xmlNodePtr standIn = ctxt->node;
  if (!standIn || standIn == element) return false;
  xmlSAX2EndElementNs(ctx, localname, nullptr, nullptr);
  xmlUnlinkNode(standIn);
  moveAttributes(standIn, element, last);
  xmlFreeNode(standIn);
  return true;
}

// Whitespace-only text between elements is dropped as the parser reads, rather than built and
// freed afterwards: whitespace-only text an element is given is held back, with the child it
// came after, until the element shows whether it keeps it. An element that ends holding
// elements and no other text (and does not ask for its whitespace to be kept, xml:space) drops
// it; one that is given other text, a CDATA section or a reference, or ends without elements,
// gets it back in its places first. Text held back just before other text goes through the
// library's own text handler, so that the two are one text node as the library makes them.
class HeldWhitespace {
 public:
  void begin(bool active, xmlSAXHandlerPtr library) {
    active_ = active;
    depth_ = 0;
    characters_ = library->characters;
  }

  // After the parser made the element (and its attributes).
  void started(xmlNodePtr element) {
    if (!active_) return;
    if (depth_ == open_.size()) open_.emplace_back();
    Open& o = open_[depth_++];
    o.element = element;
    o.otherText = false;
    o.preserve = kUnknown;
    o.text.clear();
    o.runs.clear();
  }

  // Before the parser closes the element.
  void ending(xmlParserCtxtPtr ctxt) {
    Open* o = top(ctxt);
    if (!o) return;
    if (!o->runs.empty() && (o->otherText || !hasElementChild(o->element))) giveBack(ctxt, *o);
    --depth_;
  }

  // Text for the current element: true when it is held back (the library does not see it).
  bool text(xmlParserCtxtPtr ctxt, xmlChar const* ch, int len) {
    Open* o = top(ctxt);
    if (!o || o->otherText) return false;
    if (!blank(ch, len)) {
      other(ctxt, *o);
      return false;
    }
    if (o->preserve == kUnknown) o->preserve = xmlNodeGetSpacePreserve(o->element);
    if (o->preserve == 1) return false;
    xmlNodePtr after = o->element->last;
    if (o->runs.empty() || o->runs.back().after != after) o->runs.push_back({after, o->text.size()});
    o->text.append(reinterpret_cast<char const*>(ch), static_cast<size_t>(len));
    return true;
  }

  // A CDATA section or a reference for the current element.
  void otherContent(xmlParserCtxtPtr ctxt) {
    if (Open* o = top(ctxt); o && !o->otherText) other(ctxt, *o);
  }

 private:
  static constexpr int kUnknown = -2;
  struct Run {
    xmlNodePtr after;  // the child the text came after; null before the first
    size_t begin;      // where its text starts in Open::text
  };
  struct Open {
    xmlNodePtr element = nullptr;
    bool otherText = false;
    int preserve = kUnknown;  // xmlNodeGetSpacePreserve of the element, asked once
    std::string text;
    std::vector<Run> runs;
  };

  Open* top(xmlParserCtxtPtr ctxt) {
    if (!active_ || depth_ == 0 || open_[depth_ - 1].element != ctxt->node) return nullptr;
    return &open_[depth_ - 1];
  }

  static bool blank(xmlChar const* ch, int len) {
    for (int i = 0; i < len; ++i)
      if (ch[i] != ' ' && ch[i] != '\t' && ch[i] != '\n' && ch[i] != '\r') return false;
    return true;
  }

  static bool hasElementChild(xmlNodePtr element) {
    for (xmlNodePtr c = element->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) return true;
    return false;
  }

  void other(xmlParserCtxtPtr ctxt, Open& o) {
    o.otherText = true;
    giveBack(ctxt, o);
  }

  // The held text back in its places: after the last child through the library's handler,
  // elsewhere (after a child that followed it) as a text node linked in by hand.
  void giveBack(xmlParserCtxtPtr ctxt, Open& o) {
    for (size_t i = 0; i < o.runs.size(); ++i) {
      const size_t begin = o.runs[i].begin;
      const size_t end = i + 1 < o.runs.size() ? o.runs[i + 1].begin : o.text.size();
      auto ch = reinterpret_cast<xmlChar const*>(o.text.data() + begin);
      const int len = static_cast<int>(end - begin);
      xmlNodePtr after = o.runs[i].after;
      if (after == o.element->last) {
        if (characters_) characters_(ctxt, ch, len);
        continue;
      }
      xmlNodePtr node = xmlNewDocTextLen(o.element->doc, ch, len);
      if (!node) {  // out of memory: the document does not load
        ctxt->wellFormed = 0;
        xmlStopParser(ctxt);
        break;
      }
      node->parent = o.element;
      node->prev = after;
      node->next = after ? after->next : o.element->children;
      node->next->prev = node;  // a child follows: the run is not after the last one
      if (after) after->next = node;
      else o.element->children = node;
    }
    o.runs.clear();
    o.text.clear();
  }

  bool active_ = false;
  size_t depth_ = 0;
  std::vector<Open> open_;  // kept between elements, so their buffers are reused
  charactersSAXFunc characters_ = nullptr;
};
// The last attribute moved onto an element, so that the next chunk appends without a walk.
struct ChunkTail {
  xmlNodePtr element = nullptr;
  xmlAttrPtr last = nullptr;
};

// What the handlers below keep while one document is read; the parser context's _private (the
// application's own field, which the library leaves alone) points at it.
struct ParseState {
  bool splitDocument = false;  // the bytes are a document splitLargeStartTags made
  ChunkTail chunkTail;
  HeldWhitespace held;
};

ParseState& stateOf(void* ctx) { return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }
bool readsSplitDocument(ParseState const& state) { return state.splitDocument; }

void heldCharacters(void* ctx, xmlChar const* ch, int len) {
  if (!stateOf(ctx).held.text(static_cast<xmlParserCtxtPtr>(ctx), ch, len)) xmlSAX2Characters(ctx, ch, len);
}

void heldCData(void* ctx, xmlChar const* value, int len) {
  stateOf(ctx).held.otherContent(static_cast<xmlParserCtxtPtr>(ctx));
  xmlSAX2CDataBlock(ctx, value, len);
}

void heldReference(void* ctx, xmlChar const* name) {
  stateOf(ctx).held.otherContent(static_cast<xmlParserCtxtPtr>(ctx));
  xmlSAX2Reference(ctx, name);
}

void startElement(void* ctx, xmlChar const* localname, xmlChar const* prefix, xmlChar const* uri, int namespaces,
                  xmlChar const** namespaceList, int attributes, int defaulted, xmlChar const** attributeList) {
  auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  ParseState& state = stateOf(ctx);
  // Defaulted attributes come last and are built only when the parser completes attributes.
  int const given = (ctxt->loadsubset & XML_COMPLETE_ATTRS) ? attributes : attributes - defaulted;
  if (isChunk(state, localname, prefix)) {
    xmlNodePtr element = ctxt->node;
    if (!element) return;
    if (state.chunkTail.element != element) state.chunkTail = {element, nullptr};
    addInChunk(ctx, localname, given, attributeList, element, state.chunkTail.last);
    return;
  }
  xmlNodePtr const parent = ctxt->node;
  if (given <= kAttributeChunk) {
    xmlSAX2StartElementNs(ctx, localname, prefix, uri, namespaces, namespaceList, attributes, defaulted,
                          attributeList);
    if (ctxt->node && ctxt->node != parent) state.held.started(ctxt->node);
    return;
  }
  xmlSAX2StartElementNs(ctx, localname, prefix, uri, namespaces, namespaceList, 0, 0, nullptr);
  xmlNodePtr element = ctxt->node;
  if (!element || element == parent) return;  // the library could not make it
  xmlAttrPtr last = nullptr;
  for (int from = 0; from < given; from += kAttributeChunk)
    if (!addInChunk(ctx, localname, std::min(kAttributeChunk, given - from), attributeList + 5 * from, element, last))
      break;
  state.held.started(element);
}

void endElement(void* ctx, xmlChar const* localname, xmlChar const* prefix, xmlChar const* uri) {
  ParseState& state = stateOf(ctx);
  if (isChunk(state, localname, prefix)) return;  // its attributes were moved, it was never kept
  state.held.ending(static_cast<xmlParserCtxtPtr>(ctx));
  xmlSAX2EndElementNs(ctx, localname, prefix, uri);
}

// The bytes that end a name in a start tag (and the terminator), by byte value.
constexpr struct NameEnds {
  bool end[256] = {};
  constexpr NameEnds() {
    for (char c : std::string_view(" \t\r\n/>=\"'<\0", 11)) end[static_cast<unsigned char>(c)] = true;
  }
} kNameEnds;

bool nameChar(char c) { return !kNameEnds.end[static_cast<unsigned char>(c)]; }
bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The document with every start tag of more than kAttributeChunk attributes split as above; empty
// when nothing is split. A tag is left whole when it repeats an attribute name, has a prefixed
// attribute after its first chunk or is not plainly well formed (the parser then judges it); a
// document that is not in an ASCII-compatible encoding, has an internal DTD subset or names the
// stand-in is left whole.
std::string splitLargeStartTags(std::string_view s) {
  if (s.size() < 2 || std::memchr(s.data(), 0, s.size()) || s.find(kChunkElement) != std::string_view::npos) return {};
  std::string out;
  size_t copied = 0;
  std::vector<std::pair<size_t, size_t>> attrs;  // [begin, end) of each attribute with the space before it
  std::unordered_set<std::string_view> seen;
  for (size_t i = s.find('<'); i != std::string_view::npos && i < s.size(); i = s.find('<', i)) {
    auto skipTo = [&](std::string_view end) {
      const size_t at = s.find(end, i);
      return at == std::string_view::npos ? s.size() : at + end.size();
    };
    std::string_view rest = s.substr(i);
    if (rest.starts_with("<!--")) {
      i = skipTo("-->");
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      i = skipTo("]]>");
      continue;
    }
    if (rest.starts_with("<?")) {
      i = skipTo("?>");
      continue;
    }
    if (rest.starts_with("<!")) {
      // A declaration: skipped to its end; one with an internal subset leaves the document whole.
      char quote = 0;
      size_t j = i + 2;
      for (; j < s.size(); ++j) {
        if (quote) {
          if (s[j] == quote) quote = 0;
        } else if (s[j] == '"' || s[j] == '\'') {
          quote = s[j];
        } else if (s[j] == '[') {
          return {};
        } else if (s[j] == '>') {
          break;
        }
      }
      i = j + 1;
      continue;
    }
    if (rest.starts_with("</")) {
      i = skipTo(">");
      continue;
    }
    // A start tag: its name, then name="value" pairs up to ">" or "/>".
    const size_t tagStart = i;
    size_t j = i + 1;
    while (j < s.size() && nameChar(s[j])) ++j;
    const std::string_view name = s.substr(i + 1, j - i - 1);
    attrs.clear();
    bool plain = !name.empty();
    while (plain) {
      const size_t begin = j;
      while (j < s.size() && space(s[j])) ++j;
      if (j >= s.size()) {
        plain = false;
        break;
      }
      if (s[j] == '>' || s.substr(j).starts_with("/>")) break;
      if (j == begin) {
        plain = false;  // no space before the attribute
        break;
      }
      const size_t nameStart = j;
      while (j < s.size() && nameChar(s[j])) ++j;
      if (j == nameStart) {
        plain = false;
        break;
      }
      while (j < s.size() && space(s[j])) ++j;
      if (j >= s.size() || s[j] != '=') {
        plain = false;
        break;
      }
      ++j;
      while (j < s.size() && space(s[j])) ++j;
      if (j >= s.size() || (s[j] != '"' && s[j] != '\'')) {
        plain = false;
        break;
      }
      const size_t close = s.find(s[j], j + 1);
      if (close == std::string_view::npos) {
        plain = false;
        break;
      }
      j = close + 1;
      attrs.emplace_back(begin, j);
    }
    if (!plain || attrs.size() <= size_t(kAttributeChunk)) {
      i = tagStart + 1;
      continue;
    }
    // The attribute names: all different, none prefixed after the first chunk.
    seen.clear();
    bool split = true;
    for (size_t k = 0; split && k < attrs.size(); ++k) {
      size_t b = attrs[k].first;
      while (space(s[b])) ++b;
      size_t e = b;
      while (nameChar(s[e])) ++e;
      const std::string_view attr = s.substr(b, e - b);
      if (!seen.insert(attr).second) split = false;
      if (k >= size_t(kAttributeChunk) && attr.find(':') != std::string_view::npos) split = false;
    }
    const bool empty = s.substr(j).starts_with("/>");
    const size_t tagEnd = j + (empty ? 2 : 1);
    if (!split) {
      i = tagEnd;
      continue;
    }
    out.append(s.substr(copied, attrs[kAttributeChunk - 1].second - copied));
    out += '>';
    for (size_t k = kAttributeChunk; k < attrs.size(); k += kAttributeChunk) {
      out += '<';
      out.append(kChunkElement, kChunkElementLength);
      const size_t last = std::min(attrs.size(), k + kAttributeChunk) - 1;
      out.append(s.substr(attrs[k].first, attrs[last].second - attrs[k].first));
      if (last + 1 == attrs.size()) out.append(s.substr(attrs[last].second, j - attrs[last].second));  // spaces before the end
      out += "/>";
    }
    if (empty) {
      out += "</";
      out.append(name);
      out += '>';
    }
    copied = i = tagEnd;
  }
  if (copied == 0) return {};
  out.append(s.substr(copied));
  return out;
}

// Parses bytes as they stand into a new document; null with the library's reason in error.
// splitDocument: the bytes are a document splitLargeStartTags made; dropWhitespace: whitespace-only
// text between elements is dropped (HeldWhitespace).
xmlDocPtr parseWhole(std::string_view bytes, char const* encoding, bool splitDocument, bool dropWhitespace,
                     std::u16string& error) {
  LibraryGuard guard;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    error = u"out of memory";
    return nullptr;
  }
  ctxt->sax->startElementNs = startElement;
  ctxt->sax->endElementNs = endElement;
  ParseState state;
  state.splitDocument = splitDocument;
  state.held.begin(dropWhitespace && ctxt->sax->characters == xmlSAX2Characters, ctxt->sax);
  if (dropWhitespace && ctxt->sax->characters == xmlSAX2Characters) {
    // The library treats blanks as ignorable only when the two handlers differ: keep them equal.
    if (ctxt->sax->ignorableWhitespace == ctxt->sax->characters) ctxt->sax->ignorableWhitespace = heldCharacters;
    ctxt->sax->characters = heldCharacters;
    ctxt->sax->cdataBlock = heldCData;
    ctxt->sax->reference = heldReference;
  }
  ctxt->_private = &state;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                    encoding, kParseOptions);
  if (!doc || !ctxt->wellFormed) {
    xmlError const* e = xmlCtxtGetLastError(ctxt);
    error = e && e->message ? LibraryGuard::describe(e) : guard.message();
    if (error.empty()) error = u"the text is not a well-formed XML document";
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  ctxt->_private = nullptr;
  xmlFreeParserCtxt(ctxt);
  return doc;
}

// Parses bytes into a new document; null with the reason in error. Start tags with many
// attributes are parsed split (only in ASCII-compatible documents; the library decodes the others
// itself); a split document that does not parse is parsed again as it stands, so its error is the
// document's own.
xmlDocPtr parse(std::string_view bytes, char const* encoding, uint32_t options,
                std::u16string& error) {
  if (bytes.size() > INT_MAX) {
    error = u"the document is too large";
    return nullptr;
  }
  const std::string split = !encoding || std::strstr(encoding, "16") == nullptr ? splitLargeStartTags(bytes)
                                                                                 : std::string();
  const bool drop = !(options & XMLDOM_CREATE_PreserveWhiteSpace);
  xmlDocPtr doc = split.empty() ? nullptr : parseWhole(split, encoding, true, drop, error);
  if (!doc) doc = parseWhole(bytes, encoding, false, drop, error);
  if (!doc) return nullptr;
  if (declaresEntities(doc)) {
    error = u"documents that declare entities are not accepted";
    xmlFreeDoc(doc);
    return nullptr;
  }
  return doc;
}

// --- handles ---------------------------------------------------------------------------------

int handOut(XmlNodeRef* out, StateP const& state, xmlNodePtr node) {
  *out = new CXmlNode{state, node};
  return 0;
}

int handOutList(XmlNodeListRef* out, StateP const& state, std::vector<xmlNodePtr> nodes) {
  *out = new CXmlNodeList{state, std::move(nodes), 0};
  return 0;
}

bool isElement(XmlNodeRef node) { return node && node->node->type == XML_ELEMENT_NODE; }

StateP newState(std::u16string* error) {
  initLibrary();
  xmlDocPtr doc = xmlNewDoc(reinterpret_cast<xmlChar const*>("1.0"));
  if (!doc) {
    if (error) *error = u"out of memory";
    return nullptr;
  }
  return std::make_shared<DocState>(doc);
}

int replaceContent(XmlDomRef dom, std::string_view bytes, char const* encoding) {
  std::u16string error;
  xmlDocPtr doc = parse(bytes, encoding, dom->options, error);
  if (!doc) {
    dom->lastError = error;
    return kError;
  }
  dom->state = std::make_shared<DocState>(doc);
  dom->lastError.clear();
  return 0;
}

// A FIFO or device under the name is refused, not waited on or read without end.
bool readFile(WCharCP path, std::string& bytes) { return rt::readWholeFile(path, bytes) == RT_WHOLEFILE_OK; }

bool isUtf8Name(WCharCP encoding) {
  return !encoding || rt_wcsicmp(encoding, u"UTF-8") == 0;
}

// XPath from a context node: the nodes selected, namespace nodes left out.
int select(StateP const& state, xmlNodePtr context, WCharCP xpath, std::vector<xmlNodePtr>& out) {
  if (!xpath || !*xpath) return kError;
  LibraryGuard guard;
  if (!state->xpath) state->xpath = xmlXPathNewContext(state->doc);
  xmlXPathContextPtr ctx = state->xpath;
  if (!ctx) return kError;
  // Each query starts from the context as a new one holds it, at the node given.
  ctx->doc = state->doc;
  ctx->node = context;
  ctx->contextSize = -1;
  ctx->proximityPosition = -1;
  std::string expression = rt::toUtf8(xpath);
  xmlXPathObjectPtr result = xmlXPathEvalExpression(xml(expression), ctx);
  int status = kError;
  if (result && result->type == XPATH_NODESET && result->nodesetval) {
    xmlNodeSetPtr set = result->nodesetval;
    for (int i = 0; i < set->nodeNr; ++i)
      if (set->nodeTab[i]->type != XML_NAMESPACE_DECL) out.push_back(set->nodeTab[i]);
    status = out.empty() ? kError : 0;
  }
  xmlXPathFreeObject(result);
  return status;
}

int selectOne(XmlNodeRef* out, StateP const& state, xmlNodePtr context, WCharCP xpath) {
  if (!out) return kError;
  *out = nullptr;
  return guardedStatus([&] {
    std::vector<xmlNodePtr> nodes;
    int status = select(state, context, xpath, nodes);
    return status ? status : handOut(out, state, nodes.front());
  });
}

int selectAll(XmlNodeListRef* out, StateP const& state, xmlNodePtr context, WCharCP xpath) {
  if (!out) return kError;
  *out = nullptr;
  return guardedStatus([&] {
    std::vector<xmlNodePtr> nodes;
    int status = select(state, context, xpath, nodes);
    return status ? status : handOutList(out, state, std::move(nodes));
  });
}

// The child nodes a list shows: none for attributes, whose text is their value.
std::vector<xmlNodePtr> childrenOf(xmlNodePtr node) {
  std::vector<xmlNodePtr> out;
  if (node->type == XML_ATTRIBUTE_NODE) return out;
  for (xmlNodePtr c = node->children; c; c = c->next) out.push_back(c);
  return out;
}

int listChild(XmlNodeRef* out, XmlNodeListRef list, size_t index) {
  if (!out) return kError;
  *out = nullptr;
  if (!list || index >= list->nodes.size()) return kError;
  return guardedStatus([&] {
    int status = handOut(out, list->state, list->nodes[index]);
    list->next = index + 1;
    return status;
  });
}

}  // namespace

extern "C" {

// --- documents -------------------------------------------------------------------------------

int mdlXMLDom_create(XmlDomRef* dom) { return mdlXMLDom_createWithParameters(dom, 0); }

int mdlXMLDom_createWithParameters(XmlDomRef* dom, uint32_t options) {
  if (!dom) return kError;
  *dom = nullptr;
  if (options & ~uint32_t{XMLDOM_CREATE_PreserveWhiteSpace}) return kError;
  return guardedStatus([&] {
    StateP state = newState(nullptr);
    if (!state) return kError;
    *dom = new CXmlDom{std::move(state), options, {}};
    return 0;
  });
}

void mdlXMLDom_free(XmlDomRef dom) { delete dom; }

int mdlXMLDom_load(XmlDomRef dom, int sourceType, WCharCP source) {
  if (!dom || !source) return kError;
  return guardedStatus([&] {
    if (sourceType == XMLDOM_SOURCE_String) return replaceContent(dom, rt::toUtf8(source), "UTF-8");
    if (sourceType != XMLDOM_SOURCE_File || !*source) {
      dom->lastError = u"unknown source";
      return kError;
    }
    std::string bytes;
    if (!readFile(source, bytes)) {
      dom->lastError = u"cannot read the file \"" + std::u16string(source) + u"\"";
      return kError;
    }
    return replaceContent(dom, bytes, nullptr);
  });
}

int mdlXMLDom_loadBytes(XmlDomRef dom, void const* bytes, size_t size) {
  if (!dom || (!bytes && size)) return kError;
  return guardedStatus([&] {
    return replaceContent(dom, std::string_view(static_cast<char const*>(bytes), size), nullptr);
  });
}

int mdlXMLDom_getLastErrorText(XmlDomRef dom, WCharP buffer, int* length) {
  if (!dom) return kError;
  return deliverPlusOne(dom->lastError, buffer, length, Report::FullLength);
}

int mdlXMLDom_save(XmlDomRef dom, int target, WCharCP path, WCharCP /*text2*/,
                   WCharCP /*text3*/, WCharCP encoding, bool byteOrderMark, bool indent,
                   bool declaration) {
  if (!dom || !path || !*path || target != XMLDOM_TARGET_File) return kError;
  return guardedStatus([&] {
    if (!isUtf8Name(encoding)) {
      dom->lastError = u"documents are saved as UTF-8 only";
      return kError;
    }
    if (!xmlDocGetRootElement(dom->state->doc)) {
      dom->lastError = u"the document has no root element";
      return kError;
    }
    std::string text =
        hostxml::documentText(dom->state->doc, {byteOrderMark, indent, declaration});
    // Whole or not at all, through a temporary beside it; the file keeps its permissions.
    if (int err = win_writeFileReplacing(path, text.data(), text.size())) {
      dom->lastError = u"cannot write the file \"" + std::u16string(path) + u"\": " +
                       rt::fromUtf8(std::strerror(win_errnoFromError(static_cast<uint32_t>(err))));
      return kError;
    }
    dom->lastError.clear();
    return 0;
  });
}

int mdlXMLDom_createElement(XmlNodeRef* element, XmlDomRef dom, WCharCP name) {
  if (!element) return kError;
  *element = nullptr;
  if (!dom || !name) return kError;
  return guardedStatus([&] {
    std::string utf8 = rt::toUtf8(name);
    if (!validName(utf8)) return kError;
    xmlNodePtr node = xmlNewDocNode(dom->state->doc, nullptr, xml(utf8), nullptr);
    if (!node) return kError;
    dom->state->detached.push_back(node);
    return handOut(element, dom->state, node);
  });
}

int mdlXMLDom_getRootNode(XmlNodeRef* root, XmlDomRef dom) {
  if (!root) return kError;
  *root = nullptr;
  if (!dom) return kError;
  xmlNodePtr node = xmlDocGetRootElement(dom->state->doc);
  if (!node) return kError;
  return guardedStatus([&] { return handOut(root, dom->state, node); });
}

int mdlXMLDom_setRootElement(XmlDomRef dom, XmlNodeRef element) {
  if (!dom || !isElement(element) || element->state != dom->state) return kError;
  return guardedStatus([&] {
    DocState& state = *dom->state;
    xmlNodePtr node = element->node;
    if (xmlDocGetRootElement(state.doc) == node) return 0;
    state.detached.reserve(state.detached.size() + 2);  // the pushes below cannot fail
    if (node->parent) state.unlink(node);
    if (xmlNodePtr old = xmlDocSetRootElement(state.doc, node)) state.detached.push_back(old);
    return 0;
  });
}

int mdlXMLDom_removeChild(XmlDomRef dom, XmlNodeRef node) {
  if (!dom || !node || node->state != dom->state) return kError;
  if (node->node->type == XML_DOCUMENT_NODE || !node->node->parent) return kError;
  return guardedStatus([&] {
    dom->state->detached.reserve(dom->state->detached.size() + 1);
    dom->state->unlink(node->node);
    return 0;
  });
}

int mdlXMLDom_selectSingleNode(XmlNodeRef* node, XmlDomRef dom, WCharCP xpath) {
  if (!dom) return node ? (*node = nullptr, kError) : kError;
  return selectOne(node, dom->state, reinterpret_cast<xmlNodePtr>(dom->state->doc), xpath);
}

int mdlXMLDom_selectNodes(XmlNodeListRef* list, XmlDomRef dom, WCharCP xpath) {
  if (!dom) return list ? (*list = nullptr, kError) : kError;
  return selectAll(list, dom->state, reinterpret_cast<xmlNodePtr>(dom->state->doc), xpath);
}

// --- elements --------------------------------------------------------------------------------

int mdlXMLDomElement_appendChild(XmlNodeRef parent, XmlNodeRef child) {
  if (!isElement(parent) || !child || parent->state != child->state) return kError;
  xmlNodePtr c = child->node;
  switch (c->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      break;
    default:
      return kError;
  }
  for (xmlNodePtr p = parent->node; p; p = p->parent)
    if (p == c) return kError;  // a node cannot go inside itself
  return guardedStatus([&] {
    DocState& state = *parent->state;
    state.detached.reserve(state.detached.size() + 1);
    if (c->parent) state.unlink(c);
    linkLast(parent->node, c);
    return 0;
  });
}

int mdlXMLDomElement_addAttribute(XmlNodeRef element, WCharCP name, int valueType,
                                  void const* value) {
  if (!isElement(element) || !name) return kError;
  return guardedStatus([&] {
    std::string utf8 = rt::toUtf8(name);
    std::u16string text;
    if (!validName(utf8) || utf8 == "xmlns" || !typedToText(valueType, value, text)) return kError;
    return setAttribute(*element->state, element->node, utf8, rt::toUtf8(text)) ? 0 : kError;
  });
}

int mdlXMLDomElement_removeAttribute(XmlNodeRef element, WCharCP name) {
  if (!isElement(element) || !name) return kError;
  return guardedStatus([&] {
    xmlAttrPtr attr = findAttribute(*element->state, element->node, rt::toUtf8(name));
    if (!attr) return kError;
    element->state->detached.reserve(element->state->detached.size() + 1);
    element->state->unlink(reinterpret_cast<xmlNodePtr>(attr));
    return 0;
  });
}

int mdlXMLDomElement_getAttribute(XmlNodeRef element, WCharCP name, int valueType, void* value,
                                  int* size) {
  if (!isElement(element) || !name) return kError;
  if (!value && !hostxml::isTextType(valueType)) return kError;
  return guardedStatus([&] {
    xmlAttrPtr attr = findAttribute(*element->state, element->node, rt::toUtf8(name));
    if (!attr) return kError;
    std::u16string text = rt::fromUtf8(valueOf(reinterpret_cast<xmlNodePtr>(attr)));
    return deliverTyped(text, valueType, value, size, Report::Delivered);
  });
}

int mdlXMLDomElement_getAttributeExt(XmlNodeRef element, WCharCP name, int valueType, void* value,
                                     int size, bool cut) {
  if (!isElement(element) || !name || !value) return kError;
  return guardedStatus([&] {
    xmlAttrPtr attr = findAttribute(*element->state, element->node, rt::toUtf8(name));
    if (!attr) return kError;
    return attributeValue(rt::fromUtf8(valueOf(reinterpret_cast<xmlNodePtr>(attr))), valueType, value, size, cut);
  });
}

int mdlXMLDom_valueFromAttributeText(WCharCP text, size_t length, int valueType, void* value, int size,
                                     bool cut) {
  if ((!text && length) || !value) return kError;
  return guardedStatus([&] { return attributeValue(std::u16string_view(text, length), valueType, value, size, cut); });
}

bool mdlXMLDom_canHoldText(WCharCP text, size_t length) {
  return (text || !length) && hostxml::isXmlText(std::u16string_view(text, length));
}

int mdlXMLDomElement_getAttributeCount(XmlNodeRef element, int* count) {
  if (!isElement(element) || !count) return kError;
  int n = 0;
  for (xmlAttrPtr a = element->node->properties; a; a = a->next) ++n;
  *count = n;
  return 0;
}

int mdlXMLDomElement_getAttributeAt(XmlNodeRef element, int index, WCharP name, int* nameLength,
                                    WCharP value, int* valueLength) {
  if (!isElement(element) || index < 0) return kError;
  xmlAttrPtr attr = element->node->properties;
  for (int i = 0; attr && i < index; ++i) attr = attr->next;
  if (!attr) return kError;
  return guardedStatus([&] {
    int status = 0;
    if (nameLength)
      status = deliverPlusOne(rt::fromUtf8(qualifiedName(attr->ns, attr->name)), name, nameLength,
                              Report::FullLength);
    if (!status && valueLength)
      status = deliverPlusOne(rt::fromUtf8(valueOf(reinterpret_cast<xmlNodePtr>(attr))), value,
                              valueLength, Report::FullLength);
    return status;
  });
}

int mdlXMLDomElement_setValue(XmlNodeRef element, int valueType, void const* value) {
  if (!isElement(element)) return kError;
  return guardedStatus([&] {
    std::u16string text;
    if (!typedToText(valueType, value, text)) return kError;
    DocState& state = *element->state;
    xmlNodePtr node = element->node;
    xmlNodePtr textNode = nullptr;
    if (!text.empty()) {
      textNode = xmlNewDocText(state.doc, xml(rt::toUtf8(text)));
      if (!textNode) return kError;
    }
    size_t children = 0;
    for (xmlNodePtr c = node->children; c; c = c->next) ++children;
    try {
      state.detached.reserve(state.detached.size() + children);
    } catch (...) {
      xmlFreeNode(textNode);
      return kError;
    }
    while (node->children) state.unlink(node->children);
    if (textNode) linkLast(node, textNode);
    return 0;
  });
}

int mdlXMLDomElement_getValue(XmlNodeRef element, int valueType, void* value, int* size) {
  if (!isElement(element)) return kError;
  if (!value && !hostxml::isTextType(valueType)) return kError;
  if (valueType == XMLVALUE_WideString) {
    // The common element, empty or holding one text: its text is the node's own.
    xmlNodePtr c = element->node->children;
    if (!c || (c->type == XML_TEXT_NODE && !c->next))
      if (deliverUtf8Whole(c ? view(c->content) : std::string_view(), static_cast<WCharP>(value), size)) return 0;
  }
  return guardedStatus([&] {
    std::u16string text = rt::fromUtf8(valueOf(element->node));
    return deliverTyped(text, valueType, value, size, Report::FullLength);
  });
}

// --- nodes -----------------------------------------------------------------------------------

void mdlXMLDomNode_free(XmlNodeRef node) { delete node; }

int mdlXMLDomNode_getType(XmlNodeRef node) {
  if (!node) return 0;
  TypeName const* t = typeName(node->node);
  return t ? t->type : 0;
}

int mdlXMLDomNode_getName(XmlNodeRef node, WCharP buffer, int* length) {
  if (!node) return kError;
  xmlNodePtr n = node->node;
  if (n->type == XML_ELEMENT_NODE && !(n->ns && n->ns->prefix) && deliverUtf8Whole(view(n->name), buffer, length))
    return 0;
  return guardedStatus(
      [&] { return deliverPlusOne(nameOf(node->node), buffer, length, Report::FullLength); });
}

int mdlXMLDomNode_getValue(XmlNodeRef node, WCharP buffer, int* length) {
  if (!node) return kError;
  return guardedStatus([&] {
    return deliverPlusOne(rt::fromUtf8(valueOf(node->node)), buffer, length, Report::FullLength);
  });
}

int mdlXMLDomNode_getXmlText(XmlNodeRef node, WCharP buffer, int* length) {
  if (!node || !length) return kError;
  return guardedStatus([&] {
    std::u16string text = rt::fromUtf8(hostxml::nodeText(node->node));
    if (!buffer) {
      *length = clampLength(text.size());
      return 0;
    }
    if (*length < 0) return kError;
    size_t n = cutUnits(text, static_cast<size_t>(*length));
    std::copy_n(text.data(), n, buffer);
    if (n < static_cast<size_t>(*length)) buffer[n] = 0;
    *length = static_cast<int>(n);
    return 0;
  });
}

int mdlXMLDomNode_readXmlText(XmlNodeRef node, XmlTextSink sink, void* context) {
  if (!node || !sink) return kError;
  return guardedStatus([&] {
    // Pieces of 64 KB of UTF-8, each converted into one buffer that is kept between them.
    std::u16string units;
    hostxml::nodeTextInPieces(node->node, {size_t{1} << 16, [&](std::string_view utf8) {
                                             units.resize(utf8.size());  // never fewer units than bytes
                                             const size_t n = widen(utf8, units.data());
                                             sink(context, units.data(), n);
                                           }});
    return 0;
  });
}

bool mdlXMLDomNode_hasChildNodes(XmlNodeRef node) {
  return node && node->node->type != XML_ATTRIBUTE_NODE && node->node->children;
}

int mdlXMLDomNode_getChildNodes(XmlNodeListRef* list, XmlNodeRef node) {
  if (!list) return kError;
  *list = nullptr;
  if (!node) return kError;
  return guardedStatus([&] { return handOutList(list, node->state, childrenOf(node->node)); });
}

int mdlXMLDomNode_selectSingleNode(XmlNodeRef* result, XmlNodeRef node, WCharCP xpath) {
  if (!node) return result ? (*result = nullptr, kError) : kError;
  return selectOne(result, node->state, node->node, xpath);
}

int mdlXMLDomNode_selectNodes(XmlNodeListRef* list, XmlNodeRef node, WCharCP xpath) {
  if (!node) return list ? (*list = nullptr, kError) : kError;
  return selectAll(list, node->state, node->node, xpath);
}

// --- node lists ------------------------------------------------------------------------------

void mdlXMLDomNodeList_free(XmlNodeListRef list) { delete list; }

int mdlXMLDomNodeList_getNumChildren(XmlNodeListRef list) {
  return list ? clampLength(list->nodes.size()) : 0;
}

int mdlXMLDomNodeList_getFirstChild(XmlNodeRef* node, XmlNodeListRef list) {
  return listChild(node, list, 0);
}

int mdlXMLDomNodeList_getNextChild(XmlNodeRef* node, XmlNodeListRef list) {
  return listChild(node, list, list ? list->next : 0);
}

}  // extern "C"
