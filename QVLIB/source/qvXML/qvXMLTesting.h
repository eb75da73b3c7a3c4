// Test support for the XML modules: owned documents and nodes, node texts, an independent
// parser's verdict on written files, and a fixture that starts with a clean configuration, no
// queued answers and a balanced host heap.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/xml/XmlDom.h"
#include "qvFile/qvFileTesting.h"

namespace qvxmltest {

struct Dom {
  XmlDomRef ref = nullptr;
  Dom() { EXPECT_EQ(0, mdlXMLDom_create(&ref)); }
  ~Dom() { mdlXMLDom_free(ref); }
  Dom(const Dom&) = delete;
  Dom& operator=(const Dom&) = delete;
  operator XmlDomRef() const { return ref; }
};

struct Node {
  XmlNodeRef ref = nullptr;
  Node() = default;
  explicit Node(XmlNodeRef r) : ref(r) {}
  ~Node() { mdlXMLDomNode_free(ref); }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  operator XmlNodeRef() const { return ref; }
  XmlNodeRef* out() {
    mdlXMLDomNode_free(ref);
    ref = nullptr;
    return &ref;
  }
};

// The node in the host's fixed serialisation.
inline std::u16string xmlText(XmlNodeRef node) {
  int length = 0;
  EXPECT_EQ(0, mdlXMLDomNode_getXmlText(node, nullptr, &length));
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  EXPECT_EQ(0, mdlXMLDomNode_getXmlText(node, text.data(), &length));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Loads the text and gives the root element.
inline void loadRoot(Node& root, XmlDomRef dom, const char16_t* text) {
  ASSERT_EQ(0, mdlXMLDom_load(dom, XMLDOM_SOURCE_String, text));
  ASSERT_EQ(0, mdlXMLDom_getRootNode(root.out(), dom));
}

// The independent parser's verdict on a file.
inline bool xmllintAccepts(const std::string& path) {
  std::string command = "xmllint --noout '" + path + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

using XmlTest = qvfiletest::FileTest;

}  // namespace qvxmltest
