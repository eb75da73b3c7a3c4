// The XML document interface's own serialiser. It is written here rather than taken from the
// XML library because later code takes a CRC over node texts: the text of a tree must not
// change with the library's version or settings. The rules are those of
// host/docs/xml-serialisation.md; keep the two in step.
#include "host/xml/XmlWriter.h"

#include <libxml/tree.h>

#include <string_view>

namespace hostxml {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kIndentWidth = 2;

struct Escape {
  char c;
  std::string_view text;
};

// Characters written as references in text, and in attribute values (where the parser would
// otherwise turn tabs and line ends into blanks).
constexpr Escape kTextEscapes[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\r', "&#13;"}};
constexpr Escape kAttributeEscapes[] = {{'&', "&amp;"}, {'<', "&lt;"},   {'>', "&gt;"},
                                        {'"', "&quot;"}, {'\t', "&#9;"}, {'\n', "&#10;"},
                                        {'\r', "&#13;"}};

// Which bytes an escape table replaces: a byte table, so that text is copied in runs.
template <size_t N>
struct EscapeSet {
  bool special[256] = {};
  constexpr explicit EscapeSet(Escape const (&escapes)[N]) {
    for (Escape const& e : escapes) special[static_cast<unsigned char>(e.c)] = true;
  }
};
constexpr EscapeSet kTextSet(kTextEscapes);
constexpr EscapeSet kAttributeSet(kAttributeEscapes);

template <size_t N>
void appendEscaped(std::string& out, std::string_view text, Escape const (&escapes)[N], EscapeSet<N> const& set) {
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!set.special[static_cast<unsigned char>(text[i])]) continue;
    out.append(text.data() + run, i - run);
    for (Escape const& e : escapes)
      if (e.c == text[i]) out += e.text;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

void appendAttribute(std::string& out, xmlAttrPtr attr) {
  appendName(out, attr->ns, attr->name);
  out += "=\"";
  for (xmlNodePtr c = attr->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE) {
      appendEscaped(out, view(c->content), kAttributeEscapes, kAttributeSet);
    } else if (c->type == XML_ENTITY_REF_NODE) {
      appendReference(out, c);
    }
  }
  out += '"';
}

// Children go on lines of their own only when the element holds nothing but elements,
// comments and processing instructions, and does not ask for its whitespace to be kept.
bool childrenOnOwnLines(xmlNodePtr element) {
  if (!element->children || xmlNodeGetSpacePreserve(element) == 1) return false;
  for (xmlNodePtr c = element->children; c; c = c->next)
    if (c->type != XML_ELEMENT_NODE && c->type != XML_COMMENT_NODE && c->type != XML_PI_NODE)
      return false;
  return true;
}

void newLine(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<size_t>(depth * kIndentWidth), ' ');
}

void appendNode(std::string& out, xmlNodePtr node, bool indent, int depth, TextPieces const* pieces);

void appendElement(std::string& out, xmlNodePtr element, bool indent, int depth, TextPieces const* pieces) {
  out += '<';
  appendName(out, element->ns, element->name);
  for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
    out += " xmlns";
    if (ns->prefix) {
      out += ':';
      out += view(ns->prefix);
    }
    out += "=\"";
    // The parser keeps an '&' of a namespace name as the reference "&#38;" (it does so for
    // every attribute value and decodes the others when it builds their nodes): written as it
    // stands, each load and save would add another "#38;".
    std::string href(view(ns->href));
    for (size_t at = 0; (at = href.find("&#38;", at)) != std::string::npos;) href.replace(++at, 4, "");
    appendEscaped(out, href, kAttributeEscapes, kAttributeSet);
    out += '"';
  }
  for (xmlAttrPtr a = element->properties; a; a = a->next) {
    out += ' ';
    appendAttribute(out, a);
  }
  if (!element->children) {
    out += "/>";
    return;
  }
  out += '>';
  bool ownLines = indent && childrenOnOwnLines(element);
  for (xmlNodePtr c = element->children; c; c = c->next) {
    if (ownLines) newLine(out, depth + 1);
    appendNode(out, c, ownLines, depth + 1, pieces);
    if (pieces && out.size() >= pieces->size) {  // a child ends on a character's end
      pieces->take(out);
      out.clear();
    }
  }
  if (ownLines) newLine(out, depth);
  out += "</";
  appendName(out, element->ns, element->name);
  out += '>';
}

void appendCData(std::string& out, std::string_view text) {
  // "]]>" cannot stand inside a section: it is split across two.
  out += "<![CDATA[";
  for (size_t at; (at = text.find("]]>")) != std::string_view::npos; text.remove_prefix(at + 2)) {
    out += text.substr(0, at + 2);
    out += "]]><![CDATA[";
  }
  out += text;
  out += "]]>";
}

void appendDocumentType(std::string& out, xmlNodePtr dtd) {
  xmlBufferPtr buffer = xmlBufferCreate();
  if (!buffer) return;
  if (xmlNodeDump(buffer, dtd->doc, dtd, 0, 0) >= 0)
    out.append(reinterpret_cast<char const*>(xmlBufferContent(buffer)),
               static_cast<size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
}

void appendNode(std::string& out, xmlNodePtr node, bool indent, int depth, TextPieces const* pieces) {
  switch (node->type) {
    case XML_ELEMENT_NODE:
      appendElement(out, node, indent, depth, pieces);
      break;
    case XML_TEXT_NODE:
      appendEscaped(out, view(node->content), kTextEscapes, kTextSet);
      break;
    case XML_CDATA_SECTION_NODE:
      appendCData(out, view(node->content));
      break;
    case XML_ENTITY_REF_NODE:
      appendReference(out, node);
      break;
    case XML_COMMENT_NODE:
      out += "<!--";
      out += view(node->content);
      out += "-->";
      break;
    case XML_PI_NODE:
      out += "<?";
      out += view(node->name);
      if (node->content && *node->content) {
        out += ' ';
        out += view(node->content);
      }
      out += "?>";
      break;
    case XML_DTD_NODE:
      appendDocumentType(out, node);
      break;
    case XML_ATTRIBUTE_NODE:
      appendAttribute(out, reinterpret_cast<xmlAttrPtr>(node));
      break;
    case XML_DOCUMENT_NODE:
      for (xmlNodePtr c = node->children; c; c = c->next) appendNode(out, c, false, 0, pieces);
      break;
    default:  // declarations inside a DTD are written with the DTD
      break;
  }
}

}  // namespace

std::string_view view(xmlChar const* s) {
  return s ? std::string_view(reinterpret_cast<char const*>(s)) : std::string_view();
}

void appendName(std::string& out, xmlNsPtr ns, xmlChar const* name) {
  if (ns && ns->prefix) {
    out += view(ns->prefix);
    out += ':';
  }
  out += view(name);
}

void appendReference(std::string& out, xmlNodePtr reference) {
  out += '&';
  out += view(reference->name);
  out += ';';
}

std::string nodeText(xmlNodePtr node) {
  std::string out;
  if (node) appendNode(out, node, false, 0, nullptr);
  return out;
}

void nodeTextInPieces(xmlNodePtr node, TextPieces const& pieces) {
  std::string out;
  out.reserve(pieces.size + pieces.size / 2);
  if (node) appendNode(out, node, false, 0, &pieces);
  if (!out.empty()) pieces.take(out);
}

std::string documentText(xmlDocPtr doc, SaveFormat format) {
  std::string out;
  if (format.byteOrderMark) out += kByteOrderMark;
  if (format.declaration) {
    out += kDeclaration;
    out += '\n';
  }
  for (xmlNodePtr c = doc->children; c; c = c->next) {
    appendNode(out, c, format.indent, 0, nullptr);
    if (format.indent) out += '\n';
  }
  if (!format.indent) out += '\n';
  return out;
}

}  // namespace hostxml
