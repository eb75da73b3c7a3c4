// Fuzz target for the XML loader: any bytes either fail to load or give a tree whose XML text
// loads again to the same text, and every node and attribute of it can be read by every reader
// without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/xml/XmlDom.h"

namespace {

std::u16string xmlText(XmlNodeRef node) {
  // The first call, given no buffer, yields the length that sizes the second. The string has one
  // character more than the count passed in, and the resize drops it again.
  int length = 0;
  if (mdlXMLDomNode_getXmlText(node, nullptr, &length) != 0) __builtin_trap();
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  if (mdlXMLDomNode_getXmlText(node, text.data(), &length) != 0) __builtin_trap();
  text.resize(static_cast<size_t>(length));
  return text;
}

std::u16string documentText(XmlDomRef dom) {
  XmlNodeRef document = nullptr;
  // The path "/" selects the document node, so the text covers all top-level nodes and not just
  // the root element.
  if (mdlXMLDom_selectSingleNode(&document, dom, u"/") != 0) __builtin_trap();
  std::u16string text = xmlText(document);
  mdlXMLDomNode_free(document);
  return text;
}

void readAttributes(XmlNodeRef element) {
  int count = 0;
  if (mdlXMLDomElement_getAttributeCount(element, &count) != 0) return;
  for (int i = 0; i < count; ++i) {
    WChar name[64];
    int nameLength = 63;
    if (mdlXMLDomElement_getAttributeAt(element, i, name, &nameLength, nullptr, nullptr) != 0)
      __builtin_trap();
    // The loop counts through the enumerators, so both ends must stay the first and last of an
    // unbroken range. Results are ignored because many conversions may fail; what matters is that
    // none faults.
    for (int type = XMLVALUE_CharString; type <= XMLVALUE_UInt64; ++type) {
      unsigned char value[48];
      int size = 16;
      mdlXMLDomElement_getAttribute(element, name, type, value, &size);
      mdlXMLDomElement_getAttributeExt(element, name, type, value, 24, true);
    }
  }
}

void readNodes(XmlDomRef dom, const char16_t* xpath) {
  XmlNodeListRef list = nullptr;
  if (mdlXMLDom_selectNodes(&list, dom, xpath) != 0) return;
  XmlNodeRef node = nullptr;
  for (int status = mdlXMLDomNodeList_getFirstChild(&node, list); status == 0;
       status = mdlXMLDomNodeList_getNextChild(&node, list)) {
    // Small buffers make longer names and values meet the length limit. The length is set again
    // before each call because the call may overwrite it.
    WChar buffer[8];
    int length = 7;
    mdlXMLDomNode_getName(node, buffer, &length);
    length = 7;
    mdlXMLDomNode_getValue(node, buffer, &length);
    length = 8;
    mdlXMLDomNode_getXmlText(node, buffer, &length);
    if (mdlXMLDomNode_getType(node) == XMLNODE_Element) readAttributes(node);
    mdlXMLDomNode_free(node);
  }
  mdlXMLDomNodeList_free(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XmlDomRef dom = nullptr;
  if (mdlXMLDom_create(&dom) != 0) return 0;
  if (mdlXMLDom_loadBytes(dom, data, size) == 0) {
    std::u16string first = documentText(dom);
    XmlDomRef again = nullptr;
    if (mdlXMLDom_create(&again) != 0) __builtin_trap();
    if (mdlXMLDom_load(again, XMLDOM_SOURCE_String, first.c_str()) != 0) __builtin_trap();
    // The second text is compared with the first, not with the input, whose bytes may differ from
    // the serialised form.
    if (documentText(again) != first) __builtin_trap();
    mdlXMLDom_free(again);
    readNodes(dom, u"//node()");
    // In XPath node() does not match attributes, so they need a pass of their own.
    readNodes(dom, u"//@*");
  }
  mdlXMLDom_free(dom);
  return 0;
}
