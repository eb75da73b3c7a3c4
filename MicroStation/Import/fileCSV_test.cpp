// The delimited-text exchange: the vocabulary (field names, labels, the value-and-range
// notation), the exporter's lines, the importer's line rules, round trips through files of three
// separators (also read and written by Python's csv module), and the format guesser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVPreview.h"
#include "MicroStation/Import/importTexts.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

using rt::testing::TempDir;
namespace T = importText;

namespace {

// Exercises the delimited-text exchange from both ends: features are built in memory, exported and
// compared byte for byte, and texts are imported and the resulting tree inspected. The fixture
// owns the trees a test makes and a temporary directory for its files. Round trips also go through
// an external Python script, which gets the expected rows as JSON, so the exporter and importer
// are not checked only against each other. The later tests cover the format guesser, the fuzz
// seeds, the preview and the dialog helpers. Status 0 means success and 32768 a refusal
// throughout.
std::string readFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode keeps line ends exactly as given, so the byte comparisons hold on any platform. The
// stream is flushed and closed on return, before the file is read again.
void writeFile(std::string const& path, std::string const& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Writes the rows as a JSON array of string arrays for the Python script. Only quotes,
// backslashes, newlines and tabs are escaped, which covers the rows used here; a row with another
// control character would need more.
std::string json(std::vector<std::vector<std::string>> const& rows) {
  std::string out = "[";
  for (size_t r = 0; r < rows.size(); ++r) {
    out += r ? ",[" : "[";
    for (size_t c = 0; c < rows[r].size(); ++c) {
      if (c) out += ',';
      out += '"';
      for (char ch : rows[r][c]) {
        if (ch == '"' || ch == '\\') out += '\\', out += ch;
        else if (ch == '\n') out += "\\n";
        else if (ch == '\t') out += "\\t";
        else out += ch;
      }
      out += '"';
    }
    out += ']';
  }
  return out + "]";
}

// Runs the check script through the shell and returns the shell's status, 0 when the script is
// content. Each argument stands in single quotes, so none may contain one itself; commas,
// semicolons and spaces are fine.
int python(std::string const& mode, std::string const& file, std::string const& sep, std::string const& rowsFile) {
  std::string command = "python3 '" QV_CSV_CHECK "' " + mode + " '" + file + "' '" + sep + "' '" + rowsFile + "'";
  return std::system(command.c_str());
}

// The third entry writes the group lines, which the round trip relies on to find its group "G"
// again after the import.
constexpr uint8_t kSwitches[FILECSV_SW_Count] = {0, 0, 1, 1, 0, 1, 0, 0, 0};

// Counts children from 0 and gives null when there are too few, so tests can also use it to prove
// that a child is absent. The parent itself must not be null.
QVLIB_SYMBOLOGYFEATURE* child(QVLIB_SYMBOLOGYFEATURE* r, int n) {
  r = r->firstChild;
  while (r && n--) r = r->next;
  return r;
}

// A feature with the level, colour and weight tests on.
void symbology(QVLIB_SYMBOLOGYFEATURE* f, const char* level, const char* levelRange, int colour, int weight) {
  QVLIB_SYMBOLOGYDIALOG& o = f->options;
  std::strcpy(o.symbology.levelName, level);
  o.switches.levelOn = o.switches.colourOn = o.switches.weightOn = 1;
  o.symbology.colour = colour;
  o.symbology.weight = weight;
  // Without a range the range switch stays off, and the exporter then writes the level name alone.
  if (levelRange) {
    std::strcpy(o.levelRange, levelRange);
    o.switches.levelRangeOn = 1;
  }
}

// Keeps every tree in one list and destroys them after the test, even when an assertion ends it
// early. A test that calls featureTable_createList itself must add the result to trees, or it is
// leaked.
class FileCSV : public ::testing::Test {
 protected:
  void TearDown() override {
    for (QVLIB_SYMBOLOGYFEATURE*& t : trees) featureTable_destroyList(&t);
  }
  // Builds a tree from an indented outline whose first line is the root; a name ending in "/" is a
  // group.
  QVLIB_SYMBOLOGYFEATURE* tree(const char* text) {
    QVLIB_SYMBOLOGYFEATURE* t = featureTest::build(text);
    trees.push_back(t);
    return t;
  }
  // Imports text with the columns under the root of a new table "Dest"; its root.
  QVLIB_SYMBOLOGYFEATURE* import(std::vector<int> fields, std::string const& text, const char* sep = "{Comma}",
                                 const char* comment = "") {
    QVLIB_SYMBOLOGYFEATURE* dest = featureTable_createList(u"Dest");
    trees.push_back(dest);
    FileCSVImportOptions o;
    o.columnCount = int(fields.size());
    // Points into the by-value parameter, which lives until this function returns and so outlasts
    // the import call.
    o.fields = fields.data();
    o.separatorLabel = sep;
    o.commentLabel = comment;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(fileCSV::importText(dest, text, o, 0, u"import.csv"), 0);
    return dest;
  }
  TempDir dir;
  std::vector<QVLIB_SYMBOLOGYFEATURE*> trees;
};

TEST_F(FileCSV, FieldNamesAndLabels) {
  WChar name[FILECSV_FIELDNAME_SIZE];
  EXPECT_EQ(fileCSV_getFieldName(name, 0), 0);
  EXPECT_EQ(name[0], 0);
  // Number 0 is valid and has an empty name, while 1 and 43 are refused; 34 shows a number inside
  // the range.
  EXPECT_EQ(fileCSV_getFieldName(name, 1), 32768);
  EXPECT_EQ(fileCSV_getFieldName(name, 43), 32768);
  EXPECT_EQ(fileCSV_getFieldName(name, 34), 0);
  EXPECT_EQ(std::u16string(name), u"GDM Cascade #");

  // Each label is turned into its separator and that separator back into a label. Fixed width maps
  // to an empty separator, and a text that is no known label, such as "|", passes through both
  // ways unchanged.
  struct Case {
    const char* label;
    const char* separator;
    const char* storedBack;
  } cases[] = {{"{Comma}", ",", "{Comma}"},     {"{Tab}", "\t", "{Tab}"},           {"{Semi-colon}", ";", "{Semi-colon}"},
               {"{Colon}", ":", "{Colon}"},     {"{Space}", " ", "{Space}"},         {"{Fixed Width}", "", "{Fixed Width}"},
               {"|", "|", "|"}};
  for (Case const& c : cases) {
    char sep[256], label[256];
    ASSERT_EQ(fileCSV_getSeparator(sep, sizeof sep, c.label), 0);
    EXPECT_STREQ(sep, c.separator) << c.label;
    ASSERT_EQ(fileCSV_setSeparator(label, sizeof label, sep), 0);
    EXPECT_STREQ(label, c.storedBack) << c.label;
  }
  char q[32];
  // An empty qualifier and the label "{none}" stand for each other in both directions.
  fileCSV_getTextQualifier(q, sizeof q, "{none}");
  EXPECT_STREQ(q, "");
  fileCSV_setTextQualifier(q, sizeof q, "");
  EXPECT_STREQ(q, "{none}");
  fileCSV_getTextQualifier(q, sizeof q, "'");
  EXPECT_STREQ(q, "'");
  // Comment symbols accept a label too, and a plain text of more than one character is kept whole.
  fileCSV_getCommentSymbols(q, sizeof q, "{Semi-colon}");
  EXPECT_STREQ(q, ";");
  fileCSV_getCommentSymbols(q, sizeof q, "//");
  EXPECT_STREQ(q, "//");
}

TEST_F(FileCSV, ValueAndRangeNotation) {
  // The notation is a value followed by its range in brackets. Brackets in the wrong order do not
  // count, so "Roads ]x[" stays one value. Outer blanks and surrounding quotes are removed, and
  // the percent signs show that the text is not used as a format.
  struct Case {
    const char* text;
    bool inNotation;
    const char* value;
    const char* range;
  } cases[] = {{"Roads [Roads*]", true, "Roads", "Roads*"},
               {"Roads ]x[", false, "Roads ]x[", ""},
               {"  12  ", false, "12", ""},
               {"\"3 [1,5]\"", true, "3", "1,5"},
               {"%s [%d]", true, "%s", "%d"}};
  for (Case const& c : cases) {
    EXPECT_EQ(fileCSV_isValueAndRangeString(c.text, ",", "\""), c.inNotation) << c.text;
    // The value and the flag start with contents no case expects, so an output the function failed
    // to write would show up.
    char value[64] = "x", range[64] = "";
    uint8_t has = 9;
    EXPECT_EQ(fileCSV_readValueAndRangeString(c.text, value, sizeof value, range, sizeof range, &has, ",", "\""), 0);
    EXPECT_STREQ(value, c.value) << c.text;
    EXPECT_STREQ(range, c.range) << c.text;
    EXPECT_EQ(has, c.inNotation ? 1 : 0) << c.text;
  }

  // Quotes appear only when the finished text needs them. With "," as separator "3 [1,5]" is
  // quoted, with ";" as separator "Kerb [K,L]" is not. An empty range or a false use flag leaves
  // the brackets out, and a quote inside the text is doubled.
  struct Write {
    const char16_t* value;
    const char16_t* range;
    bool use;
    const char16_t* separator;
    const char16_t* expected;
  } writes[] = {{u"3", u"1,5", true, u",", u"\"3 [1,5]\""},
                {u"3", u"1,5", false, u",", u"3"},
                {u"3", u"", true, u",", u"3"},
                // The file's own separator forces the quotes, whatever it is.
                {u"Kerb", u"K;L", true, u";", u"\"Kerb [K;L]\""},
                {u"Kerb", u"K,L", true, u";", u"Kerb [K,L]"},
                {u"A \"B\"", u"", false, u"\t", u"\"A \"\"B\"\"\""}};
  for (Write const& w : writes) {
    WChar out[128];
    ASSERT_EQ(fileCSV_writeValueAndRangeString(out, w.value, w.range, w.use, w.separator, u"\"", 128), 0);
    EXPECT_EQ(std::u16string(out), std::u16string(w.expected));
  }
}

TEST_F(FileCSV, ExportLines) {
  // Two levels are enough to test groups, the path in front of names and the cascade numbers: G
  // holds a and b, and c stands beside G.
  QVLIB_SYMBOLOGYFEATURE* t = tree("T\n  G/\n    a\n    b\n  c\n");
  QVLIB_SYMBOLOGYFEATURE* g = child(t, 0);
  symbology(child(g, 0), "ROAD", "ROAD*", 3, 1);
  symbology(child(g, 1), "KERB", nullptr, -2, 0);
  // The ids make up the cascade number: root 0, G 3 and b 7 give 0.3.7. The remaining ids are set
  // below, before the first export.
  child(g, 1)->id = 7;
  g->id = 3;
  t->id = 0;
  const std::string path = dir / "out.csv";
  // Only the title line ends with an extra separator. A feature line has exactly one cell per
  // field, so with three fields c, which has no level, becomes a quoted name and two bare commas.
  struct Case {
    std::vector<int> fields;
    std::vector<uint8_t> switches;
    std::string expected;
  } cases[] = {
      // Title with a trailing separator, names always quoted, the level bare.
      {{2, 4}, {0, 0, 1, 1, 0, 1, 1, 0, 0}, "Feature Name,Level,\n\"G\",\n\"a\",ROAD [ROAD*]\n\"b\",KERB\n\"c\",\n"},
      // The range column takes the range out of the value column; groups switched off.
      {{2, 4, 35}, {0, 0, 0, 1, 0, 1, 1, 0, 0}, "Feature Name,Level,Level Range,\n\"a\",ROAD,ROAD*\n\"b\",KERB,\n\"c\",,\n"},
      // A by-cell colour has no RGB; the cascade number of b is 0.3.7.
      // Hidden features: in drafting (0x200) written only with iHiddenInDraft, hidden by the user
      // (0x2000) only with iHiddenInAll.
      {{2}, {0, 0, 1, 1, 0, 0, 0, 0, 0}, "Feature Name,\n\"G\"\n\"b\"\n"},
      {{2}, {0, 0, 1, 1, 0, 1, 1, 0, 0}, "Feature Name,\n\"G\"\n\"a\"\n\"b\"\n\"c\"\n"},
      {{2, 33, 34}, {1, 0, 0, 1, 0, 1, 1, 0, 0},
       "Feature Name,Colour (RGB),GDM Cascade #,\n\"G.a\",,0.3.4\n\"G.b\",,0.3.7\n\"c\",,0.9\n"},
  };
  child(g, 0)->id = 4;
  child(t, 1)->id = 9;
  // One feature is hidden in each of the two ways, so the case with both hidden switches off must
  // lose a and c but keep G and b.
  child(g, 0)->flags |= FEATURE_FLAG_Hidden;
  child(t, 1)->flags |= FEATURE_FLAG_HiddenByUser;
  // All cases write to the same path, so the comparison also proves that an export replaces the
  // file and does not append to it.
  for (Case const& c : cases) {
    // The title line is requested by the true argument and is separate from the switches. The null
    // stands for the column widths, which a separated file does not need.
    ASSERT_EQ(fileCSV_exportFile(rt::fromUtf8(path).c_str(), t, false, ",", "\"", c.fields.data(), nullptr,
                                 int(c.fields.size()), true, c.switches.data()),
              0);
    EXPECT_EQ(readFile(path), c.expected);
  }
}

// One feature's line on its own, appended to the text built so far; a feature the switches leave
// out adds nothing, and missing arguments are refused.
TEST_F(FileCSV, OneFeatureLineIsAppended) {
  QVLIB_SYMBOLOGYFEATURE* t = tree("T\n  a\n  G/\n");
  symbology(child(t, 0), "ROAD", nullptr, 3, 1);
  const std::vector<int> fields{2, 4};
  // With the third switch at 0 a group yields no line, yet the call still succeeds, as the second
  // export below shows.
  const uint8_t noGroups[FILECSV_SW_Count] = {0, 0, 0, 1, 0, 1, 1, 0, 0};
  // Text already present must survive, which tells appending from overwriting.
  FileCSVExportText file{"before\n"};
  EXPECT_EQ(fileCSV_exportFeature(child(t, 0), &file, ",", "\"", fields.data(), nullptr, 2, noGroups, nullptr), 0);
  EXPECT_EQ(fileCSV_exportFeature(child(t, 1), &file, ",", "\"", fields.data(), nullptr, 2, noGroups, nullptr), 0);
  EXPECT_EQ(file.text, "before\n\"a\",ROAD\n");
  // The feature, the output, the qualifier and the field list are each left out in turn, with the
  // other arguments kept valid, so each refusal has a single cause.
  EXPECT_EQ(fileCSV_exportFeature(nullptr, &file, ",", "\"", fields.data(), nullptr, 2, noGroups, nullptr), 32768);
  EXPECT_EQ(fileCSV_exportFeature(child(t, 0), nullptr, ",", "\"", fields.data(), nullptr, 2, noGroups, nullptr), 32768);
  EXPECT_EQ(fileCSV_exportFeature(child(t, 0), &file, ",", nullptr, fields.data(), nullptr, 2, noGroups, nullptr), 32768);
  EXPECT_EQ(fileCSV_exportFeature(child(t, 0), &file, ",", "\"", nullptr, nullptr, 2, noGroups, nullptr), 32768);
}

// One column text on its own: what it sets, whether it counts as an attribute, and the line
// state it reads and writes back (ids, flags, the dotted group path).
TEST_F(FileCSV, OneColumnTextIsAppliedToTheLineState) {
  QVLIB_SYMBOLOGYDIALOG options{};
  std::string cascade;
  QVLIB_SYMBOLOGYFEATURE* table = tree("T\n");
  QVLIB_SYMBOLOGYFEATURE* group = table;
  uint32_t flags = 0;
  int id = 0, parent = 0;
  bool noType = true;
  // The state mostly holds pointers to the locals above, so the results are checked in those
  // variables and carry over from one call to the next.
  FileCSVAttributeState state{&options, table, &cascade, &group, &flags, true, &id, &parent, &noType, 0, {}};
  // The name is stored but returns false: it does not count as an attribute. The level returns
  // true, and this difference is what lets a line with only a name be taken as a group.
  EXPECT_FALSE(fileCSV_importReadAttribute(&state, FILECSV_F_Name, "Road Edge"));
  EXPECT_STREQ(options.name, "Road Edge");
  EXPECT_TRUE(fileCSV_importReadAttribute(&state, FILECSV_F_Level, "ROAD"));
  EXPECT_EQ(options.switches.levelOn, 1);
  EXPECT_STREQ(options.symbology.levelName, "ROAD");
  EXPECT_FALSE(fileCSV_importReadAttribute(&state, FILECSV_F_Colour, "")) << "an empty text changes nothing";
  EXPECT_EQ(options.switches.colourOn, 0);
  // Id and parent are written to the line state and, like the name, do not count as attributes.
  EXPECT_FALSE(fileCSV_importReadAttribute(&state, FILECSV_F_Id, "12"));
  EXPECT_FALSE(fileCSV_importReadAttribute(&state, FILECSV_F_ParentId, "3"));
  EXPECT_EQ(id, 12);
  EXPECT_EQ(parent, 3);
  // The star is taken off before the path is stored, and the dot at the end stays in it.
  // Afterwards the feature is marked both as hidden by the user and as a group.
  EXPECT_TRUE(fileCSV_importReadAttribute(&state, FILECSV_F_Cascade, "*1.2."));
  EXPECT_EQ(cascade, "1.2.");
  EXPECT_TRUE(flags & FEATURE_FLAG_HiddenByUser);
  EXPECT_TRUE(flags & FEATURE_FLAG_Group);
  // A missing state or a missing text gives false without a crash.
  EXPECT_FALSE(fileCSV_importReadAttribute(nullptr, FILECSV_F_Level, "ROAD"));
  EXPECT_FALSE(fileCSV_importReadAttribute(&state, FILECSV_F_Level, nullptr));
}

TEST_F(FileCSV, ImportLineRules) {
  // One import per case: the fields say what the columns of text mean, and check looks at the root
  // of the table imported into.
  struct Case {
    const char* what;
    std::vector<int> fields;
    std::string text;
    const char* comment;
    // The checks return void so that they may use ASSERT. A failed one leaves only its own lambda,
    // and the loop goes on with the next case.
    std::function<void(QVLIB_SYMBOLOGYFEATURE*)> check;
  };
  std::vector<Case> cases = {
      {"a feature under the current group", {2, 4, 5}, "Roads, ROAD, 3\n", "",
       [](QVLIB_SYMBOLOGYFEATURE* d) {
         // The blanks after the commas are not part of the values: " ROAD" arrives as "ROAD" and "
         // 3" as the number 3.
         QVLIB_SYMBOLOGYFEATURE* f = child(d, 0);
         ASSERT_TRUE(f);
         EXPECT_STREQ(f->options.name, "Roads");
         EXPECT_STREQ(f->options.symbology.levelName, "ROAD");
         EXPECT_EQ(f->options.symbology.colour, 3);
         EXPECT_TRUE(f->options.switches.levelOn && f->options.switches.colourOn);
         EXPECT_FALSE(feature_isGroup(f));
       }},
      {"a name-only line is a group over the lines after it", {2, 4}, "Kerbs\nK1,KERB\nK2,KERB\nRoads\nR1,ROAD\n", "",
       [](QVLIB_SYMBOLOGYFEATURE* d) {
         // "Kerbs" has no attribute and so opens a group that takes K1 and K2. "Roads" then opens
         // a new group beside it, not inside it.
         QVLIB_SYMBOLOGYFEATURE* kerbs = child(d, 0);
         ASSERT_TRUE(kerbs && feature_isGroup(kerbs));
         EXPECT_STREQ(kerbs->options.name, "Kerbs");
         EXPECT_STREQ(child(kerbs, 1)->options.name, "K2");
         QVLIB_SYMBOLOGYFEATURE* roads = child(d, 1);
         ASSERT_TRUE(roads && feature_isGroup(roads));
         EXPECT_STREQ(child(roads, 0)->options.name, "R1");
         EXPECT_FALSE(child(roads, 1));
       }},
      {"comments and comment-only files", {2, 4}, "# all comment\n#another\nA,L1 # trailing\n", "#",
       [](QVLIB_SYMBOLOGYFEATURE* d) {
         // The two comment lines leave no feature behind. On the third the comment is cut off and
         // the blank before it goes too, so the level is "L1".
         ASSERT_TRUE(child(d, 0));
         EXPECT_STREQ(child(d, 0)->options.symbology.levelName, "L1");
         EXPECT_FALSE(child(d, 1));
       }},
      {"the GDM cascade nests groups", {34, 2, 4}, "1.,Top\n1.2.,Inner\n1.2.5,Leaf,L\n3,Other,L\n", "",
       [](QVLIB_SYMBOLOGYFEATURE* d) {
         // The path places each line: "1." opens Top, "1.2." opens Inner within it, and "1.2.5"
         // puts Leaf into Inner.
         QVLIB_SYMBOLOGYFEATURE* top = child(d, 0);
         ASSERT_TRUE(top && feature_isGroup(top));
         EXPECT_STREQ(top->options.name, "Top");
         QVLIB_SYMBOLOGYFEATURE* inner = child(top, 0);
         ASSERT_TRUE(inner && feature_isGroup(inner));
         EXPECT_STREQ(inner->options.name, "Inner");
         ASSERT_TRUE(child(inner, 0));
         EXPECT_STREQ(child(inner, 0)->options.name, "Leaf");
         // A path outside the open groups goes back to the top.
         ASSERT_TRUE(child(d, 1));
         EXPECT_STREQ(child(d, 1)->options.name, "Other");
       }},
      {"text scale", {2, 9}, "A,2.5\nB,w = 2\nC,TW=3 TH=4\n", "",
       [](QVLIB_SYMBOLOGYFEATURE* d) {
         // A bare number sets width and height alike, "w = 2" sets the width and leaves the height
         // switched off, and "TW=3 TH=4" sets them apart.
         const QVLIB_ELEMENTSYMBOLOGY& a = child(d, 0)->options.symbology;
         EXPECT_DOUBLE_EQ(a.textWidth, 2.5);
         EXPECT_DOUBLE_EQ(a.textHeight, 2.5);
         const QVLIB_SYMBOLOGYDIALOG& b = child(d, 1)->options;
         EXPECT_DOUBLE_EQ(b.symbology.textWidth, 2);
         EXPECT_FALSE(b.switches.textHeightOn);
         const QVLIB_ELEMENTSYMBOLOGY& c = child(d, 2)->options.symbology;
         EXPECT_DOUBLE_EQ(c.textWidth, 3);
         EXPECT_DOUBLE_EQ(c.textHeight, 4);
       }},
      {"feature type words and numbers", {2, 18, 4}, "A,Cell,L\nB,0,L\nC,7,L\nD,Text,L\nE,-,L\n", "",
       [](QVLIB_SYMBOLOGYFEATURE* d) {
         // The type column takes words and numbers in the same file: 0 is the unknown type, 7 is a
         // note and a lone dash is a separator.
         EXPECT_EQ(child(d, 0)->options.featureType, FEATURE_TYPE_Cell);
         EXPECT_EQ(child(d, 1)->options.featureType, FEATURE_TYPE_Unknown);
         EXPECT_EQ(child(d, 2)->options.featureType, FEATURE_TYPE_Note);
         EXPECT_EQ(child(d, 3)->options.featureType, FEATURE_TYPE_Text);
         EXPECT_EQ(child(d, 4)->options.featureType, FEATURE_TYPE_Separator);
       }},
      {"ids and parents: id 0 is the table itself", {26, 2, 4}, "0-0,Table\n1-0,G\n2-1,F,L\n", "",
       [](QVLIB_SYMBOLOGYFEATURE* d) {
         // The column reads "id-parent". "0-0" describes the table and adds no child, so G with
         // parent 0 is the first child, and "2-1" puts F into G, whose id is 1.
         QVLIB_SYMBOLOGYFEATURE* g = child(d, 0);
         ASSERT_TRUE(g && feature_isGroup(g));
         EXPECT_STREQ(g->options.name, "G");
         ASSERT_TRUE(child(g, 0));
         EXPECT_STREQ(child(g, 0)->options.name, "F");
       }},
      {"an inch mark in an unquoted text ends no record", {2, 3, 4}, "A,6\" pipe,L\nB,x,L\n", "",
       [](QVLIB_SYMBOLOGYFEATURE* d) {
         // Were the inch mark taken as an opening quote, the record would run on into the next
         // line and B would be lost.
         EXPECT_STREQ(child(d, 0)->options.description, "6\" pipe");
         ASSERT_TRUE(child(d, 1));
         EXPECT_STREQ(child(d, 1)->options.name, "B");
       }},
      {"a value holding line breaks stays one record", {2, 3, 4}, "A,\"two\nlines\",L\nB,x,L\n", "",
       [](QVLIB_SYMBOLOGYFEATURE* d) {
         // Here the quote opens the value, so the line break belongs to the description and the
         // record ends only after L.
         EXPECT_STREQ(child(d, 0)->options.description, "two\nlines");
         ASSERT_TRUE(child(d, 1));
         EXPECT_STREQ(child(d, 1)->options.name, "B");
       }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own new table, so no group left open by one can affect the next.
    QVLIB_SYMBOLOGYFEATURE* d = import(c.fields, c.text, "{Comma}", c.comment);
    c.check(d);
  }
}

TEST_F(FileCSV, ImportingTwiceAddsTwice) {
  // The second import goes into the same table and must neither replace nor merge the equal
  // feature; the two are told apart by their ids.
  QVLIB_SYMBOLOGYFEATURE* d = import({2, 4}, "A,L\n");
  std::vector<int> f = {2, 4};
  FileCSVImportOptions o;
  o.columnCount = 2;
  o.fields = f.data();
  ASSERT_EQ(fileCSV::importText(d, "A,L\n", o, 0, u"x"), 0);
  ASSERT_TRUE(child(d, 1));
  EXPECT_STREQ(child(d, 1)->options.name, "A");
  EXPECT_NE(child(d, 0)->id, child(d, 1)->id);
}

TEST_F(FileCSV, MissingFileIsReported) {
  QVLIB_SYMBOLOGYFEATURE* d = featureTable_createList(u"D");
  trees.push_back(d);
  int fields[] = {2};
  // A path that does not exist and an empty path give the same status, and the last check shows
  // that neither attempt added a feature.
  EXPECT_EQ(fileCSV_importReadCSVFile(d, rt::fromUtf8(dir / "none.csv").c_str(), 1, "{Comma}", "\"", "", "", 0, fields,
                                      nullptr, 0, 0, "UTF-8"),
            32768);
  EXPECT_EQ(fileCSV_importReadCSVFile(d, u"", 1, "{Comma}", "\"", "", "", 0, fields, nullptr, 0, 0, "UTF-8"), 32768);
  EXPECT_FALSE(d->firstChild);
}

// Export then import, for three separators; Python's csv module reads each exported file as
// the rows we meant, and a file it writes imports as the same features.
TEST_F(FileCSV, RoundTripsThroughThreeSeparators) {
  // The texts hold a comma, a semicolon, a tab, quotes and a line break between them, so for each
  // of the three separators some value needs quoting. The last feature has no range, to cover that
  // path as well.
  struct Feature {
    const char* name;
    const char* description;
    const char* level;
    const char* range;
    int colour;
  } features[] = {{"Road, Edge", "Edge of \"road\"", "ROAD", "ROAD*,R2", 1},
                  {"Kerb;Old", "semi;colon\tand tab", "KERB", "K;L", 4},
                  {"Plain", "two\nlines", "PLAIN", nullptr, 7}};
  const std::vector<int> fields = {2, 3, 4, 5, 18};
  // The script is given the word "tab" in place of the character; the exporter gets the character
  // and the importer the label.
  struct Sep {
    const char* label;
    const char* text;
    const char* pythonName;
  } seps[] = {{"{Comma}", ",", ","}, {"{Semi-colon}", ";", ";"}, {"{Tab}", "\t", "tab"}};
  for (Sep const& s : seps) {
    SCOPED_TRACE(s.label);
    QVLIB_SYMBOLOGYFEATURE* t = tree("T\n  G/\n    a\n    b\n    c\n");
    QVLIB_SYMBOLOGYFEATURE* g = child(t, 0);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> title;
    for (int f : fields) title.push_back(T::kFieldNames[f]);
    // The exporter ends its title line with a separator, which a CSV reader sees as one more,
    // empty cell.
    title.push_back("");
    rows.push_back(title);
    rows.push_back({"G", "", "", "", ""});
    for (int i = 0; i < 3; ++i) {
      QVLIB_SYMBOLOGYFEATURE* f = child(g, i);
      ASSERT_NE(f, nullptr);
      std::snprintf(f->options.name, sizeof f->options.name, "%s", features[i].name);
      std::snprintf(f->options.description, sizeof f->options.description, "%s", features[i].description);
      symbology(f, features[i].level, features[i].range, features[i].colour, 0);
      std::string level = features[i].level;
      // The range column is not among the fields, so the range travels in the level cell, as in
      // "ROAD [ROAD*,R2]".
      if (features[i].range) level += std::string(" [") + features[i].range + "]";
      rows.push_back({features[i].name, features[i].description, level, std::to_string(features[i].colour), "1"});
    }
    // The first character of the script's separator name keeps the three files apart.
    const std::string path = dir / (std::string("rt") + s.pythonName[0] + ".csv");
    ASSERT_EQ(fileCSV_exportFile(rt::fromUtf8(path).c_str(), t, false, s.text, "\"", fields.data(), nullptr,
                                 int(fields.size()), true, kSwitches),
              0);
    const std::string expected = dir / "expected.json";
    writeFile(expected, json(rows));
    // The script compares the exported file with the expected rows; on failure the file's text is
    // printed with the message.
    EXPECT_EQ(python("read", path, s.pythonName, expected), 0) << readFile(path);

    // Back in, title line skipped.
    QVLIB_SYMBOLOGYFEATURE* d = featureTable_createList(u"Dest");
    trees.push_back(d);
    ASSERT_EQ(fileCSV_importReadCSVFile(d, rt::fromUtf8(path).c_str(), int(fields.size()), s.label, "\"", "", "", 1,
                                        fields.data(), nullptr, 0, 0, "UTF-8"),
              0);
    QVLIB_SYMBOLOGYFEATURE* back = child(d, 0);
    ASSERT_TRUE(back && feature_isGroup(back));
    EXPECT_STREQ(back->options.name, "G");
    for (int i = 0; i < 3; ++i) {
      QVLIB_SYMBOLOGYFEATURE* f = child(back, i);
      ASSERT_TRUE(f);
      EXPECT_STREQ(f->options.name, features[i].name);
      EXPECT_STREQ(f->options.description, features[i].description);
      EXPECT_STREQ(f->options.symbology.levelName, features[i].level);
      // Without a range in the file the imported range equals the level name, so PLAIN comes back
      // with the range "PLAIN".
      EXPECT_STREQ(f->options.levelRange, features[i].range ? features[i].range : features[i].level);
      EXPECT_EQ(f->options.symbology.colour, features[i].colour);
    }

    // A file written by Python imports as the same features.
    const std::string fromPython = dir / "python.csv";
    // The title row is dropped because the import below skips no lines. The same JSON file then
    // serves as the script's input, where before it held the expected result.
    rows.erase(rows.begin());
    writeFile(expected, json(rows));
    ASSERT_EQ(python("write", fromPython, s.pythonName, expected), 0);
    QVLIB_SYMBOLOGYFEATURE* p = featureTable_createList(u"Python");
    trees.push_back(p);
    ASSERT_EQ(fileCSV_importReadCSVFile(p, rt::fromUtf8(fromPython).c_str(), int(fields.size()), s.label, "\"", "", "",
                                        0, fields.data(), nullptr, 0, 0, "UTF-8"),
              0);
    ASSERT_TRUE(child(p, 0));
    for (int i = 0; i < 3; ++i) {
      // The row with only "G" makes the group again, so the features are found one level down,
      // just as after the first import.
      QVLIB_SYMBOLOGYFEATURE* f = child(child(p, 0), i);
      ASSERT_TRUE(f);
      EXPECT_STREQ(f->options.name, features[i].name);
      EXPECT_STREQ(f->options.description, features[i].description);
    }
  }
}

TEST_F(FileCSV, FixedWidthRoundTrip) {
  QVLIB_SYMBOLOGYFEATURE* t = tree("T\n  Road\n  Kerb line\n");
  symbology(child(t, 0), "ROAD", nullptr, 3, 1);
  symbology(child(t, 1), "KERB", nullptr, 12, 2);
  const std::vector<int> fields = {2, 4, 5};
  const std::vector<int> widths = {12, 8, 4};
  const std::string path = dir / "fixed.txt";
  // An empty separator together with widths selects fixed columns.
  ASSERT_EQ(fileCSV_exportFile(rt::fromUtf8(path).c_str(), t, false, "", "\"", fields.data(), widths.data(), 3, true,
                               kSwitches),
            0);
  // A text fills at most its width less one: with 12, 8 and 4 the titles are cut to 11, 7 and 3
  // characters, which leaves "Feature Nam" and "Col". Shorter texts are padded, except in the last
  // column, and names are not quoted here.
  EXPECT_EQ(readFile(path), "Feature Nam Level   Col\nRoad        ROAD    3\nKerb line   KERB    12\n");
  QVLIB_SYMBOLOGYFEATURE* d = featureTable_createList(u"Dest");
  trees.push_back(d);
  ASSERT_EQ(fileCSV_importReadCSVFile(d, rt::fromUtf8(path).c_str(), 3, "{Fixed Width}", "{none}", "", "", 1,
                                      fields.data(), widths.data(), 0, 0, "UTF-8"),
            0);
  ASSERT_TRUE(child(d, 1));
  EXPECT_STREQ(child(d, 1)->options.name, "Kerb line");
  EXPECT_STREQ(child(d, 1)->options.symbology.levelName, "KERB");
  // The colour starts at offset 20, after the columns of 12 and 8, so reading 12 shows that both
  // widths were applied.
  EXPECT_EQ(child(d, 1)->options.symbology.colour, 12);
}

}  // namespace

namespace {

TEST_F(FileCSV, GuessingTheFormat) {
  // The separator and the qualifier are passed in and may be changed by the guess. A 99 among the
  // expected fields marks a column the guesser must leave untouched.
  struct Case {
    const char* what;
    std::string text;
    const char* separatorIn;
    const char* qualifierIn;
    int status;
    const char* separator;
    const char* qualifier;
    std::vector<int> fields;  // of the first columns
  } cases[] = {
      {"comma titles", "Name,Level,Colour,Weight\nRoad,ROAD,3,1\nKerb,KERB,4,2\n", "", "\"", 0, ",", "\"", {2, 4, 5, 6}},
      {"RGB and colour", "Feature Name;Colour (RGB);RGB;Level\na;b;c;d\ne;f;g;h\n", "", "\"", 0, ";", "\"", {2, 5, 33, 4}},
      {"two Type columns", "Name\tType\tType\tLevel\na\tb\tc\td\ne\tf\tg\th\n", "", "\"", 0, "\t", "\"", {2, 22, 18, 4}},
      {"Colour By Level maps to nothing", "Name,Colour By Level,Line Colour By Level,Level\na,b,c,d\ne,f,g,h\n", "", "\"", 0,
       ",", "\"", {2, 99, 7, 4}},
      // One comma a line: no rule wins, the separator passed in stays (and splits no title).
      {"one comma a line keeps the separator", "Name,Level\na,b\nc,d\n", ";", "\"", 0, ";", "\"", {4, 99}},
      {"the last line chooses the qualifier", "Name,Level,Colour\n'a','b','c'\n", ",", "\"", 0, ",", "'", {2, 4, 5}},
      {"an empty last line keeps the qualifier", "Name,Level,Colour\n'a','b','c'\n\n", ",", "\"", 0, ",", "\"", {2, 4, 5}},
      {"no title line", "a,b,c\nd,e,f\n", ",", "\"", 32768, ",", "\"", {99, 99, 99}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "guess.csv";
    writeFile(path, c.text);
    char sep[256], qual[32];
    std::strcpy(sep, c.separatorIn);
    std::strcpy(qual, c.qualifierIn);
    int fields[40];
    // Filling the array with a value no field has makes untouched entries visible: the "Colour By
    // Level" column must still hold 99 afterwards.
    std::fill(std::begin(fields), std::end(fields), 99);
    // The separator and qualifier are checked even when the guess is refused; without a title line
    // they must keep what was passed in.
    EXPECT_EQ(fileCSV_guessFormat(rt::fromUtf8(path).c_str(), sep, qual, "", "", fields, nullptr), c.status);
    EXPECT_STREQ(sep, c.separator);
    EXPECT_STREQ(qual, c.qualifier);
    for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(fields[i], c.fields[i]) << "column " << i;
  }
}

// The demo's spreadsheet is guessed as the fields the demo imports it with.
TEST_F(FileCSV, GuessingTheDemoSpreadsheet) {
  char sep[256] = "", qual[32] = "\"";
  int fields[40] = {};
  ASSERT_EQ(fileCSV_guessFormat(rt::fromUtf8(QV_DEMO_CSV).c_str(), sep, qual, "", "", fields, nullptr), 0);
  EXPECT_STREQ(sep, ",");
  const int expected[] = {2, 3, 18, 4, 5, 6, 7, 15, 8, 12, 20, 27};
  // Compares only the twelve listed columns; what the guesser leaves in the rest of the array is
  // not checked.
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(fields[i], expected[i]) << "column " << i;
}

}  // namespace

// Declared outside the unnamed namespaces so that it keeps external linkage and binds to the fuzz
// target's own definition.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size);

namespace {

// The importer's fuzz seeds, and each of them cut at every length, read without a fault (the
// fuzz target is linked into this test).
TEST(FileCSVSeeds, EverySeedAndItsPrefixesRead) {
  for (const auto& file : std::filesystem::directory_iterator(QV_CSVIMPORT_SEEDS)) {
    SCOPED_TRACE(file.path().string());
    const std::string bytes = readFile(file.path().string());
    // The step grows with the length: 0 to 8 one by one, then 10, 12, 14, 16, 19 and so on. Short
    // prefixes are tried densely, while long seeds stay quick to run.
    for (size_t n = 0; n <= bytes.size(); n += 1 + n / 8)
      EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), n), 0);
  }
}

}  // namespace

namespace {

TEST_F(FileCSV, PreviewRowsAndFieldCleaning) {
  // Separated: header rows, a quoted stretch with separators kept whole, duplicates cleaned.
  int fields[5] = {2, 4, 4, 5, 6};
  FileCSVImportOptions o;
  o.columnCount = 5;
  o.commentLabel = "#";
  // The name column has blanks to trim, the second cell holds a separator inside quotes, and the
  // middle line is nothing but a comment.
  fileCSV::Preview p = fileCSV::preview(" Road ,\"A,B\",x\n#skipped\nKerb,K\n", o, fields, 30);
  EXPECT_EQ(p.headerRows, 2);
  EXPECT_EQ(p.columnsFound, 3);
  // The header shows the fields after cleaning: the second 4 is a duplicate and the 6 lies too far
  // right, so both names are empty.
  EXPECT_EQ(p.rows[0], (std::vector<std::string>{"Feature Name", "Level", "", "Colour", ""}));
  EXPECT_EQ(p.rows[1][0], "-");
  EXPECT_EQ(p.rows[2], (std::vector<std::string>{"Road", "A,B", "x"}));  // the name column trimmed
  // A comment-only line keeps its place as a row with no cells, so Kerb is row 4 and not row 3.
  EXPECT_EQ(p.rows[3], (std::vector<std::string>{}));
  EXPECT_EQ(p.rows[4], (std::vector<std::string>{"Kerb", "K"}));
  // Column 4 lies beyond every previewed line.
  EXPECT_EQ(fields[2], 0);
  // Index 3 equals the number of columns found and is not greater, so its field survives.
  EXPECT_EQ(fields[3], 5);
  EXPECT_EQ(fields[4], 0);

  // Fixed width: a row of widths first; the preview stops at its line count.
  int fixedFields[2] = {2, 4};
  int widths[2] = {6, 4};
  FileCSVImportOptions f;
  f.columnCount = 2;
  f.separatorLabel = T::kFixedWidthLabel;
  f.widths = widths;
  // The skipped title does not use up one of the two preview lines, so Road and Kerb are both
  // shown.
  f.skipLines = 1;
  p = fileCSV::preview("title\nRoad  ROAD\nKerb  KERB\nMore  MORE\n", f, fixedFields, 2);
  EXPECT_EQ(p.headerRows, 3);
  EXPECT_EQ(p.rows[0], (std::vector<std::string>{"6", "4"}));
  // Three header rows (widths, names, dashes) and two lines make five; "More" is over the limit.
  ASSERT_EQ(p.rows.size(), 5u);
  // A width of 4 shows three characters, hence "ROA", and the name loses its padding because it is
  // trimmed.
  EXPECT_EQ(p.rows[3], (std::vector<std::string>{"Road", "ROA"}));
}

TEST_F(FileCSV, FieldListLookups) {
  EXPECT_EQ(fileHooks_getFieldNumberFromName(u"<Ignore>"), 0);
  EXPECT_EQ(fileHooks_getFieldNumberFromName(u"GDM Cascade #"), 34);
  EXPECT_EQ(fileHooks_getFieldNumberFromName(u"Level"), 4);
  // The lookup is case-sensitive, so "level" is unknown and gives the same 0 as "<Ignore>".
  EXPECT_EQ(fileHooks_getFieldNumberFromName(u"level"), 0);
  EXPECT_EQ(fileHooks_visibleOdbcRows(20), 17);
  EXPECT_EQ(fileHooks_visibleOdbcRows(3), 3);
  int w = 500, h = 900;
  // Only the width is below its minimum and is raised; the height is already larger and must not
  // be reduced.
  fileHooks_limitCSVDialogSize(&w, &h);
  EXPECT_EQ(w, 762);
  EXPECT_EQ(h, 900);
}

}  // namespace
