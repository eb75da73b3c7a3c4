// Level masks, range texts, name lists, the level list model and level list checks.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/dgn/mdlBitMask.h"
#include "qvDgnFile/qvDgnFileTesting.h"
#include "qvLevel/qvLevel.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTest::addLevel;
using qvTest::NestedReferences;

// A mask owned by the test.
struct Mask {
  BitMaskP mask = nullptr;
  // Bits go in through the host call, not through qvLevel_setLevelMask, so the list should stay
  // below `size`. The default of no bits and size 0 gives an empty mask that the functions under
  // test have to grow themselves.
  explicit Mask(std::initializer_list<UInt32> bits = {}, UInt32 size = 0) {
    mdlBitMask_create(&mask, false);
    mdlBitMask_setNumValidBits(mask, size);
    for (UInt32 b : bits) mdlBitMask_setBit(mask, b, true);
  }
  ~Mask() { mdlBitMask_free(&mask); }
  // Set positions in ascending order, read only up to the valid bit count. Two masks of different
  // size therefore compare equal when the same bits are set.
  std::vector<UInt32> bits() const {
    std::vector<UInt32> out;
    for (UInt32 i = 0; i < mdlBitMask_getNumValidBits(mask); i++)
      if (mdlBitMask_testBit(mask, i)) out.push_back(i);
    return out;
  }
};

// A growing text owned by the test.
struct Text {
  // Must start as null and take one result only: the range and name builders reset the pointer
  // without freeing it, so a second call into the same Text would leak the first result.
  WCharP text = nullptr;
  ~Text() { qvStringDynamic_free(&text); }
  // A text that was never built shows as "<null>", which keeps it distinct from an empty one in a
  // comparison.
  std::u16string str() const { return text ? text : u"<null>"; }
};

// The cases run in order on one mask, so each `after` is the starting state of the next row and
// rows can't be moved or dropped alone. Setting bit 20 grows the mask from 8 to 21 bits, which is
// why InvertAll then turns {2, 20} into 0 to 19 without 2. Operation 99 is unknown and returns 0
// with the mask unchanged, and bit -1 is refused before the mask is touched.
TEST(qvLevelMask, OperationsOnBitsAndWholeMasks) {
  Mask m({1, 4}, 8);
  struct Case {
    // For the two test operations the status is the answer: 0 for set, kError for not set.
    int operation, bit, status;
    std::vector<UInt32> after;
  } cases[] = {
      {QVLEVEL_MASK_TestBit, 1, 0, {1, 4}},         {QVLEVEL_MASK_TestBit, 2, kError, {1, 4}},
      {QVLEVEL_MASK_SetBit, 2, 0, {1, 2, 4}},       {QVLEVEL_MASK_ClearBit, 1, 0, {2, 4}},
      {QVLEVEL_MASK_InvertBit, 4, 0, {2}},          {QVLEVEL_MASK_TestAny, 0, 0, {2}},
      {QVLEVEL_MASK_SetBit, 20, 0, {2, 20}},        {QVLEVEL_MASK_InvertAll, 0, 0, {0, 1, 3, 4, 5, 6, 7, 8, 9,
                                                                                   10, 11, 12, 13, 14, 15, 16, 17,
                                                                                   18, 19}},
      {QVLEVEL_MASK_ClearAll, 0, 0, {}},            {QVLEVEL_MASK_TestAny, 0, kError, {}},
      {99, 3, 0, {}},                               {QVLEVEL_MASK_SetBit, -1, kError, {}},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(qvLevel_setLevelMask(c.bit, m.mask, c.operation), c.status) << c.operation << "/" << c.bit;
    EXPECT_EQ(m.bits(), c.after) << c.operation << "/" << c.bit;
  }
  // A bit beyond the mask grows it.
  EXPECT_EQ(mdlBitMask_getNumValidBits(m.mask), 21u);
  // The null check comes before the operation is looked at, so even SetAll, which ignores the bit,
  // reports an error.
  EXPECT_EQ(qvLevel_setLevelMask(0, nullptr, QVLEVEL_MASK_SetAll), kError);
  EXPECT_EQ(qvLevel_destroyLevelMask(nullptr), kError);
}

// A run is opened with "-" at its second bit and closed when a gap or the end is reached. For bits
// 1, 2, 4, 5, 9 the builder writes "1", "-", then "2" and ",4", "-", then "5" and ",9", giving
// "1-2,4-5,9".
TEST(qvLevelMask, RangeTextsFromMasks) {
  struct Case {
    std::vector<UInt32> bits;
    int offset;
    WCharCP text;
  } cases[] = {
      {{0, 1, 2, 5}, 1, u"1-3,6"}, {{0, 1, 2, 5}, 0, u"0-2,5"}, {{3, 4}, 0, u"3-4"},
      {{0, 2, 4}, 1, u"1,3,5"},    {{7}, 1, u"8"},              {{1, 2, 4, 5, 9}, 0, u"1-2,4-5,9"},
  };
  for (Case const& c : cases) {
    Mask m({}, 12);
    for (UInt32 b : c.bits) mdlBitMask_setBit(m.mask, b, true);
    Text t;
    EXPECT_EQ(qvLevel_buildRangeStringFromMask(&t.text, m.mask, c.offset), 0);
    EXPECT_EQ(t.str(), c.text);
    // And back.
    Mask back;
    // Reading subtracts the offset that writing added, so both calls need the same one: with
    // offset 1, "1-3,6" comes back as bits 0, 1, 2 and 5. The target starts with no valid bits and
    // grows as they are set.
    EXPECT_EQ(qvLevel_buildMaskFromRangeString(t.text, back.mask, c.offset), 0);
    EXPECT_EQ(back.bits(), c.bits) << std::string(t.str().begin(), t.str().end());
  }
  Mask empty({}, 12);
  Text t;
  // With no bit set nothing is appended and the initial error status is returned. This function
  // doesn't write "<NONE>" itself.
  EXPECT_EQ(qvLevel_buildRangeStringFromMask(&t.text, empty.mask, 1), kError);
  EXPECT_EQ(t.text, nullptr);
}

TEST(qvLevelMask, MasksFromRangeTexts) {
  // A range needs its first number below its last, so "3-3" and "5-2" set nothing. With offset 1
  // the member 0 would be bit -1 and is skipped, while "0-2" is clamped to start at bit 0 and ends
  // at bit 1. An empty member ends the reading, so "1,,5" never reaches the 5.
  struct Case {
    WCharCP text;
    int offset;
    std::vector<UInt32> bits;
  } cases[] = {
      {u"3-3", 0, {}},      {u"5-2", 0, {}},          {u"2-5", 0, {2, 3, 4, 5}}, {u" 1 , 3 - 4", 1, {0, 2, 3}},
      {u"0,1", 1, {0}},     {u"1,,5", 0, {1}},        {u"7", 0, {7}},            {u"0-2", 1, {0, 1}},
  };
  for (Case const& c : cases) {
    Mask m({9}, 12);   // cleared first
    EXPECT_EQ(qvLevel_buildMaskFromRangeString(c.text, m.mask, c.offset), 0);
    EXPECT_EQ(m.bits(), c.bits) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
  Mask m({}, 10);
  // "<ALL>" fills the bits the mask already has and doesn't grow it, so the size chosen by the
  // caller decides how many levels it covers.
  EXPECT_EQ(qvLevel_buildMaskFromRangeString(u"<ALL>", m.mask, 1), 0);
  EXPECT_EQ(m.bits().size(), 10u);
  EXPECT_EQ(qvLevel_buildMaskFromRangeString(u"<NONE>", m.mask, 1), 0);
  EXPECT_TRUE(m.bits().empty());
  EXPECT_EQ(qvLevel_buildMaskFromRangeString(nullptr, m.mask, 1), kError);
  EXPECT_EQ(qvLevel_buildMaskFromRangeString(u"1", nullptr, 1), kError);
}

// Inverting {1} in a mask of 4 bits must give 0, 2 and 3 and nothing past the end. The second half
// then grows the same mask to hold bit 10, which would expose inverted bits left beyond the old
// size.
TEST(qvLevelMask, RangeTextsOfOnceInvertedMasksHoldOnlyTheirBits) {
  Mask m({1}, 4);
  ASSERT_EQ(qvLevel_setLevelMask(0, m.mask, QVLEVEL_MASK_InvertAll), 0);
  Text t;
  EXPECT_EQ(qvLevel_buildRangeStringFromMask(&t.text, m.mask, 0), 0);
  EXPECT_EQ(t.str(), u"0,2-3");
  EXPECT_EQ(qvLevel_buildMaskFromRangeString(u"10", m.mask, 0), 0);
  EXPECT_EQ(m.bits(), std::vector<UInt32>{10});
}

TEST(qvLevelMask, LevelRangeStringsKnowAllAndCutAtSeparators) {
  NestedReferences f = qvTest::buildNestedReferences();
  BitMaskP full = qvLevel_createLevelIDMask(f.master, true, false, true);
  ASSERT_NE(full, nullptr);
  // The master's highest id is 67, the references' 90.
  EXPECT_EQ(mdlBitMask_getNumValidBits(full), 91u);
  Text all;
  // "<ALL>" is decided by comparing range texts: the given mask and a full mask built for the
  // model and its references both read "1-91". A maximum length of 0 turns the cutting off.
  EXPECT_EQ(qvLevel_buildLevelIDRangeString(&all.text, f.master, full, true, 0), 0);
  EXPECT_EQ(all.str(), u"<ALL>");
  qvLevel_destroyLevelMask(&full);
  EXPECT_EQ(full, nullptr);

  // Without references only the model's own codes set the size: the highest code plus one, as code
  // masks also have a bit for code 0.
  BitMaskP own = qvLevel_createLevelCodeMask(f.master, false, false, false);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(mdlBitMask_getNumValidBits(own), 8u);   // highest code 7
  qvLevel_destroyLevelMask(&own);

  Mask some({0, 2, 4, 6, 8, 10}, 12);
  Text cut;
  // The whole text "0,2,4,6,8,10" has 12 characters. The cut falls on a comma and the dots count
  // towards the limit, so "0,2,4..." uses exactly the 8 allowed.
  EXPECT_EQ(qvLevel_buildLevelCodeRangeString(&cut.text, f.master, some.mask, true, 8, false, false), 0);
  EXPECT_EQ(cut.str(), u"0,2,4...");
  Text none;
  Mask empty({}, 12);
  EXPECT_EQ(qvLevel_buildLevelIDRangeString(&none.text, f.master, empty.mask, true, 0), kError);
  EXPECT_EQ(none.text, nullptr);
}

TEST(qvLevelMask, NamesFromMasksLookThroughReferences) {
  NestedReferences f = qvTest::buildNestedReferences();
  // Id masks hold id - 1, hence the subtractions. Bit 199 stands for id 200, which no level has.
  Mask ids({f.walls - 1, f.doors - 1, f.refOnly - 1, 199}, 200);
  Text names, numbered;
  EXPECT_EQ(qvLevel_buildNamesFromIDMask(&names.text, ids.mask, f.master, false), 0);
  EXPECT_EQ(names.str(), u"Walls,Doors,RefOnly");
  // For an unknown level the builder appends whatever the failed name lookup left in its buffer,
  // so this expectation also pins that the lookup leaves the number there.
  EXPECT_EQ(qvLevel_buildNamesFromIDMask(&numbered.text, ids.mask, f.master, true), 0);
  EXPECT_EQ(numbered.str(), u"Walls,Doors,RefOnly,200");
  // Code bits carry no offset: bit 0 is code 0, the default level, and bit 50 is found only in a
  // nested reference.
  Mask codes({0, 3, 50}, 60);
  Text codeNames;
  EXPECT_EQ(qvLevel_buildNamesFromCodeMask(&codeNames.text, codes.mask, f.master, false), 0);
  EXPECT_EQ(codeNames.str(), u"Default,Walls,DeepOnly");
  Text none;
  // A null mask counts as nothing to list and returns 0, unlike in the range text builder, where
  // it is an error.
  EXPECT_EQ(qvLevel_buildNamesFromIDMask(&none.text, nullptr, f.master, true), 0);
  EXPECT_EQ(none.text, nullptr);
}

// A model with levels for the pattern tests: Walls (65, 1), WALLS-ext (66, 2), Door (67, 3) and a
// level of id 5 named "Five" (code 9).
void activatePatternFile() {
  dgnTest::FileBuilder fb(u"patterns.dgn");
  addLevel(fb.File(), u"Walls", 65, 1);
  addLevel(fb.File(), u"WALLS-ext", 66, 2);
  addLevel(fb.File(), u"Door", 67, 3);
  addLevel(fb.File(), u"Five", 5, 9);
  // The pattern tests pass a null model, which resolves to the active one, so this file has to be
  // active before they run.
  fb.Activate();
}

TEST(qvLevelMask, MasksFromNamesPatternsAndNumbers) {
  activatePatternFile();
  // A member is tried as a pattern or a name first and as a number last. The 5 in "Walls*,5" is a
  // valid id, giving bit 4, but no level has code 5; the 9 in the last row is the reverse. Name
  // lists skip empty members, so "Nowhere,,9" still reads the 9. At the Exact level "*" is an
  // ordinary character and matches no level here.
  struct Case {
    WCharCP text;
    QVSTRING_WILDCARD_Level level;
    std::vector<UInt32> idBits;
    std::vector<UInt32> codeBits;
  } cases[] = {
      {u"Walls*,5", QVSTRING_WILDCARD_Simple, {4, 64, 65}, {1, 2}},
      {u" door , default ", QVSTRING_WILDCARD_Simple, {63, 66}, {0, 3}},
      {u"[WD]*", QVSTRING_WILDCARD_Sets, {63, 64, 65, 66}, {0, 1, 2, 3}},   // Default starts with D
      {u"Walls*", QVSTRING_WILDCARD_Exact, {}, {}},
      {u"Nowhere,,9", QVSTRING_WILDCARD_Simple, {}, {9}},
  };
  for (Case const& c : cases) {
    Mask ids, codes;
    // The status is left unchecked because it only tells how the last member fared: the code mask
    // for "Walls*,5" has its bits set, yet the call returns an error.
    qvLevel_buildIDMaskFromNames(c.text, ids.mask, nullptr, c.level);
    qvLevel_buildCodeMaskFromNames(c.text, codes.mask, nullptr, c.level);
    std::string label(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(ids.bits(), c.idBits) << label;
    EXPECT_EQ(codes.bits(), c.codeBits) << label;
  }
  Mask all({}, 4);
  EXPECT_EQ(qvLevel_buildIDMaskFromNames(u"<ALL>", all.mask, nullptr, QVSTRING_WILDCARD_Simple), 0);
  EXPECT_EQ(all.bits().size(), 4u);
  EXPECT_EQ(qvLevel_buildIDMaskFromNames(u"Nowhere", all.mask, nullptr, QVSTRING_WILDCARD_Simple), kError);
  EXPECT_EQ(qvLevel_buildIDMaskFromNames(u"Door", all.mask, nullptr, QVSTRING_WILDCARD_Simple), 0);
  // A pattern that matches no level is an error. Unlike the list functions, this call adds to the
  // mask without clearing it first.
  EXPECT_EQ(qvLevel_setLevelIdsFromWildcardName(all.mask, u"Z*", nullptr, true, true, QVSTRING_WILDCARD_Simple),
            kError);
  EXPECT_EQ(qvLevel_setLevelCodesFromWildcardName(nullptr, u"Z*", nullptr, true, true, QVSTRING_WILDCARD_Simple),
            kError);
}

TEST(qvLevelMask, CodeAndIdListsConvertEachMemberThatHasALevel) {
  NestedReferences f = qvTest::buildNestedReferences();
  // Codes 3, 5 and 40 become ids 65, 66 and 80, and the final formatting joins neighbours into
  // "65-66,80". Going back, 3, 5 and 40 aren't adjacent and stay single. Numbers without a level,
  // such as 999 or the range 1-2, are left out without an error.
  struct Case {
    WCharCP text;
    bool toIds;
    WCharCP result;
  } cases[] = {
      {u"3, 5,40,999,1-2", true, u"65-66,80"},
      {u"0", true, u"64"},
      {u"65-66,80", false, u"3,5,40"},
      {u"999,5", true, u"66"},   // an unknown first member does not repeat into the list
      {u"<ALL>", true, u"<ALL>"},
  };
  for (Case const& c : cases) {
    Text out;
    EXPECT_EQ(qvLevel_convertCodeToIDString(&out.text, c.text, f.master, QVSTRING_WILDCARD_Simple, c.toIds), 0);
    EXPECT_EQ(out.str(), c.result);
  }
  Text untouched;
  // A null text returns 0 before the output pointer is written, so the caller has to initialise
  // that pointer.
  EXPECT_EQ(qvLevel_convertCodeToIDString(&untouched.text, nullptr, f.master, QVSTRING_WILDCARD_Simple, true), 0);
  EXPECT_EQ(untouched.text, nullptr);
  EXPECT_EQ(qvLevel_convertCodeToIDString(nullptr, u"3", f.master, QVSTRING_WILDCARD_Simple, true), kError);
}

std::u16string cellText(ListModelP list, int row, int column) {
  WCharCP text = nullptr;
  mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, row, column), &text);
  return text ? text : u"<null>";
}

TEST(qvLevelMask, LevelListShowsCodesDescriptionsAndUseInReferences) {
  // Walls is used only by an element of ref1, Doors by one of the master.
  NestedReferences f = qvTest::buildNestedReferences(
      [](dgnTest::ModelBuilder& master, dgnTest::ModelBuilder& ref1, dgnTest::ModelBuilder&) {
        master.OnLevel(66).Line({0, 0, 0}, {1, 0, 0});
        // Level 81 is ref1's own Walls, while the master's has id 65. The list matches levels
        // across models by name, so this element marks the row that the master added.
        ref1.OnLevel(81).Line({0, 0, 0}, {1, 0, 0});
      });
  int rows = -1;
  // The model is walked before its references, and a name already listed gets no second row, so
  // the first model holding a name supplies its code and description.
  ListModelP list = qvLevel_createLevelList(f.master, 4, false, true, true, &rows);
  ASSERT_NE(list, nullptr);
  // Master: Default, Walls, Doors; ref1 adds A and RefOnly (its Walls is already listed); ref2
  // adds C and DeepOnly.
  ASSERT_EQ(rows, 7);
  ASSERT_EQ(mdlListModel_getRowCount(list), 7);
  std::vector<std::u16string> names;
  for (int r = 0; r < rows; r++) names.push_back(cellText(list, r, 0));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Default", u"Walls", u"Doors", u"A", u"RefOnly", u"C",
                                                 u"DeepOnly"}));
  EXPECT_EQ(cellText(list, 2, 1), u"5");
  Int32 code = 0;
  // The code is stored as a number beside its display text, so both are checked.
  EXPECT_EQ(mdlListCell_getLongValue(mdlListModel_getCellAtIndexes(list, 2, 1), &code), 0);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(cellText(list, 2, 2), u"Doors description");
  // Row 1 is added as unused from the master and marked later, when ref1's level of the same name
  // turns out to be used. That later marking happens only in lists of four columns.
  struct Used {
    int row;
    bool used;
  } used[] = {{0, false}, {1, true}, {2, true}, {4, false}};
  for (Used const& u : used) {
    ListCellP marker = mdlListModel_getCellAtIndexes(list, u.row, 3);
    Int32 icon = 0;
    UInt32 type = 0;
    void* owner = nullptr;
    mdlListCell_getIcon(marker, &icon, &type, &owner);
    // A used row has a single blank as marker text along with the icon, an unused row an empty
    // text and no icon.
    EXPECT_EQ(cellText(list, u.row, 3), u.used ? u" " : u"") << u.row;
    EXPECT_EQ(icon, u.used ? -77 : 0) << u.row;
    EXPECT_EQ(mdlListCell_getFontIndex(mdlListModel_getCellAtIndexes(list, u.row, 0)), u.used ? 3 : 0) << u.row;
  }
  mdlListModel_destroy(list, true);

  // One column, the model alone.
  ListModelP names1 = qvLevel_createLevelList(f.master, 1, false, false, false, &rows);
  ASSERT_NE(names1, nullptr);
  EXPECT_EQ(rows, 3);
  mdlListModel_destroy(names1, true);
  // With two columns the second holds the description; the code column appears only from three
  // columns on.
  ListModelP two = qvLevel_createLevelList(f.master, 2, true, false, false, &rows);
  EXPECT_EQ(rows, 4);   // with the library level
  EXPECT_EQ(cellText(two, 3, 1), u"LibWalls description");
  mdlListModel_destroy(two, true);
}

TEST(qvLevelMask, LevelListTextsAreCountedAgainstModelAndReferences) {
  NestedReferences f = qvTest::buildNestedReferences();
  int codes = -1, ids = -1, names = -1, examined = -1;
  EXPECT_EQ(qvLevel_checkLevelListString(u"3, 40-41 ,Walls,Nowhere,65", f.master, &codes, &ids, &names, false, true,
                                         &examined, 0),
            0);
  // 3 and 40 (through ref1) are codes; 65 is an id; Walls is a name; 40-41 examines two numbers.
  EXPECT_EQ(codes, 2);
  EXPECT_EQ(ids, 1);
  EXPECT_EQ(names, 1);
  // Each number of a range counts as examined, other members count once: 1 for "3", 2 for "40-41"
  // and 1 each for the last three make 6.
  EXPECT_EQ(examined, 6);
  // The maximum is checked after a whole member. After "3" one is examined and reading goes on;
  // the range raises that to 3, above the limit of 2, and reading stops before "Walls".
  EXPECT_EQ(qvLevel_checkLevelListString(u"3, 40-41 ,Walls,Nowhere", f.master, &codes, nullptr, nullptr, false, true,
                                         &examined, 2),
            0);
  EXPECT_EQ(examined, 3);
  EXPECT_EQ(codes, 2);
  // A name that isn't found leaves the count at 0 but the call succeeds; errors are kept for an
  // empty text or a call without any counter.
  EXPECT_EQ(qvLevel_checkLevelListString(u"RefOnly", f.master, nullptr, nullptr, &names, false, false, nullptr, 0), 0);
  EXPECT_EQ(names, 0);
  EXPECT_EQ(qvLevel_checkLevelListString(u"", f.master, &codes, &ids, &names, true, true, &examined, 0), kError);
  EXPECT_EQ(qvLevel_checkLevelListString(u"3", f.master, nullptr, nullptr, nullptr, true, true, nullptr, 0), kError);
}

TEST(qvLevelMask, UserSummaries) {
  // Only a numeric list is replaced by counts, so "Walls" and "<ALL>" are copied whatever the
  // numbers say. The size includes the terminator: 4 leaves "<NO", and 8 cuts the sentence to the
  // seven characters "2 of 10".
  struct Case {
    const char* text;
    size_t size;
    int selected, total;
    const char* summary;
  } cases[] = {
      {"1-5", 64, 2, 10, "2 of 10 selected levels"}, {"1-5", 64, 0, 10, "<NONE>"}, {"1-5", 64, 10, 10, "<ALL>"},
      {"Walls", 64, 2, 10, "Walls"},                 {"<ALL>", 64, 1, 10, "<ALL>"}, {"<NONE>", 4, 0, 0, "<NO"},
      {" 1 ,\t2", 64, 1, 3, "1 of 3 selected levels"}, {"1-5", 8, 2, 10, "2 of 10"},
  };
  for (Case const& c : cases) {
    char out[64] = "old";
    EXPECT_EQ(qvLevel_getUserSummaryString(out, c.text, c.size, c.selected, c.total), 0) << c.text;
    EXPECT_STREQ(out, c.summary) << c.text;
  }
  char out[8];
  // A size of 0 has no room even for the terminator and is refused before anything is written.
  EXPECT_EQ(qvLevel_getUserSummaryString(out, "1", 0, 1, 1), kError);
  EXPECT_EQ(qvLevel_getUserSummaryString(out, nullptr, 8, 1, 1), kError);
  EXPECT_EQ(qvLevel_getUserSummaryString(nullptr, "1", 8, 1, 1), kError);
}

}  // namespace
