// The host's XML document interface: building and saving in the fixed serialisation, typed
// values, the three text-size rules, loading (and what it refuses), whitespace, handles,
// XPath and node lists. Every file written is checked with xmllint as an independent parser.
#include "host/xml/XmlDom.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

using rt::testing::readBytes;
using rt::testing::TempDir;
using rt::testing::writeBytes;

// Owns one document handle for its scope, so a test that stops at a failed ASSERT still releases
// it. Copying is deleted because two owners would free the same handle twice; the conversion
// operator lets a Dom stand wherever the interface takes an XmlDomRef.
struct Dom {
  XmlDomRef ref = nullptr;
  explicit Dom(uint32_t options = 0) {
    EXPECT_EQ(0, mdlXMLDom_createWithParameters(&ref, options));
  }
  ~Dom() { mdlXMLDom_free(ref); }
  Dom(Dom const&) = delete;
  Dom& operator=(Dom const&) = delete;
  operator XmlDomRef() const { return ref; }
};

// Owns one node handle, not the node: destroying a Node leaves an element that is in the tree
// where it is. That is why helpers can return or drop a Node freely after appending the element.
struct Node {
  XmlNodeRef ref = nullptr;
  Node() = default;
  ~Node() { mdlXMLDomNode_free(ref); }
  Node(Node const&) = delete;
  Node& operator=(Node const&) = delete;
  // Takes the handle over and clears the source, so exactly one destructor frees it. Returning a
  // Node from a helper and growing a vector of them in dropByTheRule depend on this, since copying
  // is deleted.
  Node(Node&& o) noexcept : ref(o.ref) { o.ref = nullptr; }
  operator XmlNodeRef() const { return ref; }
  // Frees the handle held so far before the call fills the slot, which lets one Node be reused in
  // a loop. The old handle is gone before the called function runs, so the same Node must not be
  // both input and output of one call. The slot starts null, so a call that fails without writing
  // leaves nothing stale.
  XmlNodeRef* out() {
    mdlXMLDomNode_free(ref);
    ref = nullptr;
    return &ref;
  }
};

// Owns a list handle but has no out(): callers pass &list.ref, which releases nothing first, so a
// List is filled once and a new one is made for the next query.
struct List {
  XmlNodeListRef ref = nullptr;
  ~List() { mdlXMLDomNodeList_free(ref); }
  operator XmlNodeListRef() const { return ref; }
};

// Checks with EXPECT because ASSERT returns from the function without a value and cannot be used
// in a helper that returns one. After a failure the caller gets a Node holding null.
Node element(XmlDomRef dom, const char16_t* name) {
  Node n;
  EXPECT_EQ(0, mdlXMLDom_createElement(n.out(), dom, name));
  return n;
}

// A new element made the document's root.
Node newRoot(XmlDomRef dom, const char16_t* name) {
  Node n = element(dom, name);
  EXPECT_EQ(0, mdlXMLDom_setRootElement(dom, n));
  return n;
}

// Loads the text into the document and gives its root element.
Node loadRoot(XmlDomRef dom, const char16_t* text) {
  EXPECT_EQ(0, mdlXMLDom_load(dom, XMLDOM_SOURCE_String, text));
  Node root;
  EXPECT_EQ(0, mdlXMLDom_getRootNode(root.out(), dom));
  return root;
}

// Makes the element detached and then appends it, so it becomes the last child of parent. Siblings
// therefore stand in the order of the calls.
Node child(XmlDomRef dom, XmlNodeRef parent, const char16_t* name) {
  Node n = element(dom, name);
  EXPECT_EQ(0, mdlXMLDomElement_appendChild(parent, n));
  return n;
}

void addText(XmlNodeRef node, const char16_t* name, const char16_t* value) {
  EXPECT_EQ(0, mdlXMLDomElement_addAttribute(node, name, XMLVALUE_WideString, value));
}

// The whole text a node reader gives: its length first, then a buffer one unit longer.
std::u16string readAll(int (*reader)(XmlNodeRef, WCharP, int*), XmlNodeRef node) {
  // The null buffer makes this call report only the full length. Both reader kinds passed here,
  // value readers and the XML text reader, share that rule.
  int length = 0;
  EXPECT_EQ(0, reader(node, nullptr, &length));
  // One unit more than the text: a value reader writes its terminator there, beyond the length it
  // was given. The XML text reader takes the length as the whole buffer, fills it exactly and
  // leaves the extra unit at zero.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  EXPECT_EQ(0, reader(node, text.data(), &length));
  // Takes the spare unit off again, so comparisons see the text without a trailing zero.
  text.resize(static_cast<size_t>(length));
  return text;
}

std::u16string xmlText(XmlNodeRef node) { return readAll(mdlXMLDomNode_getXmlText, node); }
std::u16string value(XmlNodeRef node) { return readAll(mdlXMLDomNode_getValue, node); }

std::u16string rootText(XmlDomRef dom) {
  Node root;
  EXPECT_EQ(0, mdlXMLDom_getRootNode(root.out(), dom));
  return xmlText(root);
}

// For short values: 255 units plus the terminator fill the buffer, and a longer value would come
// back cut without an error, because size then holds the units delivered. Each failure, not just
// an absent attribute, gives the marker text, which shows up readably in a failed comparison.
std::u16string attribute(XmlNodeRef node, const char16_t* name) {
  WChar buffer[256];
  int size = 255;
  if (mdlXMLDomElement_getAttribute(node, name, XMLVALUE_WideString, buffer, &size) != 0)
    return u"<missing>";
  return std::u16string(buffer, static_cast<size_t>(size));
}

// Reads at most 511 units of the reason and returns what stands before the terminator. An empty
// result means that the last load or save succeeded.
std::u16string lastError(XmlDomRef dom) {
  WChar buffer[512];
  int length = 511;
  EXPECT_EQ(0, mdlXMLDom_getLastErrorText(dom, buffer, &length));
  return buffer;
}

// The independent parser's verdict on a file.
bool xmllintAccepts(std::string const& path) {
  // The quotes keep a path with spaces in one argument. The parser's messages are thrown away
  // because only its exit status is used.
  std::string command = "xmllint --noout '" + path + "' 2>/dev/null";
  // The result is 0 only when the shell found xmllint and it accepted the file. On a machine
  // without xmllint every test that saves through the fixture therefore fails.
  return std::system(command.c_str()) == 0;
}

// GoogleTest builds a new fixture object for each test, so every test gets a temporary folder of
// its own and file names can repeat between tests.
class XmlDomTest : public ::testing::Test {
 protected:
  std::u16string path(const char* name) { return rt::fromUtf8(dir.file(name)); }

  // Saves and checks the file with xmllint; the file's bytes.
  std::string save(XmlDomRef dom, const char* name, bool bom, bool indent, bool declaration) {
    // The encoding is given in lower case, which also covers the rule that its case does not
    // matter. The checks are EXPECTs, so the file is still read and returned after a failure and
    // the comparison in the test shows what was written.
    EXPECT_EQ(0, mdlXMLDom_save(dom, XMLDOM_TARGET_File, path(name).c_str(), nullptr, nullptr,
                                u"utf-8", bom, indent, declaration));
    EXPECT_TRUE(xmllintAccepts(dir.file(name))) << name;
    return readBytes(dir.file(name));
  }

  TempDir dir;
};

// A small settings-like document: root with attributes, a nested element with typed
// attributes, an element with text and an empty element.
void buildSample(XmlDomRef dom) {
  // The handles made here are all released on return while the elements stay in the document's
  // tree. An ASSERT that fails here leaves only this function; the calling test goes on with a
  // partial tree.
  Node root = newRoot(dom, u"Schema");
  addText(root, u"schemaName", u"Sample Settings");
  addText(root, u"version", u"1.0");
  Node login = child(dom, root, u"Login");
  addText(login, u"User", u"J\u00f6rg");
  int32_t type = -3;
  ASSERT_EQ(0, mdlXMLDomElement_addAttribute(login, u"Type", XMLVALUE_Int32, &type));
  Node period = child(dom, login, u"Period");
  // Holds both characters that must be escaped in text, so the saved form is a&lt;b &amp; c.
  ASSERT_EQ(0, mdlXMLDomElement_setValue(period, XMLVALUE_WideString, u"a<b & c"));
  Node admin = child(dom, root, u"Admin");
}

TEST_F(XmlDomTest, SavedFilesFollowTheFixedSerialisation) {
  Dom dom;
  buildSample(dom);
  const std::string body =
      "<Schema schemaName=\"Sample Settings\" version=\"1.0\"><Login User=\"J\xC3\xB6rg\" "
      "Type=\"-3\"><Period>a&lt;b &amp; c</Period></Login><Admin/></Schema>\n";
  // Period stays on one line because a line break put inside it would become part of its text.
  // Elements that hold only elements get their children on lines of their own, two spaces for each
  // level.
  const std::string indented =
      "<Schema schemaName=\"Sample Settings\" version=\"1.0\">\n"
      "  <Login User=\"J\xC3\xB6rg\" Type=\"-3\">\n"
      "    <Period>a&lt;b &amp; c</Period>\n"
      "  </Login>\n"
      "  <Admin/>\n"
      "</Schema>\n";
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  struct Case {
    const char* file;
    bool bom, indent, declaration;
    std::string expected;
  };
  const Case cases[] = {
      {"plain.xml", false, false, false, body},
      {"indented.xml", false, true, false, indented},
      {"declared.xml", false, true, true, declaration + indented},
      {"all.xml", true, true, true, "\xEF\xBB\xBF" + declaration + indented},
      {"bom.xml", true, false, true, "\xEF\xBB\xBF" + declaration + body},
  };
  // One document is saved five times in different forms, so a save that changed the tree, for
  // example by leaving indentation in it, would spoil a later case.
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, save(dom, c.file, c.bom, c.indent, c.declaration)) << c.file;
  // The root's XML text is the one-line body without the file's final line feed, hence the cut of
  // one character. It is read after the indented saves and must show none of their whitespace.
  EXPECT_EQ(rt::fromUtf8(body.substr(0, body.size() - 1)), rootText(dom));
}

// A save over a private file keeps it private; a save that cannot be made says why and leaves
// nothing behind.
TEST_F(XmlDomTest, SavesKeepTheFilesModeAndReportFailures) {
  Dom dom;
  buildSample(dom);
  save(dom, "private.xml", false, true, true);
  // The mode is narrowed after the first save, so the next one has an existing 0600 file to
  // replace. As a save puts a new file in the old one's place, the mode has to be carried over or
  // it would fall back to the default.
  ASSERT_EQ(0, chmod(dir.file("private.xml").c_str(), 0600));
  save(dom, "private.xml", false, false, true);
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("private.xml").c_str(), &st));
  // The mask drops the file-type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(0600u, st.st_mode & 07777);
  EXPECT_NE(0, mdlXMLDom_save(dom, XMLDOM_TARGET_File, path("none/x.xml").c_str(), nullptr, nullptr,
                              u"utf-8", false, true, true));
  // A find result of 0 means the message starts with this text. Only the beginning of the system's
  // reason is compared, so its remaining words are left open.
  EXPECT_EQ(0u, lastError(dom).find(u"cannot write the file \"" + path("none/x.xml") + u"\": No such file"))
      << rt::toUtf8(lastError(dom));
  // Counts the folder's entries: private.xml alone gives 1, and a temporary file left by either
  // kind of save would make it 2.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()));
}

TEST_F(XmlDomTest, EscapedCharactersSurviveASaveAndALoad) {
  // Each character here can be lost in its own way. A parser turns a plain tab or line feed in an
  // attribute into a space and a plain carriage return into a line feed, ]]> may not stand in
  // text, and the emoji is a surrogate pair in UTF-16.
  const std::u16string tricky = u"q\"a'<&>\ttab\nline\rcr ]]> \U0001F600 \u00e9";
  Dom dom;
  Node root = newRoot(dom, u"r");
  addText(root, u"a", tricky.c_str());
  Node text = child(dom, root, u"t");
  ASSERT_EQ(0, mdlXMLDomElement_setValue(text, XMLVALUE_WideString, tricky.c_str()));
  std::string file = save(dom, "escaped.xml", false, true, true);
  EXPECT_NE(std::string::npos,
            file.find("a=\"q&quot;a'&lt;&amp;&gt;&#9;tab&#10;line&#13;cr ]]&gt;"));

  Dom loaded;
  ASSERT_EQ(0, mdlXMLDom_load(loaded, XMLDOM_SOURCE_File, path("escaped.xml").c_str()));
  Node back;
  ASSERT_EQ(0, mdlXMLDom_getRootNode(back.out(), loaded));
  EXPECT_EQ(tricky, attribute(back, u"a"));
  Node t;
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(t.out(), loaded, u"/r/t"));
  EXPECT_EQ(tricky, value(t));
  // The file was saved indented, so the two texts agree only if the loader drops the line breaks
  // that the save added between elements.
  EXPECT_EQ(rootText(dom), rootText(loaded));
}

TEST_F(XmlDomTest, TextAnXmlFileCannotHoldIsRefusedAndChangesNothing) {
  Dom dom;
  Node root = newRoot(dom, u"r");
  addText(root, u"a", u"kept");
  ASSERT_EQ(0, mdlXMLDomElement_setValue(root, XMLVALUE_WideString, u"kept"));
  // A high surrogate followed by 'y' lacks its low half and stands for no character. The bell
  // character and U+FFFE in the list below are code points that XML 1.0 does not allow, not even
  // as character references.
  const char16_t lone[] = {u'x', 0xD800, u'y', 0};
  const char16_t* refused[] = {u"bell\u0007", lone, u"\uFFFE"};
  for (const char16_t* text : refused) {
    EXPECT_EQ(kError, mdlXMLDomElement_addAttribute(root, u"a", XMLVALUE_WideString, text));
    EXPECT_EQ(kError, mdlXMLDomElement_setValue(root, XMLVALUE_WideString, text));
  }
  // After the refused writes both the attribute and the element text still hold "kept". A setter
  // that cleared the old content before checking the new would fail here.
  EXPECT_EQ(u"<r a=\"kept\">kept</r>", xmlText(root));
  // One name for each way to break the rule: empty, starting with a digit, holding a space, a
  // colon or a '>'. The same rule is checked for elements and for attributes.
  for (const char16_t* name : {u"", u"1st", u"a b", u"p:x", u"a>"}) {
    Node n;
    EXPECT_EQ(kError, mdlXMLDom_createElement(n.out(), dom, name)) << rt::toUtf8(name);
    EXPECT_EQ(nullptr, n.ref);
    EXPECT_EQ(kError, mdlXMLDomElement_addAttribute(root, name, XMLVALUE_WideString, u"v"));
  }
  // This name has no colon and is a valid XML name, but as an attribute it would declare a
  // namespace, so it is refused separately.
  EXPECT_EQ(kError, mdlXMLDomElement_addAttribute(root, u"xmlns", XMLVALUE_WideString, u"urn:x"));
}

TEST_F(XmlDomTest, TypedAttributesAreWrittenInTheirTextFormAndReadBack) {
  Dom dom;
  Node e = newRoot(dom, u"e");
  int32_t i32 = INT32_MIN;
  uint32_t u32 = UINT32_MAX;
  double d = 1.5;
  unsigned char flag = 5;
  unsigned char digest[20];
  // The products run from 0 to 19 * 13 = 247, so each fits a byte without wrapping. The digits
  // start 00 0d 1a and end f7, which covers leading zeros and lower-case letters.
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<unsigned char>(i * 13);
  int64_t i64 = INT64_MIN;
  uint64_t u64 = UINT64_MAX;
  const char* narrow = "caf\xC3\xA9";
  struct Case {
    const char16_t* name;
    int type;
    void const* value;
    size_t size;
    const char16_t* text;
  };
  // The integers are the limits of their types, where a conversion through a narrower or
  // differently signed type would show. Size is the byte count of a fixed-size type; 0 marks the
  // text type, which is read back separately after the loop.
  const Case cases[] = {
      {u"i32", XMLVALUE_Int32, &i32, 4, u"-2147483648"},
      {u"u32", XMLVALUE_UInt32, &u32, 4, u"4294967295"},
      {u"dbl", XMLVALUE_Double, &d, 8, u"1.5"},
      {u"flag", XMLVALUE_Bool, &flag, 1, u"true"},
      {u"digest", XMLVALUE_Bytes20, digest, 20, u"000d1a2734414e5b6875828f9ca9b6c3d0ddeaf7"},
      {u"i64", XMLVALUE_Int64, &i64, 8, u"-9223372036854775808"},
      {u"u64", XMLVALUE_UInt64, &u64, 8, u"18446744073709551615"},
      {u"narrow", XMLVALUE_CharString, narrow, 0, u"caf\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.name));
    ASSERT_EQ(0, mdlXMLDomElement_addAttribute(e, c.name, c.type, c.value));
    EXPECT_EQ(c.text, attribute(e, c.name));
    if (!c.size) continue;
    unsigned char back[32];
    // Fills the buffer with a pattern so that a write past the value can be seen: back[c.size],
    // the first byte after it, must still be 0xEE.
    std::memset(back, 0xEE, sizeof back);
    int size = sizeof back;
    ASSERT_EQ(0, mdlXMLDomElement_getAttribute(e, c.name, c.type, back, &size));
    EXPECT_EQ(static_cast<int>(c.size), size);
    if (c.type == XMLVALUE_Bool)
      EXPECT_EQ(1, back[0]);  // any non-zero byte reads back as 1
    else
      EXPECT_EQ(0, std::memcmp(back, c.value, c.size));
    EXPECT_EQ(0xEE, back[c.size]);
    std::memset(back, 0, sizeof back);
    ASSERT_EQ(0, mdlXMLDomElement_getAttributeExt(e, c.name, c.type, back, static_cast<int>(c.size),
                                                  true));
    // One byte less than the type needs must be refused rather than written in part. For Bool this
    // gives a size of 0.
    int small = static_cast<int>(c.size) - 1;
    EXPECT_EQ(kError, mdlXMLDomElement_getAttribute(e, c.name, c.type, back, &small));
  }
  char text[16];
  int size = 15;
  ASSERT_EQ(0, mdlXMLDomElement_getAttribute(e, u"narrow", XMLVALUE_CharString, text, &size));
  // Counts bytes and not characters: c, a and f take one each and the accented letter two, 5 in
  // all.
  EXPECT_EQ(5, size);
  EXPECT_STREQ(narrow, text);
  std::string file = save(dom, "typed.xml", false, false, true);
  EXPECT_NE(std::string::npos, file.find("flag=\"true\""));
}

TEST_F(XmlDomTest, ValuesThatDoNotReadAsTheirTypeAreRefused) {
  Dom dom;
  // Each attribute probes one edge of the number and truth formats. b is one above the largest
  // uint32_t, i is beyond the range of a double, d has whitespace on both sides, j a plus sign,
  // and k is empty.
  Node e = loadRoot(dom, u"<e a=\"12x\" b=\"4294967296\" c=\"-1\" d=\" 42\n\" e=\"yes\" "
                           u"f=\"TRUE\" g=\"0\" h=\"abc\" i=\"1e999\" j=\"+7\" k=\"\"/>");
  struct Case {
    const char16_t* name;
    int type;
    bool reads;
    int64_t expected;
  };
  const Case cases[] = {
      {u"a", XMLVALUE_Int32, false, 0},  {u"b", XMLVALUE_UInt32, false, 0},
      {u"b", XMLVALUE_Int64, true, 4294967296}, {u"c", XMLVALUE_UInt32, false, 0},
      {u"d", XMLVALUE_Int32, true, 42},  {u"e", XMLVALUE_Bool, false, 0},
      {u"f", XMLVALUE_Bool, true, 1},    {u"g", XMLVALUE_Bool, true, 0},
      {u"h", XMLVALUE_Bytes20, false, 0}, {u"j", XMLVALUE_Int32, true, 7},
      {u"k", XMLVALUE_Int32, false, 0},  {u"missing", XMLVALUE_Int32, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.name));
    // The start value shows whether a refused read wrote anything. It differs from all expected
    // results, so a read that succeeds without storing a value is caught too.
    int64_t out = -99;
    int size = sizeof out;
    EXPECT_EQ(c.reads ? 0 : kError, mdlXMLDomElement_getAttribute(e, c.name, c.type, &out, &size));
    if (!c.reads) {
      EXPECT_EQ(-99, out);  // left untouched
      continue;
    }
    // A narrow type fills only the first bytes of out and the rest of -99 stays. On a
    // little-endian machine Bool true leaves 0xFFFFFFFFFFFFFF01, and the mask gives 1; Int32 is
    // taken from the low four bytes in the same way.
    int64_t got = c.type == XMLVALUE_Bool ? (out & 0xFF) : c.type == XMLVALUE_Int32
                                                               ? static_cast<int32_t>(out)
                                                               : out;
    EXPECT_EQ(c.expected, got);
  }
  double d = 0;
  int size = sizeof d;
  EXPECT_EQ(kError, mdlXMLDomElement_getAttribute(e, u"i", XMLVALUE_Double, &d, &size));
  EXPECT_EQ(kError, mdlXMLDomElement_getAttribute(e, u"a", 42, &d, &size));  // unknown type
}

TEST_F(XmlDomTest, EachReaderKindSizesItsBufferByItsOwnRule) {
  // "abc" then a surrogate pair, so cuts at 4 units must step back to 3.
  const std::u16string text = u"abc\U0001F600d";
  Dom dom;
  Node e = newRoot(dom, u"e");
  addText(e, u"a", text.c_str());
  ASSERT_EQ(0, mdlXMLDomElement_setValue(e, XMLVALUE_WideString, text.c_str()));

  WChar buffer[16];
  // Attribute: size + 1 buffer, delivered length out.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // Four units would end after the first half of the pair, as the text is a, b, c, high half, low
  // half, d. The reader gives 3 units and reports 3, so here the caller cannot tell from size that
  // the text was cut.
  int size = 4;
  ASSERT_EQ(0, mdlXMLDomElement_getAttribute(e, u"a", XMLVALUE_WideString, buffer, &size));
  EXPECT_EQ(3, size);
  EXPECT_EQ(u"abc", std::u16string(buffer));
  // Ext: whole buffer with its terminator, refused or cut.
  EXPECT_EQ(kError,
            mdlXMLDomElement_getAttributeExt(e, u"a", XMLVALUE_WideString, buffer, 6, false));
  // The text has 6 units, so a whole buffer of 7 is the smallest that holds it with its
  // terminator. The call before, with 6, is refused.
  ASSERT_EQ(0, mdlXMLDomElement_getAttributeExt(e, u"a", XMLVALUE_WideString, buffer, 7, false));
  EXPECT_EQ(text, std::u16string(buffer));
  // A buffer of 5 leaves 4 units for text, which again falls inside the pair and gives "abc".
  ASSERT_EQ(0, mdlXMLDomElement_getAttributeExt(e, u"a", XMLVALUE_WideString, buffer, 5, true));
  EXPECT_EQ(u"abc", std::u16string(buffer));
  // Value readers: size + 1 buffer, full length out.
  int length = 4;
  ASSERT_EQ(0, mdlXMLDomElement_getValue(e, XMLVALUE_WideString, buffer, &length));
  // Unlike the attribute reader, this one reports the full 6 units although 3 were delivered. A
  // result above the 4 passed in is the sign of a cut.
  EXPECT_EQ(6, length);
  EXPECT_EQ(u"abc", std::u16string(buffer));
  length = 1;
  ASSERT_EQ(0, mdlXMLDomNode_getName(e, buffer, &length));
  // The name fills the allowance exactly, so length stays 1 and does not exceed it: nothing was
  // cut.
  EXPECT_EQ(1, length);
  EXPECT_EQ(u"e", std::u16string(buffer));
  // XML text: the whole buffer, delivered length out, no terminator when it is full.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  length = 3;
  ASSERT_EQ(0, mdlXMLDomNode_getXmlText(e, buffer, &length));
  EXPECT_EQ(3, length);
  // The first three units of the element's text, then two marks still in place. They show that no
  // terminator was written after the third unit.
  EXPECT_EQ(u"<e ##", std::u16string(buffer, 5));
  // 8-bit text is never cut inside a character: "é" takes two bytes in UTF-8.
  ASSERT_EQ(0, mdlXMLDomElement_addAttribute(e, u"n", XMLVALUE_WideString, u"x\u00e9"));
  char narrow[8];
  // x takes one byte and the accented letter two, so two bytes would end inside the letter. Only x
  // is delivered and size becomes 1; the whole text needs 3 bytes plus the terminator, which is
  // why the calls below fail with 3 and succeed with 4.
  size = 2;
  ASSERT_EQ(0, mdlXMLDomElement_getAttribute(e, u"n", XMLVALUE_CharString, narrow, &size));
  EXPECT_EQ(1, size);
  EXPECT_STREQ("x", narrow);
  EXPECT_EQ(kError,
            mdlXMLDomElement_getAttributeExt(e, u"n", XMLVALUE_CharString, narrow, 3, false));
  ASSERT_EQ(0, mdlXMLDomElement_getAttributeExt(e, u"n", XMLVALUE_CharString, narrow, 4, false));
  EXPECT_STREQ("x\xC3\xA9", narrow);
  // Null buffers ask for the length.
  length = -5;
  // With a null buffer the length passed in is not used: even the negative one is accepted and
  // replaced by the full 6 units.
  ASSERT_EQ(0, mdlXMLDomElement_getValue(e, XMLVALUE_WideString, nullptr, &length));
  EXPECT_EQ(6, length);
}

// The XML text read in pieces is the whole text, piece by piece: for a small element (one piece)
// and for a tree far larger than a piece, with other scripts, surrogate pairs and escapes in
// texts and attributes, and a single text larger than a piece.
TEST_F(XmlDomTest, TheXmlTextReadInPiecesIsTheWholeText) {
  Dom dom;
  Node root = newRoot(dom, u"root");
  for (int i = 0; i < 3000; ++i) {
    Node row = child(dom, root, u"row");
    addText(row, u"a", u"x\t\"<\u00e9\U0001F600");
    // The tail of 0 to 6 extra letters gives the rows different lengths, so piece borders fall at
    // changing places, among them near escapes and surrogate pairs.
    std::u16string text = u"Stra\u00dfe & \u6e2f \U0001F600 > " + std::u16string(size_t(i % 7), u'\u00e9');
    ASSERT_EQ(0, mdlXMLDomElement_setValue(row, XMLVALUE_WideString, text.c_str()));
  }
  Node big = child(dom, root, u"big");
  const std::u16string long_(100000, u'\u6e2f');
  ASSERT_EQ(0, mdlXMLDomElement_setValue(big, XMLVALUE_WideString, long_.c_str()));
  Node small = child(dom, root, u"small");
  for (XmlNodeRef node : {root.ref, small.ref, big.ref}) {
    struct Read {
      std::u16string text;
      int pieces = 0;
    } read;
    // The lambda captures nothing, so it converts to the plain function pointer the interface
    // takes. Its state travels through context, which must outlive the call.
    XmlTextSink sink = [](void* context, WCharCP units, size_t count) {
      auto& r = *static_cast<Read*>(context);
      r.text.append(units, count);
      ++r.pieces;
    };
    ASSERT_EQ(0, mdlXMLDomNode_readXmlText(node, sink, &read));
    EXPECT_EQ(xmlText(node), read.text);
    // Compares two truth values: the small element must come in exactly one piece, and the root
    // and the big text must not. Without the second half, a reader that built the whole text at
    // once would pass.
    EXPECT_EQ(node == small.ref, read.pieces == 1);
  }
  EXPECT_EQ(kError, mdlXMLDomNode_readXmlText(nullptr, [](void*, WCharCP, size_t) {}, nullptr));
  EXPECT_EQ(kError, mdlXMLDomNode_readXmlText(root, nullptr, nullptr));
}

TEST_F(XmlDomTest, LoadingReadsFilesStringsAndBytesInTheirEncodings) {
  static const char kUtf16Bytes[] = "\xFF\xFE<\0r\0 \0a\0=\0\"\0\xE9\0\"\0/\0>\0";
  // The bytes contain zeros, so the length comes from the array and not from a search for a
  // terminator. The 1 taken off is the terminator the compiler adds to the literal.
  const std::string kUtf16(kUtf16Bytes, sizeof kUtf16Bytes - 1);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"UTF-8", "<?xml version=\"1.0\"?><r a=\"\xC3\xA9\"/>"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<r a=\"\xC3\xA9\"/>"},
      {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\"/>"},
      {"UTF-16 little-endian", kUtf16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dom dom;
    ASSERT_EQ(0, mdlXMLDom_loadBytes(dom, c.bytes.data(), c.bytes.size()))
        << rt::toUtf8(lastError(dom));
    EXPECT_EQ(u"<r a=\"\u00e9\"/>", rootText(dom));
  }
  // Writes the Latin-1 case, whose single byte E9 is not valid UTF-8. The file loads correctly
  // only if its declared encoding is followed.
  writeBytes(dir.file("in.xml"), cases[2].bytes);
  Dom fromFile;
  ASSERT_EQ(0, mdlXMLDom_load(fromFile, XMLDOM_SOURCE_File, path("in.xml").c_str()));
  EXPECT_EQ(u"<r a=\"\u00e9\"/>", rootText(fromFile));
  // A wide string is parsed as the text it is, whatever its declaration says.
  Dom fromString;
  ASSERT_EQ(0, mdlXMLDom_load(fromString, XMLDOM_SOURCE_String,
                              u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\u00e9\"/>"));
  EXPECT_EQ(u"<r a=\"\u00e9\"/>", rootText(fromString));
}

TEST_F(XmlDomTest, AFailedLoadKeepsTheDocumentAndSaysWhy) {
  Dom dom;
  ASSERT_EQ(0, mdlXMLDom_load(dom, XMLDOM_SOURCE_String, u"<kept/>"));
  struct Case {
    const char* what;
    int source;
    std::u16string text;
    std::u16string reason;
  };
  const Case cases[] = {
      {"mismatched tags", XMLDOM_SOURCE_String, u"<a>\n<b></a>", u"line 2"},
      {"empty text", XMLDOM_SOURCE_String, u"", u""},
      {"missing file", XMLDOM_SOURCE_File, path("nowhere.xml"), u"cannot read the file"},
      {"unknown source", 7, u"<a/>", u"unknown source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kError, mdlXMLDom_load(dom, c.source, c.text.c_str()));
    // Reads the kept tree before asking for the reason, so this also shows that reading the
    // document leaves the last error in place.
    EXPECT_EQ(u"<kept/>", rootText(dom));
    std::u16string reason = lastError(dom);
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(std::u16string::npos, reason.find(c.reason)) << rt::toUtf8(reason);
  }
  ASSERT_EQ(0, mdlXMLDom_load(dom, XMLDOM_SOURCE_String, u"<new/>"));
  // A successful load clears the reason left by the failures above.
  EXPECT_EQ(u"", lastError(dom));
}

// A FIFO or a device in place of an XML file (the settings file among them) is refused at once.
TEST_F(XmlDomTest, SpecialFilesAreRefusedAtOnce) {
  Dom dom;
  for (rt::testing::SpecialFile kind : rt::testing::kSpecialFiles) {
    SCOPED_TRACE(rt::testing::specialFileName(kind));
    ASSERT_TRUE(rt::testing::makeSpecialFile(dir.file("s.xml"), kind));
    // Opening a FIFO for reading normally waits for a writer, so a loader that simply opened the
    // path could hang here. The load has to fail instead, with the message used for unreadable
    // files.
    EXPECT_EQ(kError, mdlXMLDom_load(dom, XMLDOM_SOURCE_File, path("s.xml").c_str()));
    EXPECT_NE(std::u16string::npos, lastError(dom).find(u"cannot read the file"));
  }
}

TEST_F(XmlDomTest, LoadingNeverReadsOtherFilesOrExpandsEntities) {
  // Both files really exist, so a loader that followed the references would find them and the
  // secret would appear. The refusals therefore do not come from missing files.
  writeBytes(dir.file("secret.txt"), "SECRET");
  writeBytes(dir.file("evil.dtd"), "<!ENTITY leak SYSTEM \"secret.txt\">");
  const std::string secret = "file://" + dir.file("secret.txt");
  const std::string dtd = "file://" + dir.file("evil.dtd");
  struct Case {
    const char* what;
    std::string text;
    bool loads;
  };
  // Declaring an entity is enough for refusal, even the harmless internal one. In the nested case
  // a is 10 characters, b 100, c 1000 and d 8000, so the root would grow to 32000. The last two
  // cases declare no entity in the document itself and load, the external DTD being left unread.
  const Case cases[] = {
      {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secret + "\">]><r>&x;</r>", false},
      {"internal entity", "<!DOCTYPE r [<!ENTITY x \"expanded\">]><r>&x;</r>", false},
      {"entity declared through a parameter entity",
       "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><r>&leak;</r>", false},
      {"nested entities",
       "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
       "<r>&d;&d;&d;&d;</r>",
       false},
      {"external DTD", "<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>text</r>", true},
      {"internal DTD without entities", "<!DOCTYPE r [<!ELEMENT r (#PCDATA)>]><r>text</r>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dom dom;
    ASSERT_EQ(c.loads ? 0 : kError,
              mdlXMLDom_loadBytes(dom, c.text.data(), c.text.size()));
    if (!c.loads) continue;
    Node root;
    ASSERT_EQ(0, mdlXMLDom_getRootNode(root.out(), dom));
    EXPECT_EQ(u"text", value(root));
    std::string file = save(dom, "dtd.xml", false, true, true);
    EXPECT_EQ(std::string::npos, file.find("SECRET"));
  }
}

TEST_F(XmlDomTest, TheRootTextIsTheSameAfterASaveAndALoadWhateverTheIndentation) {
  // The check-sum round: save, load, take the root's text; add a check element, save, load,
  // remove it again: the root's text must be what it was.
  Dom dom;
  buildSample(dom);
  ASSERT_EQ(0, mdlXMLDom_save(dom, 0, path("s.xml").c_str(), nullptr, nullptr, u"utf-8", true,
                              true, true));
  Dom first;
  ASSERT_EQ(0, mdlXMLDom_load(first, XMLDOM_SOURCE_File, path("s.xml").c_str()));
  const std::u16string before = rootText(first);
  // The file has a byte-order mark, a declaration and indentation, and none of them may show in
  // the root's text after loading.
  EXPECT_EQ(rootText(dom), before);

  Node root;
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(root.out(), first, u"//Schema"));
  // The new element becomes the last child of the root and is saved with line breaks around it. If
  // loading kept those as text, removing the element would leave them behind and the final
  // comparison would fail.
  Node check = child(first, root, u"Checksum");
  ASSERT_EQ(0, mdlXMLDomElement_addAttribute(check, u"CRC", XMLVALUE_CharString, "123"));
  save(first, "s.xml", true, true, true);

  Dom second;
  ASSERT_EQ(0, mdlXMLDom_load(second, XMLDOM_SOURCE_File, path("s.xml").c_str()));
  Node found;
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(found.out(), second, u"//Schema/Checksum"));
  ASSERT_EQ(0, mdlXMLDom_removeChild(second, found));
  EXPECT_EQ(before, rootText(second));
}

TEST_F(XmlDomTest, WhitespaceIsDroppedOnlyBetweenElements) {
  const char16_t* source =
      u"<r>\n  <a>  </a>\n  <b>x <i>y</i> z</b>\n  <c xml:space=\"preserve\">\n    <d/>\n  </c>\n"
      u"  <e><![CDATA[ ]]><f/></e>\n</r>";
  Dom dropping;
  ASSERT_EQ(0, mdlXMLDom_load(dropping, XMLDOM_SOURCE_String, source));
  // Only the whitespace directly inside r goes. a holds no element, b has text of its own, and c
  // asks for its whitespace to be kept; the blank CDATA section in e is not plain text and stays
  // as well.
  EXPECT_EQ(u"<r><a>  </a><b>x <i>y</i> z</b><c xml:space=\"preserve\">\n    <d/>\n  </c>"
            u"<e><![CDATA[ ]]><f/></e></r>",
            rootText(dropping));
  // Indenting stops at mixed content: b is written on one line, as line breaks inside it would
  // change its text.
  std::string file = save(dropping, "ws.xml", false, true, false);
  EXPECT_NE(std::string::npos, file.find("  <a>  </a>\n  <b>x <i>y</i> z</b>\n"));

  Dom keeping(XMLDOM_CREATE_PreserveWhiteSpace);
  ASSERT_EQ(0, mdlXMLDom_load(keeping, XMLDOM_SOURCE_String, source));
  EXPECT_EQ(std::u16string(source), rootText(keeping));
  // A copy of a live handle, so the null written by the refused call can be seen. The document
  // still belongs to keeping, which releases it through its own ref.
  XmlDomRef refused = keeping.ref;  // the call clears it
  EXPECT_EQ(kError, mdlXMLDom_createWithParameters(&refused, 0x80));
  EXPECT_EQ(nullptr, refused);
}

// The tree as its child lists show it, one node a line: the node boundaries show, so a text
// split in two or a whitespace text kept where it went is seen, not only the XML text.
std::u16string treeDump(XmlNodeRef node, int depth = 0) {
  std::u16string out(static_cast<size_t>(depth) * 2, u' ');
  // Writes the type as one character, '0' plus its number, so an element line starts with 1, a
  // text with 3 and a CDATA section with 4.
  out += std::u16string(1, char16_t(u'0' + mdlXMLDomNode_getType(node))) + u" ";
  out += readAll(mdlXMLDomNode_getName, node);
  // Elements are left out because their value is the text of everything inside them, which the
  // lines of their children show already.
  if (mdlXMLDomNode_getType(node) != XMLNODE_Element) out += u" [" + value(node) + u"]";
  out += u"\n";
  List list;
  if (mdlXMLDomNode_getChildNodes(&list.ref, node) == 0)
    for (int i = 0; i < mdlXMLDomNodeList_getNumChildren(list); ++i) {
      Node c;
      // The list remembers its position, so the first call starts it and the later ones move it
      // on. Each level of the recursion walks a list of its own and does not disturb the one
      // above.
      EXPECT_EQ(0, i == 0 ? mdlXMLDomNodeList_getFirstChild(c.out(), list) : mdlXMLDomNodeList_getNextChild(c.out(), list));
      out += treeDump(c, depth + 1);
    }
  return out;
}

// The rule as it reads, on a tree loaded with all its whitespace: whitespace-only text goes from
// each element that holds elements and no other text (no text, CDATA or reference), unless
// xml:space asks for it to be kept.
void dropByTheRule(XmlDomRef dom, XmlNodeRef element, bool preserve) {
  WChar space[16];
  int size = 15;
  if (mdlXMLDomElement_getAttribute(element, u"xml:space", XMLVALUE_WideString, space, &size) == 0) {
    // Any other value of xml:space changes neither way, so the setting inherited from the parent
    // stays in force.
    if (std::u16string(space) == u"preserve") preserve = true;
    if (std::u16string(space) == u"default") preserve = false;
  }
  // The children are collected before anything is removed, and the decision needs all of them:
  // text after the last element can still save whitespace that came before the first.
  std::vector<Node> children;
  List list;
  if (mdlXMLDomNode_getChildNodes(&list.ref, element) == 0)
    for (int i = 0; i < mdlXMLDomNodeList_getNumChildren(list); ++i) {
      children.emplace_back();
      EXPECT_EQ(0, i == 0 ? mdlXMLDomNodeList_getFirstChild(children.back().out(), list)
                          : mdlXMLDomNodeList_getNextChild(children.back().out(), list));
    }
  bool elements = false, other = false;
  for (Node const& c : children) {
    const int type = mdlXMLDomNode_getType(c);
    if (type == XMLNODE_Element) elements = true;
    if (type == XMLNODE_CData || type == XMLNODE_EntityReference) other = true;
    // Looks at the value after references are resolved, so &#32; counts as whitespace and &#65; as
    // text. Comments and processing instructions set neither flag and have no influence.
    if (type == XMLNODE_Text && value(c).find_first_not_of(u" \t\r\n") != std::u16string::npos) other = true;
  }
  for (Node const& c : children) {
    // No further test of the text is needed: had one child held more than whitespace, other would
    // be true and nothing would be removed here.
    if (elements && !other && !preserve && mdlXMLDomNode_getType(c) == XMLNODE_Text) {
      EXPECT_EQ(0, mdlXMLDom_removeChild(dom, c));
    }
    // The setting is passed by value, so an xml:space on one child affects what is inside it and
    // not its siblings.
    if (mdlXMLDomNode_getType(c) == XMLNODE_Element) dropByTheRule(dom, c, preserve);
  }
}

// The loader drops whitespace as it reads: the tree is the one the rule leaves of the whole tree,
// node for node, in mixed content, around comments, CDATA and character references, under
// xml:space, in texts the parser hands over in many pieces, and on start tags it reads split.
TEST_F(XmlDomTest, WhitespaceDroppedWhileLoadingLeavesTheTreeTheRuleLeaves) {
  std::u16string manyAttributes = u"<m";
  for (int i = 0; i < 150; ++i) manyAttributes += u" a" + rt::fromUtf8(std::to_string(i)) + u"=\"v\"";
  // Runs of 70000 units are meant to reach the loader in several pieces. It must still treat each
  // as one text, dropping it whole or keeping it whole when x follows.
  const std::u16string longBlank(70000, u' '), longText(70000, u'x');
  const std::u16string cases[] = {
      u"<r>\n  <a>  </a>\n  <b>x <i>y</i> z</b>\n</r>",
      u"<r> <a/> x <b/> </r>",
      u"<r>  \n\t<a/>\r\n  text</r>",
      u"<r>text  <a/>  </r>",
      u"<r> <!-- c --> <a/> <?p d?> </r>",
      u"<r> <!-- c --> </r>",
      u"<r> <a/> &#65; <b/> </r>",
      u"<r> <a/> &amp; </r>",
      u"<r> &#32; <a/> </r>",
      u"<r>\n <![CDATA[ ]]> <a/>\n</r>",
      u"<r xml:space=\"preserve\">\n <a>\n  <b/>\n </a>\n <c xml:space=\"default\">\n  <d/>\n </c>\n</r>",
      u"<r xml:space=\"other\"> <a/> </r>",
      u"<r>" + longBlank + u"<a/>" + longBlank + u"</r>",
      u"<r>" + longBlank + u"<a/>" + longBlank + longText + longBlank + u"</r>",
      u"<r>\n  " + manyAttributes + u">\n    <c/>\n  </m>\n  " + manyAttributes + u"/>\n</r>",
      u"<r>\n  <x:a xmlns:x=\"u\">\n    <x:b/>\n  </x:a>\n</r>",
  };
  for (std::u16string const& source : cases) {
    SCOPED_TRACE(rt::toUtf8(source.substr(0, 80)));
    Dom loaded;
    // The second document keeps every whitespace text and is then reduced through the public calls
    // alone, so it gives an expected tree that does not depend on the loader's own dropping.
    Dom whole(XMLDOM_CREATE_PreserveWhiteSpace);
    Node root = loadRoot(loaded, source.c_str());
    Node wholeRoot = loadRoot(whole, source.c_str());
    dropByTheRule(whole, wholeRoot, false);
    // The dump is compared as well as the XML text because one text split into two nodes would
    // give the same XML text but one line more in the dump.
    EXPECT_EQ(treeDump(wholeRoot), treeDump(root));
    EXPECT_EQ(rootText(whole), rootText(loaded));
  }
}

TEST_F(XmlDomTest, NodeHandlesStayValidWhileTheTreeChanges) {
  // A plain handle instead of a Dom, because the test releases the document itself while node
  // handles are still in use.
  XmlDomRef dom = nullptr;
  ASSERT_EQ(0, mdlXMLDom_create(&dom));
  ASSERT_EQ(0, mdlXMLDom_load(dom, XMLDOM_SOURCE_String, u"<r><a x=\"1\">t</a><b/></r>"));
  Node root, a, b, text, attr;
  ASSERT_EQ(0, mdlXMLDom_getRootNode(root.out(), dom));
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(a.out(), dom, u"/r/a"));
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(b.out(), dom, u"/r/b"));
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(text.out(), dom, u"/r/a/text()"));
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(attr.out(), dom, u"/r/a/@x"));

  // Replaced text, a removed attribute and a removed element are detached, not freed.
  ASSERT_EQ(0, mdlXMLDomElement_setValue(a, XMLVALUE_WideString, u"new"));
  EXPECT_EQ(u"t", value(text));
  ASSERT_EQ(0, mdlXMLDomElement_removeAttribute(a, u"x"));
  EXPECT_EQ(u"1", value(attr));
  ASSERT_EQ(0, mdlXMLDom_removeChild(dom, a));
  EXPECT_EQ(u"<r><b/></r>", xmlText(root));
  EXPECT_EQ(kError, mdlXMLDom_removeChild(dom, a));  // already out of the tree

  // A detached element can go back in; a node cannot go inside itself or its own child.
  ASSERT_EQ(0, mdlXMLDomElement_appendChild(b, a));
  EXPECT_EQ(kError, mdlXMLDomElement_appendChild(a, b));
  EXPECT_EQ(kError, mdlXMLDomElement_appendChild(a, a));
  EXPECT_EQ(kError, mdlXMLDomElement_appendChild(a, attr));
  // This is the text that setValue took out of a earlier. It goes in as a second text node after
  // "new", so a detached node can return even to the element it came from.
  ASSERT_EQ(0, mdlXMLDomElement_appendChild(a, text));  // texts are not merged: "new" then "t"
  EXPECT_EQ(u"<r><b><a>newt</a></b></r>", xmlText(root));

  // A new root detaches the old one; a load gives the document a new tree, and handles of the
  // old tree still read it but cannot be mixed into the new one.
  Node other = newRoot(dom, u"other");
  EXPECT_EQ(u"<other/>", rootText(dom));
  EXPECT_EQ(u"<r><b><a>newt</a></b></r>", xmlText(root));
  ASSERT_EQ(0, mdlXMLDom_load(dom, XMLDOM_SOURCE_String, u"<fresh/>"));
  Node fresh;
  ASSERT_EQ(0, mdlXMLDom_getRootNode(fresh.out(), dom));
  // b is still readable but belongs to the tree from before the load. Appending, removing and
  // making a root all check this, so nodes of two trees cannot be linked together.
  EXPECT_EQ(kError, mdlXMLDomElement_appendChild(fresh, b));
  EXPECT_EQ(kError, mdlXMLDom_removeChild(dom, b));
  EXPECT_EQ(kError, mdlXMLDom_setRootElement(dom, root));

  // The document handle may go first.
  mdlXMLDom_free(dom);
  // Two trees outlive the document handle here: the replaced one through root and the current one
  // through fresh.
  EXPECT_EQ(u"<r><b><a>newt</a></b></r>", xmlText(root));
  EXPECT_EQ(u"<fresh/>", xmlText(fresh));
}

TEST_F(XmlDomTest, XPathSelectsNodesInDocumentOrder) {
  Dom dom;
  ASSERT_EQ(0, mdlXMLDom_load(dom, XMLDOM_SOURCE_String,
                              u"<Schema><Row n=\"1\"/><Group><Row n=\"2\"/></Group><Row n=\"3\"/>"
                              u"</Schema>"));
  List rows;
  ASSERT_EQ(0, mdlXMLDom_selectNodes(&rows.ref, dom, u"//Row"));
  ASSERT_EQ(3, mdlXMLDomNodeList_getNumChildren(rows));
  std::u16string seen;
  Node n;
  // The loop ends when the list has no further node. That last call gives a null node, which the
  // check after the loop relies on.
  for (int status = mdlXMLDomNodeList_getFirstChild(n.out(), rows); status == 0;
       status = mdlXMLDomNodeList_getNextChild(n.out(), rows))
    seen += attribute(n, u"n");
  EXPECT_EQ(u"123", seen);
  EXPECT_EQ(nullptr, n.ref);

  Node group, inner, attr;
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(group.out(), dom, u"/Schema/Group"));
  // The path starts at group, so it finds only the Row inside it. Taken from the document's start,
  // Row would not lead to the one numbered 2.
  ASSERT_EQ(0, mdlXMLDomNode_selectSingleNode(inner.out(), group, u"Row"));
  EXPECT_EQ(u"2", attribute(inner, u"n"));
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(attr.out(), dom, u"//Row[@n='3']/@n"));
  EXPECT_EQ(XMLNODE_Attribute, mdlXMLDomNode_getType(attr));
  EXPECT_EQ(u"3", value(attr));
  EXPECT_EQ(u"n=\"3\"", xmlText(attr));

  // In order: a path that matches nothing, a result that is a number and not nodes, a syntax
  // error, an empty expression, and namespace nodes, for which XmlNodeType has no value. All must
  // fail and hand out no handle.
  for (const char16_t* xpath : {u"//Missing", u"count(//Row)", u"//Row[", u"", u"//namespace::*"}) {
    Node none;
    EXPECT_EQ(kError, mdlXMLDom_selectSingleNode(none.out(), dom, xpath)) << rt::toUtf8(xpath);
    EXPECT_EQ(nullptr, none.ref);
    List noList;
    EXPECT_EQ(kError, mdlXMLDom_selectNodes(&noList.ref, dom, xpath));
    EXPECT_EQ(nullptr, noList.ref);
  }
}

// A namespace name with an '&' (written as an entity or a character reference) is written back
// once escaped, so loading and saving again gives the same text.
TEST_F(XmlDomTest, ANamespaceNameWithAnAmpersandSurvivesRoundTrips) {
  // Both spellings stand for a plain '&' in the namespace name, so both come back as &amp;. Each
  // round loads what the one before wrote: an unescaped '&' would make the next load fail, and one
  // escaped twice would grow to &amp;amp;.
  std::u16string text = u"<r xmlns=\"a &amp; b\" xmlns:p=\"c&#38;d\"><p:e/></r>";
  const std::u16string expected = u"<r xmlns=\"a &amp; b\" xmlns:p=\"c&amp;d\"><p:e/></r>";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Dom dom;
    Node root = loadRoot(dom, text.c_str());
    text = xmlText(root);
    EXPECT_EQ(expected, text);
  }
}

TEST_F(XmlDomTest, ChildListsShowEveryKindOfNodeByName) {
  Dom dom;
  Node root = loadRoot(dom, u"<r a=\"1\"><p:e xmlns:p=\"urn:p\" p:at=\"v\"/>text<![CDATA[cd]]>"
                                  u"<!--note--><?pi data?></r>");
  EXPECT_TRUE(mdlXMLDomNode_hasChildNodes(root));
  List children;
  ASSERT_EQ(0, mdlXMLDomNode_getChildNodes(&children.ref, root));
  struct Expected {
    int type;
    const char16_t* name;
    const char16_t* value;
    bool hasChildren;
  };
  // The first element has an attribute and a namespace declaration but no content, so hasChildren
  // is false and its value is empty.
  const Expected expected[] = {
      {XMLNODE_Element, u"p:e", u"", false},
      {XMLNODE_Text, u"#text", u"text", false},
      {XMLNODE_CData, u"#cdata-section", u"cd", false},
      {XMLNODE_Comment, u"#comment", u"note", false},
      {XMLNODE_ProcessingInstruction, u"pi", u"data", false},
  };
  ASSERT_EQ(5, mdlXMLDomNodeList_getNumChildren(children));
  Node n;
  ASSERT_EQ(0, mdlXMLDomNodeList_getFirstChild(n.out(), children));
  for (const Expected& e : expected) {
    SCOPED_TRACE(rt::toUtf8(e.name));
    ASSERT_NE(nullptr, n.ref);
    EXPECT_EQ(e.type, mdlXMLDomNode_getType(n));
    WChar name[32];
    int length = 31;
    ASSERT_EQ(0, mdlXMLDomNode_getName(n, name, &length));
    EXPECT_EQ(e.name, std::u16string(name));
    EXPECT_EQ(e.value, value(n));
    EXPECT_EQ(e.hasChildren, mdlXMLDomNode_hasChildNodes(n));
    // The status is not checked because the call after the fifth node is meant to fail. If the
    // list ended too early, the null check at the top of the next round would stop the test.
    mdlXMLDomNodeList_getNextChild(n.out(), children);
  }
  EXPECT_EQ(u"<r a=\"1\"><p:e xmlns:p=\"urn:p\" p:at=\"v\"/>text<![CDATA[cd]]><!--note-->"
            u"<?pi data?></r>",
            xmlText(root));
  // An element's value joins its text and CDATA in document order; the comment and the processing
  // instruction add nothing.
  EXPECT_EQ(u"textcd", value(root));

  Node e;
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(e.out(), dom, u"/r/*"));
  EXPECT_EQ(u"v", attribute(e, u"p:at"));
  int count = 0;
  ASSERT_EQ(0, mdlXMLDomElement_getAttributeCount(e, &count));
  EXPECT_EQ(1, count);  // the namespace declaration is not an attribute
  save(dom, "kinds.xml", false, true, true);
}

TEST_F(XmlDomTest, AttributesAreListedInDocumentOrderAndKeepTheirPlace) {
  Dom dom;
  Node e = newRoot(dom, u"e");
  addText(e, u"A", u"1");
  addText(e, u"B", u"x");
  addText(e, u"C", u"3");
  // A is set a second time after B and C. It must keep its first place, so the list below starts
  // with the new value of A.
  addText(e, u"A", u"replaced");
  ASSERT_EQ(0, mdlXMLDomElement_removeAttribute(e, u"C"));
  EXPECT_EQ(kError, mdlXMLDomElement_removeAttribute(e, u"C"));
  int count = 0;
  ASSERT_EQ(0, mdlXMLDomElement_getAttributeCount(e, &count));
  ASSERT_EQ(2, count);
  std::u16string seen;
  for (int i = 0; i < count; ++i) {
    WChar name[8], val[16];
    int nameLength = 7, valueLength = 15;
    ASSERT_EQ(0, mdlXMLDomElement_getAttributeAt(e, i, name, &nameLength, val, &valueLength));
    seen += std::u16string(name) + u"=" + val + u";";
  }
  EXPECT_EQ(u"A=replaced;B=x;", seen);
  WChar name[8];
  int nameLength = 7;
  // Index 2 equals the count and is thus one past the last attribute. The value is not wanted
  // here, so its buffer and its length are both null.
  EXPECT_EQ(kError, mdlXMLDomElement_getAttributeAt(e, 2, name, &nameLength, nullptr, nullptr));
  EXPECT_EQ(u"<e A=\"replaced\" B=\"x\"/>", xmlText(e));
}

// Elements with many attributes are looked up through an index: adding, replacing and removing
// keep the document order and the text of a small element, namespaced names stay apart.
TEST_F(XmlDomTest, ManyAttributesKeepTheirOrderThroughAddReplaceAndRemove) {
  Dom dom;
  Node e = newRoot(dom, u"e");
  auto name = [](int i) { return u"a" + rt::fromUtf8(std::to_string(i)); };
  // The expected attributes in document order, with each value as it is written in the XML text,
  // so escapes are already applied.
  std::vector<std::pair<std::u16string, std::u16string>> want;
  for (int i = 0; i < 40; ++i) {
    addText(e, name(i).c_str(), name(i).c_str());
    want.emplace_back(name(i), name(i));
  }
  addText(e, u"a3", u"three");
  want[3].second = u"three";
  ASSERT_EQ(0, mdlXMLDomElement_removeAttribute(e, u"a5"));
  EXPECT_EQ(kError, mdlXMLDomElement_removeAttribute(e, u"a5"));
  want.erase(want.begin() + 5);
  // Adding a removed name again makes it a new attribute at the end, not at its old sixth place.
  // An index still holding the old position would show up here.
  addText(e, u"a5", u"<again>");
  want.emplace_back(u"a5", u"&lt;again&gt;");
  std::u16string text = u"<e";
  for (auto const& [n, v] : want) text += u" " + n + u"=\"" + v + u"\"";
  EXPECT_EQ(text + u"/>", xmlText(e));
  EXPECT_EQ(u"three", attribute(e, u"a3"));
  EXPECT_EQ(u"<again>", attribute(e, u"a5"));
  WChar buffer[8];
  int size = 7;
  // The names run from a0 to a39, so a40 was never set.
  EXPECT_EQ(kError, mdlXMLDomElement_getAttribute(e, u"a40", XMLVALUE_WideString, buffer, &size));
  int count = 0;
  ASSERT_EQ(0, mdlXMLDomElement_getAttributeCount(e, &count));
  EXPECT_EQ(40, count);

  std::u16string many = u"<r xmlns:p=\"urn:x\"";
  for (int i = 0; i < 12; ++i) many += u" " + name(i) + u"=\"" + name(i) + u"\"";
  Node r = loadRoot(dom, (many + u" p:k=\"v\"/>").c_str());
  EXPECT_EQ(u"v", attribute(r, u"p:k"));
  EXPECT_EQ(u"a11", attribute(r, u"a11"));
  // Adds k beside the existing p:k. A lookup that compared local names alone would overwrite the
  // value of p:k instead of adding an attribute.
  addText(r, u"k", u"w");
  EXPECT_EQ(u"v", attribute(r, u"p:k")) << "a name without a prefix is another attribute";
  EXPECT_EQ(u"w", attribute(r, u"k"));
  EXPECT_EQ(many + u" p:k=\"v\" k=\"w\"/>", xmlText(r));

  // A loaded element with more attributes than the parser builds in one go: order, values with
  // references, namespaced names and the namespace declaration as written.
  std::u16string big = u"<big xmlns:q=\"urn:q\"";
  for (int i = 0; i < 150; ++i) {
    big += u" " + name(i) + u"=\"" + name(i) + u"&amp;&#10;x\"";
    // True for i = 0, 40, 80 and 120, which adds four prefixed attributes. The count below is
    // therefore 150 + 4 = 154, as the namespace declaration is not counted.
    if (i % 40 == 0) big += u" q:" + name(i) + u"=\"n" + name(i) + u"\"";
  }
  big += u"/>";
  Node b = loadRoot(dom, big.c_str());
  EXPECT_EQ(big, xmlText(b));
  // The line feed was written as &#10; and stays one; a plain line break in an attribute would
  // have been read as a space.
  EXPECT_EQ(u"a149&\nx", attribute(b, u"a149"));
  EXPECT_EQ(u"na120", attribute(b, u"q:a120"));
  ASSERT_EQ(0, mdlXMLDomElement_getAttributeCount(b, &count));
  EXPECT_EQ(154, count);
}

TEST_F(XmlDomTest, AFailedSaveWritesNothingAndKeepsAnEarlierFile) {
  Dom dom;
  buildSample(dom);
  const std::string earlier = save(dom, "keep.xml", false, false, true);
  Dom empty;
  struct Case {
    const char* what;
    XmlDomRef dom;
    std::u16string path;
    const char16_t* encoding;
    int target;
  };
  // Three cases aim at the file saved before, so a save that emptied or replaced it before
  // checking its arguments would change keep.xml. The last one names the temporary folder itself
  // as the file.
  const Case cases[] = {
      {"no root element", empty, path("keep.xml"), u"UTF-8", 0},
      {"another encoding", dom, path("keep.xml"), u"UTF-16", 0},
      {"another target", dom, path("keep.xml"), u"UTF-8", 1},
      {"missing folder", dom, path("missing/sub/out.xml"), u"UTF-8", 0},
      {"a folder in the way", dom, rt::fromUtf8(dir.path()), nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kError, mdlXMLDom_save(c.dom, c.target, c.path.c_str(), nullptr, nullptr, c.encoding,
                                    false, true, true));
    EXPECT_FALSE(lastError(c.dom).empty());
  }
  EXPECT_EQ(earlier, readBytes(dir.file("keep.xml")));
  // A missing folder is reported and not created on the way.
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  // Only the file saved is left in the folder: no temporary files.
  std::vector<std::string> names;
  for (auto const& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(std::vector<std::string>{"keep.xml"}, names);
  // Backslashes separate folders too.
  std::u16string windowsPath = rt::fromUtf8(dir.path()) + u"\\back.xml";
  // The null encoding is accepted as UTF-8 here. The same value was passed in the failing folder
  // case, so that failure came from the path.
  ASSERT_EQ(0, mdlXMLDom_save(dom, 0, windowsPath.c_str(), nullptr, nullptr, nullptr, false,
                              false, false));
  EXPECT_TRUE(xmllintAccepts(dir.file("back.xml")));
}

}  // namespace

namespace {

// A start tag of n attributes a0.. (a new line after every seventh), values with quotes of both
// kinds, an entity and a '>', then the tag's end.
std::u16string manyAttributes(int n, const char16_t* end, int duplicateOf = -1) {
  std::u16string tag = u"<r";
  for (int i = 0; i < n; ++i) {
    // With duplicateOf set, the last attribute takes an earlier name: 140 and 3 make number 139
    // another a3, far from the first, so the repetition is found only if names are compared across
    // pieces.
    const int name = i == n - 1 && duplicateOf >= 0 ? duplicateOf : i;
    tag += (i % 7 == 6 ? u"\n  " : u" ") + (u"a" + rt::fromUtf8(std::to_string(name)));
    // Every third value is in single quotes and holds a '>', so the end of the tag cannot be found
    // by looking for the next '>'. The others hold an entity.
    tag += i % 3 == 0 ? u"='v>" + rt::fromUtf8(std::to_string(i)) + u"'" : u"=\"x &amp; " + rt::fromUtf8(std::to_string(i)) + u"\"";
  }
  return tag + end;
}

}  // namespace

// A tag with more attributes than the parser takes in one piece is parsed split; the document
// that names the split's stand-in is parsed whole, so both must give the same tree or the same
// error.
TEST_F(XmlDomTest, StartTagsWithManyAttributesReadAsTheyStand) {
  const std::u16string wholeMark = u"<!-- qv-attribute-chunk-7f3a -->";
  struct Case {
    const char* what;
    std::u16string text;
    bool ok;
  } const cases[] = {
      {"65 attributes, an empty element", manyAttributes(65, u"/>"), true},
      {"300 attributes with children and text", manyAttributes(300, u">\n<c k='1'/>text<c/>\n</r>"), true},
      {"a namespace in the first piece", u"<x xmlns:p='urn:p'>" + manyAttributes(130, u" p:z='1' />") + u"</x>", true},
      {"spaces before the end", manyAttributes(129, u"  \n />"), true},
      {"a repeated name in a later piece", manyAttributes(140, u"/>", 3), false},
      {"an error after the tag keeps its line", manyAttributes(200, u">\n\n<c></r>"), false},
      {"a '<' in a later value", manyAttributes(100, u" b='<'/>"), false},
  };
  for (Case const& c : cases) {
    Dom split, whole;
    const int a = mdlXMLDom_load(split, XMLDOM_SOURCE_String, c.text.c_str());
    // The mark follows the text, so it shifts no line number before it, and as a comment outside
    // the root it does not appear in rootText. Both loads can thus be compared directly, errors
    // included.
    const int b = mdlXMLDom_load(whole, XMLDOM_SOURCE_String, (c.text + wholeMark).c_str());
    ASSERT_EQ(a, b) << c.what;
    EXPECT_EQ(a == 0, c.ok) << c.what;
    if (a == 0) {
      EXPECT_EQ(rootText(split), rootText(whole)) << c.what;
      List rs;
      // Searches at every depth because in one case the tag with many attributes is inside an
      // outer x element.
      ASSERT_EQ(0, mdlXMLDom_selectNodes(&rs.ref, split, u"//r"));
      Node r;
      ASSERT_EQ(0, mdlXMLDomNodeList_getFirstChild(r.out(), rs));
      int count = 0;
      mdlXMLDomElement_getAttributeCount(r, &count);
      // Guards the test itself: each accepted case must really have more than 64 attributes on the
      // element, so that equal but shortened trees do not pass.
      EXPECT_GT(count, 64) << c.what;
    } else {
      EXPECT_EQ(lastError(split), lastError(whole)) << c.what;
    }
  }
}

// An element that merely bears the split's stand-in name, in a document of its own, is an element
// like any other: the same tree as under another name, wherever it stands (after indentation or
// text, with content, with many attributes).
TEST_F(XmlDomTest, AnElementOfTheStandInsNameIsKept) {
  const std::u16string standIn = u"qv-attribute-chunk-7f3a";
  // N is a placeholder for the name under test, so the rest of these texts must hold no other
  // capital N.
  const std::u16string documents[] = {
      u"<r>\n  <a>1</a>\n  <N k='v'>text \xff\xfe</N>\n</r>",
      u"<r>text before<N/>text after</r>",
      u"<r><N><N>inner</N></N></r>",
      u"<r>\n  " + manyAttributes(70, u"/>") + u"\n  <N a='1'>x</N></r>",
  };
  for (const std::u16string& text : documents) {
    auto named = [&](const std::u16string& name) {
      std::u16string out = text;
      // Searches from the start after every replacement, so it ends only because neither name put
      // in contains an N.
      for (size_t at; (at = out.find(u"N")) != std::u16string::npos;) out.replace(at, 1, name);
      return out;
    };
    Dom ours, plain;
    ASSERT_EQ(0, mdlXMLDom_load(ours, XMLDOM_SOURCE_String, named(standIn).c_str())) << rt::toUtf8(text);
    ASSERT_EQ(0, mdlXMLDom_load(plain, XMLDOM_SOURCE_String, named(u"plain").c_str())) << rt::toUtf8(text);
    std::u16string expected = rootText(plain);
    for (size_t at; (at = expected.find(u"plain")) != std::u16string::npos;) expected.replace(at, 5, standIn);
    EXPECT_EQ(expected, rootText(ours)) << rt::toUtf8(text);
  }
}
