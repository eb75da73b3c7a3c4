// The feature tree: feature types, adding, pasting, copying, moving, full dotted names and lookups.
#include <gtest/gtest.h>

#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/testing/DgnFixture.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using featureTest::Tree;

namespace {

// Exercises the feature functions on type codes, symbology records, name strings and small trees
// built from indented text, where two spaces nest a record and a trailing slash marks a group.
// Tree tests change the tree, print it back and compare the text, or compare a returned pointer,
// id or status. When ids are printed, "#2^1" reads as id 2 under parent id 1. Type tests also
// depend on the process-wide settings, so the fixture resets them before and after each test.
class FeatureTree : public ::testing::Test {
 protected:
  void SetUp() override { featureModel_resetSettingsForTests(); }
  void TearDown() override {
    featureModel_resetSettingsForTests();
    // Two tests below switch pattern checking on and leave it on, and the type mapping test writes
    // the shapes-as-linear flag. Both live in a global, so they are put back to 0 here before the
    // next test runs.
    gSettings.config.bCheckShapesaslinear = 0;
    gSettings.config.bCheckPatterns = 0;
  }
};

TEST_F(FeatureTree, ElementTypesMapToFeatureTypes) {
  struct Row {
    int elementType;
    bool open;
    bool shapesAsLinear;
    int featureType;
  } const rows[] = {
      {2, false, false, FEATURE_TYPE_Cell},      {35, false, false, FEATURE_TYPE_Cell},
      {4, false, false, FEATURE_TYPE_Linear},    {16, false, false, FEATURE_TYPE_Linear},
      {17, false, false, FEATURE_TYPE_Text},     {33, false, false, FEATURE_TYPE_Dimension},
      {106, false, false, FEATURE_TYPE_3DObject}, {27, true, false, FEATURE_TYPE_Linear},
      {27, false, false, FEATURE_TYPE_Shape},    {6, false, false, FEATURE_TYPE_Shape},
      {6, false, true, FEATURE_TYPE_Linear},     {27, false, true, FEATURE_TYPE_Linear},
      {5, false, false, FEATURE_TYPE_Unknown},   {66, false, false, FEATURE_TYPE_Unknown},
  };
  for (auto const& r : rows) {
    // The setting is a third input of the mapping, though not a parameter, so it is written before
    // each call. A closed type 27 is expected to give Shape with it off and Linear with it on.
    gSettings.config.bCheckShapesaslinear = r.shapesAsLinear;
    EXPECT_EQ(feature_getFeatureType(r.elementType, r.open), r.featureType) << r.elementType;
  }
}

TEST_F(FeatureTree, TypeCompatibilityMasksAndNames) {
  // Compatibility has a direction: 8 against 1 passes while 1 against 8 does not, so swapping the
  // first two arguments changes the answer.
  EXPECT_TRUE(feature_typesAreCompatible(8, 1, false));
  EXPECT_FALSE(feature_typesAreCompatible(1, 8, false));
  EXPECT_TRUE(feature_typesAreCompatible(7, 6, false));
  EXPECT_TRUE(feature_typesAreCompatible(3, 7, false));
  EXPECT_FALSE(feature_typesAreCompatible(1, 2, false));
  EXPECT_TRUE(feature_typesAreCompatible(2, 1, true));
  EXPECT_TRUE(feature_typesAreCompatible(9, 10, false));
  // Bit n of the mask stands for feature type n. Type 10 sets bits 0 to 10 except bit 5, the type
  // named "Unknown" below, which gives 0x7df. Type 2 sets bit 2 (0x4), and bit 1 as well (0x6)
  // when the second argument is true.
  EXPECT_EQ(feature_buildFeatureTypeMask(10, false), 0x7dfu);
  EXPECT_EQ(feature_buildFeatureTypeMask(2, false), 0x4u);
  EXPECT_EQ(feature_buildFeatureTypeMask(2, true), 0x6u);
  // A cell may be tested against notes, hatches and 3D objects.
  EXPECT_TRUE(feature_allowElmTypeByFeatureType(2, FEATURE_TYPE_Hatch, false, false));
  EXPECT_FALSE(feature_allowElmTypeByFeatureType(3, FEATURE_TYPE_Text, false, false));
  EXPECT_EQ(std::u16string(feature_getFeatureTypeName(9)), u"3D Object");
  EXPECT_EQ(std::u16string(feature_getFeatureTypeName(5)), u"Unknown");
}

// The rows pin the order of the rules: "Cell Hatch" is a cell (0) and not a hatch, "Linear
// Pattern" is 8 and not 1, "leader line" is 7. Text that fits no rule falls back to 1.
TEST_F(FeatureTree, FeatureTypeFromWordsTakesTheFirstRuleThatApplies) {
  struct Row {
    const char* text;
    int type;
  } const rows[] = {{"Cell Hatch", 0},       {"closed ellipse", 2}, {"TAG text", 3}, {"Linear Pattern", 8},
                    {"leader line", 7},      {"BSpline Surface", 9}, {"all elements", 10},
                    {"something else", 1}};
  // One record serves the whole loop. Each later row expects a type different from the row before
  // it, so a call that left the type untouched would show up as a mismatch.
  QVLIB_SYMBOLOGYDIALOG options{};
  for (auto const& r : rows) {
    EXPECT_EQ(feature_getFeatureTypeByName(&options, r.text), 0);
    EXPECT_EQ(options.featureType, r.type) << r.text;
  }
}

TEST_F(FeatureTree, FeatureTypeOfASymbologyRecord) {
  gSettings.config.bCheckPatterns = 1;
  // Each row sets just the marks that decide its type. The cell name outranks linkage and note
  // flag in the first row, the hatch cell needs both name and linkage, and type 3 stays 1 even
  // when marked filled and patterned.
  struct Row {
    const char* what;
    int elementType;
    const char* cellName;
    uint32_t cellFlags;
    uint32_t linkage;
    int filled;
    int pattern;
    int expected;
  } const rows[] = {
      {"smart surface cell, whatever marks it carries", 2, "Smart Surface", QVSYMB_CELL_NOTE, 22232, 0, 0, 9},
      {"unnamed cell with the note linkage", 2, "", 0, 22062, 0, 0, 7},
      {"DWG hatch cell with its linkage", 2, "DWG Hatch", 0, 22232, 0, 0, 8},
      {"DWG hatch cell without it", 2, "DWG Hatch", 0, 0, 0, 0, 0},
      {"filled closed curve", 27, "", 0, 0, 1, 0, 2},
      {"shape with an associative pattern", 6, "", 0, 0, 0, 1, 8},
      {"line keeps its plain type", 3, "", 0, 0, 1, 1, 1},
  };
  for (auto const& r : rows) {
    // Value-initialised, so what a row does not set is zero; the linkage id goes into the first
    // slot and the others stay 0.
    QVLIB_ELEMENTSYMBOLOGY s{};
    s.elementType = r.elementType;
    std::strcpy(s.cellName, r.cellName);
    s.cellFlags = r.cellFlags;
    s.linkageIds[0] = r.linkage;
    s.filled = r.filled;
    s.hasPattern = uint8_t(r.pattern);
    EXPECT_EQ(feature_getFeatureTypeBySym(&s), r.expected) << r.what;
  }
  EXPECT_EQ(feature_getFeatureTypeBySym(nullptr), FEATURE_TYPE_Unknown);
}

TEST_F(FeatureTree, FeatureTypeOfAnElement) {
  gSettings.config.bCheckPatterns = 1;
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  fb.Activate();
  // Both cells hold simple flat geometry, a closed shape here and a line in the next one, yet this
  // one is expected to be a 3D object and DOOR a plain cell.
  auto surface = m.Cell(u"Smart Surface", {0, 0, 0});
  surface.Shape({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  UInt32 surfacePos = surface.Add();
  auto door = m.Cell(u"DOOR", {5, 0, 0});
  door.Line({5, 0, 0}, {6, 0, 0});
  UInt32 doorPos = door.Add();
  UInt32 linePos = m.Line({0, 0, 0}, {9, 0, 0});
  struct Row {
    UInt32 pos;
    int type;
  } const rows[] = {{surfacePos, FEATURE_TYPE_3DObject}, {doorPos, FEATURE_TYPE_Cell}, {linePos, FEATURE_TYPE_Linear}};
  for (auto const& r : rows) {
    MSElementDescrP d = nullptr;
    // An ASSERT, since the next call needs a descriptor that was really read. The descriptor
    // belongs to the test and is freed at the end of each pass.
    ASSERT_GT(mdlElmdscr_read(&d, r.pos, m.Ref(), false, nullptr), 0);
    EXPECT_EQ(feature_getFeatureTypeByElm(d, r.pos, m.Ref()), r.type) << r.pos;
    mdlElmdscr_freeAll(&d);
  }
  EXPECT_EQ(feature_getFeatureTypeByElm(nullptr, 0, m.Ref()), FEATURE_TYPE_Unknown);
}

// Full dotted names, built and read back, as one table: each row names a record of the fixture.
TEST_F(FeatureTree, FullNamesWithEscapedDotsBothWays) {
  Tree t(R"(T
  G/
    a.b
    /
      c
  x
)");
  t["a.b"]->options.featureType = FEATURE_TYPE_Linear;
  // The empty-named group contributes nothing to the names below it.
  struct Row {
    // With escape on, a dot inside a name is written twice, so "a.b" under G becomes "G.a..b" and
    // cannot be taken for b inside a. The table root appears just when includeTable is set, which
    // is why T alone gives an empty name without it.
    const char* record;
    bool includeTable, escape;
    const char16_t* full;
  } const rows[] = {
      {"a.b", false, true, u"G.a..b"}, {"a.b", true, true, u"T.G.a..b"}, {"a.b", false, false, u"G.a.b"},
      {"c", false, true, u"G.c"},      {"x", true, false, u"T.x"},       {"T", false, true, u""},
      {"T", true, true, u"T"},
  };
  for (auto const& r : rows) {
    char16_t buffer[FEATURE_FULLNAME_MAX + 1];
    ASSERT_EQ(feature_buildFullPathName(buffer, t[r.record], r.includeTable, r.escape), 0);
    EXPECT_EQ(std::u16string(buffer), r.full) << r.record;
    // Two kinds of row are not read back: an empty name identifies no record, and the unescaped
    // "G.a.b" no longer tells the dot in the name from a separator.
    if (r.full[0] && r.escape) {
      // Read back: the lookup finds the record by the same name.
      EXPECT_EQ(feature_getByFullName(t.head, r.full, r.includeTable, r.escape), t[r.record]) << r.record;
    }
  }
  // The growing and 8-bit forms agree with the fixed one.
  WCharP grown = nullptr;
  // The string starts as null and is allocated by the call; the caller owns it and frees it below.
  ASSERT_EQ(feature_buildFullPathNameExt(&grown, t["a.b"], true, true), 0);
  EXPECT_EQ(std::u16string(grown), u"T.G.a..b");
  qvStringDynamic_free(&grown);
  char narrow[64];
  ASSERT_EQ(feature_buildFullPathNameA(narrow, t["a.b"], false, true), 0);
  EXPECT_STREQ(narrow, "G.a..b");
  // The lookup is exact in the last component's case and ignores case in the rest.
  EXPECT_EQ(feature_getByFullName(t.head, u"g.a..b", false, true), t["a.b"]);
  // The last component differs in case ("A..B" for "a..b"), so nothing is found, while the
  // lower-case "g" for the group in the line above did no harm.
  EXPECT_EQ(feature_getByFullName(t.head, u"G.A..B", false, true), nullptr);
  EXPECT_EQ(feature_getByFullName(t.head, nullptr, false, true), nullptr);
}

TEST_F(FeatureTree, SplittingJoiningAndRemovingComponentsHonourEscapes) {
  // With escape on, "G.a..b" splits at the single dot and the doubled one turns back into one,
  // giving "a.b" and "G". With escape off the last dot is the separator, so the path keeps the
  // other one: "b" and "G.a.".
  struct Split {
    const char16_t* full;
    bool escape;
    const char16_t *name, *path;
  } const splits[] = {
      {u"G.a..b", true, u"a.b", u"G"},   {u"G.a..b", false, u"b", u"G.a."},
      {u"T.G.H.f", true, u"f", u"T.G.H"}, {u"plain", true, u"plain", u""},
      {u"x..y", true, u"x.y", u""},
  };
  for (auto const& s : splits) {
    char16_t name[FEATURE_FULLNAME_MAX + 1], path[FEATURE_FULLNAME_MAX + 1];
    ASSERT_EQ(feature_splitNameAndPath(name, path, s.full, s.escape), 0);
    EXPECT_EQ(std::u16string(name), s.name);
    EXPECT_EQ(std::u16string(path), s.path);
  }
  EXPECT_EQ(feature_splitNameAndPath(nullptr, nullptr, u"a.b", true), kError);

  // Only a single dot separates. "a..b" has just an escaped dot and "solo" has none, so both are
  // errors, while ".x" has a separator in front and succeeds with an empty rest.
  struct Remove {
    const char16_t* full;
    int status;
    const char16_t* rest;
  } const removes[] = {
      {u"T.G.a..b", 0, u"T.G"}, {u"G.f", 0, u"G"}, {u"a..b", kError, u""}, {u".x", 0, u""}, {u"solo", kError, u""},
  };
  for (auto const& r : removes) {
    char16_t out[FEATURE_FULLNAME_MAX + 1] = u"";
    EXPECT_EQ(feature_removeLastPathComponent(out, r.full), r.status);
    // On an error the contents of the output are not part of what is checked.
    if (r.status == 0) {
      EXPECT_EQ(std::u16string(out), r.rest);
    }
  }

  // A path that already ends in a dot gets no second one: "G." and "f" give "G.f". With escape
  // off, the doubled dot in the path is expected to vanish, so "T.a..b" and "f" give "T.ab.f".
  struct Join {
    const char16_t *name, *path;
    bool escape;
    const char16_t* full;
  } const joins[] = {
      {u"a.b", u"G", true, u"G.a..b"}, {u"f", u"G.", true, u"G.f"}, {u"f", u"T.a..b", false, u"T.ab.f"},
  };
  for (auto const& j : joins) {
    WCharP out = nullptr;
    ASSERT_EQ(feature_buildNameAndPath(&out, j.name, j.path, j.escape), 0);
    EXPECT_EQ(std::u16string(out), j.full);
    qvStringDynamic_free(&out);
  }
}

TEST_F(FeatureTree, LongNamesAreShortenedAtADot) {
  Tree t("T\n  G/\n    f\n");
  // The full name is 204 characters long ("T.", 200 letters, ".f") and the buffer holds 39 plus
  // the terminator, so shortening cannot be avoided.
  std::string longName(200, 'g');
  featureTest::setName(t["G"], longName);
  char16_t small[40];
  ASSERT_EQ(feature_buildFullPathNameN(small, t["f"], true, true, 40), 0);
  std::u16string s(small);
  EXPECT_LT(s.size(), 40u);
  EXPECT_NE(s.find(u"..."), std::u16string::npos);
}

TEST_F(FeatureTree, AddingGivesProvisionalIdsAndNames) {
  Tree t(R"(T
  empty/
  full/
    a
    b
  c
)");
  // Before renumbering: into an empty group the group's id + 1, into a group with children one
  // past the last record of the whole tree.
  auto* inEmpty = feature_addNewUnderFeature(t.head, nullptr, t["empty"], 0);
  ASSERT_NE(inEmpty, nullptr);
  // The provisional id need not be unique. With ids counted from 0 in tree order this is 2, which
  // the group "full" holds too, until the list is renumbered.
  EXPECT_EQ(inEmpty->id, t["empty"]->id + 1);
  EXPECT_EQ(inEmpty->parent, t["empty"]);
  auto* inFull = feature_addNewUnderFeature(t.head, nullptr, t["full"], 0);
  ASSERT_NE(inFull, nullptr);
  EXPECT_EQ(inFull->id, t["c"]->id + 1);
  EXPECT_EQ(inFull->prev, t["b"]);  // the last child

  // New features are named from their default tests; a new group with no name is called
  // "Untitled Group"; an unknown parent id adds under the
  // first table root, as its last child.
  auto* group = feature_addNew(t.head, nullptr, 999, FEATURE_FLAG_Group);
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->options.name, "Untitled Group");
  EXPECT_EQ(group->parent, t.head);
  EXPECT_EQ(group->next, nullptr);
  // Renumbering walks the tree in order and rewrites ids and parent ids together: the two added
  // records become 2 and 6, and c moves from 5 to 7.
  featureTable_addListIds(t.head);
  EXPECT_EQ(t.str(true),
            "T #0^0\n  empty/ #1^0\n    Linear: lv='Default' co=0 lc='0' wt=0 #2^1\n  full/ #3^0\n    a #4^3\n"
            "    b #5^3\n    Linear: lv='Default' co=0 lc='0' wt=0 #6^3\n  c #7^0\n  Untitled Group/ #8^0\n");
}

// Before and After on a group put the record inside it, as first or last child; adding Beside
// keeps it on the group's own level. On a plain record they choose the side among its siblings.
TEST_F(FeatureTree, PastingByFlags) {
  struct Row {
    const char* target;
    int flags;
    const char* expected;
  } const rows[] = {
      {"G", FEATURE_PASTE_Before, "T\n  G/\n    n\n    a\n  b\n"},
      {"G", FEATURE_PASTE_After, "T\n  G/\n    a\n    n\n  b\n"},
      {"G", FEATURE_PASTE_Beside, "T\n  G/\n    a\n  n\n  b\n"},  // beside the group, not into it
      {"G", FEATURE_PASTE_Before | FEATURE_PASTE_Beside, "T\n  n\n  G/\n    a\n  b\n"},
      {"b", FEATURE_PASTE_Before, "T\n  G/\n    a\n  n\n  b\n"},
      {"a", FEATURE_PASTE_After, "T\n  G/\n    a\n    n\n  b\n"},
      {nullptr, 0, "T\n  G/\n    a\n  b\nn\n"},  // no target: after the last top-level record
  };
  for (auto const& r : rows) {
    // Pasting changes the tree, so each row starts from a fresh one.
    Tree t("T\n  G/\n    a\n  b\n");
    auto* n = featureTest::newRecord();
    featureTest::setName(n, "n");
    ASSERT_EQ(feature_pasteChainByFeature(t.head, n, r.target ? t[r.target] : nullptr, r.flags, true), 0);
    EXPECT_EQ(t.str(), r.expected) << (r.target ? r.target : "none") << " " << r.flags;
  }
  Tree t("T\n");
  // A missing tree is an error, but a missing chain is just nothing to paste and succeeds.
  EXPECT_EQ(feature_pasteChainByFeature(nullptr, t.head, nullptr, 0, false), kError);
  EXPECT_EQ(feature_pasteChainByFeature(t.head, nullptr, nullptr, 0, false), 0);
}

TEST_F(FeatureTree, CopiesCarryTheSubtreeAndRenumberFromTheSource) {
  Tree t(R"(T
  G/
    a
    H/
      b
  c
  d
)");
  // The copy comes back under a new root that carries the source's name, so G appears twice in the
  // text. The caller owns it and destroys the list.
  QVLIB_SYMBOLOGYFEATURE* copy = feature_copyChain(t["G"]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(featureTest::text(copy), "G\n  G/\n    a\n    H/\n      b\n");
  EXPECT_EQ(featureTest::find(copy, "b")->id, t["b"]->id);  // copies keep the source ids
  featureTable_destroyList(&copy);

  // Copying starts at the given record and takes the siblings after it, not those before: from c
  // it brings c and d but not G. Unlike the plain copy, the result is numbered afresh from 0.
  copy = feature_copyChainWithSiblings(t["c"]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(featureTest::text(copy, true), "c #0^0\n  c #1^0\n  d #2^0\n");
  featureTable_destroyList(&copy);

  // A group whose siblings follow: the top chain lands under the new root whatever the source
  // parent's id was.
  copy = feature_copyChainWithSiblings(t["a"]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(featureTest::text(copy, true), "a #0^0\n  a #1^0\n  H/ #2^0\n    b #3^2\n");
  featureTable_destroyList(&copy);
}

TEST_F(FeatureTree, MovingAndItsRefusals) {
  Tree t("T\n  G/\n    a\n  b\n");
  EXPECT_EQ(feature_moveFeature(t.head, t["b"], t["a"], FEATURE_PASTE_Before), 0);
  // The ids are already in order again after the move, with no renumbering call by the test: b,
  // now ahead of a, has 2 and a has 3.
  EXPECT_EQ(t.str(true), "T #0^0\n  G/ #1^0\n    b #2^1\n    a #3^1\n");
  EXPECT_EQ(feature_moveFeature(t.head, t["G"], t["a"], FEATURE_PASTE_After), kError);  // into itself
  EXPECT_EQ(feature_moveFeature(t.head, t["a"], t["a"], 0), kError);
  EXPECT_EQ(feature_moveFeature(t.head, nullptr, t["a"], 0), kError);
}

TEST_F(FeatureTree, LookupsByIdAndDetach) {
  Tree t("T\n  a\n  b\n");
  t["b"]->id = -1;
  EXPECT_EQ(feature_getById(t.head, -1), nullptr);  // -1 never names a record
  EXPECT_EQ(feature_getById(t.head, 1), t["a"]);
  EXPECT_EQ(feature_deleteById(t.head, 42), kError);
  EXPECT_EQ(feature_deleteById(t.head, 1), 0);
  EXPECT_EQ(t.str(), "T\n  b\n");
  // The pointer is kept before detaching, because the record is no longer part of the tree
  // afterwards. From then on it belongs to the test, which destroys it below.
  QVLIB_SYMBOLOGYFEATURE* b = t["b"];
  EXPECT_EQ(feature_detachFeature(b), 0);
  EXPECT_EQ(t.head->firstChild, nullptr);
  EXPECT_EQ(b->parent, nullptr);
  featureTable_destroyList(&b);
  EXPECT_EQ(feature_detachFeature(nullptr), kError);
}

TEST_F(FeatureTree, NavigationHelpers) {
  Tree t("T\n  G/\n    a\n    H/\n      b\n  c\nU\n");
  // The search runs along the siblings to the last one and then down into its children. From T
  // that ends at U, its top-level neighbour; from a it goes to H and down to b.
  EXPECT_EQ(feature_getLastChild(t.head), t["U"]);
  EXPECT_EQ(feature_getLastChild(t["a"]), t["b"]);
  EXPECT_EQ(feature_getTopParent(t["b"]), t.head);
  EXPECT_EQ(feature_getFirstSibling(t["c"]), t["G"]);
  t["G"]->flags |= FEATURE_FLAG_Dropdown;
  EXPECT_TRUE(feature_isDropdown(t["G"]));
  // The flag alone does not make a dropdown; the record must be a group as well.
  t["a"]->flags |= FEATURE_FLAG_Dropdown;
  EXPECT_FALSE(feature_isDropdown(t["a"]));  // not a group
}

}  // namespace
