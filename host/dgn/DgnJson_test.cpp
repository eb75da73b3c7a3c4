// The JSON form: save, load, dump, import and save again gives the same bytes; malformed
// elements survive as raw hex; hand-written JSON takes defaults; bad JSON gets a clear error.
#include <gtest/gtest.h>

#include <cstring>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnJson.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/testing/DgnFixture.h"

namespace {

using dgnTest::readFileBytes;
using dgnTest::tempPath;
using dgnTest::wide;
using nlohmann::json;

// Follows one file through every stage: built, written, opened, dumped to text, parsed, imported
// and written again. The two files on disk are compared instead of two JSON documents, so a value
// that dump leaves out and import then fills with a default still shows up as a byte difference.
TEST(DgnJson, SaveLoadDumpImportSaveGivesTheSameBytes) {
  std::string first = tempPath("json-first.dgn"), second = tempPath("json-second.dgn");
  auto built = dgnTest::buildEverythingFile(wide(first).c_str());
  ASSERT_EQ(dgnFileIO::write(*built, wide(first).c_str(), nullptr), DGN_SUCCESS);
  int status;
  auto loaded = dgnFileIO::open(wide(first).c_str(), false, &status, nullptr);
  ASSERT_TRUE(loaded);
  // The outer dump(1) is the JSON library's serializer with an indent of one. Going through real
  // text also tests number formatting and string escaping, which handing the in-memory document
  // straight to import would skip.
  std::string text = dgnJson::dump(*loaded).dump(1);
  std::string why;
  // The dump is an ordered_json, but json::parse yields a plain json whose members are sorted by
  // key, so import has to work without relying on the order in which dump wrote them.
  auto imported = dgnJson::import(json::parse(text), wide(second).c_str(), &status, &why);
  ASSERT_TRUE(imported) << why;
  ASSERT_EQ(dgnFileIO::write(*imported, wide(second).c_str(), nullptr), DGN_SUCCESS);
  EXPECT_EQ(readFileBytes(first), readFileBytes(second));
}

TEST(DgnJson, DumpImportDumpIsExactForAFileWithTwoModels) {
  // An element added to the first model after the second exists: its id is above the second
  // model's control element, and the file's next id is what import must give back.
  auto file = DgnFile::CreateNew(u"two.dgn", true);
  ASSERT_TRUE(file->CreateModel(u"Second", DgnModelType_Normal, true));
  MSElement line;
  DPoint3d pts[2] = {{0, 0, 0}, {1, 1, 0}};
  ASSERT_EQ(dgnCreate::points(&line, nullptr, MSELM_TYPE_LineString, pts, 2, true), DGN_SUCCESS);
  // Starts as an error so that the assertion below fails if AddElement never reports a status.
  int added = DGN_ERROR;
  file->GetDefaultModel()->AddElement(&line, &added);
  ASSERT_EQ(added, DGN_SUCCESS);
  // Parsed into a plain json so that the comparison at the end works on values and does not depend
  // on member order.
  json first = json::parse(dgnJson::dump(*file).dump());
  int status;
  std::string why;
  auto imported = dgnJson::import(first, u"two.dgn", &status, &why);
  ASSERT_TRUE(imported) << why;
  EXPECT_EQ(imported->GetNextElementId(), file->GetNextElementId());
  // Uses == inside EXPECT_TRUE so that a mismatch does not print both whole documents.
  EXPECT_TRUE(json::parse(dgnJson::dump(*imported).dump()) == first);
}

// Guards what the byte comparison can't notice: an element that falls back to raw hex still comes
// back exactly, so a type whose field decoding broke would pass the save and load test.
TEST(DgnJson, EveryElementOfTheFixtureIsWrittenFieldByField) {
  auto file = dgnTest::buildEverythingFile(u"x.dgn");
  json doc = json::parse(dgnJson::dump(*file).dump());
  std::set<int> types;
  for (auto const& m : doc["models"])
    for (auto const& e : m["elements"]) {
      EXPECT_FALSE(e.contains("raw")) << e.dump();
      // The document is const here, and operator[] on a const json requires the key to exist, so
      // each dumped element must carry its type.
      types.insert(e["type"].get<int>());
    }
  // Keeps the loop above from passing for lack of elements: a type dropped from the fixture fails
  // here by number. A type newly added to the fixture belongs in this list too.
  for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 33, 34,
                35, 36, 37, 38, 39, 44, 66, 87, 88, 90, 91, 92, 93, 94, 96, 100, 101, 105, 106})
    EXPECT_TRUE(types.count(t)) << "the fixture holds type " << t;
}

TEST(DgnJson, AnElementWhoseFieldsDoNotGiveItsBytesIsWrittenRaw) {
  dgnTest::FileBuilder fb;
  MSElement el;
  DPoint3d pts[3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  ASSERT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_LineString, pts, 3, true), DGN_SUCCESS);
  // Changed only after creation, so the element keeps the size made for 3 points while its count
  // claims 1000. Rebuilding from the decoded vertices could not give these bytes back, which is
  // what forces the raw form.
  el.line_string_3d.numVerts = 1000;   // more vertices than the element holds
  UInt32 pos = fb.Model().Add(el);
  json j = json::parse(dgnJson::elementToJson(fb.File().GetDefaultModel()->PeekElement(pos), pos).dump());
  ASSERT_TRUE(j.contains("raw"));
  MSElement back;
  std::string why;
  ASSERT_EQ(dgnJson::elementFromJson(j, true, &back, &why), DGN_SUCCESS) << why;
  // Compares only the element's own size, because the rest of the MSElement buffer is not part of
  // the element.
  EXPECT_EQ(std::memcmp(&back, fb.File().GetDefaultModel()->PeekElement(pos), mdlElement_size(&back)), 0);
}

TEST(DgnJson, HandWrittenJsonTakesDefaults) {
  json doc = json::parse(R"({
    "models": [{"name": "Design", "is3d": false, "elements": [
      {"type": 3, "body": {"start": [0, 0], "end": [10, 5]}, "linkages": [{"id": 20223, "data": "0102"}]},
      {"type": 17, "display": {"colour": 4}, "body": {"text": "Hello", "hghtmult": 2, "lngthmult": 1, "origin": [1, 1]}}
    ]}]})");
  int status;
  std::string why;
  auto file = dgnJson::import(doc, u"hand.dgn", &status, &why);
  ASSERT_TRUE(file) << why;
  DgnModel& m = *file->GetDefaultModel();
  // Two elements are listed and one is added, so the listed ones sit at positions 1 and 2.
  ASSERT_EQ(m.GetEof(), 3u) << "a control element is put first";
  EXPECT_EQ(m.PeekElement(0)->GetType(), MSELM_TYPE_DesignSettings);
  MSElementCP line = m.PeekElement(1);
  EXPECT_TRUE(line->IsGraphic());
  EXPECT_FALSE(line->Is3d());
  EXPECT_EQ(line->ehdr.level, 64u);
  EXPECT_NE(line->GetID(), 0u);
  // The JSON gives no range; it is computed from the end points (0, 0) and (10, 5), so its high
  // corner is (10, 5).
  EXPECT_EQ(line->hdr.dhdr.range.high.x, 10);
  EXPECT_EQ(line->hdr.dhdr.range.high.y, 5);
  // The offset counts 16-bit words: the linkage starts at byte 136, which is word 68.
  EXPECT_EQ(line->ehdr.attrOffset, 136u / 2);
  UInt16 header[2];
  std::memcpy(header, line->buf + 136, 4);
  // The linkage header takes two words and the data "0102" is two bytes, one more word. Three less
  // one is 2, and with the flag the first word is 0x1002.
  EXPECT_EQ(header[0], 0x1000 | 2) << "user-data flag and three words less one";
  EXPECT_EQ(header[1], 20223);
  WChar text[16];
  ASSERT_EQ(mdlText_extractStringW(text, 16, m.PeekElement(2)), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"Hello");
  EXPECT_EQ(m.PeekElement(2)->hdr.dhdr.colour, 4u);
}

// What the refusals above must not refuse: elements on defined levels and on none, and the
// bytes of an element of an unknown type given as its tail.
TEST(DgnJson, ElementsOnDefinedLevelsAndOpaqueTailsImport) {
  // Level 70 is accepted because the levels list defines it; the same element without that list is
  // refused in the next test. Level 0 needs no entry. Type 255 takes its body as a hex tail,
  // whereas a named member such as start is refused for it.
  json doc = json::parse(R"({
    "levels": {"list": [{"id": 70, "code": 1, "name": "Walls"}]},
    "models": [{"name": "Design", "is3d": false, "elements": [
      {"type": 3, "level": 70, "body": {"start": [0, 0], "end": [10, 5]}},
      {"type": 255, "flags": 0, "level": 0, "body": {"tail": "01020304"}}
    ]}]})");
  int status;
  std::string why;
  auto file = dgnJson::import(doc, u"levels.dgn", &status, &why);
  ASSERT_TRUE(file) << why;
  DgnModel& m = *file->GetDefaultModel();
  ASSERT_EQ(m.GetEof(), 3u);
  EXPECT_EQ(m.PeekElement(1)->ehdr.level, 70u);
  EXPECT_EQ(m.PeekElement(2)->GetType(), 255);
}

// Every case is well-formed JSON, so the parser accepts it and the refusal has to come from
// import. Each pairs a document with a fragment that the error message must contain, often the
// JSON path of the offending member.
TEST(DgnJson, InvalidDocumentsAreRefusedWithAReason) {
  // A colour table of 256 colours whose first one is written `first`.
  auto colours = [](char const* first) {
    std::string list = std::string("\"") + first + "\"";
    // Adds 255 valid colours after the first, 256 in total, so the table has the right length and
    // only the first entry can cause the refusal.
    for (int i = 1; i < 256; i++) list += ",\"#000000\"";
    return R"({"colorTable": {"colors": [)" + list + R"(]}, "models": [{"name": "A"}]})";
  };
  // The document is held as a std::string because colours() returns a temporary that a plain
  // pointer would outlive; the reasons are literals and can stay pointers.
  struct Case {
    std::string json;
    char const* reason;
  } const cases[] = {
      {R"([1, 2])", "must be a JSON object"},
      {R"({"models": []})", "at least one model"},
      {R"({"models": [{"name": "A"}, {"name": "a"}]})", "already in use"},
      {R"({"models": [{"name": "A", "type": 9}]})", "models[0].type is out of range"},
      // Members of the wrong type, named by their JSON path.
      {R"({"fonts": "Arial", "models": [{"name": "A"}]})", "fonts must be a list"},
      {R"({"references": "r", "models": [{"name": "A"}]})", "references must be a list"},
      {R"({"tagSets": 1, "models": [{"name": "A"}]})", "tagSets must be a list"},
      {R"({"properties": {"user": "u"}, "models": [{"name": "A"}]})", "properties.user must be a list"},
      {R"({"levels": [1, 2], "models": [{"name": "A"}]})", "levels must be an object"},
      {R"({"fonts": [1], "models": [{"name": "A"}]})", "fonts[0] must be an object"},
      {R"({"fonts": [{"name": 5}], "models": [{"name": "A"}]})", "fonts[0].name must be a text"},
      {R"({"itemTypes": {"libraries": [{"itemTypes": [{"properties": [{"isArray": 1}]}]}]}, "models": [{"name": "A"}]})",
       "itemTypes.libraries[0].itemTypes[0].properties[0].isArray must be true or false"},
      {colours("#12345"), "colorTable.colors[0] must be written #rrggbb"},
      {colours("#1234567"), "colorTable.colors[0] must be written #rrggbb"},
      {colours("#12345g"), "colorTable.colors[0] must be written #rrggbb"},
      // Numbers outside what their field allows, and records of models that do not exist.
      {R"({"tagSets": [{"tags": [{"valueType": 99}]}], "models": [{"name": "A"}]})", "tagSets[0].tags[0].valueType is out of range"},
      {R"({"properties": {"user": [{"name": "U", "kind": 99}]}, "models": [{"name": "A"}]})", "properties.user[0].kind is out of range"},
      {R"({"models": [{"name": "A", "units": {"unitSystem": 99}}]})", "models[0].units.unitSystem is out of range"},
      {R"({"references": [{"parentModel": 99}], "models": [{"name": "A"}]})", "references[0].parentModel"},
      {R"({"itemTypes": {"instances": [{"model": 99, "element": 1}]}, "models": [{"name": "A"}]})", "itemTypes.instances[0].model"},
      {R"({"models": [{"name": "A", "elements": [{"type": 3, "body": {"start": [0]}}]}]})", "[x, y]"},
      {R"({"models": [{"name": "A", "elements": [{"type": 66, "raw": "zz"}]}]})", "hex"},
      {R"({"models": [{"name": "A", "elements": [{"flags": 0}]}]})", "needs a type"},
      {R"({"models": [{"name": "A", "elements": [{"type": 3, "level": -1}]}]})", "out of range"},
      {R"({"levels": {"list": [{"id": 70, "code": 1, "name": "X"}, {"id": 71, "code": 1, "name": "Y"}]},
          "models": [{"name": "A"}]})", "level code"},
      {R"({"version": 7, "models": [{"name": "A"}]})", "newer"},
      // What would be taken without a word: an element on a level the file does not define, a
      // level name with a NUL inside, a body member an opaque type cannot hold, an unknown member.
      {R"({"models": [{"name": "A", "elements": [{"type": 3, "level": 70, "body": {"start": [0, 0], "end": [1, 1]}}]}]})",
       "models[0].elements[0].level (model \"A\", element 0): level 70 is not defined in the file"},
      {R"({"levels": {"list": [{"id": 70, "code": 1, "name": "X\u0000Y"}]}, "models": [{"name": "A"}]})",
       "levels.list[0].name: a level name must not hold a NUL character"},
      {R"({"models": [{"name": "A", "elements": [{"type": 255, "body": {"start": [0, 0]}}]}]})",
       "models[0].elements[0].body.start (model \"A\", element 0): element type 255 has an opaque body"},
      {R"({"models": [{"name": "A", "elements": [{"type": 3, "body": {"start": [0, 0], "ned": [1, 1]}}]}]})",
       "models[0].elements[0].body.ned (model \"A\", element 0): element type 3 has no such member"},
      {R"({"modles": [], "models": [{"name": "A"}]})", "modles: not a member of a design file"},
  };
  for (auto const& c : cases) {
    // Starts as success so that import must set an error itself; returning null alone is not
    // enough.
    int status = DGN_SUCCESS;
    std::string why;
    // The text is cut to 120 characters because the colour table cases are long. EXPECT is used
    // throughout the loop so that one failing case does not hide the ones after it.
    EXPECT_FALSE(dgnJson::import(json::parse(c.json), u"bad.dgn", &status, &why)) << c.json.substr(0, 120);
    EXPECT_NE(status, DGN_SUCCESS);
    // Looks for the fragment anywhere in the message, so the wording around it may change without
    // breaking the case.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.json.substr(0, 120) << " -> " << why;
  }
}

}  // namespace
