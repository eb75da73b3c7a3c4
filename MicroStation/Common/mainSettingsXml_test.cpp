// The settings file: its layout as an independent parser sees it, every value back after a save
// and a load, the CRC as zlib computes it, and what a damaged, hand-edited or partial file does.
#include "MicroStation/Common/mainSettingsXml.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettingsTexts.h"
#include "qvXML/qvXMLTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace T = mainSettingsTexts;
using qvxmltest::Dom;
using qvxmltest::Node;

// Runs xmllint --xpath on a file; the printed result.
std::string xpath(const std::string& file, const std::string& expression) {
  // The shell sees the expression inside single quotes, so an expression passed here cannot
  // contain one itself. Error output is dropped, so an expression or file xmllint rejects gives an
  // empty string and fails the caller's comparison.
  std::string command = "xmllint --xpath '" + expression + "' '" + file + "' 2>/dev/null";
  // The unique_ptr closes the stream with pclose on return. When popen gives null, the deleter is
  // not run, the loop below is skipped and the result is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  // fgets delivers at most 255 characters at a time, and a longer line is joined from several
  // chunks. Trailing newlines and spaces are then stripped, so a value that itself ends in spaces
  // cannot be checked through this helper.
  char chunk[256];
  while (pipe && fgets(chunk, sizeof chunk, pipe.get())) out += chunk;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Fixture for the tests that touch gSettings. Each test begins with the table defaults in that
// global record and with path naming Quorvex.xml; file() and edit() work on the same file by its
// short name. Because gSettings is global, a test that loads twice has to put it back to a known
// state itself between the loads.
class SettingsFile : public qvxmltest::XmlTest {
 protected:
  void SetUp() override {
    qvxmltest::XmlTest::SetUp();
    mainSettings_freeHeapTexts(&gSettings);
    mainSettings_setTableDefaults(&gSettings);
    path = win("Quorvex.xml");
  }
  void TearDown() override {
    // The heap texts are freed before the record is zeroed, because the memset would wipe the only
    // pointers to them.
    mainSettings_freeHeapTexts(&gSettings);
    memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
    qvxmltest::XmlTest::TearDown();
  }
  std::string file() const { return read("Quorvex.xml"); }
  // Changes only the first occurrence of from. The ASSERT leaves just this helper, not the calling
  // test: when from is not found the failure is recorded, but the test goes on with the file
  // unedited.
  void edit(const std::string& from, const std::string& to) {
    std::string text = file();
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write("Quorvex.xml", text);
  }
  // Copies the raw bytes of the record, padding and pointer values included. Two snapshots
  // therefore compare heap texts by address and not by content, which suits a check that nothing
  // was touched; a test comparing two separate loads must take the pointer out first.
  std::vector<unsigned char> snapshot() const {
    auto const* b = reinterpret_cast<const unsigned char*>(&gSettings);
    return std::vector<unsigned char>(b, b + sizeof gSettings);
  }
  std::u16string path;
};

TEST_F(SettingsFile, WrittenFromDefaultsAsAnIndependentParserReadsIt) {
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  ASSERT_TRUE(qvxmltest::xmllintAccepts(os("Quorvex.xml")));
  std::string f = os("Quorvex.xml");
  EXPECT_EQ(xpath(f, "count(//draftDialog)"), "1");
  EXPECT_EQ(xpath(f, "count(/ECSchema/Draft/draftDialog/@*)"), "840");
  EXPECT_EQ(xpath(f, "count(//Dropdown)"), "1");
  // Eight iOptionsA values, each with 32 lastChoices values, give 8 * (1 + 32) = 264 attributes.
  EXPECT_EQ(xpath(f, "count(/ECSchema/Draft/Dropdown/@*)"), "264");
  EXPECT_EQ(xpath(f, "string(/ECSchema/Draft/draftDialog/@iUseTree_29)"), "0");
  EXPECT_EQ(xpath(f, "string(/ECSchema/Draft/draftDialog/@iDockHeight_29)"), "31");
  EXPECT_EQ(xpath(f, "string(/ECSchema/Draft/Dropdown/@lastChoices.iOptionsA_7_31)"), "0");
  // Each iOptionsA_j is followed by its 32 lastChoices.iOptionsA_j_k.
  const std::pair<int, const char*> order[] = {{1, "iOptionsA_0"},
                                               {2, "lastChoices.iOptionsA_0_0"},
                                               {33, "lastChoices.iOptionsA_0_31"},
                                               {34, "iOptionsA_1"},
                                               {232, "iOptionsA_7"},
                                               {264, "lastChoices.iOptionsA_7_31"}};
  // XPath counts from 1, so iOptionsA_j stands at 1 + 33 * j: j = 1 gives 34, j = 7 gives 232, and
  // the last of its 32 followers is at 232 + 32 = 264. The check relies on xmllint keeping
  // attributes in file order.
  for (auto const& [at, name] : order)
    EXPECT_EQ(xpath(f, "name(/ECSchema/Draft/Dropdown/@*[" + std::to_string(at) + "])"), name) << at;
  // The children of the root in document order, the check element last.
  std::string names;
  // A position past the last child yields an empty name, so a missing child shows up as a stray
  // space in the joined string and the comparison fails.
  for (int i = 1; i <= 17; ++i) names += xpath(f, "name(/ECSchema/*[" + std::to_string(i) + "])") + " ";
  EXPECT_EQ(names,
            "Login Tools Conform Report ViewReport Feature Draft ImportDialog ExportDialog Fte BatchProcess "
            "ChooseText Histo Prompts Ftm Admin CRCchecksum ");
  EXPECT_EQ(xpath(f, "string(/ECSchema/@schemaName)"), "Quorvex Settings");
  EXPECT_EQ(xpath(f, "count(/ECSchema/Conform/Change)"), "0") << "read only";
  EXPECT_EQ(xpath(f, "count(/ECSchema/Fte/Hatch)"), "1");
  EXPECT_EQ(xpath(f, "string(/ECSchema/Conform/ScanType/@iSolid)"), "1");
  EXPECT_EQ(xpath(f, "string(/ECSchema/ImportDialog/@cTextQualifierA)"), "\"");
}

// Sets every member the file stores and reads back to a value of its own (texts with characters
// the file escapes, wide texts beyond ASCII, numbers of each sign); those members.
std::vector<const MainSettingsMember*> setEveryStoredMember() {
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  auto* base = reinterpret_cast<unsigned char*>(&gSettings);
  std::vector<const MainSettingsMember*> stored;
  for (int i = 0; i < count; ++i) {
    auto const& m = members[i];
    // Takes only members that can make the round trip. A member without an XML name is not in the
    // file, one lacking the read or the write flag travels one way, and one flagged QVS_IO_EMPTY
    // is written empty, so its value could not come back.
    if (!m.xmlName || (m.io & QVS_IO_RW) != QVS_IO_RW || (m.io & QVS_IO_EMPTY)) continue;
    stored.push_back(&m);
    for (int r = 0; r < m.repeat; ++r) {
      unsigned char* at = base + m.offset + size_t(r) * m.stride;
      // Neighbouring members start 31 apart and records of one member differ by 1, so a value read
      // from the wrong name or suffix is noticed. Member 2, record 4 gets 2 * 31 + 4 + 3 = 69;
      // member 3, record 0 gets 96.
      int v = i * 31 + r + 3;
      switch (m.kind) {
        // The first member's first record has v = 3 and would hold t3&<"0, with three characters
        // that need escaping in an attribute. snprintf cuts the text to readLimit including the
        // terminator, so the text stays within the limit the table sets for reading.
        case MAINSETTINGS_KIND_TEXT: snprintf(reinterpret_cast<char*>(at), size_t(m.readLimit), "t%d&<\"%d", v, r); break;
        case MAINSETTINGS_KIND_WTEXT: {
          // Five characters plus one letter chosen by v (v = 3 gives D) plus the terminator make 7
          // characters, or 14 bytes. The round-trip test compares exactly that size, so changing
          // the length here means changing it there.
          std::u16string w = u"Jörg " + std::u16string(1, char16_t(u'A' + v % 26));
          memcpy(at, w.c_str(), (w.size() + 1) * 2);
          break;
        }
        case MAINSETTINGS_KIND_INT: { int32_t x = -v; memcpy(at, &x, 4); break; }
        // Values from 0xF0000000 upwards do not fit a signed 32-bit integer, so writing or reading
        // them as signed would show.
        case MAINSETTINGS_KIND_UINT: { uint32_t x = 0xF0000000u + uint32_t(v); memcpy(at, &x, 4); break; }
        // Unless v is a multiple of 7, the quotient has no finite decimal or binary form. The
        // later byte comparison therefore passes only if the file's text keeps the full precision
        // of the double.
        case MAINSETTINGS_KIND_DOUBLE: { double x = v / 7.0; memcpy(at, &x, 8); break; }
        case MAINSETTINGS_KIND_INT64: { int64_t x = (int64_t(1) << 40) + v; memcpy(at, &x, 8); break; }
        // Kept to 0 and 1, the two values that survive a truth-value form; a flag holding 2 would
        // come back as 1 and fail a byte comparison.
        case MAINSETTINGS_KIND_BYTE: at[0] = uint8_t(v % 2); break;
        case MAINSETTINGS_KIND_SHORT: { int16_t x = int16_t(-v); memcpy(at, &x, 2); break; }
        // The coordinates are chosen to be exact in six decimals, which is what
        // settingsXml_formatPoint3d prints: v = 3 gives 3.500000,-2.250000,1000.000000. A value
        // such as 1/3 would lose digits there.
        case MAINSETTINGS_KIND_POINT: { DPoint3d p{v + 0.5, -2.25, 1e3}; memcpy(at, &p, sizeof p); break; }
        case MAINSETTINGS_KIND_PAIR: { MainSettingsPair p{v, -v}; memcpy(at, &p, sizeof p); break; }
        case MAINSETTINGS_KIND_INTS:
        case MAINSETTINGS_KIND_INTS32:
          for (int k = 0; k < m.count; ++k) {
            // With QVS_IO_FIRST only the first number of the array takes part, so the others are
            // set to 0, the value they have after the record is zeroed before the load. Otherwise
            // v = 3 gives 300, 301, 302 and so on.
            int32_t x = (m.io & QVS_IO_FIRST) && k > 0 ? 0 : v * 100 + k;
            memcpy(at + size_t(k) * 4, &x, 4);
          }
          break;
        case MAINSETTINGS_KIND_PTEXT: {
          // The member holds a pointer to heap memory that mainSettings_freeHeapTexts releases, so
          // it gets a copy and not the literal. The line break matters: an XML parser turns a raw
          // one inside an attribute into a space, so it comes back only if it was written as a
          // character reference.
          char* text = strdup("first entry\nsecond, \"quoted\"");
          memcpy(at, &text, sizeof text);
          break;
        }
        // A kind added to the table without a case here fails the test instead of going unchecked.
        default: ADD_FAILURE() << m.path;
      }
    }
  }
  return stored;
}

// Every member the file stores, set to a value of its own, comes back after a save and a load;
// in the drafting dialog records each record's value comes back from its own suffixed name.
TEST_F(SettingsFile, SaveThenLoadGivesEveryValueBack) {
  // The loader keeps a stored AutoLogin only when this variable is true; without it the member
  // would come back as 0 and fail the comparison.
  define(T::kAutoLoginVariable, u"1");
  auto* base = reinterpret_cast<unsigned char*>(&gSettings);
  std::vector<const MainSettingsMember*> stored = setEveryStoredMember();
  // Guards the comparison loop below, which would pass without checking anything if the table or
  // the filter yielded no members.
  ASSERT_GT(stored.size(), 600u);
  auto expected = std::make_unique<DICTIONARY_SETTINGS>();
  memcpy(static_cast<void*>(expected.get()), &gSettings, sizeof gSettings);
  // The copied pointer would dangle once the heap texts are freed before the load. It is cleared
  // here, and the text is compared separately by content.
  expected->dialog.chooseText.cPreviousUserEntriesP = nullptr;
  // The reader raises iUserCellSize to at least 32, so a smaller value could not come back
  // unchanged. It is lifted before the save, and the expected copy, taken earlier, is brought in
  // line.
  if (gSettings.dialog.draft.chooseCell.iUserCellSize < 32) gSettings.dialog.draft.chooseCell.iUserCellSize = 32;
  expected->dialog.draft.chooseCell.iUserCellSize = gSettings.dialog.draft.chooseCell.iUserCellSize;

  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  mainSettings_freeHeapTexts(&gSettings);
  // Zeroing the record makes sure that what is compared afterwards came from the file and is not
  // left over from before the save.
  memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
  ASSERT_TRUE(main_readSettingsXml(path.c_str()));
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_STREQ(gSettings.dialog.chooseText.cPreviousUserEntriesP, "first entry\nsecond, \"quoted\"");

  auto const* want = reinterpret_cast<const unsigned char*>(expected.get());
  for (const MainSettingsMember* m : stored) {
    if (m->kind == MAINSETTINGS_KIND_PTEXT) continue;
    for (int r = 0; r < m->repeat; ++r) {
      size_t at = m->offset + size_t(r) * m->stride;
      size_t size = m->size;
      // Only the bytes up to the terminator are compared, since what lies behind it in the buffer
      // is not stored in the file.
      if (m->kind == MAINSETTINGS_KIND_TEXT) size = strlen(reinterpret_cast<const char*>(want + at)) + 1;
      if (m->kind == MAINSETTINGS_KIND_WTEXT) size = 14;
      EXPECT_EQ(memcmp(base + at, want + at, size), 0) << m->path << " record " << r;
    }
  }
}

TEST_F(SettingsFile, TheCrcIsZlibsOverTheFirst25000CharactersAsUtf16le) {
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  Dom dom;
  ASSERT_EQ(0, mdlXMLDom_load(dom, XMLDOM_SOURCE_File, path.c_str()));
  Node check;
  ASSERT_EQ(0, mdlXMLDom_selectSingleNode(check.out(), dom, T::kCrcPath));
  char stored[64] = {};
  // The stored value is copied out before its element is removed, because the check covers the
  // root's text without that element.
  ASSERT_TRUE(settingsXml_getTypedAttribute(check, XMLVALUE_CharString, T::kCrcAttribute, stored, 64));
  ASSERT_EQ(0, mdlXMLDom_removeChild(dom, check));
  Node root;
  ASSERT_EQ(0, mdlXMLDom_getRootNode(root.out(), dom));
  std::u16string text = qvxmltest::xmlText(root);
  ASSERT_GT(text.size(), 25000u) << "the document is longer than what the check covers";
  std::string bytes;
  // Low byte first, as UTF-16LE requires: the letter A (U+0041) becomes 41 00. The 25,000
  // characters thus give 50,000 bytes for crc32.
  for (size_t i = 0; i < 25000; ++i) bytes += char(text[i] & 0xFF), bytes += char(text[i] >> 8);
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
  EXPECT_EQ(std::string(stored), std::to_string(crc));
}

TEST_F(SettingsFile, AHandEditedUserGivesTheMismatchBoxAndLoadsNothing) {
  strcpy(gSettings.login.User, "anna");
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  // Login is the first child of the root, so this edit falls within the characters the CRC covers.
  edit("User=\"anna\"", "User=\"admin\"");
  mainSettings_setTableDefaults(&gSettings);
  // A value that is neither the default nor in the file, so both a partial load and a reset to
  // defaults would change the snapshot.
  gSettings.dialog.conform.iSortMatches = 99;
  std::vector<unsigned char> before = snapshot();
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_FALSE(main_readSettingsXml(path.c_str()));
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox b = box(0);
  EXPECT_EQ(b.dialogId, DIALOGID_MsgBoxLarge);
  EXPECT_EQ(b.iconType, MessageBoxIconType_Warning);
  EXPECT_EQ(std::u16string(b.text), T::kCrcMismatch);
  EXPECT_TRUE(snapshot() == before) << "nothing is loaded from a file that fails its check";

  // A check value that is not a number is a mismatch too.
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  std::string text = file();
  size_t at = text.find("CRC=\"");
  ASSERT_NE(at, std::string::npos);
  // The offset 5 is the length of CRC=" and puts the x directly before the first digit. The file
  // was written afresh just above, so the check value is its only damage.
  text.insert(at + 5, "x");
  write("Quorvex.xml", text);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_FALSE(main_readSettingsXml(path.c_str()));
  EXPECT_EQ(dlgHost_shownCount(), 2);
}

TEST_F(SettingsFile, AValueBeyondTheCheckedTextChangesWithoutMismatch) {
  gSettings.dialog.admin.iLastTabPage = 2;
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  // Admin is the last child before the check element and lies beyond the first 25,000 characters.
  // The CRC still matches, so the edited value is loaded without a box.
  edit("<Admin iLastTabPage=\"2\"/>", "<Admin iLastTabPage=\"4\"/>");
  EXPECT_TRUE(main_readSettingsXml(path.c_str()));
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_EQ(gSettings.dialog.admin.iLastTabPage, 4);
}

// Without the check element the file still loads (after a warning); a file without the last
// value of the format loads the rest and reports false.
TEST_F(SettingsFile, AMissingCrcWarnsAndLoads) {
  gSettings.dialog.conform.iSortMatches = 12;
  // A non-empty value in memory, so that the empty attribute below shows the writer dropping it
  // and not merely saving an empty text.
  strcpy(gSettings.login.DummyPassword, "******");
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  EXPECT_EQ(xpath(os("Quorvex.xml"), "string(/ECSchema/Login/@DummyPassword)"), "");
  EXPECT_EQ(xpath(os("Quorvex.xml"), "count(/ECSchema/Login/@PasswordHash)"), "1");
  EXPECT_EQ(xpath(os("Quorvex.xml"), "string(/ECSchema/Login/@PasswordHash)"), "");
  std::string text = file();
  size_t at = text.find("<CRCchecksum");
  ASSERT_NE(at, std::string::npos);
  // Adding 2 takes in the closing /> itself, so the whole element goes and the XML stays
  // well-formed.
  text.erase(at, text.find("/>", at) + 2 - at);
  write("Quorvex.xml", text);
  // A verifier a hand-edited file carries is never taken.
  edit("DummyPassword=\"\"", "DummyPassword=\"*****\"");
  edit("PasswordHash=\"\"", "PasswordHash=\"12345\"");

  mainSettings_setTableDefaults(&gSettings);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_TRUE(main_readSettingsXml(path.c_str()));
  ASSERT_EQ(dlgHost_shownCount(), 1);
  EXPECT_EQ(std::u16string(box(0).text), T::kMissingCrc);
  EXPECT_EQ(gSettings.dialog.conform.iSortMatches, 12);
  EXPECT_STREQ(gSettings.login.DummyPassword, "");

  // Admin carries iLastTabPage, the value whose reading decides the result. Setting iSortMatches
  // to 0 next ensures that the 12 found afterwards was read from the file.
  edit("<Admin iLastTabPage=\"0\"/>", "");
  gSettings.dialog.conform.iSortMatches = 0;
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_FALSE(main_readSettingsXml(path.c_str())) << "the last value of the format is missing";
  EXPECT_EQ(gSettings.dialog.conform.iSortMatches, 12) << "everything else is loaded";
}

TEST_F(SettingsFile, AFileThatIsNoXmlOrMissingChangesNothing) {
  // The Login element is not closed, so the document is not well-formed. Unlike a CRC mismatch, a
  // file that cannot be parsed shows no box, and the caller learns of it only from the return
  // value.
  write("Quorvex.xml", "<ECSchema><Login User=\"x\"></ECSchema>");
  std::vector<unsigned char> before = snapshot();
  EXPECT_FALSE(main_readSettingsXml(path.c_str()));
  EXPECT_FALSE(main_readSettingsXml(win("absent.xml").c_str()));
  EXPECT_FALSE(main_readSettingsXml(nullptr));
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(SettingsFile, AFailedSaveIsReportedAndLeavesTheEarlierFile) {
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  std::string earlier = file();
  EXPECT_FALSE(main_writeSettingsXml(win("missing\\Quorvex.xml").c_str()));
  // A folder bearing the target's name cannot be replaced by renaming a file over it, so this save
  // fails at a different step than the one into a missing folder.
  mkdirs("blocked.xml");
  EXPECT_FALSE(main_writeSettingsXml(win("blocked.xml").c_str()));
  EXPECT_FALSE(main_writeSettingsXml(nullptr));
  EXPECT_EQ(file(), earlier);
}

// Unchanged settings leave the file as it is (the same file, not a rewrite); a change, or a file
// that differs from what would be written, replaces it.
TEST_F(SettingsFile, UnchangedSettingsLeaveTheFileAlone) {
  // A save renames a new temporary file over the old one, which gives the name a different inode.
  // An unchanged inode therefore shows that no save took place, which equal contents alone could
  // not.
  auto inode = [&] {
    struct stat st {};
    return ::stat(os("Quorvex.xml").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  const std::string written = file();
  const auto first = inode();
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  EXPECT_EQ(inode(), first) << "the same bytes are not written again";
  EXPECT_EQ(file(), written);
  edit("<Admin iLastTabPage=\"0\"/>", "<Admin iLastTabPage=\"9\"/>");
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  EXPECT_EQ(file(), written) << "a file that differs is replaced";
  gSettings.dialog.admin.iLastTabPage = 3;
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  EXPECT_NE(file().find("<Admin iLastTabPage=\"3\"/>"), std::string::npos);
}

// What a file's values do to members whose reading has rules of its own.
TEST_F(SettingsFile, ValuesWithRulesOfTheirOwn) {
  struct Case {
    const char* what;
    const char16_t* autoLoginVariable;  // null: undefined
    int expectedAutoLogin;
  };
  Case const cases[] = {{"undefined", nullptr, 0}, {"false", u"0", 0}, {"true", u"1", 1}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the variable set by the previous round, so that each case depends only on its own
    // definition.
    mdlSystem_resetCfgVars();
    if (c.autoLoginVariable) define(T::kAutoLoginVariable, c.autoLoginVariable);
    mainSettings_setTableDefaults(&gSettings);
    // The file stores AutoLogin as 1 in every case, so the differing results come from the
    // configuration variable alone.
    gSettings.login.AutoLogin = 1;
    gSettings.dialog.draft.chooseCell.iUserCellSize = 10;
    gSettings.dialog.draft.iActiveFeatureID = 7;
    gSettings.dialog.conform.bZoom = 2;  // a flag holding 2 is written as true
    ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
    EXPECT_EQ(xpath(os("Quorvex.xml"), "string(/ECSchema/Conform/@bZoom)"), "true");
    mainSettings_setTableDefaults(&gSettings);
    gSettings.dialog.draft.chooseCell.iUserCellSize = 0;
    EXPECT_TRUE(main_readSettingsXml(path.c_str()));
    EXPECT_EQ(gSettings.login.AutoLogin, c.expectedAutoLogin);
    EXPECT_EQ(gSettings.runtime.bAutoLoginUserDefined, c.expectedAutoLogin);
    EXPECT_EQ(gSettings.dialog.draft.chooseCell.iUserCellSize, 32);
    EXPECT_EQ(gSettings.dialog.conform.bZoom, 1);
    EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, 7);
    // The read itself does take the 7 from the file. It is this call that sets the member to -1,
    // so code that loads the settings depends on it running afterwards.
    mainSettings_resetRunTimeMembers(&gSettings);
    EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, -1) << "the active drafting feature never comes from the file";
  }
}

TEST_F(SettingsFile, ReadOnlyValuesAndMissingElements) {
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  std::string text = file();
  // Drop the check and Date1; add the values only the reader knows.
  size_t at = text.find("<CRCchecksum");
  text.erase(at, text.find("/>", at) + 2 - at);
  at = text.find("<Date1");
  text.erase(at, text.find("/>", at) + 2 - at);
  write("Quorvex.xml", text);
  edit("<Display iScoreMethod", "<Change iDefaultDropCellAction=\"3\"/><Display iScoreMethod");
  edit("<Period ", "<Period iOrSelector=\"0\" ");
  edit("<ViewReport ", "<ViewReport lastMousePtS=\"7\" ");
  mainSettings_setTableDefaults(&gSettings);
  // Differs from the default, so the test can tell a member left alone from one that was reset
  // when Date1 is missing.
  gSettings.dialog.conform.period.date1.iYear = 1999;
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_TRUE(main_readSettingsXml(path.c_str()));
  EXPECT_EQ(gSettings.dialog.conform.change.iDefaultDropCellAction, 3);
  EXPECT_EQ(gSettings.dialog.conform.period.iOrSelector, 0);
  EXPECT_EQ(gSettings.dialog.viewReport.lastMousePtS.x, 7);
  EXPECT_EQ(gSettings.dialog.viewReport.lastMousePtS.y, 0);
  EXPECT_EQ(gSettings.dialog.conform.period.date1.iYear, 1999) << "a missing element leaves its members";
  EXPECT_EQ(gSettings.dialog.conform.period.date2.iYear, 2016);
}

// Each element is the first in document order with its path below an ECSchema element, at
// whatever depth that element stands; one elsewhere is not taken.
TEST_F(SettingsFile, EachElementIsTheFirstWithItsPathBelowTheSchema) {
  struct Case {
    const char* what;
    const char* xml;
    const char* user;
    int sortMatches;
  };
  // In the first case the Login inside Wrap comes earlier but has the path Wrap/Login, so it is
  // passed over and "first" wins. In the second, Tools/Conform is passed over likewise, and the
  // value 4 comes from the second ECSchema although Login came from the first: each element is
  // looked up on its own.
  Case const cases[] = {
      {"first of two", "<ECSchema><Wrap><Login User=\"inner\"/></Wrap><Login User=\"first\"/><Login User=\"second\"/>"
       "<Conform iSortMatches=\"3\"/><Admin iLastTabPage=\"1\"/></ECSchema>", "first", 3},
      {"schema not the root", "<Root><ECSchema><Tools><Conform iSortMatches=\"9\"/></Tools><Login User=\"nested\"/>"
       "<Admin iLastTabPage=\"1\"/></ECSchema><ECSchema><Conform iSortMatches=\"4\"/></ECSchema></Root>", "nested", 4},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    write("Quorvex.xml", c.xml);
    mainSettings_setTableDefaults(&gSettings);
    dlgHost_pushAnswer(ACTIONBUTTON_OK);
    EXPECT_TRUE(main_readSettingsXml(path.c_str()));
    EXPECT_STREQ(gSettings.login.User, c.user);
    EXPECT_EQ(gSettings.dialog.conform.iSortMatches, c.sortMatches);
    // The boxes are not reset between the cases, so the newest one has the index count - 1.
    EXPECT_EQ(std::u16string(box(dlgHost_shownCount() - 1).text), T::kMissingCrc);
  }
}

// The file written from the defaults is the golden file (also a fuzz seed), byte for byte: the
// layout, the value forms and the CRC are fixed. It is written when missing. The fuzz seeds load
// (or fail) cleanly.
TEST_F(SettingsFile, TheGoldenFileAndTheFuzzSeeds) {
  std::string dir = QV_SETTINGSXML_SEEDS;
  std::string defaults = dir + "/defaults.xml";
  // Deleting the golden file makes the next run write a new one from the current code. After an
  // intended change of layout or defaults the file has to be replaced this way, or the comparison
  // below fails.
  if (!std::filesystem::exists(defaults)) {
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(main_writeSettingsXml(rt::fromUtf8(defaults).c_str()));
  }
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  EXPECT_TRUE(file() == rt::testing::readBytes(defaults)) << "the file written from the defaults changed";
  int seeds = 0;
  for (auto const& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    ++seeds;
    mainSettings_setTableDefaults(&gSettings);
    // A seed may bring up a box, and no answers are queued in this test.
    dlgHost_setMode(DLGHOST_MODE_BATCH);
    bool loaded = main_readSettingsXml(rt::fromUtf8(entry.path().string()).c_str());
    if (entry.path().filename() == "defaults.xml") {
      EXPECT_TRUE(loaded);
      EXPECT_EQ(dlgHost_shownCount(), 0);
    }
    if (entry.path().filename() == "partial.xml") {
      EXPECT_TRUE(loaded);
      EXPECT_EQ(gSettings.dialog.draft.dialog[29].iUseTree, 1);
      EXPECT_EQ(strlen(gSettings.dialog.draft.dialog[3].stringFilter.cStringFilterA), 62u);
      // The expected value is the number cut to 16 bits: 70000 - 65536 = 4464.
      EXPECT_EQ(gSettings.dialog.conform.balloon.sListRowMode, int16_t(70000 & 0xFFFF));
      EXPECT_EQ(gSettings.dialog.conform.period.date1.iYear, 2015) << "out of range: the member keeps its value";
      EXPECT_STREQ(gSettings.dialog.chooseText.cPreviousUserEntriesP, "one\ntwo");
      EXPECT_EQ(gSettings.dialog.draft.dropDown.lastChoices.iOptionsA[0][31], 4);
    }
    mainSettings_freeHeapTexts(&gSettings);
    dlgHost_reset();
  }
  // Keeps the loop from passing on an empty or mostly empty seed folder.
  EXPECT_GE(seeds, 4);
}

// A file with every stored member set, and with values the writer escapes or leaves out (tabs,
// line ends, a control character no XML text can hold, numbers at their extremes), is the golden
// file byte for byte: the writer's layout, value forms, escapes and CRC never change.
TEST_F(SettingsFile, TheFileWithEveryMemberSetIsItsGoldenFile) {
  setEveryStoredMember();
  // XML parsers turn a raw tab or line break in an attribute into a space, so these three
  // characters come back only when they are written as character references.
  strcpy(gSettings.login.User, "tab\there\nline\rend");
  // XML 1.0 cannot hold U+0001 even as a reference. The writer leaves out the whole attribute,
  // which is why the load below finds the default and not a shortened text.
  strcpy(gSettings.login.Discipline, "bad\x01text");
  strcpy(gSettings.login.cStandardA, "caf\xC3\xA9 > 100%");
  gSettings.login.cDatabaseNameA[0] = 0;
  gSettings.tools.ToolsDrawingScale.ActiveScale = -1e300;
  // The smallest positive double, which any loss in the number's text form would turn into 0 or
  // another value. The negative zero on the next line does the same for the sign.
  gSettings.tools.ToolsDrawingScale.ScaleFromDgn = 5e-324;
  gSettings.tools.ToolsDrawingScale.ScaleFromAnnS = -0.0;
  gSettings.dialog.conform.bZoom = 7;
  // The golden file lies in the seed folder, so the test that loads every seed picks it up too.
  std::string golden = std::string(QV_SETTINGSXML_SEEDS) + "/every-member.xml";
  if (!std::filesystem::exists(golden)) {
    ASSERT_TRUE(main_writeSettingsXml(rt::fromUtf8(golden).c_str()));
  }
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  EXPECT_TRUE(file() == rt::testing::readBytes(golden)) << "the file written with every member set changed";
  mainSettings_freeHeapTexts(&gSettings);
  mainSettings_setTableDefaults(&gSettings);
  EXPECT_TRUE(main_readSettingsXml(path.c_str()));
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_STREQ(gSettings.login.User, "tab\there\nline\rend");
  EXPECT_STREQ(gSettings.login.Discipline, "") << "left out: the default stays";
  EXPECT_EQ(gSettings.tools.ToolsDrawingScale.ScaleFromDgn, 5e-324);
}

// A file in the writer's own form is read from its bytes, any other through the host's DOM: the
// two reads give the same record, result and boxes. The declaration written with other quotes
// (outside the root, so the CRC still holds) sends the same file through the DOM.
TEST_F(SettingsFile, TheWritersFormReadsAsTheDomReadsIt) {
  struct Case {
    const char* name;
    bool writerForm, loads;
    void (*prepare)();
  };
  const Case cases[] = {
      {"defaults", true, true, [] {}},
      {"every member with escapes", true, true,
       [] {
         setEveryStoredMember();
         strcpy(gSettings.login.User, "tab\there\nline\rend");
         strcpy(gSettings.login.cStandardA, "it's \xF0\x9F\x98\x80 & <b> \"caf\xC3\xA9\" \x7F");
         gSettings.tools.ToolsDrawingScale.ActiveScale = -1e300;
       }},
      {"the check element first", true, true, [] {}},
      {"a repeated attribute", false, false, [] {}},
      {"a hand-edited value", true, false, [] { strcpy(gSettings.login.User, "anna"); }},
      {"no check element", true, true, [] {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mainSettings_freeHeapTexts(&gSettings);
    mainSettings_setTableDefaults(&gSettings);
    c.prepare();
    ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
    std::string text = file();
    // The changes to the written text are picked by comparing this name with the literals below.
    // Renaming a case in the table without its counterpart would skip its change silently.
    const std::string name = c.name;
    auto replace = [&](const std::string& from, const std::string& to) {
      size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    };
    if (name == "the check element first") {
      // The line break and indentation before the element move along with it. What remains, and
      // the place it is inserted at before the first child, therefore keep the writer's exact
      // layout.
      size_t at = text.find("\n  <CRCchecksum"), end = text.find("/>", at) + 2;
      std::string check = text.substr(at, end - at);
      text.erase(at, end - at);
      text.insert(text.find("\n  <"), check);
    }
    // A repeated attribute is not well-formed XML, so the direct read and the DOM must both refuse
    // the file.
    if (name == "a repeated attribute") replace("<Admin ", "<Admin Twice=\"1\" Twice=\"2\" ");
    if (name == "a hand-edited value") replace("User=\"anna\"", "User=\"admin\"");
    if (name == "no check element") {
      size_t at = text.find("\n  <CRCchecksum"), end = text.find("/>", at) + 2;
      text.erase(at, end - at);
    }
    EXPECT_EQ(settingsXml::isWriterForm(text), c.writerForm);
    struct Read {
      bool result;
      int boxes;
      std::vector<unsigned char> record;
      std::string entries;
    };
    auto read = [&](std::string const& bytes) {
      write("Quorvex.xml", bytes);
      mainSettings_freeHeapTexts(&gSettings);
      mainSettings_setTableDefaults(&gSettings);
      dlgHost_reset();
      dlgHost_setMode(DLGHOST_MODE_BATCH);
      Read r{main_readSettingsXml(path.c_str()), dlgHost_shownCount(), {}, {}};
      r.entries = gSettings.dialog.chooseText.cPreviousUserEntriesP ? gSettings.dialog.chooseText.cPreviousUserEntriesP : "";
      char* heap = gSettings.dialog.chooseText.cPreviousUserEntriesP;
      // Each load allocates its text at its own address, which would make two equal records
      // differ. The pointer is taken out for the snapshot, the text is compared through entries,
      // and the pointer is put back so that it can be freed later.
      gSettings.dialog.chooseText.cPreviousUserEntriesP = nullptr;
      r.record = snapshot();
      gSettings.dialog.chooseText.cPreviousUserEntriesP = heap;
      return r;
    };
    Read direct = read(text);
    EXPECT_EQ(direct.result, c.loads);
    std::string dom = text;
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Three bytes stand before the declaration, the UTF-8 byte order mark. The replacement below
    // leaves them in place and changes only the quotes, which XML allows in either form.
    ASSERT_EQ(dom.find(declaration), 3u);
    dom.replace(3, declaration.size(), "<?xml version='1.0' encoding='UTF-8'?>");
    ASSERT_FALSE(settingsXml::isWriterForm(dom));
    Read throughDom = read(dom);
    EXPECT_EQ(direct.result, throughDom.result);
    EXPECT_EQ(direct.boxes, throughDom.boxes);
    EXPECT_EQ(direct.entries, throughDom.entries);
    EXPECT_TRUE(direct.record == throughDom.record) << "the two reads filled the record differently";
  }
  // What the writer's form refuses besides: a reference of its own, a prefixed or reserved name,
  // an indentation of its own, text after the root.
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  const std::string good = file();
  ASSERT_TRUE(settingsXml::isWriterForm(good));
  // Some of these are valid XML that the writer would simply put differently, such as &apos;, a
  // bare > or an extra space of indentation. Others are broken text: C0 AF is an overlong UTF-8
  // sequence, and EF BF BE encodes U+FFFE, which XML excludes.
  for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{{"<Admin ", "<Admin a=\"&apos;\" "},
                                                                       {"<Admin ", "<Admin x:a=\"1\" "},
                                                                       {"<Admin ", "<Admin xmlns=\"u\" "},
                                                                       {"<Admin ", "<Admin a=\"\xC0\xAF\" "},
                                                                       {"<Admin ", "<Admin a=\"\xEF\xBF\xBE\" "},
                                                                       {"<Admin ", "<Admin a=\"x>y\" "},
                                                                       {"\n  <Admin", "\n   <Admin"},
                                                                       {"</ECSchema>\n", "</ECSchema>\n\n"}}) {
    std::string bad = good;
    size_t at = bad.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bad.replace(at, from.size(), to);
    EXPECT_FALSE(settingsXml::isWriterForm(bad)) << to;
  }
}

TEST(SettingsXmlForms, PointsAndPairs) {
  DPoint3d p{1.5, 2, 0};
  // The result is copied into a string at once, since the formatter's static buffer is overwritten
  // by its next call.
  EXPECT_EQ(std::u16string(settingsXml_formatPoint3d(&p)), u"1.500000,2.000000,0.000000");
  EXPECT_EQ(std::u16string(settingsXml_formatIntPair(MainSettingsPair{12, 34})), u"12,34");
  struct Case {
    const char16_t* text;
    double x, y, z;
  };
  // Text that is no number counts as 0 without stopping the parse: in the last case a gives x = 0,
  // while -3.5e1 is still read as -35 and 9 as z.
  Case const points[] = {{u"1.500000,2.000000,0.000000", 1.5, 2, 0}, {u"", 0, 0, 0}, {u"4", 4, 0, 0},
                         {u"a,-3.5e1,9", 0, -35, 9}};
  for (Case const& c : points) {
    // Starting from 9 shows that missing numbers are really set to 0 and not left as they were.
    DPoint3d q{9, 9, 9};
    settingsXml_parsePoint3d(&q, c.text);
    EXPECT_EQ(q.x, c.x);
    EXPECT_EQ(q.y, c.y);
    EXPECT_EQ(q.z, c.z);
  }
  struct PairCase {
    const char16_t* text;
    int x, y;
  };
  PairCase const pairs[] = {{u"12,34", 12, 34}, {u"7", 7, 0}, {u"", 0, 0}, {u"-5,x", -5, 0}};
  for (PairCase const& c : pairs) {
    MainSettingsPair q = settingsXml_parseIntPair(c.text);
    EXPECT_EQ(q.x, c.x);
    EXPECT_EQ(q.y, c.y);
  }
}

TEST_F(SettingsFile, TheFileLivesInTheSettingsFolderOfTheClient) {
  char16_t found[256] = {};
  EXPECT_EQ(main_locateSettingsXmlFile(found), kError) << "without QUORVEX_CLIENT_DIR";
  define(u"QUORVEX_CLIENT_DIR", win("client") + u"\\");
  ASSERT_EQ(main_locateSettingsXmlFile(found), 0);
  EXPECT_TRUE(exists("client/Settings Files"));
  std::u16string plain = found;
  EXPECT_NE(plain.find(u"Settings Files"), std::u16string::npos);
  // Quorvex.xml is 11 characters long, so this compares the end of the path.
  EXPECT_EQ(plain.substr(plain.size() - 11), u"Quorvex.xml");

  define(u"QUORVEX_CURRENT_PLATFORM", u"x64");
  std::u16string workspace = u"Roads";
  // Copies the terminator as well: (5 + 1) * 2 = 12 bytes for Roads.
  memcpy(gSettings.runtime.cWorkspaceName, workspace.c_str(), (workspace.size() + 1) * 2);
  ASSERT_EQ(main_locateSettingsXmlFile(found), 0);
  EXPECT_TRUE(exists("client/Settings Files/x64/Roads"));
  EXPECT_EQ(main_locateSettingsXmlFile(nullptr), kError);
  // The folder was created by the locate call, so the path it returned can be written to directly.
  ASSERT_TRUE(main_writeSettingsXml(found));
  EXPECT_TRUE(exists("client/Settings Files/x64/Roads/Quorvex.xml"));
}

}  // namespace
