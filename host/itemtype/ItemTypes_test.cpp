// Item-type libraries and instances: validation, the custom-item host's order, persistence.
#include "host/itemtype/ItemTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"

namespace {

// The tests rely on the order here: Pump is item type 0 and its properties are Tag, Power and
// Ports at 0, 1 and 2. Ports is the only array property.
DgnItemTypeLibrary assets() {
  return {u"Assets",
          {{u"Pump", {{u"Tag", ITEMTYPE_String}, {u"Power", ITEMTYPE_Double}, {u"Ports", ITEMTYPE_Integer, true}}},
           {u"Valve", {{u"Tag", ITEMTYPE_String}}}}};
}

// Copies the names out, so the result stays usable after the file's instances change, unlike the
// pointers a CustomItemHost holds.
std::vector<std::u16string> typesOn(MSElementCP el, DgnModelRefP model) {
  CustomItemHost host(ElementHandle(el, model));
  std::vector<std::u16string> out;
  for (size_t i = 0; i < host.GetCount(); i++) out.push_back(host.GetAt(i)->itemType.str());
  return out;
}

// The cases run in order against one file that already holds Assets, so the outcome of a row can
// depend on the libraries before it.
TEST(ItemTypeLibraries, RefusesMalformedAndRepeatedLibraries) {
  struct Case {
    char const* what;
    DgnItemTypeLibrary library;
    int status;
  } const cases[] = {
      {"empty library name", {u"", {}}, DGN_BAD_NAME},
      {"repeated item type", {u"L", {{u"T", {}}, {u"T", {}}}}, DGN_BAD_NAME},
      {"empty item-type name", {u"L", {{u"", {}}}}, DGN_BAD_NAME},
      {"repeated property", {u"L", {{u"T", {{u"P", ITEMTYPE_String}, {u"P", ITEMTYPE_Double}}}}}, DGN_BAD_NAME},
      {"unknown primitive type", {u"L", {{u"T", {{u"P", 0x999}}}}}, DGN_BAD_NAME},
      {"name of a library the file has", {u"Assets", {}}, DGN_DUPLICATE_NAME},
      {"same names, other case", {u"assets", {{u"t", {{u"p", ITEMTYPE_Boolean}}}}}, DGN_SUCCESS},
  };
  dgnTest::FileBuilder fb;
  fb.ItemTypeLibrary(assets());
  for (auto const& c : cases) EXPECT_EQ(dgnItemTypes::addLibrary(fb.File(), c.library), c.status) << c.what;
  // Assets plus the one accepted row, "assets", which counts as a different name because case
  // matters. That makes index 2 the first one out of range.
  EXPECT_EQ(mdlItemType_getLibraryCount(&fb.File()), 2);
  EXPECT_EQ(mdlItemType_getLibraryAt(&fb.File(), 2), nullptr);
  EXPECT_EQ(mdlItemType_getLibraryAt(&fb.File(), -1), nullptr);
  fb.File().SetReadOnly(true);
  // The library has to be well formed and its name new, since addLibrary reports bad and duplicate
  // names before it looks at the read-only flag.
  EXPECT_EQ(dgnItemTypes::addLibrary(fb.File(), {u"Other", {}}), DGN_READ_ONLY);
}

// Works through the refusals of attachInstance first, then attaches to two elements, so that
// listing, duplicates and detaching can be told apart per element.
TEST(ItemTypeInstances, AreCheckedAgainstTheLibrariesAndListedInAttachOrder) {
  dgnTest::FileBuilder fb;
  fb.ItemTypeLibrary(assets());
  auto m = fb.Model();
  UInt32 pos = m.Line({0, 0, 0}, {1, 0, 0});
  ElementId id = m.IdAt(pos);
  DgnModel& model = m.Model();
  // The element is looked up before the library, so the names are valid here and only the id is
  // wrong.
  EXPECT_EQ(dgnItemTypes::attachInstance(model, 9999, u"Assets", u"Pump", {}), DGN_ERROR);
  EXPECT_EQ(dgnItemTypes::attachInstance(model, id, u"Nope", u"Pump", {}), DGN_BAD_NAME);
  EXPECT_EQ(dgnItemTypes::attachInstance(model, id, u"Assets", u"pump", {}), DGN_BAD_NAME);
  EXPECT_EQ(dgnItemTypes::attachInstance(model, id, u"Assets", u"Pump", {{u"Colour", u"red"}}), DGN_BAD_NAME);
  // Tag is a known property, so it is the second use of it that is refused.
  EXPECT_EQ(dgnItemTypes::attachInstance(model, id, u"Assets", u"Pump", {{u"Tag", u"P1"}, {u"Tag", u"P2"}}),
            DGN_BAD_NAME);
  // All values are checked before anything is stored, so a refused call leaves no partial instance
  // behind.
  EXPECT_TRUE(fb.File().Tables().itemInstances.empty());

  // Valve goes first although the library lists Pump first, so the order expected below can only
  // come from attaching.
  m.ItemInstance(pos, u"Assets", u"Valve", {{u"Tag", u"V7"}});
  m.ItemInstance(pos, u"Assets", u"Pump", {{u"Tag", u"P1"}, {u"Power", u"2.5"}});
  EXPECT_EQ(dgnItemTypes::attachInstance(model, id, u"Assets", u"Pump", {}), DGN_DUPLICATE_NAME);
  UInt32 other = m.Line({0, 0, 0}, {2, 0, 0});
  // A second Pump is fine here because duplicates are looked for per element, not per file.
  m.ItemInstance(other, u"Assets", u"Pump");

  MSElementCP el = model.PeekElement(pos);
  EXPECT_EQ(typesOn(el, m.Ref()), (std::vector<std::u16string>{u"Valve", u"Pump"}));
  CustomItemHost host(ElementHandle(el, m.Ref()));
  EXPECT_EQ(std::u16string(mdlItemInstance_getValue(host.GetAt(1), u"Power")), u"2.5");
  // Ports is a property of Pump but was given no value, which reads as null rather than as an
  // empty text.
  EXPECT_EQ(mdlItemInstance_getValue(host.GetAt(1), u"Ports"), nullptr);
  EXPECT_EQ(host.GetAt(2), nullptr);

  // A deleted element carries nothing; detaching removes only that element's instances.
  ASSERT_EQ(model.DeleteElement(other), DGN_SUCCESS);
  EXPECT_TRUE(typesOn(model.PeekElement(other), m.Ref()).empty());
  EXPECT_EQ(dgnItemTypes::detachInstances(model, id), 2);
  EXPECT_TRUE(typesOn(el, m.Ref()).empty());
  // Three instances were attached and two detached. The one left belongs to the deleted element:
  // deletion hides an instance from the host but does not remove its record.
  EXPECT_EQ(fb.File().Tables().itemInstances.size(), 1u);
}

// Names with dots and an instance in a model other than the first check that names and model ids
// come back as they were written.
TEST(ItemTypeFiles, LibrariesAndInstancesSurviveWriteAndRead) {
  std::string path = dgnTest::tempPath("items.dgn");
  dgnTest::FileBuilder fb(dgnTest::wide(path).c_str());
  fb.ItemTypeLibrary(assets()).ItemTypeLibrary({u"Dotted.Lib", {{u"A.B", {{u"c.d", ITEMTYPE_Point3d, true}}}}});
  auto second = fb.AddModel(u"Second", false);
  UInt32 pos = second.Line({0, 0, 0}, {1, 0, 0});
  second.ItemInstance(pos, u"Dotted.Lib", u"A.B", {{u"c.d", u"1,2,3"}});
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);

  // Starts at a value that shows in the failure message if the open never sets it.
  int status = -1;
  std::unique_ptr<DgnFile> back = dgnFileIO::open(dgnTest::wide(path).c_str(), true, &status, nullptr);
  ASSERT_TRUE(back) << status;
  auto const& libs = back->Tables().itemTypeLibraries;
  ASSERT_EQ(libs.size(), 2u);
  // Library order, item-type order and property order must all survive, as these lookups go by
  // index.
  EXPECT_EQ(libs[0].itemTypes[0].properties[2].name.str(), u"Ports");
  EXPECT_TRUE(libs[0].itemTypes[0].properties[2].isArray);
  EXPECT_EQ(libs[0].itemTypes[0].properties[1].type, ITEMTYPE_Double);
  EXPECT_EQ(libs[1].itemTypes[0].properties[0].type, ITEMTYPE_Point3d);
  DgnModel* model = back->FindModelByName(u"Second");
  ASSERT_NE(model, nullptr);
  // Uses the position from before the write, so the element must also be found at the same place
  // in the file read back.
  CustomItemHost host(ElementHandle(model->PeekElement(pos), model->GetModelRef()));
  ASSERT_EQ(host.GetCount(), 1u);
  EXPECT_EQ(std::u16string(mdlItemInstance_getValue(host.GetAt(0), u"c.d")), u"1,2,3");

  // A file without item types reads back without them.
  std::string plain = dgnTest::tempPath("plain.dgn");
  dgnTest::FileBuilder none(dgnTest::wide(plain).c_str());
  none.Model().Line({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(none.Write(plain), DGN_SUCCESS);
  // Assigning to back destroys the first file, so libs, model and host above must not be used from
  // here on.
  back = dgnFileIO::open(dgnTest::wide(plain).c_str(), true, &status, nullptr);
  ASSERT_TRUE(back) << status;
  EXPECT_TRUE(back->Tables().itemTypeLibraries.empty());
  EXPECT_TRUE(back->Tables().itemInstances.empty());
}

// The reader's fuzz seed with item types must stay a file the reader takes, or it only seeds the
// damaged-file paths.
TEST(ItemTypeFiles, TheFuzzSeedWithItemTypesReads) {
  std::vector<uint8_t> seed = dgnTest::readFileBytes(DGN_FUZZ_SEEDS "/item-types.dgn");
  ASSERT_FALSE(seed.empty());
  int status = -1;
  std::unique_ptr<DgnFile> file = dgnFileIO::openMemory(seed.data(), seed.size(), u"item-types.dgn", &status, nullptr);
  ASSERT_TRUE(file) << status;
  auto const& libs = file->Tables().itemTypeLibraries;
  ASSERT_EQ(libs.size(), 2u);
  EXPECT_EQ(libs[1].itemTypes[0].name.str(), u"Pipe.Run");
  // The counts and the name are tied to the seed's contents, so a regenerated seed must keep them
  // or this test has to change with it.
  EXPECT_EQ(file->Tables().itemInstances.size(), 3u);
}

TEST(ItemTypeFiles, ADamagedItemTypeStreamFailsTheRead) {
  std::string path = dgnTest::tempPath("damaged.dgn");
  dgnTest::FileBuilder fb(dgnTest::wide(path).c_str());
  fb.ItemTypeLibrary(assets());
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  std::vector<uint8_t> bytes = dgnTest::readFileBytes(path);
  // The library name "Assets" in UTF-16 sits in the stream's payload; change one letter.
  std::u16string needle = u"Assets";
  // The text is searched as raw bytes in this machine's byte order, two bytes per character, so
  // the six letters make a 12-byte pattern.
  auto const* n = reinterpret_cast<uint8_t const*>(needle.data());
  auto it = std::search(bytes.begin(), bytes.end(), n, n + needle.size() * 2);
  ASSERT_NE(it, bytes.end());
  *it = 'B';
  // The name keeps its length and "Bssets" would be an acceptable library name, so the naming
  // rules alone would not refuse it. The read must still fail as a whole instead of returning a
  // file with the altered name.
  int status = 0;
  EXPECT_EQ(dgnFileIO::openMemory(bytes.data(), bytes.size(), u"damaged.dgn", &status, nullptr), nullptr);
  EXPECT_EQ(status, DGN_FILE_DAMAGED);
}

}  // namespace
