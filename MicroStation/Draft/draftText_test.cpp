// Bilingual text: placeholders and their removal, re-making one language along the other within
// its size, the 16-byte linkage and the bounded walk over attribute words, and groups built for
// each toggle combination, read back, deleted and selected.
#include "MicroStation/Draft/draftText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draft.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/params/ActiveParams.h"
#include "host/textelm/TextElm.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

std::string filled(const char* mine, const char* other) {
  char text[DRAFTTEXT_TEXT_MAX] = {};
  std::strcpy(text, mine);
  draftText_fillUntranslated(text, other);
  return text;
}

TEST(DraftTextPlaceholders, FillTheLinesOfTheOtherLanguage) {
  struct Case {
    const char* mine;
    const char* other;
    const char* expected;
  };
  const Case cases[] = {
      {"", "Exit", "[TBT]"},                                          // shorter than 6: no blanks
      {"", "Exits", "[TBT]"},
      {"", "Fire", "[TBT]"},                                          // a four-letter word
      {"", "Fire door", "[  TBT  ]"},                                 // 9: (9-5)/2 blanks each side
      {"", "Fire exit", "[  TBT  ]"},
      {"", "Emergency exit door", "[TO BE TRANSLATED]"},              // 19: (19-18)/2 = 0
      {"", "Emergency exit doors", "[ TO BE TRANSLATED ]"},           // 20: 1 blank each side
      {"", "Emergency exit doors 12", "[  TO BE TRANSLATED  ]"},      // 23: 2 blanks each side
      {"", "12.5 - 3", "12.5 - 3"},                                   // numbers need no translation
      {"Sortie", "Exit\nDoor", "Sortie\n[TBT]"},
      {"Un\n\nTrois\nQuatre", "One\nTwo\nThree", "Un\n[TBT]\nTrois\nQuatre"},  // surplus lines kept
  };
  for (Case const& c : cases) EXPECT_EQ(filled(c.mine, c.other), c.expected) << c.other;
}

TEST(DraftTextPlaceholders, RecognisedAndStrippedByLine) {
  for (const char* p : {"[TBT]", "[  TBT  ]", "[ TO BE TRANSLATED ]", "TBT"}) EXPECT_TRUE(draftText_isUntranslated(p)) << p;
  for (const char* p : {"[TBD]", "TBT now", "", "[]"}) EXPECT_FALSE(draftText_isUntranslated(p)) << p;
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"[TBT]\n[ TBT ]\nExit", "Exit"},           // placeholders before the first kept line leave nothing
      {"Exit\n[TBT]\nDoor", "Exit\n\nDoor"},      // one in the middle leaves an empty line
      {"[ TO BE TRANSLATED ]", ""},
  };
  for (Case const& c : cases) {
    char text[DRAFTTEXT_TEXT_MAX] = {};
    std::strcpy(text, c.text);
    draftText_stripUntranslated(text);
    EXPECT_STREQ(text, c.expected) << c.text;
  }
}

TEST(DraftTextPlaceholders, FillingStopsAtTheSizeLimit) {
  std::string other;
  for (int i = 0; i < 200; ++i) other += "Word\n";
  char text[DRAFTTEXT_TEXT_MAX] = {};
  EXPECT_EQ(draftText_fillUntranslated(text, other.c_str()), kError);
  EXPECT_LT(std::strlen(text), size_t(DRAFTTEXT_TEXT_MAX));
  EXPECT_EQ(std::string(text).rfind("[TBT]\n[TBT]", 0), 0u);
}

TEST(DraftTextLinkage, EncodesTheFlagsAndIsFoundAmongOtherLinkages) {
  DraftTextRecord r{};
  r.graphicGroup = 5;
  r.dimToggle = 1;
  r.leaderToggle = 1;
  r.frameOpt = 2;
  r.placeOpt = 1;
  uint8_t bytes[DRAFTTEXT_LINKAGE_BYTES];
  draftText_buildLinkage(bytes, &r);
  const uint8_t expected[DRAFTTEXT_LINKAGE_BYTES] = {0x07, 0x10, 0xff, 0x4e, 17, 0, 0xf4, 0x01, 5, 1, 1, 2, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);

  // Another linkage of 3 words (low byte 2) first, then ours: the walk steps over it.
  std::vector<UInt16> words = {0x1002, 1, 2};
  for (int i = 0; i < 8; ++i) words.push_back(UInt16(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  DraftTextRecord read{};
  ASSERT_EQ(draftText_readAttribs(words.data(), int(words.size()), &read), 0);
  EXPECT_EQ(read.graphicGroup, 5);
  EXPECT_EQ(read.frameOpt, 2);
  EXPECT_EQ(read.placeOpt, 1);

  // Bounded: too few words, a walk that would run past the end, a zero header stepping by four.
  EXPECT_EQ(draftText_readAttribs(words.data(), 3, &read), kError);
  const UInt16 runaway[] = {0x10ff, 1, 2, 3, 4};
  EXPECT_EQ(draftText_readAttribs(runaway, 5, &read), kError);
  const UInt16 zeroHeader[] = {0x1000, 9, 9, 9, 0x1007, 20223, 17, 500};
  EXPECT_EQ(draftText_readAttribs(zeroHeader, 8, nullptr), 0);
  EXPECT_EQ(draftText_readAttribs(nullptr, 8, nullptr), kError);
}

struct Groups : ::testing::Test {
  DgnModelRefP model = nullptr;
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    dgnTest::FileBuilder fb(u"text.dgn");
    auto m = fb.Model();
    m.Text(u"plain", {500, 500, 0}, 1);
    fb.Activate();
    model = mdlModelRef_getActive();
    ActiveParams::SetValue(10.0, ACTIVEPARAM_TEXTWIDTH);
    ActiveParams::SetValue(10.0, ACTIVEPARAM_TEXTHEIGHT);
    ActiveParams::SetValue(2.0, ACTIVEPARAM_LINESPACING);
  }
  void TearDown() override {
    mainSettings_freeHeapTexts(&gSettings);
    dgnHost_resetSession();
  }
  // The types of the elements of the group, in the order added.
  std::vector<int> groupTypes(UInt32 group) {
    std::vector<int> out;
    const UInt32 eof = mdlModelRef_getEof(model);
    for (UInt32 pos = 1; pos < eof; ++pos) {
      MSElement el{};
      if (mdlElement_read(&el, model, pos) != 0 || (el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT)) continue;
      UInt32 g = 0;
      mdlElement_getProperties(nullptr, &g, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &el);
      if (g == group) {
        EXPECT_TRUE(draftText_isBilingualText(&el)) << pos;
        out.push_back(mdlElement_getType(&el));
      }
    }
    return out;
  }
  UInt32 firstOfGroup(UInt32 group) {
    const UInt32 eof = mdlModelRef_getEof(model);
    for (UInt32 pos = 1; pos < eof; ++pos) {
      MSElement el{};
      UInt32 g = 0;
      if (mdlElement_read(&el, model, pos) == 0 &&
          mdlElement_getProperties(nullptr, &g, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &el) == 0 &&
          g == group)
        return pos;
    }
    return 0;
  }
};

TEST_F(Groups, EachToggleCombinationBuildsItsElementsAndReadsBack) {
  struct Case {
    uint8_t dim, leader, frame, place;
    int points;
    std::vector<int> types;  // text 17, node 7, line 3, shape 6, dimension 33
  };
  const Case cases[] = {
      {0, 0, 0, 0, 1, {17, 17}},
      {0, 0, 1, 0, 1, {17, 17, 3}},
      {0, 0, 2, 0, 1, {17, 17, 6}},
      {1, 0, 0, 0, 2, {17, 17, 33}},
      {1, 1, 0, 0, 2, {3, 17, 17, 33}},
      {1, 1, 2, 1, 3, {3, 17, 17, 6, 33}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dim) << int(c.leader) << int(c.frame) << int(c.place));
    DraftTextRecord r{};
    std::strcpy(r.text1, "Exit");
    std::strcpy(r.text2, "Sortie");
    r.dimToggle = c.dim;
    r.leaderToggle = c.leader;
    r.frameOpt = c.frame;
    r.placeOpt = c.place;
    r.points[0] = {0, 0, 0};
    r.points[1] = {-100, 50, 0};
    r.points[2] = {-300, 50, 0};
    r.numPoints = c.points;
    EXPECT_EQ(draftText_pointsNeeded(&r), c.points);
    const UInt32 group = mdlSystem_getNextGraphicGroup();
    ASSERT_EQ(draftText_placeBilingualText(&r, 0, false), 0);
    EXPECT_EQ(r.numPoints, 0);
    EXPECT_EQ(mdlSystem_getNextGraphicGroup(), group + 1);
    EXPECT_EQ(groupTypes(group), c.types);

    DraftTextRecord back{};
    ASSERT_EQ(draftText_readAllElms(&back, firstOfGroup(group), model), 0);
    EXPECT_STREQ(back.text1, "Exit");
    EXPECT_STREQ(back.text2, "Sortie");
    EXPECT_EQ(back.dimToggle, c.dim);
    EXPECT_EQ(back.leaderToggle, c.leader);
    EXPECT_EQ(back.frameOpt, c.frame);
    EXPECT_EQ(back.placeOpt, c.place);
    EXPECT_EQ(back.groupNumber, group);
  }
}

TEST_F(Groups, PlaceholdersAreLeftOutWhenAGroupIsRead) {
  DraftTextRecord r{};
  std::strcpy(r.text1, "Exit\nDoor");
  std::strcpy(r.text2, "Sortie");
  r.numPoints = 1;
  const UInt32 group = mdlSystem_getNextGraphicGroup();
  ASSERT_EQ(draftText_placeBilingualText(&r, 0, false), 0);
  EXPECT_EQ(groupTypes(group), (std::vector<int>{7, 7}));  // both languages as two-line nodes
  DraftTextRecord back{};
  draftText_readAllElms(&back, firstOfGroup(group), model);
  EXPECT_STREQ(back.text1, "Exit\nDoor");
  EXPECT_STREQ(back.text2, "Sortie\n");  // the placeholder after a kept line leaves an empty line

  // Only the second language written: the first holds placeholders only and reads back empty.
  DraftTextRecord only{};
  std::strcpy(only.text2, "Sortie");
  only.numPoints = 1;
  const UInt32 second = mdlSystem_getNextGraphicGroup();
  ASSERT_EQ(draftText_placeBilingualText(&only, 0, false), 0);
  DraftTextRecord readOnly{};
  draftText_readAllElms(&readOnly, firstOfGroup(second), model);
  EXPECT_STREQ(readOnly.text1, "");
  EXPECT_STREQ(readOnly.text2, "Sortie");
}

TEST_F(Groups, DeleteAndSelectTakeTheWholeGroup) {
  DraftTextRecord r{};
  std::strcpy(r.text1, "Exit");
  std::strcpy(r.text2, "Sortie");
  r.frameOpt = 2;
  r.numPoints = 1;
  const UInt32 group = mdlSystem_getNextGraphicGroup();
  ASSERT_EQ(draftText_placeBilingualText(&r, 0, false), 0);
  EXPECT_EQ(draftText_selectAllText(model, false, true), 2);  // the two texts, not the plain one
  mdlSelect_freeAll();
  EXPECT_EQ(draftText_selectAllText(model, true, false), 1);
  mdlSelect_freeAll();
  int deleted = 0;
  ASSERT_EQ(draftText_deleteAll(model, firstOfGroup(group), &deleted, false, false), 0);
  EXPECT_EQ(deleted, 3);
  EXPECT_TRUE(groupTypes(group).empty());
}

// Texts are selected through the Conform search with its options: a text on a level Conform
// ignores is not selected; without the search every text of the model is.
TEST_F(Groups, SelectingTextsGoesThroughTheConformSearchAndItsIgnoredLevels) {
  dgnTest::FileBuilder fb(u"ignored.dgn");
  const LevelId notes = fb.Level(u"Notes");
  auto m = fb.Model();
  m.Text(u"kept", {0, 0, 0}, 1);
  m.OnLevel(notes).Text(u"ignored", {0, 50, 0}, 1);
  fb.Activate();
  model = mdlModelRef_getActive();
  std::free(gSettings.config.cCheckIgnoredLevelsP);
  gSettings.config.cCheckIgnoredLevelsP = static_cast<char*>(std::calloc(8, 1));
  std::strcpy(gSettings.config.cCheckIgnoredLevelsP, "Notes");
  ASSERT_TRUE(draft_getConformLink()->findNextByFeature) << "the Conform search is handed over at load";
  EXPECT_EQ(draftText_selectAllText(model, true, false), 1);
  mdlSelect_freeAll();
  const DraftConformLink handedOver = *draft_getConformLink();
  DraftConformLink without = handedOver;
  without.findNextByFeature = nullptr;
  draft_setConformLink(&without);
  EXPECT_EQ(draftText_selectAllText(model, true, false), 2);
  mdlSelect_freeAll();
  draft_setConformLink(&handedOver);
}

TEST_F(Groups, DimensionWithoutAPointBuildsNothing) {
  DraftTextRecord r{};
  std::strcpy(r.text1, "Exit");
  r.dimToggle = 1;
  MSElementDescrP out = nullptr;
  EXPECT_EQ(draftText_buildTextElmDSP(&out, &r, 0, false), kError);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(draftText_buildTextElmDSP(nullptr, &r, 0, false), kError);
}

}  // namespace

namespace {

TEST_F(Groups, ReplacingAGroupNeedsAWordLongEnough) {
  DraftTextRecord r{};
  std::strcpy(r.text1, "Exit 12");
  std::strcpy(r.text2, "Sortie");
  r.numPoints = 1;
  const UInt32 group = mdlSystem_getNextGraphicGroup();
  ASSERT_EQ(draftText_placeBilingualText(&r, 0, false), 0);
  const UInt32 at = firstOfGroup(group);
  DraftTextRecord work{};
  EXPECT_EQ(draftText_replaceWithBilingualText(&work, at, model, nullptr, true, 4), kError);  // "Exit" has 4
  EXPECT_EQ(groupTypes(group).size(), 2u);  // nothing changed
  EXPECT_EQ(draftText_replaceWithBilingualText(&work, at, model, nullptr, true, 3), 0);
  EXPECT_TRUE(groupTypes(group).empty());
  EXPECT_EQ(groupTypes(group + 1).size(), 2u);  // placed again in a new group
  DraftTextRecord back{};
  draftText_readAllElms(&back, firstOfGroup(group + 1), model);
  EXPECT_STREQ(back.text1, "Exit 12");
  EXPECT_STREQ(back.text2, "Sortie");
}

}  // namespace

namespace {

TEST_F(Groups, PointsReadBackAsTheyWereGivenAndALeaderFromTheRightPutsTheTextsLeft) {
  // Without a leader the first point reads back where it was given, at any angle.
  for (double angle : {0.0, 30.0}) {
    DraftTextRecord r{};
    std::strcpy(r.text1, "Exit");
    std::strcpy(r.text2, "Sortie");
    r.points[0] = {100, 200, 0};
    r.numPoints = 1;
    r.angle = angle;
    const UInt32 group = mdlSystem_getNextGraphicGroup();
    ASSERT_EQ(draftText_placeBilingualText(&r, 0, false), 0);
    DraftTextRecord back{};
    draftText_readAllElms(&back, firstOfGroup(group), model);
    EXPECT_NEAR(back.points[0].x, 100, 1e-6) << angle;
    EXPECT_NEAR(back.points[0].y, 200, 1e-6) << angle;
    EXPECT_NEAR(back.angle, angle, 1e-9);
  }
  // The leader comes from the right (first point right of the second): the texts end left of it.
  DraftTextRecord r{};
  std::strcpy(r.text1, "Exit");
  r.dimToggle = 1;
  r.points[0] = {300, 0, 0};
  r.points[1] = {200, 50, 0};
  r.numPoints = 2;
  MSElementDescrP chain = nullptr;
  ASSERT_EQ(draftText_buildTextElmDSP(&chain, &r, 0, false), 0);
  int texts = 0;
  for (MSElementDescrP d = chain; d; d = d->h.next) {
    if (mdlElement_getType(&d->el) != MSELM_TYPE_Text) continue;
    ++texts;
    DPoint3d anchor{};
    TextParamWide params{};
    mdlText_extractW(nullptr, 0, nullptr, &anchor, nullptr, nullptr, &params, nullptr, &d->el);
    EXPECT_EQ(params.just, DRAFTTEXT_JUST_Right);
    EXPECT_LT(anchor.x, 200);
  }
  EXPECT_EQ(texts, 2);  // the first language and the second's placeholder
  mdlElmdscr_freeAll(&chain);
}

}  // namespace
