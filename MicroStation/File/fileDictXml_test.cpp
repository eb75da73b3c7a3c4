// The XML dictionary: the exported document checked with libxml2 and XPath (header, node
// children, the checksum last and equal to zlib's CRC-32 of the root's text), the import round
// trip, and the checksum warnings of edited files.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <clocale>
#include <cstring>
#include <string>

#include "MicroStation/File/ftm.h"
#include "MicroStation/File/fileDictTestSupport.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/File/fileDictXml.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "errorMsg/errorMsg.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Users/usersLogin.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace X = fileDictXmlText;
using rt::testing::TempDir;

namespace {

using fileDictTest::countNodes;

// XPath answers over a file parsed by libxml2.
struct Doc {
  // Null when the file does not parse, so a test asserts on it before asking for texts.
  xmlDocPtr doc = nullptr;
  // XML_PARSE_NONET keeps the parser from fetching anything over the network.
  explicit Doc(const std::string& path) { doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET); }
  ~Doc() { xmlFreeDoc(doc); }
  // The XPath result is cast to a string, so counts are compared as text such as "15". A path that
  // matches nothing gives an empty string, as does an element without text; use count() where the
  // difference matters.
  std::string text(const char* xpath) {
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), ctx);
    std::string out;
    if (r) {
      // The cast allocates the string for the caller, so it is copied into out and released with
      // xmlFree.
      xmlChar* s = xmlXPathCastToString(r);
      out = reinterpret_cast<char*>(s);
      xmlFree(s);
    }
    xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    return out;
  }
};

// Holds one small table in memory as the export source and a second list as the import target.
// Tests export entry, perhaps change the file's bytes, call import and compare dest with the
// source.
class FileDictXml : public fileDictTest::BoxFixture {
 protected:
  void SetUp() override {
    BoxFixture::SetUp();
    // Four nodes lie below the root: the folder Kerbs, its feature kerb, a separator, and the
    // feature label. This is the 4 that the header's NumberOfFeatures and the node counts after an
    // import are compared with.
    tree = featureTest::build("Roads\n  Kerbs/\n    kerb:0\n    -\n  label:3\n");
    QVLIB_SYMBOLOGYFEATURE* kerb = tree->firstChild->firstChild;
    QVLIB_SYMBOLOGYFEATURE* label = tree->firstChild->next;
    std::strcpy(tree->firstChild->options.description, "Kerb lines");
    kerb->options.symbology.elementType = 2;
    // -1 stands for no key-in order: the export leaves out CustomKeyinOrder for this feature,
    // while label below, with order 2, gets one.
    kerb->options.customKeyinOrder = -1;
    kerb->options.switches.levelRangeOn = 1;
    std::strcpy(kerb->options.levelRange, "Kerb*");
    kerb->options.switches.fontRangeOn = 1;  // not written for a cell
    std::strcpy(kerb->options.keyinScript, "active level Kerbs");
    label->options.symbology.elementType = 17;
    label->options.customKeyinOrder = 2;
    label->options.switches.fontRangeOn = 1;
    std::strcpy(label->options.fontRange, "Arial");
    label->options.switches.textHeightRangeOn = 1;
    std::strcpy(label->options.textHeightRange, "1-2");
    // Two key-ins in one script, separated by a semicolon.
    std::strcpy(label->options.keyinScript, "active level Text;active weight 2");
    tree->firstChild->firstChild->next->options.customKeyinOrder = -1;
    // Runs once the tree is complete, so that the separator and both features are numbered along
    // with the folder.
    featureTable_addListIds(tree);
    std::strcpy(entry.name, "Roads");
    // The ampersand has to be escaped in the file and must come back as a plain character when the
    // header is read.
    std::strcpy(entry.description, "Road features & more");
    std::strcpy(entry.versionText, "1.2");
    // The header shows this as "ZUREZU=True", so the spelling in the file differs from the one in
    // the entry.
    std::strcpy(entry.zurezuText, "TRUE");
    // The entry only points at the tree. The fixture owns it and destroys it through tree, never
    // through the entry.
    entry.root = tree;
  }
  // dest is still null in a test that never imports. The base fixture is taken down last, the
  // reverse of SetUp.
  void TearDown() override {
    featureTable_destroyList(&tree);
    featureTable_destroyList(&dest);
    BoxFixture::TearDown();
  }
  // Each call throws the previous target away and pastes into a new, empty list at id 0. Node
  // counts therefore belong to one import, and dest is a valid list even after an import that
  // failed.
  int import(const std::string& path) {
    featureTable_destroyList(&dest);
    dest = featureTable_createList(u"Dest");
    return dictXml_importFileInto(dest, 0, rt::fromUtf8(path).c_str());
  }

  TempDir dir;
  FeatureTableEntry entry{};
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  QVLIB_SYMBOLOGYFEATURE* dest = nullptr;
};

TEST_F(FileDictXml, ExportedDocumentHasHeaderNodesAndChecksumLast) {
  std::string path = dir / "Roads.xml";
  // The path is converted to UTF-16 for the exporter, while libxml2 opens the same file by its
  // UTF-8 name.
  ASSERT_TRUE(dictXml_exportTable(&entry, rt::fromUtf8(path).c_str(), u"Norlith"));
  Doc doc(path);
  ASSERT_TRUE(doc.doc);
  EXPECT_EQ(doc.text("string(/ECSchema/@schemaName)"), "Quorvex XML Dictionary");
  EXPECT_EQ(doc.text("string(/ECSchema/Header/Type)"),
            "Quorvex V4 Quorvex : Version 8.01.80 MicroStation   (English);");
  // Folder and separator count as features here: Kerbs, kerb, the separator and label make 4. The
  // table's root is not counted.
  EXPECT_EQ(doc.text("string(/ECSchema/Header/NumberOfFeatures)"), "4");
  EXPECT_EQ(doc.text("string(/ECSchema/Header/Description)"), "Road features & more");
  EXPECT_EQ(doc.text("string(/ECSchema/Header/AdditionalFlags)"), "ZUREZU=True");
  // The checksum covers the root's text without the checksum element itself, which is why that
  // element is added at the end.
  EXPECT_EQ(doc.text("name(/ECSchema/*[last()])"), "CRCchecksum");
  EXPECT_EQ(doc.text("string(/ECSchema/FeatureTable/FolderNode/@Feature)"), "Kerbs");
  // A feature: 14 values with XMLExtraInfo between Extra_Info and UserKeyin1.
  EXPECT_EQ(doc.text("string(count(//FolderNode/FeatureNode[1]/*))"), "15");
  // Ten row values come first, then XMLExtraInfo as child 11, then the other four values: 10 + 1 +
  // 4 = 15.
  EXPECT_EQ(doc.text("name(//FolderNode/FeatureNode[1]/*[11])"), "XMLExtraInfo");
  EXPECT_EQ(doc.text("name(//FolderNode/FeatureNode[1]/*[10])"), "Extra_Info");
  EXPECT_EQ(doc.text("string(//FolderNode/FeatureNode[1]/XMLExtraInfo/Range/lv)"), "Kerb*");
  // The fixture switched the font range on for this cell, so a count of 0 shows that the element
  // type decides and not the switch alone.
  EXPECT_EQ(doc.text("string(count(//FolderNode/FeatureNode[1]//Range/ft))"), "0");
  EXPECT_EQ(doc.text("string(count(//FolderNode/FeatureNode[1]//CustomKeyinOrder))"), "0");
  // The separator carries Type, Id and ParentId only.
  EXPECT_EQ(doc.text("string(count(//FolderNode/FeatureNode[2]/*))"), "3");
  EXPECT_EQ(doc.text("string(//FolderNode/FeatureNode[2]/Type)"), "-5");
  // The text feature writes its font and text-height ranges and its key-in order.
  EXPECT_EQ(doc.text("string(/ECSchema/FeatureTable/FeatureNode//Range/ft)"), "Arial");
  EXPECT_EQ(doc.text("string(/ECSchema/FeatureTable/FeatureNode//Range/th)"), "1-2");
  EXPECT_EQ(doc.text("string(/ECSchema/FeatureTable/FeatureNode//CustomKeyinOrder/cko)"), "2");
  EXPECT_NE(doc.text("string(/ECSchema/CRCchecksum/@CRC)"), "");

  ASSERT_EQ(import(path), 0);
  // No message box means that the checksum in the file matched the one computed while reading.
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_EQ(countNodes(dest->firstChild), 4);
  // The source root is not pasted as a node of its own: its children arrive directly below dest,
  // with Kerbs first and label as its sibling.
  QVLIB_SYMBOLOGYFEATURE* kerbs = dest->firstChild;
  EXPECT_STREQ(kerbs->options.name, "Kerbs");
  ASSERT_TRUE(kerbs->firstChild);
  EXPECT_STREQ(kerbs->firstChild->options.keyinScript, "active level Kerbs");
  ASSERT_TRUE(kerbs->next);
  EXPECT_EQ(int(kerbs->next->options.featureType), FEATURE_TYPE_Text);
  EXPECT_EQ(int(kerbs->next->options.customKeyinOrder), 2);
}

// The checksum is taken once, of the document as built: it equals the checksum of the file as a
// reader gets it back, also for texts that parsing would change if the file held them plainly
// (line ends, tabs, quotes, blanks, markup characters, other scripts).
TEST_F(FileDictXml, TheChecksumOfTheBuiltDocumentIsTheFilesChecksum) {
  // XML parsing turns a plain "\r\n" into "\n", and line ends or tabs inside an attribute into
  // blanks, so such characters survive only as character references. The literal for the sharp s
  // is split because a hex escape would otherwise take the following "e" as another digit.
  struct Case {
    const char* what;
    const char* description;
    const char* script;
  } cases[] = {
      {"line ends", "first\r\nsecond\rthird\nfourth", "active level A\r\nactive weight 2"},
      {"tabs and blanks", "\tleading tab,  two blanks, trailing  ", "  "},
      {"markup", "<b> & \"quoted\" 'single' ]]>", "active level \"A&B\""},
      {"other scripts", "Stra\xc3\x9f" "e \xe2\x80\x94 \xe6\xb8\xaf", "active level \xc3\x84"},
  };
  std::string path = dir / "Checked.xml";
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // The same text goes into the folder's description and into the header's, so it passes through
    // both an attribute and an element. The script case adds a text made of blanks only.
    std::strcpy(tree->firstChild->options.description, c.description);
    std::strcpy(tree->firstChild->firstChild->options.keyinScript, c.script);
    std::strcpy(entry.description, c.description);
    ASSERT_TRUE(dictXml_exportTable(&entry, rt::fromUtf8(path).c_str(), u"Norlith"));
    // Clears the record after the export, so the count below covers the boxes of the import alone.
    dlgHost_reset();
    ASSERT_EQ(import(path), 0);
    EXPECT_EQ(dlgHost_shownCount(), 0) << "no checksum warning";
    // The exact comparison shows that carriage returns, tabs and outer blanks survived the round
    // trip, which a matching checksum alone would not prove.
    EXPECT_STREQ(dest->firstChild->options.description, c.description);
  }
}

// A document whose root text comes out longer than the file holds it (each '>' of a text is
// written back as "&gt;") is still checked whole: its own checksum gives no warning.
TEST_F(FileDictXml, ARootTextLongerThanTheFileIsCheckedWhole) {
  std::string path = dir / "Longer.xml";
  ASSERT_TRUE(dictXml_exportTable(&entry, rt::fromUtf8(path).c_str(), u"Norlith"));
  std::string bytes = rt::testing::readBytes(path);
  // A '>' may stand plainly in an attribute. Each one takes 1 character in the file but 4 as
  // "&gt;" in the root's text, so 4000 of them make that text 12000 characters longer than what
  // the file holds for them. A buffer sized by the file's length would cut it.
  const std::string marks(4000, '>');
  ASSERT_NE(bytes.find("Kerb lines"), std::string::npos);
  // 10 is the length of "Kerb lines"; the marks follow directly behind it.
  bytes.replace(bytes.find("Kerb lines"), 10, "Kerb lines" + marks);
  rt::testing::writeBytes(path, bytes);
  // The checksum the file must carry, from the root's text as the reader gets it.
  uint32_t crc = 0;
  {
    XmlDomRef dom = nullptr;
    ASSERT_EQ(mdlXMLDom_create(&dom), 0);
    ASSERT_EQ(mdlXMLDom_load(dom, XMLDOM_SOURCE_File, rt::fromUtf8(path).c_str()), 0);
    XmlNodeRef sum = nullptr, root = nullptr;
    // The edit made the stored checksum stale. The new one has to be taken as the import takes it,
    // from the root without its checksum element, so that element is removed first.
    ASSERT_EQ(mdlXMLDom_selectSingleNode(&sum, dom, X::kChecksumXPath), 0);
    mdlXMLDom_removeChild(dom, sum);
    // Removing the node from the document does not release the reference held here, so it is freed
    // separately, and before the document.
    mdlXMLDomNode_free(sum);
    ASSERT_EQ(mdlXMLDom_selectSingleNode(&root, dom, X::kRootXPath), 0);
    EXPECT_TRUE(dictXml_checksum(root, &crc));
    mdlXMLDomNode_free(root);
    mdlXMLDom_free(dom);
  }
  // The 5 skips CRC=" and lands on the first digit. The replacement runs up to the closing quote,
  // so the new decimal number may be shorter or longer than the old one.
  const size_t at = bytes.find("CRC=\"") + 5;
  bytes.replace(at, bytes.find('"', at) - at, std::to_string(crc));
  rt::testing::writeBytes(path, bytes);
  dlgHost_reset();
  ASSERT_EQ(import(path), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0) << "no checksum warning";
  ASSERT_TRUE(dest->firstChild);
  // rfind with position 0 tests for a prefix. Only the start of the description is compared, not
  // how many of the 4000 marks it kept.
  EXPECT_EQ(std::string(dest->firstChild->options.description).rfind("Kerb lines>>>>", 0), 0u) << "the edited text was read";
}

TEST_F(FileDictXml, EditedFilesWarnOrStop) {
  std::string path = dir / "Roads.xml";
  ASSERT_TRUE(dictXml_exportTable(&entry, rt::fromUtf8(path).c_str(), u"Norlith"));
  const std::string good = rt::testing::readBytes(path);
  // Works on a copy of the untouched export, so the cases do not build on each other, and replaces
  // the first match only. The search text must be present: without that check an unchanged file
  // would be imported and the case would prove nothing.
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  // The range goes from the tag's opening bracket through its first '>', which is the whole
  // element because it is written as a single empty tag.
  size_t sumStart = good.find("<CRCchecksum"), sumEnd = good.find('>', sumStart) + 1;
  // A checksum problem is only a warning: the result stays 0 and the nodes are pasted. The folder
  // without Flags is itself rejected, leaving 4 - 1 = 3 nodes, and the edit also breaks the
  // checksum. "<Headr>" no longer matches its closing tag, so that file fails as XML and not for a
  // missing header.
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    const char16_t* message;
    int loaded;
  } cases[] = {
      {"changed character", edit("Kerb lines", "Kerb linez"), 0, X::kCrcMismatch, 4},
      {"no checksum", good.substr(0, sumStart) + good.substr(sumEnd), 0, X::kMissingCrc, 4},
      {"folder without Flags", edit("Flags=\"8\"", ""), 0, X::kCrcMismatch, 3},
      {"no header", edit("<Header>", "<Headr>"), kError, X::kNotXml, 0},
      {"not XML", "<ECSchema", kError, X::kNotXml, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlgHost_reset();
    rt::testing::writeBytes(path, c.bytes);
    EXPECT_EQ(import(path), c.result);
    EXPECT_TRUE(shown(c.message));
    // Also checked for the files that stop the import, where the target must have stayed empty.
    EXPECT_EQ(countNodes(dest->firstChild), c.loaded);
  }
  // A header renamed in both tags is a well-formed file without header.
  std::string noHeader = edit("<Header>", "<Other>");
  // Both tags have to be renamed, or the file would fail as malformed before the header is looked
  // for. 9 is the length of "</Header>".
  noHeader.replace(noHeader.find("</Header>"), 9, "</Other>");
  rt::testing::writeBytes(path, noHeader);
  dlgHost_reset();
  EXPECT_EQ(import(path), kError);
  EXPECT_TRUE(shown(X::kMissingHeader));
  // An unwritable path is reported and fails.
  dlgHost_reset();
  // The folder "none" does not exist, so the save fails.
  EXPECT_FALSE(dictXml_exportTable(&entry, rt::fromUtf8(dir / "none/Roads.xml").c_str(), u"N"));
  // Exactly one box: the failure is reported once, although an export normally saves twice.
  EXPECT_EQ(dlgHost_shownCount(), 1);
}

TEST_F(FileDictXml, OnlyAWalkWhoseLastStepAddsANodeIsImported) {
  // Feature, Type, Id and ParentId are enough for a row to be accepted; the other values may be
  // absent.
  const std::string good = "<FeatureNode><Feature>a</Feature><Type>3</Type><Id>1</Id><ParentId>0</ParentId></FeatureNode>";
  // The same row without Type, which makes the import refuse it.
  const std::string rejected = "<FeatureNode><Feature>b</Feature><Id>2</Id><ParentId>0</ParentId></FeatureNode>";
  // A folder without Type, Flags and children, so neither it nor a child adds a node.
  const std::string emptyFolder = "<FolderNode Feature=\"G\" Description=\"\" Id=\"3\" ParentId=\"0\"/>";
  // The last step of the walk decides for the whole file. With a good row followed by a rejected
  // one the result is Nothing and not even the good row is pasted, so loaded is 0. In the last
  // case folder and child make 2 nodes, and the trailing Other element does not count as a step.
  struct Case {
    const char* what;
    std::string table;
    int result;
    int loaded;
  } cases[] = {
      {"one feature", good, 0, 1},
      {"empty table", "", DICTXML_IMPORT_Nothing, 0},
      {"last row rejected", good + rejected, DICTXML_IMPORT_Nothing, 0},
      {"last folder without node or children", good + emptyFolder, DICTXML_IMPORT_Nothing, 0},
      {"folder whose last child is a feature", "<FolderNode Feature=\"G\" Description=\"\" Flags=\"8\" Type=\"0\" "
                                               "Id=\"3\" ParentId=\"0\">" + good + "</FolderNode><Other/>", 0, 2},
  };
  std::string path = dir / "Hand.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlgHost_reset();
    // These files carry no checksum. That alone does not stop an import, so result and count
    // depend on the table's rows only.
    rt::testing::writeBytes(path, "<ECSchema><Header><Type>Quorvex</Type></Header><FeatureTable>" + c.table +
                                      "</FeatureTable></ECSchema>");
    EXPECT_EQ(import(path), c.result);
    EXPECT_EQ(countNodes(dest->firstChild), c.loaded);
  }
}

// The header and table are the first the whole document holds under a schema element: the
// schema element need not be the root, and with several the first in document order that has one
// counts.
TEST_F(FileDictXml, HeaderAndTableAreTheFirstUnderAnySchemaElement) {
  // Builds a minimal accepted row at the top level (ParentId 0); the name tells afterwards which
  // table it came from.
  auto feature = [](const char* name, int id) {
    return "<FeatureNode><Feature>" + std::string(name) + "</Feature><Type>3</Type><Id>" + std::to_string(id) +
           "</Id><ParentId>0</ParentId></FeatureNode>";
  };
  const std::string header = "<Header><Type>Quorvex</Type><NumberOfFeatures>1</NumberOfFeatures></Header>";
  // Where two tables compete they hold different numbers of rows, so both loaded and first show
  // which one was read. With "c" in the outer table and "d", "e" in a later nested one, 1 node
  // named "c" is expected. When the nested table comes earlier in the document, its "f" wins over
  // "g" and "h".
  struct Case {
    const char* what;
    std::string document;
    int result;
    int loaded;
    const char* first;
  } cases[] = {
      {"schema below the root", "<Wrapper><ECSchema>" + header + "<FeatureTable>" + feature("a", 1) +
                                    "</FeatureTable></ECSchema></Wrapper>", 0, 1, "a"},
      {"table in the second schema", "<Wrapper><ECSchema>" + header + "</ECSchema><ECSchema><FeatureTable>" +
                                         feature("b", 1) + "</FeatureTable></ECSchema></Wrapper>", 0, 1, "b"},
      {"nested schema after the outer table", "<ECSchema>" + header + "<FeatureTable>" + feature("c", 1) +
                                                  "</FeatureTable><ECSchema><FeatureTable>" + feature("d", 1) +
                                                  feature("e", 2) + "</FeatureTable></ECSchema></ECSchema>", 0, 1, "c"},
      {"nested schema before the outer table", "<ECSchema>" + header + "<Other><ECSchema><FeatureTable>" +
                                                         feature("f", 1) + "</FeatureTable></ECSchema></Other>"
                                                         "<FeatureTable>" + feature("g", 1) + feature("h", 2) +
                                                         "</FeatureTable></ECSchema>", 0, 1, "f"},
      {"no schema", "<Wrapper>" + header + "<FeatureTable>" + feature("i", 1) + "</FeatureTable></Wrapper>", kError,
       0, nullptr},
  };
  std::string path = dir / "Schemas.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlgHost_reset();
    rt::testing::writeBytes(path, c.document);
    EXPECT_EQ(import(path), c.result);
    EXPECT_EQ(countNodes(dest->firstChild), c.loaded);
    // first is null where nothing may be pasted; the check on firstChild keeps a failed import
    // from ending in a null dereference.
    if (c.first && dest->firstChild) {
      EXPECT_STREQ(dest->firstChild->options.name, c.first);
    }
  }
}

TEST_F(FileDictXml, ExtraInformationCarriesPropertiesAndTagsOnlyWhenSet) {
  QVLIB_SYMBOLOGYFEATURE* kerb = tree->firstChild->firstChild;
  // Each value is paired with a switch: the size limit, the tag count and the tag names are set
  // together with the flag that turns them on.
  kerb->options.switches.sizeOn = 1;
  kerb->options.symbology.componentCount = 12;
  kerb->options.switches.tagCountOn = 1;
  // Operator 1 is written as "<=", so with a count of 3 the Tags element holds "<=3".
  kerb->options.symbology.tagSetCountOperator = 1;
  kerb->options.symbology.tagSetCount = 3;
  kerb->options.switches.tagsOn = 1;
  std::strcpy(kerb->options.symbology.tagNames, "Id");
  kerb->options.symbology.tagRegex = 2;
  std::string path = dir / "Roads.xml";
  ASSERT_TRUE(dictXml_exportTable(&entry, rt::fromUtf8(path).c_str(), u"Norlith"));
  Doc doc(path);
  // Common start of the XPath expressions below; it leads to the extra information of kerb, the
  // folder's first feature.
  const std::string kerbExtra = "//FolderNode/FeatureNode[1]/XMLExtraInfo";
  EXPECT_EQ(doc.text(("string(" + kerbExtra + "/Properties/maxcomps)").c_str()), "12");
  EXPECT_EQ(doc.text(("string(" + kerbExtra + "/Tags/num)").c_str()), "<=3");
  EXPECT_EQ(doc.text(("string(" + kerbExtra + "/Tags/def)").c_str()), "Id");
  // Asks for the name of the last child, which fixes the element order inside Tags and not only
  // the presence of regex.
  EXPECT_EQ(doc.text(("name(" + kerbExtra + "/Tags/*[last()])").c_str()), "regex");
  EXPECT_EQ(doc.text(("string(" + kerbExtra + "/Tags/regex)").c_str()), "2");
  // The text feature has no size limit and no tag check: empty Properties, no Tags.
  EXPECT_EQ(doc.text("string(count(/ECSchema/FeatureTable/FeatureNode/XMLExtraInfo/Properties/*))"), "0");
  // Properties is written even when it is empty, whereas Tags is left out altogether when no tag
  // check is set.
  EXPECT_EQ(doc.text("string(count(/ECSchema/FeatureTable/FeatureNode/XMLExtraInfo/Tags))"), "0");
  // The row's Extra_Info column says the same.
  EXPECT_NE(doc.text("string(//FolderNode/FeatureNode[1]/Extra_Info)").find("tags:num=<=3. def=Id. regex=2. "),
            std::string::npos);
}

// The commands: they need a user who may edit feature tables, and (export) an open editor.
class FileDictXmlCommands : public FileDictXml {
 protected:
  // The commands take their tables, tree and company name from the global settings, so these are
  // filled here. No login is made and no editor is opened; each test does that itself to check the
  // refusals first.
  void SetUp() override {
    FileDictXml::SetUp();
    FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
    s->loadedTables = ftm_createTableList();
    // The settings borrow the fixture's tree and do not own it.
    s->loadedTree = tree;
    std::strcpy(s->companyName, "Norlith");
    // An export without a folder argument then lands in the temporary directory.
    mdlSystem_defineCfgVar(u"_QUORVEX_DICT_DIR", dir.win().c_str(), ConfigurationVariableLevel::User);
  }
  // Login, privileges, editor state and settings are global and would leak into the next test. The
  // list is destroyed while the settings still hold it, and the settings are reset before the base
  // class destroys the tree, so that no pointer to a freed tree is left in them.
  void TearDown() override {
    usersLogin_resetForTests();
    gSettings.currentUser.ulPrivileges = 0;
    fteDialog_setEditorState(false, nullptr, 0);
    qvList_destroy(&featureModel_getSettings()->loadedTables);
    featureModel_resetSettingsForTests();
    mdlSystem_deleteCfgVar(u"_QUORVEX_DICT_DIR");
    FileDictXml::TearDown();
  }
  // Sets both things the commands check, the login and the privilege bit; either one alone would
  // still be refused.
  void logIn() {
    login_setLoggedInForTests(false, true);
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
  }
  // Returns the entry found in the list by its name, because the commands read and mark the list's
  // entry and not the caller's variable.
  FeatureTableEntry* load(const FeatureTableEntry& e) {
    QVLIB_LINKEDLISTNODE* list = featureModel_getSettings()->loadedTables;
    qvList_insertAfterMemberIndex(list, -1, 1, &e);
    return ftm_findTableByName(list, rt::fromUtf8(e.name).c_str());
  }
};

TEST_F(FileDictXmlCommands, ExportsWriteEachLoadedTableAndSkipTablesWithoutData) {
  FeatureTableEntry* roads = load(entry);
  // Has a name but no tree, and the lookup by name finds none either, so the export has to report
  // and skip it.
  FeatureTableEntry empty{};
  std::strcpy(empty.name, "Empty");
  load(empty);
  // Set beforehand, so that the 0 checked after the export shows it was cleared.
  roads->modifiedMark = 1;
  QVLIB_LINKEDLISTNODE* tables = featureModel_getSettings()->loadedTables;
  // Without a login nothing is written.
  EXPECT_TRUE(dictXml_exportTablesToFolder(tables, nullptr));
  // The call returned true all the same, so only the missing file shows that it was refused.
  EXPECT_FALSE(std::filesystem::exists(dir / "Roads.xml"));
  logIn();
  EXPECT_TRUE(dictXml_exportTablesToFolder(tables, nullptr));
  EXPECT_TRUE(std::filesystem::exists(dir / "Roads.xml"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Empty.xml"));
  EXPECT_TRUE(shown(X::kEmptyTable));
  EXPECT_EQ(roads->modifiedMark, 0);
  Doc doc(dir / "Roads.xml");
  EXPECT_EQ(doc.text("string(/ECSchema/Header/CompanyName)"), "Norlith");

  // The key-in: nothing while the editor is closed; with two tables a folder is asked for.
  std::filesystem::create_directories(dir / "out");
  // The user is logged in by now, so the closed editor is what stops this call.
  dictXml_exportLoadedTables(nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "out/Roads.xml"));
  fteDialog_setEditorState(true, roads, 0);
  qvList_deleteMemberByIndex(tables, 1, 2);  // one table: a file is asked for
  dlgHost_reset();
  // Queued beforehand, this answer takes the place of the user's choice in the file dialog.
  dlgHost_pushFileAnswer(rt::fromUtf8(dir / "out/Chosen.xml").c_str());
  dictXml_exportLoadedTables(nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir / "out/Chosen.xml"));
  DlgHostFileRequest request{};
  // The recorded request shows that a file was asked for, as it must be with one table, and not a
  // folder.
  ASSERT_TRUE(dlgHost_getFileRequest(0, &request));
  EXPECT_EQ(std::u16string(request.title), X::kExportTitle);
  // With the list empty the key-in opens no dialog and only reports that no tables are loaded.
  qvList_deleteAllMembers(tables);
  dlgHost_reset();
  dictXml_exportLoadedTables(nullptr);
  EXPECT_TRUE(shown(X::kNoTablesLoaded));
}

TEST_F(FileDictXmlCommands, ImportPastesIntoTheEditorsTableAndMarksItModified) {
  std::string path = dir / "Roads.xml";
  ASSERT_TRUE(dictXml_exportTable(&entry, rt::fromUtf8(path).c_str(), u"Norlith"));
  // A tree of its own, apart from the fixture's tree and dest, so the test destroys it itself at
  // the end.
  QVLIB_SYMBOLOGYFEATURE* target = featureTable_createList(u"Target");
  FeatureTableEntry t{};
  std::strcpy(t.name, "Target");
  t.root = target;
  FeatureTableEntry* loaded = load(t);
  fteDialog_setEditorState(true, loaded, 0);
  // Not logged in: no file is even asked for.
  dlgHost_pushFileAnswer(rt::fromUtf8(path).c_str());
  dictXml_importFile(nullptr);
  EXPECT_EQ(target->firstChild, nullptr);
  // The queued answer must still be unused after the refused call, with no request left
  // unanswered, which makes the sum 1. The next call, after the login, consumes that same answer.
  EXPECT_EQ(dlgHost_unansweredFileRequestCount() + dlgHost_pendingFileAnswerCount(), 1);
  logIn();
  dictXml_importFile(nullptr);
  // All four exported nodes arrive below the tree of the editor's current table, not in the loaded
  // tree from the settings.
  EXPECT_EQ(countNodes(target->firstChild), 4);
  // The mark was 0 in the zeroed entry, so the import set it.
  EXPECT_EQ(loaded->modifiedMark, 1);
  EXPECT_EQ(rt::toUtf8(dictXml_getLastImported()), rt::toUtf8(rt::fromUtf8(path)));
  featureTable_destroyList(&target);
}

}  // namespace
