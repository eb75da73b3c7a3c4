// The fixed serialisation of the XML document interface (host/docs/xml-serialisation.md), as
// UTF-8 text. Internal to host/xml.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace hostxml {

// The library's text as a view (empty for null).
std::string_view view(xmlChar const* s);

// A name as written: "prefix:name" for a namespace with a prefix, else "name".
void appendName(std::string& out, xmlNsPtr ns, xmlChar const* name);

// An entity reference as written, "&name;": references are never expanded.
void appendReference(std::string& out, xmlNodePtr reference);

// The node and everything inside it, without added whitespace. An attribute node gives
// name="value"; a document node its top-level nodes one after the other.
std::string nodeText(xmlNodePtr node);

// The same text handed over in pieces, in order, each about size bytes or more (a piece ends
// where a child node ends, so never inside a character): for readers that need the text once
// and not whole.
struct TextPieces {
  size_t size;
  std::function<void(std::string_view)> take;
};
void nodeTextInPieces(xmlNodePtr node, TextPieces const& pieces);

struct SaveFormat {
  bool byteOrderMark;
  bool indent;
  bool declaration;
};

// The document as a saved file holds it.
std::string documentText(xmlDocPtr doc, SaveFormat format);

}  // namespace hostxml
