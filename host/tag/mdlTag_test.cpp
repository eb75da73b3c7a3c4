// Tags: the fields of a tag element and the tags an element carries, found again after the
// model changes.
#include <gtest/gtest.h>

#include "host/dgn/mdlElement.h"

#include <cstring>
#include <string>

#include "host/dgn/DgnModel.h"
#include "host/tag/mdlTag.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_string.h"

namespace {

// Each test builds a small design file in memory with dgnTest::FileBuilder, which hands out file
// positions, and then calls the C tag functions on the model it made. Those functions want element
// ids, so positions pass through IdAt first. Elements are read into a local MSElement, changed
// there, and reach the model only when rewritten or added, after which the tags are looked up
// again. The definition test works instead on the tag-set table of the file. Descriptor chains and
// definition arrays that a call returns are freed by the test.
TEST(HostTags, TagsOfAnElementInFileOrderWithTheirValues) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  UInt32 line = m.Line({0, 0, 0}, {10, 0, 0});
  UInt32 other = m.Line({0, 5, 0}, {10, 5, 0});
  m.TagText(line, u"Pipe", u"Owner", u"City", {1, 1, 0}, 2.0);
  // This tag lies in the file between the two tags of the first line, so a lookup that ignored the
  // target would return three rows instead of two.
  m.TagNumber(other, u"Pipe", u"Depth", MSELM_TAG_LONG, 7, {0, 0, 0});
  m.TagNumber(line, u"Pipe", u"Diameter", MSELM_TAG_DOUBLE, 1.5, {2, 2, 0}, 1.0, true);

  MSElementDescrP tags = nullptr;
  ASSERT_EQ(mdlTag_getElementTags(&tags, m.IdAt(line), m.Ref()), DGN_SUCCESS);
  // Rows hold their own copies of the strings, because the buffers below are reused for each tag
  // and the chain is freed before the checks.
  struct Row { std::u16string set, tag; UInt16 type; double number; std::u16string text; BoolInt shown; };
  std::vector<Row> rows;
  for (MSElementDescrP t = tags; t; t = t->h.next) {
    WChar set[64], tag[64];
    DgnTagValue v;
    BoolInt shown;
    ASSERT_EQ(mdlTag_extract(set, 64, tag, 64, &v, &shown, nullptr, nullptr, nullptr, nullptr, &t->el), DGN_SUCCESS);
    // The type decides which member carries the number: a double is read from doubleValue, the
    // integer types from longValue.
    rows.push_back({set, tag, v.type, v.type == MSELM_TAG_DOUBLE ? v.doubleValue : v.longValue, v.stringValue, shown});
  }
  mdlElmdscr_freeAll(&tags);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].tag, u"Owner");
  EXPECT_EQ(rows[0].text, u"City");
  EXPECT_EQ(rows[0].shown, 1);
  EXPECT_EQ(rows[1].tag, u"Diameter");
  EXPECT_EQ(rows[1].number, 1.5);
  EXPECT_EQ(rows[1].shown, 0);

  // A tag added later is found without any call to refresh.
  m.TagNumber(line, u"Pipe", u"Class", MSELM_TAG_SHORT, -3, {0, 0, 0});
  // The added tag moved the model's end of file, which is what makes the per-model index rebuild
  // on this call.
  ASSERT_EQ(mdlTag_getElementTags(&tags, m.IdAt(line), m.Ref()), DGN_SUCCESS);
  int n = 0;
  for (MSElementDescrP t = tags; t; t = t->h.next) n++;
  EXPECT_EQ(n, 3);
  mdlElmdscr_freeAll(&tags);
}

// Two lines, the first with the tag Pipe:Owner = "City".
struct TwoLines {
  // Members are initialised in the order they are declared: the model builder needs fb, the lines
  // need m, and the tag needs the position in line. Reordering them would use a member before it
  // is built.
  dgnTest::FileBuilder fb;
  dgnTest::ModelBuilder m = fb.Model();
  UInt32 line = m.Line({0, 0, 0}, {10, 0, 0});
  UInt32 other = m.Line({0, 5, 0}, {10, 5, 0});
  UInt32 tagPos = m.TagText(line, u"Pipe", u"Owner", u"City", {1, 2, 0}, 2.0);
};

TEST(HostTags, ATagMovedToAnotherTargetIsFoundThere) {
  TwoLines f;
  auto& m = f.m;
  UInt32 line = f.line, other = f.other, tagPos = f.tagPos;
  MSElement tag{};
  ASSERT_EQ(mdlElement_read(&tag, m.Ref(), tagPos), 0);
  // This changes only the local copy; the model still has the tag on the first line until the
  // rewrite below.
  ASSERT_EQ(mdlTag_setTarget(&tag, m.IdAt(other)), DGN_SUCCESS);
  EXPECT_EQ(mdlTag_setTarget(&tag, 0), DGN_ERROR);
  MSElement line0{};
  mdlElement_read(&line0, m.Ref(), line);
  EXPECT_EQ(mdlTag_setTarget(&line0, m.IdAt(other)), DGN_ERROR);
  ASSERT_NE(mdlElement_rewriteInModel(&tag, tagPos, m.Ref()), 0u);
  MSElementDescrP tags = nullptr;
  // The first line had this one tag, so after the move it has none, and that is an error rather
  // than an empty chain. The index must therefore notice a rewrite as well as an added element.
  EXPECT_EQ(mdlTag_getElementTags(&tags, m.IdAt(line), m.Ref()), DGN_ERROR);
  ASSERT_EQ(mdlTag_getElementTags(&tags, m.IdAt(other), m.Ref()), DGN_SUCCESS);
  EXPECT_EQ(tags->h.next, nullptr);
  mdlElmdscr_freeAll(&tags);
}

TEST(HostTags, ATagMadeFromAnotherKeepsItsPlaceWithTheNewValue) {
  TwoLines f;
  auto& m = f.m;
  UInt32 line = f.line, other = f.other, tagPos = f.tagPos;
  MSElement tpl{}, made{};
  ASSERT_EQ(mdlElement_read(&tpl, m.Ref(), tagPos), 0);
  DgnTagValue v{};
  v.type = MSELM_TAG_LONG;
  v.longValue = 42;
  // The three null arguments keep the template's rotation, size and font, which is why the checks
  // below expect the y of 2 and the height of 2.0 that TwoLines gave its tag.
  ASSERT_EQ(mdlTag_createFromTag(&made, &tpl, m.IdAt(other), &v, false, nullptr, nullptr, nullptr), DGN_SUCCESS);
  WChar set[64], tag[64];
  DgnTagValue got{};
  BoolInt shown = 1;
  DPoint3d origin{};
  TextSizeParam size{};
  ASSERT_EQ(mdlTag_extract(set, 64, tag, 64, &got, &shown, &origin, nullptr, &size, nullptr, &made), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(set), u"Pipe");
  EXPECT_EQ(std::u16string(tag), u"Owner");
  EXPECT_EQ(got.type, MSELM_TAG_LONG);
  EXPECT_EQ(got.longValue, 42);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(origin.y, 2);
  EXPECT_EQ(size.height, 2.0);
  v.type = 99;  // binary values cannot be given
  EXPECT_EQ(mdlTag_createFromTag(&made, &tpl, m.IdAt(other), &v, true, nullptr, nullptr, nullptr), DGN_ERROR);
  // Target 0 and a null value both fall back on the template, so this tag belongs to the first
  // line again and not to the other one.
  ASSERT_EQ(mdlTag_createFromTag(&made, &tpl, 0, nullptr, true, nullptr, nullptr, nullptr), DGN_SUCCESS);
  ASSERT_EQ(mdlTag_extract(set, 64, tag, 64, &got, &shown, nullptr, nullptr, nullptr, nullptr, &made), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(got.stringValue), u"City");  // the template's value and target
  MSElementDescrP tags = nullptr;
  ASSERT_NE(mdlElement_addToModel(&made, m.Ref()), 0u);
  ASSERT_EQ(mdlTag_getElementTags(&tags, m.IdAt(line), m.Ref()), DGN_SUCCESS);
  // The line now carries the template tag and the one just added, so the chain has a second link.
  EXPECT_NE(tags->h.next, nullptr);
  mdlElmdscr_freeAll(&tags);
}

TEST(HostTags, RefusesWhatIsNoTagOrHasNone) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  UInt32 line = m.Line({0, 0, 0}, {10, 0, 0});
  MSElementDescrP tags = nullptr;
  EXPECT_EQ(mdlTag_getElementTags(&tags, m.IdAt(line), m.Ref()), DGN_ERROR);
  EXPECT_EQ(tags, nullptr);
  EXPECT_EQ(mdlTag_getElementTags(&tags, 0, m.Ref()), DGN_ERROR);
  EXPECT_EQ(mdlTag_extract(nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           m.Model().PeekElement(line)),
            DGN_ERROR);

  // A tag whose name lengths run past its body is refused, not read past its end.
  UInt32 tag = m.TagText(line, u"S", u"T", u"v", {0, 0, 0});
  MSElement el;
  ASSERT_EQ(m.Model().ReadElement(&el, tag), DGN_SUCCESS);
  UInt16 huge = 0xFFFF;
  // Only the local copy is altered. The length becomes 65535, more than the element can hold, so
  // the bounds check has to stop the read.
  std::memcpy(el.buf + 200, &huge, 2);
  WChar set[8];
  EXPECT_EQ(mdlTag_extract(set, 8, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &el), DGN_ERROR);
}

// Tag-set definitions by name: tags in definition order, defaults as values of the tag's type.
TEST(HostTags, SetDefinitionsByName) {
  dgnTest::FileBuilder fb;
  // The definitions go straight into the file's table, with each default stored as text whatever
  // the tag's type: the text 7 must come back as the long 7, and 1.25 as a double.
  fb.File().Tables().tagSets = {
      {1, WString(u"Pipe"), 0,
       {{1, WString(u"Owner"), WString(u"Owner"), MSELM_TAG_CHARACTER, WString(u"City"), 0},
        {2, WString(u"Depth"), WString(), MSELM_TAG_LONG, WString(u"7"), TAGDEF_HIDDEN},
        {3, WString(u"Diameter"), WString(), MSELM_TAG_DOUBLE, WString(u"1.25"), 0},
        {4, WString(u"Class"), WString(), MSELM_TAG_SHORT, WString(u"none"), 0}}},
      {2, WString(u"Empty"), 0, {}},
  };
  auto m = fb.Model();

  DgnTagSpec* tags = nullptr;
  // Starting at -1 shows that the call really writes the count.
  int count = -1;
  ASSERT_EQ(mdlTag_getSetDef(&tags, &count, u"PIPE", m.Ref()), DGN_SUCCESS) << "the set name's case is ignored";
  ASSERT_EQ(count, 4);
  EXPECT_EQ(std::u16string(tags[0].tagName), u"Owner");
  EXPECT_EQ(tags[0].defaultValue.type, MSELM_TAG_CHARACTER);
  EXPECT_EQ(std::u16string(tags[0].defaultValue.stringValue), u"City");
  EXPECT_EQ(std::u16string(tags[1].tagName), u"Depth");
  EXPECT_EQ(tags[1].flags, UInt32(TAGDEF_HIDDEN));
  EXPECT_EQ(tags[1].defaultValue.longValue, 7);
  EXPECT_EQ(tags[2].defaultValue.type, MSELM_TAG_DOUBLE);
  EXPECT_EQ(tags[2].defaultValue.doubleValue, 1.25);
  EXPECT_EQ(tags[3].id, 4);
  EXPECT_EQ(tags[3].defaultValue.longValue, 0) << "a default that is no number";
  mdlTag_freeSetDef(tags);

  EXPECT_EQ(mdlTag_getSetDef(&tags, &count, u"Empty", m.Ref()), DGN_SUCCESS);
  // A set without tags succeeds with a null array, while the unknown set below also gives null but
  // returns an error; only the status tells them apart.
  EXPECT_EQ(tags, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(mdlTag_getSetDef(&tags, &count, u"Valve", m.Ref()), DGN_ERROR);
  EXPECT_EQ(tags, nullptr);
  EXPECT_EQ(mdlTag_getSetDef(&tags, &count, nullptr, m.Ref()), DGN_ERROR);
  EXPECT_EQ(mdlTag_getSetDef(nullptr, &count, u"Pipe", m.Ref()), DGN_ERROR);
  mdlTag_freeSetDef(nullptr);

  // A definition's type and default rewritten: read back as a value of the new type.
  DgnTagValue real{};
  real.type = MSELM_TAG_DOUBLE;
  real.doubleValue = 2.5;
  EXPECT_EQ(mdlTag_setDefValue(u"pipe", u"DEPTH", &real, m.Ref()), DGN_SUCCESS);
  DgnTagValue text{};
  text.type = MSELM_TAG_CHARACTER;
  // Eight bytes are the three letters and the terminator at two bytes each.
  std::memcpy(text.stringValue, u"Big", 8);
  EXPECT_EQ(mdlTag_setDefValue(u"Pipe", u"Class", &text, m.Ref()), DGN_SUCCESS);
  ASSERT_EQ(mdlTag_getSetDef(&tags, &count, u"Pipe", m.Ref()), DGN_SUCCESS);
  // Depth was a long with default 7. Both its type and its default are replaced, while its place
  // in the definition order stays.
  EXPECT_EQ(tags[1].defaultValue.type, MSELM_TAG_DOUBLE);
  EXPECT_EQ(tags[1].defaultValue.doubleValue, 2.5);
  EXPECT_EQ(tags[1].flags, UInt32(TAGDEF_HIDDEN)) << "the flags stay";
  EXPECT_EQ(tags[3].defaultValue.type, MSELM_TAG_CHARACTER);
  EXPECT_EQ(std::u16string(tags[3].defaultValue.stringValue), u"Big");
  mdlTag_freeSetDef(tags);
  DgnTagValue binary{};
  // This type is none of the four with a readable value, so the definition must be refused.
  binary.type = 5;
  EXPECT_EQ(mdlTag_setDefValue(u"Pipe", u"Owner", &binary, m.Ref()), DGN_ERROR);
  EXPECT_EQ(mdlTag_setDefValue(u"Pipe", u"Missing", &real, m.Ref()), DGN_ERROR);
  EXPECT_EQ(mdlTag_setDefValue(u"Valve", u"Owner", &real, m.Ref()), DGN_ERROR);
  EXPECT_EQ(mdlTag_setDefValue(u"Pipe", u"Owner", nullptr, m.Ref()), DGN_ERROR);
}

}  // namespace
