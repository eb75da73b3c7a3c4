/*
 * Checks text elements and text nodes by round trip: each test builds them in memory through the
 * creation and append calls, then reads them back through the extraction calls or a TextBlock and
 * compares the result with numbers worked out from the inputs. The tests share no variables, so
 * each can run alone. Elements declared as locals need no release, while string lists,
 * descriptors, bit masks and extracted field records are handed back with their own free calls.
 * ASSERT guards the steps whose results later lines use, and EXPECT lets the remaining checks run
 * on.
 */
#include "host/textelm/TextElm.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlLinkage.h"
#include "host/stringlist/StringList.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "host/textstyle/TextStyle.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

TEST(TextElm, EnterDataFieldsSurviveATemplateWithLinkagesAndSplitTheRuns) {
  // A template with a linkage: the fields must go between the text and the linkage area.
  MSElement tpl;
  DPoint3d a{0, 0, 0}, b{1, 0, 0}, pts[2] = {a, b};
  ASSERT_EQ(mdlLine_create(&tpl, nullptr, pts), 0);
  std::vector<uint8_t> link = dgnTest::userLinkage(0x1234, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(mdlElement_appendAttributes(&tpl, int(link.size()), link.data()), 0);

  // Starts count from 1, so these cover "EFG" and "AB". They are given out of text order on
  // purpose: the extracted records keep the order given, while the runs come out in reading order.
  TextEDField fields[2] = {{5, 3, 1}, {1, 2, 0}};
  TextEDParam ed{2, fields};
  TextSizeParam size{1, 10, 20, 0};
  TextParamWide params{};
  params.font = 3;
  params.just = 7;
  DPoint3d origin{100, 200, 0};
  MSElement el;
  ASSERT_EQ(mdlText_createWithParams(&el, &tpl, u"ABCDEFGHIJ", &origin, nullptr, &size, &params, &ed, nullptr), 0);
  // Inserting the field records shifts what follows the text, so the template's linkage must still
  // be found by its id and the record must still pass the structure check.
  EXPECT_NE(mdlLinkage_findById(&el, 0x1234, 0), nullptr) << "the linkage moved, not lost";
  EXPECT_EQ(dgnRecord::check(&el, dgnRecord::sizeBytes(&el), nullptr), 0);

  WChar text[64];
  DPoint3d low, user;
  TextEDParam out{};
  TextParamWide got{};
  ASSERT_EQ(mdlText_extractW(text, 64, &low, &user, nullptr, nullptr, &got, &out, &el), 0);
  EXPECT_EQ(std::u16string(text), u"ABCDEFGHIJ");
  EXPECT_EQ(got.font, 3u);
  // The given origin is the low-left corner. Ten characters 10 wide and 20 high make a 100 by 20
  // box, and justification 7 names its centre: 100 + 50 = 150 and 200 + 10 = 210.
  EXPECT_EQ(user.x, 150) << "centre of a 100-wide box";
  EXPECT_EQ(user.y, 210);
  ASSERT_EQ(out.numEDFields, 2);
  EXPECT_EQ(out.edField[0].start, 5);
  EXPECT_EQ(out.edField[1].len, 2);
  // The extracted records are a separate host-heap block owned by the caller, unlike the local
  // array the element was made from.
  dlmSystem_mdlFree(out.edField);

  auto block = TextBlock::FromElement(&el, nullptr);
  ASSERT_TRUE(block);
  std::vector<std::pair<std::u16string, bool>> runs;
  for (TextCaret c = block->CreateStartCaret(); !c.IsAtEnd(); c.MoveToNextRun())
    runs.push_back({c.GetCurrentRun()->text.str(), c.GetCurrentRun()->isEDField});
  // The two fields cut ten characters into four runs, because the text between and after them
  // becomes ordinary runs of its own.
  std::vector<std::pair<std::u16string, bool>> expected = {
      {u"AB", true}, {u"CD", false}, {u"EFG", true}, {u"HIJ", false}};
  EXPECT_EQ(runs, expected);

  // Characters 9 to 11 of a ten-character text: the start is valid but the end runs one past the
  // text, so creation must refuse it.
  TextEDField outside[1] = {{9, 3, 0}};
  TextEDParam bad{1, outside};
  EXPECT_EQ(mdlText_createWithParams(&el, nullptr, u"ABCDEFGHIJ", &origin, nullptr, &size, &params, &bad, nullptr),
            kError);
}

TEST(TextElm, NodeLinesReadBackAsOneTextWithItsNominalRange) {
  StringListP lines = mdlStringList_create(3, 0);
  mdlStringList_setMember(lines, 0, u"first", nullptr);
  mdlStringList_setMember(lines, 1, u"\n", nullptr);
  mdlStringList_setMember(lines, 2, u"third line", nullptr);
  TextSizeParam size{1, 2, 4, 0};
  TextParamWide params{};
  params.lineSpacing = 1;
  MSElementDescrP node = nullptr;
  ASSERT_EQ(mdlTextNode_createFromStrings(&node, nullptr, lines, nullptr, nullptr, &size, &params, nullptr, nullptr),
            0);
  mdlStringList_destroy(lines);
  // The node header counts as an element too: one header plus three lines.
  EXPECT_EQ(mdlElmdscr_countElements(node), 4);
  WChar out[64];
  // The "\n" member is stored as a single blank, giving 5 + 1 + 1 + 1 + 10 = 18 characters with
  // the two joining line feeds.
  EXPECT_EQ(mdlText_extractStringsFromDscr(out, 64, node), 18);
  EXPECT_EQ(std::u16string(out), u"first\n \nthird line");
  // A buffer of 4 leaves room for three characters and the terminator, and the return value is the
  // number copied, not the full length.
  EXPECT_EQ(mdlText_extractStringsFromDscr(out, 4, node), 3);
  EXPECT_EQ(std::u16string(out), u"fir");
  auto block = TextBlock::FromDescr(node, nullptr);
  // The longest line sets the width, 10 characters x 2 = 20. The height is three lines of 4 plus
  // two gaps of 1, which is 14.
  EXPECT_EQ(block->GetNominalRange().high.x, 20);
  EXPECT_EQ(block->GetNominalRange().high.y, 14);
  EXPECT_EQ(block->Runs().back().line, 2);
  mdlElmdscr_freeAll(&node);
  EXPECT_EQ(mdlText_extractStringsFromDscr(nullptr, 4, node), kError);
}

TEST(TextElm, WhiteSpaceLinkageTakesTwoBitsPerCharacter) {
  MSElement el;
  DPoint3d origin{0, 0, 0};
  ASSERT_EQ(mdlText_createWithParams(&el, nullptr, u"x", &origin, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(mdlText_appendWhiteSpaceLinkage(&el, u"\t\n\r"), 0);
  BitMaskP mask = nullptr;
  ASSERT_EQ(mdlLinkage_extractBitMask(&mask, &el, TEXT_WHITESPACE_MASK_ID, 0), 0);
  std::string bits;
  for (UInt32 i = 0; i < 6; i++) bits += mdlBitMask_testBit(mask, i) ? '1' : '0';
  // Tab leaves both of its bits clear, line feed sets only its second bit and carriage return only
  // its first, so the pairs read 00, 01, 10.
  EXPECT_EQ(bits, "000110");
  mdlBitMask_free(&mask);
  EXPECT_EQ(mdlText_appendWhiteSpaceLinkage(&el, u"\tx"), kError);
  double stops[2] = {5, 3};
  EXPECT_EQ(mdlText_appendIndentationLinkage(&el, 0, 0, stops, 2), kError) << "stops must ascend";
  // Both linkages read back.
  WChar white[8] = {};
  ASSERT_EQ(mdlText_extractWhiteSpaceLinkage(white, 8, &el), 0);
  // Still the three characters of the first append: the refused "\tx" call left the stored linkage
  // as it was.
  EXPECT_EQ(std::u16string(white), u"\t\n\r");
  double ascending[2] = {3, 5}, first = 0, paragraph = 0, got[2] = {};
  int count = 0;
  EXPECT_EQ(mdlText_extractIndentationLinkage(&first, &paragraph, got, &count, 2, &el), kError) << "none yet";
  ASSERT_EQ(mdlText_appendIndentationLinkage(&el, 1.5, 0.5, ascending, 2), 0);
  // With room for one stop, the count still reports the two stored, so a caller can tell that its
  // array was too small.
  ASSERT_EQ(mdlText_extractIndentationLinkage(&first, &paragraph, got, &count, 1, &el), 0);
  EXPECT_EQ(first, 1.5);
  EXPECT_EQ(paragraph, 0.5);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(got[0], 3);
  EXPECT_EQ(got[1], 0) << "at most maxTabs stops copied";
  MSElement bare;
  ASSERT_EQ(mdlText_createWithParams(&bare, nullptr, u"x", &origin, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(mdlText_extractWhiteSpaceLinkage(white, 8, &bare), kError);
}

// A node made from text components lays each out again in the node's size and font at its own
// origin; a header alone has no components.
TEST(TextElm, NodeFromComponentsTakesTheNodesSize) {
  MSElementDescrP chain = nullptr;
  TextSizeParam own{1, 3, 3, 1};
  TextParamWide font7{};
  font7.font = 7;
  for (DPoint3d origin : {DPoint3d{0, 10, 0}, DPoint3d{0, 5, 0}}) {
    MSElement el;
    ASSERT_EQ(mdlText_createWithParams(&el, nullptr, u"ab", &origin, nullptr, &own, &font7, nullptr, nullptr), 0);
    MSElementDescrP one = nullptr;
    ASSERT_EQ(mdlElmdscr_new(&one, nullptr, &el), 0);
    // The chain takes over each descriptor, so they are released together by the single free at
    // the end of the test.
    mdlElmdscr_addToChain(&chain, one);
  }
  TextSizeParam size{1, 1, 2, 0.5};
  TextParamWide params{};
  params.font = 2;
  DPoint3d origin{0, 10, 0};
  MSElementDescrP node = nullptr;
  ASSERT_EQ(mdlTextNode_createEx(&node, nullptr, chain, &origin, nullptr, &size, &params, nullptr), 0);
  int lines = 0;
  for (MSElementDescrP t = node->h.firstElem; t; t = t->h.next, lines++) {
    DPoint3d at{};
    TextSizeParam got{};
    TextParamWide p{};
    ASSERT_EQ(mdlText_extractW(nullptr, 0, &at, nullptr, nullptr, &got, &p, nullptr, &t->el), 0);
    // The lines keep the components' own heights, 10 and 5. Stacking by character height 2 with no
    // line spacing would have put the second at 8.
    EXPECT_EQ(at.y, lines ? 5 : 10);
    EXPECT_EQ(got.height, 2);
    EXPECT_EQ(p.font, 2u);
  }
  EXPECT_EQ(lines, 2);
  mdlElmdscr_freeAll(&node);
  MSElementDescrP alone = nullptr;
  ASSERT_EQ(mdlTextNode_createWide(&alone, nullptr, &origin, nullptr, &size, &params, nullptr), 0);
  EXPECT_EQ(alone->h.firstElem, nullptr);
  EXPECT_EQ(alone->el.GetType(), MSELM_TYPE_TextNode);
  mdlElmdscr_freeAll(&alone);
  EXPECT_EQ(mdlTextNode_createEx(&alone, nullptr, nullptr, &origin, nullptr, &size, &params, nullptr), kError);
  // Building the node does not consume the chain, which stays with the caller and is freed
  // separately from the node.
  mdlElmdscr_freeAll(&chain);
}

TEST(TextElm, NodeParametersTheRecordHasNoFieldForTravelInALinkage) {
  StringListP lines = mdlStringList_create(2, 0);
  mdlStringList_setMember(lines, 0, u"one", nullptr);
  mdlStringList_setMember(lines, 1, u"two", nullptr);
  TextParamWide params{};
  params.lineSpacing = 250;
  params.lineSpacingType = TEXTSTYLE_LINESPACING_AtLeast;
  params.flags = TEXTPARAM_FLAG_COLOUR;
  params.colour = 4;
  TextSizeParam size{1, 100, 200, 0.5};
  DPoint3d origin{10, 20, 0};
  MSElementDescrP node = nullptr;
  ASSERT_EQ(mdlTextNode_createFromStrings(&node, nullptr, lines, &origin, nullptr, &size, &params, nullptr, nullptr),
            DGN_SUCCESS);
  mdlStringList_destroy(lines);
  TextParamWide got;
  TextSizeParam gotSize;
  DPoint3d gotOrigin;
  ASSERT_EQ(mdlTextNode_extract(&gotOrigin, nullptr, &gotSize, &got, &node->el), DGN_SUCCESS);
  EXPECT_EQ(got.lineSpacingType, TEXTSTYLE_LINESPACING_AtLeast);
  // The input flags held only the colour bit. Extraction also reports the spacing type in bits
  // 23-24, so both places agree on 3.
  EXPECT_EQ((got.flags & TEXTPARAM_FLAG_SPACING_MASK) >> TEXTPARAM_FLAG_SPACING_SHIFT, 3u);
  EXPECT_EQ(got.colour, 4u);
  EXPECT_EQ(got.lineSpacing, 250);
  EXPECT_EQ(gotSize.height, 200);
  EXPECT_EQ(gotOrigin.x, 10);
  // A line of the node is a text element, not a node header, so node extraction refuses it even
  // with no outputs requested.
  EXPECT_EQ(mdlTextNode_extract(nullptr, nullptr, nullptr, nullptr, &node->h.firstElem->el), DGN_ERROR);
  // The lines carry the same parameters, read back by the text extraction.
  TextParamWide line{};
  ASSERT_EQ(mdlText_extractW(nullptr, 0, nullptr, nullptr, nullptr, nullptr, &line, nullptr, &node->h.firstElem->el),
            DGN_SUCCESS);
  EXPECT_EQ(line.colour, 4u);
  EXPECT_EQ(line.flags & TEXTPARAM_FLAG_COLOUR, TEXTPARAM_FLAG_COLOUR);
  mdlElmdscr_freeAll(&node);
}

}  // namespace
