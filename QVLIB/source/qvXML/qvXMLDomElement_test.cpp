// Child elements with text and numbers, replace-or-append, typed attributes and their readers,
// element text and the search of a child by name.
#include "qvXML/qvXMLDomElement.h"

#include <gtest/gtest.h>

#include <string>

#include "host/text/HostAlloc.h"
#include "qvXML/qvXMLTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvxmltest::Dom;
using qvxmltest::Node;
using qvxmltest::XmlTest;
using qvxmltest::xmlText;

// Checks the element functions against small in-memory documents. SetUp gives the tests a fresh
// document whose root is an empty Settings element, and the tests share it through dom and root;
// the search by name loads a document of its own. Tests that change the tree mostly compare the
// root's whole serialisation with an expected string, so child order, escaping and stray nodes
// count as well as the value just written. Node releases the references it takes over when it
// leaves scope.
class ElementTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    qvxmltest::loadRoot(root, dom, u"<Settings/>");
  }
  void TearDown() override {
    // The members' destructors run only after TearDown, so both references are released here,
    // before the base fixture finishes. Nulling them keeps those destructors from freeing the same
    // reference twice.
    mdlXMLDomNode_free(root.ref);
    root.ref = nullptr;
    mdlXMLDom_free(dom.ref);
    dom.ref = nullptr;
    XmlTest::TearDown();
  }
  Dom dom;
  Node root;
};

TEST_F(ElementTest, ElementsOfEveryValueKindAreAppendedWithTheirText) {
  // The add functions return a reference the caller must release; wrapping it in Node does so
  // while the element itself stays in the tree.
  Node a(qvXMLDomElement_addElementMSWCharP("Wide", u"J\u00f6rg & <b>", root, dom));
  Node b(qvXMLDomElement_addElementQVTCharP("Copy", u"", root, dom));
  // The narrow text is UTF-8: its five bytes come back below as three wide characters.
  Node c(qvXMLDomElement_addElementCharP("Narrow", "\xc3\x86r\xc3\xb8", root, dom));
  Node d(qvXMLDomElement_addElementInt32("I32", -5, root, dom));
  // The lowest 64-bit value has no positive counterpart, so a conversion that negates first would
  // overflow.
  Node e(qvXMLDomElement_addElementInt64("I64", INT64_MIN, root, dom));
  Node f(qvXMLDomElement_addElementDouble("D", 1.5, root, dom));
  for (XmlNodeRef n : {a.ref, b.ref, c.ref, d.ref, e.ref, f.ref}) EXPECT_NE(n, nullptr);
  // Markup characters come out escaped, an empty text gives the self-closed Copy, and 1.5 is
  // written with six decimals.
  EXPECT_EQ(xmlText(root),
            u"<Settings><Wide>J\u00f6rg &amp; &lt;b&gt;</Wide><Copy/><Narrow>\u00c6r\u00f8</Narrow><I32>-5</I32>"
            u"<I64>-9223372036854775808</I64><D>1.500000</D></Settings>");

  EXPECT_EQ(qvXMLDomElement_addElementMSWCharP(nullptr, u"x", root, dom), nullptr);
  EXPECT_EQ(qvXMLDomElement_addElementMSWCharP("X", nullptr, root, dom), nullptr);
  EXPECT_EQ(qvXMLDomElement_addElementMSWCharP("X", u"x", nullptr, dom), nullptr);
  EXPECT_EQ(qvXMLDomElement_addElementInt32("X", 1, root, nullptr), nullptr);
  EXPECT_EQ(qvXMLDomElement_addElementMSWCharP("no name", u"x", root, dom), nullptr);  // the host refuses it
  // A refused name must also leave no half-built element under the root.
  EXPECT_EQ(xmlText(root).find(u"no name"), std::u16string::npos);
}

TEST_F(ElementTest, ReplacingChangesTheNamedChildOrAppendsIt) {
  Node other(qvXMLDomElement_addElementMSWCharP("Other", u"keep", root, dom));
  // No Period exists yet, so this call appends one after Other. The next call finds it and changes
  // its text in place, which is why a single Period remains.
  EXPECT_EQ(0, qvXMLDomElement_replaceElementMSWCharP("Period", u"daily", root, dom));
  EXPECT_EQ(xmlText(root), u"<Settings><Other>keep</Other><Period>daily</Period></Settings>");
  EXPECT_EQ(0, qvXMLDomElement_replaceElementQVTCharP("Period", u"weekly", root, dom));
  EXPECT_EQ(0, qvXMLDomElement_replaceElementInt32("Count", -7, root, dom));
  // The second value is the largest 32-bit integer and must overwrite -7 in the same Count
  // element.
  EXPECT_EQ(0, qvXMLDomElement_replaceElementInt32("Count", 2147483647, root, dom));
  EXPECT_EQ(xmlText(root),
            u"<Settings><Other>keep</Other><Period>weekly</Period><Count>2147483647</Count></Settings>");
  // Names compare exactly.
  EXPECT_EQ(0, qvXMLDomElement_replaceElementMSWCharP("period", u"x", root, dom));
  EXPECT_NE(xmlText(root).find(u"<period>x</period>"), std::u16string::npos);

  // One argument is null in each of these calls. Unlike the add functions, which return a null
  // node, the replace functions report a status.
  EXPECT_EQ(kError, qvXMLDomElement_replaceElementMSWCharP(nullptr, u"x", root, dom));
  EXPECT_EQ(kError, qvXMLDomElement_replaceElementMSWCharP("P", nullptr, root, dom));
  EXPECT_EQ(kError, qvXMLDomElement_replaceElementMSWCharP("P", u"x", nullptr, dom));
  EXPECT_EQ(kError, qvXMLDomElement_replaceElementMSWCharP("P", u"x", root, nullptr));
}

TEST_F(ElementTest, TypedAttributesAndTheirReaders) {
  uint8_t five = 5, zero = 0;
  int32_t number = -42;
  // Flags and numbers are passed by address, texts as the pointer itself. The byte 5 is written as
  // "true" and 0 as "false".
  EXPECT_EQ(0, qvXMLDomElement_addAttribute(root, XMLVALUE_Bool, "On", &five));
  EXPECT_EQ(0, qvXMLDomElement_addAttribute(root, XMLVALUE_Bool, "Off", &zero));
  EXPECT_EQ(0, qvXMLDomElement_addAttribute(root, XMLVALUE_WideString, "User", u"J\u00f6rg"));
  EXPECT_EQ(0, qvXMLDomElement_addAttribute(root, XMLVALUE_CharString, "Path", "C:\\a\xc3\xa9"));
  EXPECT_EQ(0, qvXMLDomElement_addAttribute(root, XMLVALUE_Int32, "N", &number));
  EXPECT_EQ(xmlText(root), u"<Settings On=\"true\" Off=\"false\" User=\"J\u00f6rg\" Path=\"C:\\a\u00e9\" N=\"-42\"/>");

  // Starting at 9 shows that the reader really stores a result; the 5 written above comes back as
  // 1 because only "true" was kept.
  uint8_t flag = 9;
  int size = 1;
  EXPECT_EQ(0, qvXMLDomElement_getAttrib(&flag, &size, root, "On", XMLVALUE_Bool));
  EXPECT_EQ(flag, 1);
  int32_t read = 0;
  // This variant takes the size by value, so it cannot report a length back.
  EXPECT_EQ(0, qvXMLDomElement_getAttribExt(&read, sizeof read, root, "N", XMLVALUE_Int32));
  EXPECT_EQ(read, -42);

  // Text readers: size is the room besides the terminator and comes back as the length.
  WChar wide[16];
  size = 15;
  EXPECT_EQ(0, qvXMLDomElement_getAttrib(wide, &size, root, "User", XMLVALUE_WideString));
  EXPECT_EQ(std::u16string(wide), u"J\u00f6rg");
  EXPECT_EQ(size, 4);
  // With room for two of the four characters the text is cut to fit, still terminated, and the
  // call succeeds.
  size = 2;
  EXPECT_EQ(0, qvXMLDomElement_getAttribQVTString(wide, &size, root, "User"));
  EXPECT_EQ(std::u16string(wide), u"J\u00f6");
  // Readers write to size, so it is set again before the next call.
  size = 15;
  EXPECT_EQ(0, qvXMLDomElement_getAttribWide(wide, &size, root, u"Path"));
  EXPECT_EQ(std::u16string(wide), u"C:\\a\u00e9");
  char narrow[16];
  size = 15;
  // The five wide characters of Path need six bytes here, since the accented letter takes two in
  // UTF-8.
  EXPECT_EQ(0, qvXMLDomElement_getAttrib(narrow, &size, root, "Path", XMLVALUE_CharString));
  EXPECT_EQ(std::string(narrow), "C:\\a\xc3\xa9");
  EXPECT_EQ(0, qvXMLDomElement_getAttribExt(narrow, 15, root, "User", XMLVALUE_CharString));
  EXPECT_EQ(std::string(narrow), "J\xc3\xb6rg");

  // No room at all is an error, unlike the short buffer above, which only cuts the text.
  size = 0;
  EXPECT_EQ(kError, qvXMLDomElement_getAttribQVTString(wide, &size, root, "User"));
  EXPECT_EQ(kError, qvXMLDomElement_getAttribCharString(narrow, nullptr, root, u"User"));
  size = 15;
  EXPECT_EQ(kError, qvXMLDomElement_getAttribWide(nullptr, &size, root, u"User"));
  EXPECT_NE(0, qvXMLDomElement_getAttribWide(wide, &size, root, u"Missing"));

  EXPECT_EQ(0, qvXMLDomElement_removeAttribute(root, "User"));
  // The same attribute was readable before, so failure now proves the removal.
  EXPECT_NE(0, qvXMLDomElement_getAttribWide(wide, &size, root, u"User"));
  EXPECT_EQ(kError, qvXMLDomElement_addAttribute(root, XMLVALUE_Bool, "X", nullptr));
  EXPECT_EQ(kError, qvXMLDomElement_removeAttribute(nullptr, "X"));
}

TEST_F(ElementTest, ElementTextComesBackWholeOrAsNull) {
  // A text of 3000 characters shows that the result is not limited to a small fixed buffer.
  Node withText(qvXMLDomElement_addElementMSWCharP("Long", std::u16string(3000, u'x').c_str(), root, dom));
  Node empty(qvXMLDomElement_addElementMSWCharP("Empty", u"", root, dom));
  WCharP text = reinterpret_cast<WCharP>(1);
  EXPECT_EQ(0, qvXMLDomElement_getValueMSWCharP(&text, withText));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), std::u16string(3000, u'x'));
  // The returned text belongs to the caller and goes back to the host heap.
  dlmSystem_mdlFree(text);
  // A non-null start value proves that the null for an empty element is written by the call.
  text = reinterpret_cast<WCharP>(1);
  EXPECT_EQ(0, qvXMLDomElement_getValueMSWCharP(&text, empty));
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(kError, qvXMLDomElement_getValueMSWCharP(nullptr, empty));
  EXPECT_EQ(kError, qvXMLDomElement_getValueMSWCharP(&text, nullptr));
}

TEST_F(ElementTest, AChildIsFoundByItsExactName) {
  Dom doc;
  Node top;
  // The two long names share their first 256 characters. Searching for just those 256 must find
  // neither, and the full 300 must find its own element, so a comparison of shortened names would
  // fail.
  std::u16string longName(300, u'n');
  qvxmltest::loadRoot(top, doc,
                      (u"<R>text<a>1</a><!--b--><B>2</B><b>3</b><" + longName + u"/><" + longName.substr(0, 256) +
                       u"x/></R>")
                          .c_str());
  struct Case {
    std::u16string name;
    int status;
    std::u16string found;
  };
  const Case cases[] = {
      {u"b", 0, u"<b>3</b>"},
      {u"B", 0, u"<B>2</B>"},
      {u"a", 0, u"<a>1</a>"},
      {longName, 0, u"<" + longName + u"/>"},
      {longName.substr(0, 256), kError, u""},
      {u"#comment", 0, u"<!--b-->"},  // every child node takes part, by its node name
      {u"c", kError, u""},
  };
  for (const Case& c : cases) {
    Node child;
    EXPECT_EQ(qvXMLDomElement_getChildByName(child.out(), c.name.c_str(), top), c.status);
    // A failed search must leave the output reference null.
    if (c.status == 0)
      EXPECT_EQ(xmlText(child), c.found);
    else
      EXPECT_EQ(child.ref, nullptr);
  }
  Node none;
  EXPECT_EQ(kError, qvXMLDomElement_getChildByName(none.out(), nullptr, top));
  EXPECT_EQ(kError, qvXMLDomElement_getChildByName(none.out(), u"a", nullptr));
  EXPECT_EQ(kError, qvXMLDomElement_getChildByName(nullptr, u"a", top));
}

}  // namespace
