// Rows read from XML into row descriptors, the type maps, and key/value lists written to and
// read back from the attributes of Report/Rows.
#include "qvXML/qvXMLTools.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/text/HostAlloc.h"
#include "platform/rt_string.h"
#include "qvXML/qvXMLTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvxmltest::Dom;
using qvxmltest::Node;
using qvxmltest::XmlTest;
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Flattens a list into pairs that compare in one step and print on failure. It also requires the
// wide-string type on each entry, so numbers must have been stored as text. A null value becomes
// "<null>", which keeps it apart from an empty string.
Pairs pairsOf(const QVLIB_XMLKeyValues& list) {
  Pairs out;
  for (int64_t i = 0; i < list.count; ++i) {
    EXPECT_EQ(list.types[i], XMLVALUE_WideString);
    out.emplace_back(list.keys[i], list.values[i] ? list.values[i] : u"<null>");
  }
  return out;
}

// Gives each test an initialised list. The list is set up after the base fixture and destroyed
// before it, so it lives entirely within the base fixture's lifetime.
class KeyValueTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    qvXMLTools_initKeyValues(&list);
  }
  void TearDown() override {
    qvXMLTools_destroyKeyValues(&list);
    XmlTest::TearDown();
  }
  QVLIB_XMLKeyValues list;
};

TEST(XmlTypeMaps, BothWays) {
  // Several XML types share one database type, so the two maps are not inverses: XML 1 gives
  // database 1, which maps back to XML 2. XML 5 does come back, through database 2.
  const std::pair<int, int> toDB[] = {{1, 1}, {2, 1}, {3, 4}, {4, 4}, {5, 2}, {6, 4}, {7, 3}, {8, 4}, {9, 4}, {0, 1}};
  for (const auto& [xml, db] : toDB) EXPECT_EQ(qvXMLTools_getDBTypeFromXmlType(xml), db) << xml;
  const std::pair<int, int> toXml[] = {{1, 2}, {2, 5}, {3, 7}, {4, 3}, {5, 1}, {6, 6}, {12, 1}, {-1, 1}};
  for (const auto& [db, xml] : toXml) EXPECT_EQ(qvXMLTools_getXmlTypeFromDBType(db), xml) << db;
}

// --- rows -----------------------------------------------------------------------------------------

TEST_F(KeyValueTest, RowElementsFillDescriptorsByTheTemplatesColumns) {
  // The column count has to be set before the allocation, because a descriptor with zero columns
  // is refused, as the end of this test checks.
  MS_sqlda templ{};
  templ.numColumns = 2;
  ASSERT_EQ(0, qvXMLTools_allocateSQLDataT(&templ));
  templ.name[0] = rt_wcsdup(u"Name");
  templ.name[1] = rt_wcsdup(u"Count");
  templ.type[0] = 12;
  templ.type[1] = 4;

  Dom dom;
  Node root, allRows;
  // The rows cover a surplus element between the wanted ones, names that differ only in case or
  // not at all in meaning, and columns in reverse order with one of them empty.
  qvxmltest::loadRoot(root, dom,
                      u"<ECSchema><AllRows>"
                      u"<Row><Name>J\u00f6rg &amp; co</Name><Extra>x</Extra><Count>3</Count></Row>"
                      u"<Row><name>case differs</name><Other>1</Other></Row>"
                      u"<Row><Count>7</Count><Name></Name></Row>"
                      u"</AllRows></ECSchema>");
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(allRows.out(), dom, u"/ECSchema/AllRows"));
  XmlNodeListRef rows = nullptr;
  ASSERT_EQ(0, mdlXMLDomNode_getChildNodes(&rows, allRows));
  // This is the cursor of the whole loop: each fill call reads the row it points to and moves it
  // to the next one in the list.
  XmlNodeRef current = nullptr;
  ASSERT_EQ(0, mdlXMLDomNodeList_getFirstChild(&current, rows));

  struct Expected {
    int status;
    std::vector<std::u16string> names, values;  // "<null>" for a null entry
  };
  // A row with no matching column gives status 1 but still advances the cursor and leaves two
  // allocated, null columns. In the third row the template's order wins over the element order,
  // and the empty Name keeps its name with a null value.
  const Expected expected[] = {
      {0, {u"Name", u"Count"}, {u"J\u00f6rg & co", u"3"}},
      {1, {u"<null>", u"<null>"}, {u"<null>", u"<null>"}},
      {0, {u"Name", u"Count"}, {u"<null>", u"7"}},
  };
  auto text = [](WCharP s) { return std::u16string(s ? s : u"<null>"); };
  for (const Expected& e : expected) {
    ASSERT_NE(current, nullptr);
    MS_sqlda row{};
    EXPECT_EQ(qvXMLTools_fillSQLDataFromNode(&row, &templ, &current, rows), e.status);
    ASSERT_EQ(row.numColumns, 2);
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(text(row.name[j]), e.names[j]);
      EXPECT_EQ(text(row.value[j]), e.values[j]);
      // The type is taken from the template only for a matched column: Name gets 12 in the first
      // row, while the unmatched columns of the second row stay 0.
      EXPECT_EQ(row.type[j], e.names[j] == u"<null>" ? 0 : templ.type[j]);
      EXPECT_EQ(row.length[j], 0);
    }
    // Each pass frees its own row. The count and the name array must be reset too, so that the
    // descriptor does not keep pointing at released memory.
    EXPECT_EQ(qvXMLTools_freeSQLDataT(&row), 0);
    EXPECT_EQ(row.numColumns, 0);
    EXPECT_EQ(row.name, nullptr);
  }
  EXPECT_EQ(current, nullptr);  // advanced past the last row

  MS_sqlda row{};
  // The end of the list gives the same status 1 as a row without matches, so a caller has to look
  // at the cursor to tell them apart.
  EXPECT_EQ(qvXMLTools_fillSQLDataFromNode(&row, &templ, &current, rows), 1);
  EXPECT_EQ(qvXMLTools_fillSQLDataFromNode(nullptr, &templ, &current, rows), 1);
  mdlXMLDomNodeList_free(rows);
  qvXMLTools_freeSQLDataT(&templ);

  MS_sqlda empty{};
  EXPECT_EQ(kError, qvXMLTools_allocateSQLDataT(&empty));
  EXPECT_EQ(kError, qvXMLTools_allocateSQLDataT(nullptr));
  EXPECT_EQ(kError, qvXMLTools_freeSQLDataT(nullptr));
}

// --- key/value lists --------------------------------------------------------------------------------

TEST_F(KeyValueTest, PairsOfEveryKindKeepTheirOrderAndTexts) {
  EXPECT_EQ(0, qvXMLTools_addKeyValueWcsString(&list, "Wide", u"J\u00f6rg"));
  EXPECT_EQ(0, qvXMLTools_addKeyValueQVTCharString(&list, "Copy", u""));
  // The narrow text is read as UTF-8: the bytes C3 86 become U+00C6 and C3 B8 become U+00F8.
  EXPECT_EQ(0, qvXMLTools_addKeyValueMbsString(&list, "Narrow", "\xc3\x86r\xc3\xb8"));
  EXPECT_EQ(0, qvXMLTools_addKeyValueInt32(&list, "I32", -5));
  EXPECT_EQ(0, qvXMLTools_addKeyValueInt64(&list, "I64", INT64_MAX));
  // Doubles are written with five decimals, so 1.5 is stored as 1.50000.
  EXPECT_EQ(0, qvXMLTools_addKeyValueDouble(&list, "D", 1.5));
  EXPECT_EQ(pairsOf(list), (Pairs{{u"Wide", u"J\u00f6rg"},
                                  {u"Copy", u""},
                                  {u"Narrow", u"\u00c6r\u00f8"},
                                  {u"I32", u"-5"},
                                  {u"I64", u"9223372036854775807"},
                                  {u"D", u"1.50000"}}));
  EXPECT_EQ(kError, qvXMLTools_addKeyValueWcsString(&list, nullptr, u"x"));
  EXPECT_EQ(kError, qvXMLTools_addKeyValueWcsString(&list, "K", nullptr));
  EXPECT_EQ(kError, qvXMLTools_addKeyValueInt32(nullptr, "K", 1));
  // The three refused additions must not count, so the six earlier pairs remain.
  EXPECT_EQ(list.count, 6);
}

TEST_F(KeyValueTest, AFailedAdditionKeepsTheEarlierPairs) {
  ASSERT_EQ(0, qvXMLTools_addKeyValueWcsString(&list, "A", u"1"));
  // Each allocation of an addition fails in turn: key, three arrays, value.
  for (int64_t allowed = 0; allowed < 5; ++allowed) {
    // The argument is the number of allocations that still succeed. With 0 the key fails; with 2
    // the key and one array succeed and the second array fails, so the arrays have grown unevenly
    // when the call gives up.
    dlmSystem_failAllocationsAfter(allowed);
    EXPECT_EQ(kError, qvXMLTools_addKeyValueWcsString(&list, "B", u"2")) << allowed;
    // Failures are switched off before the next step, otherwise the final addition could not
    // succeed.
    dlmSystem_failAllocationsAfter(-1);
    EXPECT_EQ(pairsOf(list), (Pairs{{u"A", u"1"}})) << allowed;
  }
  // The same pair now goes in, which shows that five abandoned additions left the list usable.
  EXPECT_EQ(0, qvXMLTools_addKeyValueWcsString(&list, "B", u"2"));
  EXPECT_EQ(pairsOf(list), (Pairs{{u"A", u"1"}, {u"B", u"2"}}));
}

TEST_F(KeyValueTest, AnExportedListIsOneRowsElementAndImportsBack) {
  qvXMLTools_addKeyValueInt32(&list, "A", 1);
  qvXMLTools_addKeyValueWcsString(&list, "B", u"x");
  ASSERT_EQ(0, qvXMLTools_exportKeyValueList(&list, win("values.xml").c_str()));
  EXPECT_EQ(read("values.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report>\n  <Rows A=\"1\" B=\"x\"/>\n</Report>\n");
  EXPECT_TRUE(qvxmltest::xmllintAccepts(os("values.xml")));
  EXPECT_EQ(kError, qvXMLTools_exportKeyValueList(&list, win("no folder\\values.xml").c_str()));  // no folder made

  QVLIB_XMLKeyValues back;
  qvXMLTools_initKeyValues(&back);
  // The pair added beforehand shows that an import appends to the list and does not replace it.
  qvXMLTools_addKeyValueWcsString(&back, "Before", u"kept");
  EXPECT_EQ(0, qvXMLTools_importKeyValueList(&back, win("values.xml").c_str()));
  // The number comes back as the text "1", since an attribute carries no type.
  EXPECT_EQ(pairsOf(back), (Pairs{{u"Before", u"kept"}, {u"A", u"1"}, {u"B", u"x"}}));
  qvXMLTools_destroyKeyValues(&back);
}

TEST_F(KeyValueTest, AwkwardValuesRoundTrip) {
  // A parser turns a raw tab or line break in an attribute into a space, so these must be written
  // as character references to survive. The last value holds a character that takes two UTF-16
  // units, and its key is not ASCII.
  const Pairs pairs = {{u"Long", std::u16string(5000, u'v')},
                       {u"Marks", u"a<b & \"c\" 'd'\ttab\nline\r"},
                       {u"Empty", u""},
                       {u"Umlaut_\u00e4", u"\u65e5\u672c \U0001F600"}};
  for (const auto& [key, value] : pairs)
    ASSERT_EQ(0, qvXMLTools_addKeyValueWcsString(&list, rt::toUtf8(key).c_str(), value.c_str()));
  ASSERT_EQ(0, qvXMLTools_exportKeyValueList(&list, win("awkward.xml").c_str()));
  EXPECT_TRUE(qvxmltest::xmllintAccepts(os("awkward.xml")));
  QVLIB_XMLKeyValues back;
  qvXMLTools_initKeyValues(&back);
  EXPECT_EQ(0, qvXMLTools_importKeyValueList(&back, win("awkward.xml").c_str()));
  EXPECT_EQ(pairsOf(back), pairs);
  qvXMLTools_destroyKeyValues(&back);
}

TEST_F(KeyValueTest, BadKeysAndBadFilesAreRefusedWithoutLosingAnything) {
  write("earlier.xml", "<Report><Rows Old=\"1\"/></Report>");
  qvXMLTools_addKeyValueWcsString(&list, "Good", u"1");
  // The addition accepts any key text; the spaces matter only at export, where the key has to be
  // an attribute name.
  qvXMLTools_addKeyValueWcsString(&list, "not a name", u"2");
  // One unusable key refuses the whole export, although "Good" alone could be written, and the
  // existing file must keep its bytes.
  EXPECT_EQ(kError, qvXMLTools_exportKeyValueList(&list, win("earlier.xml").c_str()));
  EXPECT_EQ(read("earlier.xml"), "<Report><Rows Old=\"1\"/></Report>");
  EXPECT_EQ(kError, qvXMLTools_exportKeyValueList(&list, u""));
  EXPECT_EQ(kError, qvXMLTools_exportKeyValueList(nullptr, win("x.xml").c_str()));

  // The flag records whether the import reports success, which is separate from finding pairs:
  // each case must leave the list empty.
  struct Case {
    const char* file;
    const char* bytes;  // null: the file does not exist
    bool loads;
  };
  // A missing or malformed file is an error. A well-formed file with another root, or without a
  // Rows element, loads successfully and adds nothing.
  const Case cases[] = {
      {"missing.xml", nullptr, false},
      {"broken.xml", "<Report><Rows A=\"1\"></Report>", false},
      {"other.xml", "<Settings><Rows A=\"1\"/></Settings>", true},
      {"children.xml", "<Report><A>1</A></Report>", true},
  };
  for (const Case& c : cases) {
    if (c.bytes) write(c.file, c.bytes);
    QVLIB_XMLKeyValues back;
    qvXMLTools_initKeyValues(&back);
    int status = qvXMLTools_importKeyValueList(&back, win(c.file).c_str());
    if (c.loads)
      EXPECT_EQ(status, 0) << c.file;
    else
      EXPECT_NE(status, 0) << c.file;
    EXPECT_EQ(back.count, 0) << c.file;
    qvXMLTools_destroyKeyValues(&back);
  }
  EXPECT_EQ(kError, qvXMLTools_importKeyValueList(&list, u""));
  EXPECT_EQ(kError, qvXMLTools_importKeyValueList(nullptr, win("earlier.xml").c_str()));
}

}  // namespace
