/*
 * Checks the text functions against the host: font numbers and names, justification codes, the
 * active slant and style, string arrays, text elements, text nodes and layout offsets. Tests that
 * need a model build a design file with dgnTest::FileBuilder and activate it first, since a null
 * model argument often stands for the active one. Tables of cases drive many of the checks. The
 * active model, the sent keyins and the countdown to a failing allocation are shared host state,
 * so tests reset them or compare with a value read beforehand.
 */
#include "qvText/qvText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialog/Synonyms.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "host/textstyle/TextStyle.h"
#include "qvTChar/qvTextTesting.h"
#include "qvText/msapiText.h"
#include "qvText/qvTextNode.h"
#include "qvText/qvTextStyle.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Turns a null pointer into the text "<null>", because std::u16string cannot be built from null. A
// null result then fails a comparison with a readable value and stays distinct from an empty
// string.
std::u16string str(WCharCP s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// Activates a file with fonts in each number group: 1 and 3 below 256, 256 in the middle group and
// 1030 in the top one. Arial is TrueType yet has number 3, so a type taken from the number alone
// would be wrong. The builder ends with this function, while callers go on using the active file.
void activateWithFonts() {
  dgnTest::FileBuilder fb(u"fonts.dgn");
  auto& fonts = fb.File().Tables().fonts;
  fonts.push_back({3, WString(u"Arial"), DgnFontType_TrueType});
  fonts.push_back({1, WString(u"WORKING"), DgnFontType_Resource});
  fonts.push_back({256, WString(u"romans"), DgnFontType_Shx});
  fonts.push_back({1030, WString(u"Gone Font"), DgnFontType_TrueType});
  fb.Activate();
}

TEST(qvTextFont, NamesComeFromTheModelsFontMapAndNumbersOtherwise) {
  WChar name[256] = u"junk";
  // Has to come before activateWithFonts, as it relies on there being no active model. The buffer
  // starts as "junk" to show that a failed lookup still writes the number as text.
  EXPECT_EQ(qvText_getFontNameFromNum(name, 3, nullptr), kError) << "no active model";
  EXPECT_EQ(std::u16string(name), u"3");

  activateWithFonts();
  struct Case {
    UInt32 number;
    int status;
    const char16_t* text;
  } cases[] = {
      {3, 0, u"Arial"},
      {1, 0, u"WORKING"},
      {0, kError, u"0"},
      {65534, kError, u"65534"},
  };
  // Runs each case through both entry points, which must agree on the status and on the text,
  // including the decimal number written on failure.
  for (Case const& c : cases) {
    EXPECT_EQ(qvText_getFontNameFromNum(name, c.number, mdlModelRef_getActive()), c.status) << c.number;
    EXPECT_EQ(std::u16string(name), c.text);
    EXPECT_EQ(qvText_getFontNameFromNumAndModel(name, c.number, 2, nullptr), c.status) << c.number;
    EXPECT_EQ(std::u16string(name), c.text);
  }
  EXPECT_EQ(qvText_getFontNameFromNum(name, 1, nullptr), 0) << "a null model means the active one";
  EXPECT_EQ(qvText_getFontNameFromNum(nullptr, 1, nullptr), kError);
  char narrow[256];
  // The narrow variant also takes null as the active model.
  EXPECT_EQ(qvText_getFontNameFromNumA(narrow, 256, nullptr), 0);
  EXPECT_STREQ(narrow, "romans");
}

TEST(qvTextFont, TypesGroupsAndPresence) {
  activateWithFonts();
  EXPECT_EQ(qvText_getFontTypeFromNum(3, nullptr), QVTEXT_FONTTYPE_TrueType);
  EXPECT_EQ(qvText_getFontTypeFromNum(256, nullptr), QVTEXT_FONTTYPE_AutoCAD);
  EXPECT_EQ(qvText_getFontTypeFromNum(1, nullptr), QVTEXT_FONTTYPE_Shape);
  // An unmapped number gives 0, the same value as a font type without a counterpart on the next
  // line, so a caller cannot tell the two apart.
  EXPECT_EQ(qvText_getFontTypeFromNum(77, nullptr), 0);
  EXPECT_EQ(qvText_getFontTypeFromDgnFontType(DgnFontType_ShxBig), 0);
  EXPECT_TRUE(qvText_fontExists(3, nullptr));
  EXPECT_FALSE(qvText_fontExists(1030, nullptr)) << "in the map but not on the system";
  EXPECT_FALSE(qvText_fontExists(9, nullptr));

  // Pairs of numbers on either side of each group limit: 255 and 256, 1023 and 1024, 65535 and
  // 65536.
  struct Case {
    int number, status, group;
  } cases[] = {{0, 0, 0}, {255, 0, 0}, {256, 0, 1}, {1023, 0, 1}, {1024, 0, 2}, {65535, 0, 2},
               {65536, kError, -1}, {-1, kError, -1}};
  for (Case const& c : cases) {
    // Reset for each case, so the expected -1 on a rejected number shows that the output was left
    // alone.
    int group = -1;
    EXPECT_EQ(qvText_getFontGroupByNumber(&group, c.number), c.status) << c.number;
    EXPECT_EQ(group, c.group) << c.number;
  }
}

// The order of the calls matters, because a lookup that finds a system font adds it to the active
// file and uses up a number. Verdana takes 1024 here, and that is why Courier New gets 1025
// further down.
TEST(qvTextFont, NumbersFromNamesSearchTheSystemAndAssign) {
  activateWithFonts();
  EXPECT_EQ(qvText_getFontNumFromName(u"arial"), 3);
  EXPECT_EQ(qvText_getFontNumFromName(u"Verdana"), 1024) << "a system font gets a TrueType number";
  EXPECT_EQ(qvText_getFontNumFromName(u"Verdana"), 1024);
  EXPECT_EQ(qvText_getFontNumFromName(u"17"), 17) << "numeric names read as numbers";
  EXPECT_EQ(qvText_getFontNumFromName(u"No Such Font"), -1);
  // Gone Font is in the map but not on the system. The value 1 leaves such a font out, while 2
  // accepts it and returns its mapped number 1030.
  EXPECT_EQ(qvText_getFontNumFromNameExt(u"Gone Font", 1), -1) << "filtered out, and no system font";
  EXPECT_EQ(qvText_getFontNumFromNameExt(u"Gone Font", 2), 1030);
  EXPECT_EQ(qvText_getFontNumFromNameExt(u"romans", 1), 256);

  // Neither flag is enough alone: simplex gets a number only when both are true. It becomes 257,
  // since romans already holds 256, the first number of that group.
  UInt32 n = 0;
  EXPECT_EQ(qvText_getFontNumFromNameAndModel(&n, u"simplex", 1, nullptr, true, false), kError)
      << "not assigned without the flag";
  EXPECT_EQ(qvText_getFontNumFromNameAndModel(&n, u"simplex", 1, nullptr, false, true), kError);
  EXPECT_EQ(qvText_getFontNumFromNameAndModel(&n, u"simplex", 1, nullptr, true, true), 0);
  EXPECT_EQ(n, 257u);

  // The buffer is input as well as output. Number 999 is not in the map, so the name in the buffer
  // is looked up instead and number is replaced by the one that font gets.
  UInt32 number = 999;
  char buffer[256] = "Courier New";
  EXPECT_EQ(qvText_getFontNameFromNumExt(buffer, &number, nullptr), 0);
  EXPECT_EQ(number, 1025u) << "the buffer named a font";
  EXPECT_STREQ(buffer, "Courier New");
  // Neither 998 nor "zzz" leads to a font, so the call fails and leaves the number as text in the
  // buffer.
  std::strcpy(buffer, "zzz");
  number = 998;
  EXPECT_EQ(qvText_getFontNameFromNumExt(buffer, &number, nullptr), kError);
  EXPECT_STREQ(buffer, "998");
  // A mapped number wins over the buffer, which still holds "998" from the failed call.
  number = 3;
  EXPECT_EQ(qvText_getFontNameFromNumExt(buffer, &number, nullptr), 0);
  EXPECT_STREQ(buffer, "Arial");
}

// The source is the active file and the target a second one that is never activated, so both have
// to be passed explicitly. Times New Roman is placed at 1024 in the target to push the next
// TrueType font to 1025.
TEST(qvTextFont, FontsAcrossModelsAssignNumbersInTheTarget) {
  activateWithFonts();
  dgnTest::FileBuilder other(u"other.dgn");
  other.Font(1024, u"Times New Roman", DgnFontType_TrueType);
  DgnModelRefP source = mdlModelRef_getActive(), target = other.Model().Ref();

  // Arial has number 3 in the source, but the target assigns by type and not by the old number.
  // With 1024 taken it gets 1025, and the repeated call finds that entry instead of using up 1026.
  EXPECT_EQ(qvText_resolveFontNumFromNumAndModel(3, source, target), 1025) << "Arial assigned in the target";
  EXPECT_EQ(qvText_resolveFontNumFromNumAndModel(3, source, target), 1025);
  EXPECT_EQ(qvText_resolveFontNumFromNumAndModel(256, source, target), 256);
  EXPECT_EQ(qvText_resolveFontNumFromNumAndModel(-1, source, target), -1);
  EXPECT_EQ(qvText_resolveFontNumFromNumAndModel(55, source, target), -1);

  UInt32 n = 0;
  EXPECT_EQ(msapiText_getFontNumFromOtherModel(&n, 1, source, target), 0);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(msapiText_getFontNumFromOtherModel(&n, 55, source, target), kError);
  // A null target is an error here and does not fall back to the active model.
  EXPECT_EQ(msapiText_getFontNumFromOtherModel(&n, 1, source, nullptr), kError);
  // The name differs from the stored one only in case, so the lookup has to ignore case.
  EXPECT_EQ(msapiText_getFontNumFromNameAndModel(&n, u"times new roman", target), 0);
  EXPECT_EQ(n, 1024u);
  EXPECT_EQ(msapiText_getFontNumFromNameAndModel(&n, u"Verdana", target), kError) << "no system search";

  WChar name[256];
  EXPECT_EQ(msapiText_getFontNameFromNumAndModel(name, 3, source), 0);
  EXPECT_EQ(std::u16string(name), u"Arial");
  // Number 1030 is in the source's map, but this lookup also requires the font to be present on
  // the system.
  EXPECT_EQ(msapiText_getFontNameFromNumAndModel(name, 1030, source), kError) << "not present";
  EXPECT_EQ(msapiDgnFile_getFileNameFromDgnFileP(name, &other.File()), 0);
  EXPECT_EQ(std::u16string(name), u"other.dgn");
  EXPECT_EQ(msapiDgnFile_getFileNameFromDgnFileP(name, nullptr), kError);
}

// Runs the table in both directions, so the two functions must stay exact inverses for these
// codes. The numbers have gaps: 15 and 17 have no code, and the codes ending in D use even numbers
// from 16 to 24.
TEST(qvTextJust, CodesAndNumbersBothWays) {
  struct Case {
    WCharCP code;
    int number;
  } cases[] = {{u"LT", 0},  {u"LC", 1},   {u"LB", 2},   {u"LMT", 3},  {u"LMC", 4}, {u"LMB", 5},  {u"CT", 6},
               {u"CC", 7},  {u"CB", 8},   {u"RMT", 9},  {u"RMC", 10}, {u"RMB", 11}, {u"RT", 12}, {u"RC", 13},
               {u"RB", 14}, {u"LD", 16},  {u"LMD", 18}, {u"CD", 20},  {u"RMD", 22}, {u"RD", 24}};
  for (Case const& c : cases) {
    EXPECT_EQ(qvText_getJustFromString(c.code), c.number) << c.number;
    // Four characters are enough for the longest codes, such as "LMT", and their terminating NUL.
    WChar code[4] = {};
    ASSERT_EQ(qvText_setStringByJust(code, c.number), 0) << c.number;
    EXPECT_EQ(str(code), str(c.code));
  }
  // An unknown code gives 0, which is also the number of "LT", so the result cannot report an
  // error.
  for (WCharCP other : {u"lb", u"", u"XX", u"LBX", static_cast<WCharCP>(nullptr)})
    EXPECT_EQ(qvText_getJustFromString(other), 0) << "case-sensitive; unknown reads as LT";
  // Starts with known text to show that a rejected number leaves the buffer as it was.
  WChar code[4] = u"ab";
  for (int bad : {15, 17, -1, 25}) EXPECT_EQ(qvText_setStringByJust(code, bad), kError) << bad;
  EXPECT_EQ(str(code), u"ab");
  EXPECT_EQ(qvText_setStringByJust(nullptr, 2), kError);
  EXPECT_EQ(qvText_reverseAngle(270), 90);
  // The half turn is added up to and including 180, so 180 becomes 360 and not 0; above that it is
  // subtracted, as 270 giving 90 shows.
  EXPECT_EQ(qvText_reverseAngle(180), 360);
  EXPECT_EQ(qvText_reverseAngle(10), 190);
}

TEST(qvTextActive, SlantSendsTheItalicsKeyinOnlyInsideTheRange) {
  inputHost_reset();
  struct Case {
    double angle;
    int status;
    WCharCP keyin;   // null: nothing sent
  } cases[] = {
      {90, kError, nullptr}, {-90, kError, nullptr}, {0, 0, u"textstyleset italics off"},
      {30, 0, u"textstyleset italics on"}, {-89.5, 0, u"textstyleset italics on"},
  };
  // Holds the last accepted angle. It starts as a value set directly in the active parameters, so
  // the first rejected cases have something to leave unchanged.
  double slant = 7;
  ActiveParams::SetValue(slant, ACTIVEPARAM_TEXTSLANT);
  dlgHost_reset();
  for (Case const& c : cases) {
    // Both counts are read before the call, and the checks look at the difference. An accepted
    // angle must add exactly one keyin and one synonym synch, a rejected one neither.
    int before = inputHost_sentCount();
    int synched = dlgHost_synonymSynchCount(-6310);
    EXPECT_EQ(qvText_setActiveSlant(c.angle), c.status) << c.angle;
    EXPECT_EQ(dlgHost_synonymSynchCount(-6310), synched + (c.keyin ? 1 : 0)) << c.angle;
    double now = 0;
    qvText_getActiveSlant(&now);
    if (!c.keyin) {
      EXPECT_EQ(inputHost_sentCount(), before);
      EXPECT_EQ(now, slant) << "unchanged";
      continue;
    }
    slant = c.angle;
    ASSERT_EQ(inputHost_sentCount(), before + 1);
    InputQueueEntry e;
    // The keyins sent are indexed from 0, so the count before the call is the index of the new
    // one.
    ASSERT_TRUE(inputHost_getSent(before, &e));
    EXPECT_EQ(str(e.keyin), str(c.keyin));
    EXPECT_TRUE(e.synchronized && e.literal);
    EXPECT_EQ(e.position, -1);
    EXPECT_EQ(now, c.angle);
  }
  // Resets the shared input host again, so that later tests do not start with these keyins.
  inputHost_reset();
}

// Follows a style from a library file into the active file. The id tells the two copies apart: 3
// in the library after two unused styles, 2 in the active file after "Local".
TEST(qvTextStyle, ActiveStyleFromALibraryIsTheCopyInTheActiveFile) {
  std::string lib = dgnTest::tempPath("styles.dgn");
  {
    dgnTest::FileBuilder fb(u"styles.dgn");
    DgnTextStyle(u"Unused", TextStyleProps()).AddToFile(&fb.File());
    DgnTextStyle(u"Unused2", TextStyleProps()).AddToFile(&fb.File());
    TextStyleProps p;
    p.lineSpacingType = 3;
    p.height = 4000;
    DgnTextStyle(u"Library Notes", p).AddToFile(&fb.File());
    ASSERT_EQ(fb.Write(lib), 0);
  }
  // The library has to be on disk before it is registered, hence the write at the end of the block
  // above.
  ASSERT_EQ(dgnHost_addDgnLib(dgnTest::wide(lib).c_str()), 0);
  dgnTest::FileBuilder fb(u"master.dgn");
  DgnTextStyle(u"Local", TextStyleProps()).AddToFile(&fb.File());
  fb.Activate();
  DgnFileP active = mdlSystem_getActiveDgnFile();

  EXPECT_EQ(qvText_getActiveLineSpaceType(), 0) << "no active style";
  EXPECT_EQ(qvText_setActiveLineSpaceType(2), kError);
  EXPECT_EQ(qvTextStyle_getIdByName(u"Library Notes", nullptr, false), 0u);
  EXPECT_EQ(qvTextStyle_getIdByName(u"Library Notes", nullptr, true), 3u) << "the library's id";
  EXPECT_EQ(qvTextStyle_setActiveByName(u"Missing", nullptr, nullptr, true), kError);

  // Each property has one bit in the flags; this one marks the height as overridden.
  TextStyleOverrides flags = 1u << TEXTSTYLE_PROP_Height;
  ASSERT_EQ(qvTextStyle_setActiveByName(u"Library Notes", &flags, nullptr, true), 0);
  EXPECT_TRUE(DgnTextStyle::ExistsInFile(u"Library Notes", active));
  // The caller owns the returned style, so it can still be added under another name further down,
  // after the active style has been cleared.
  std::unique_ptr<DgnTextStyle> style = DgnTextStyle::GetActive();
  ASSERT_TRUE(style);
  EXPECT_EQ(str(style->GetName()), u"Library Notes");
  EXPECT_EQ(style->GetId(), 2u) << "the id in the active file, not the library's 3";
  EXPECT_EQ(DgnTextStyle::GetActiveOverrides(), flags);
  EXPECT_EQ(qvText_getActiveLineSpaceType(), 3);
  EXPECT_EQ(msapiText_setActiveLineSpacingType(1), 0);
  EXPECT_EQ(msapiText_getActiveLineSpacingType(), 1);
  EXPECT_EQ(msapiText_setActiveSlant(12.5), 0);
  EXPECT_EQ(DgnTextStyle::GetActive()->Props().slant, 12.5);

  EXPECT_EQ(qvTextStyle_setActiveNone(), 0);
  EXPECT_FALSE(DgnTextStyle::HasActive());
  // Without an active style this setter returns 0, whereas qvText_setActiveLineSpaceType returned
  // an error in the same situation above.
  EXPECT_EQ(msapiText_setActiveSlant(1), 0) << "no style: nothing to change";

  // Names that differ add nothing, so the next call still gets id 3, following "Local" and
  // "Library Notes".
  EXPECT_EQ(qvTextStyle_addtoMaster(nullptr, style.get(), u"Copy", nullptr, u"Other"), 0u);
  EXPECT_EQ(qvTextStyle_addtoMaster(nullptr, style.get(), u"Copy", nullptr, u"Copy"), 3u);
  EXPECT_EQ(qvTextStyle_getIdByName(u"copy", nullptr, false), 3u);
}

// An empty inner line is stored as "\n", not as an empty string, so code that stops at the first
// empty string still sees the lines after it. A trailing newline adds no line, and a buffer
// without a line is an error.
TEST(qvTextStrings, SplitKeepsEmptyInnerLinesAndFreesEverything) {
  qvTextTesting::HostHeapBalance heap;
  struct Case {
    WCharCP buffer;
    int status;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"a\n\nb", 0, {u"a", u"\n", u"b"}},
      {u"\n\nx", 0, {u"\n", u"x"}},
      {u"one\ntwo\n", 0, {u"one", u"two"}},
      {u"single", 0, {u"single"}},
      {u"", kError, {}},
      {u"\n", kError, {}},
  };
  for (Case const& c : cases) {
    WCharP* lines = nullptr;
    int count = -1;
    EXPECT_EQ(qvText_splitBufferToLines(&lines, c.buffer, &count), c.status) << str(c.buffer).size();
    std::vector<std::u16string> got;
    for (int i = 0; i < count; i++) got.push_back(lines[i]);
    EXPECT_EQ(got, c.lines);
    // The case may have ended without an array, and destroying needs one.
    if (lines) qvText_destroyWideStringArray(lines, count);
  }
  EXPECT_EQ(qvText_countBufferStrings(u"a\n\nb"), 3);
  EXPECT_EQ(qvText_countBufferStrings(nullptr), 0);

  WCharCP input[3] = {u"x", nullptr, u"z"};
  WCharP* copy = nullptr;
  ASSERT_EQ(qvText_createWideStringArray(input, &copy, 3), 0);
  EXPECT_EQ(copy[1], nullptr);
  EXPECT_EQ(str(copy[2]), u"z");
  // A count of 0 is refused without freeing, so the array is still there for the next call to
  // release.
  EXPECT_EQ(qvText_destroyWideStringArray(copy, 0), kError);
  EXPECT_EQ(qvText_destroyWideStringArray(copy, 3), 0);
  WCharCP none[1] = {nullptr};
  copy = nullptr;
  EXPECT_EQ(qvText_createWideStringArray(none, &copy, 1), kError);
  // Creation fails when no entry has text, yet the caller may still hold an array. Strings and
  // array are freed in two steps, because destroying refuses an array whose first entry is null.
  EXPECT_EQ(qvText_freeStringArray(copy, 1), 0);
  dlmSystem_mdlFree(copy);
  EXPECT_EQ(qvText_createWideStringArray(input, &copy, -1), kError);

  dlmSystem_failAllocationsAfter(2);   // the array and the first line, then nothing
  WCharP* lines = nullptr;
  int count = 0;
  EXPECT_EQ(qvText_splitBufferToLines(&lines, u"a\nb\nc", &count), kError);
  // Lifts the limit before the remaining steps, so that later host allocations succeed again.
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(count, 1) << "the lines stored before the failure";
  // The partly built array still belongs to the caller after the failure, with count giving the
  // lines to free.
  qvText_destroyWideStringArray(lines, count);
}

// The size is two bytes for each character plus a terminator, counting at least 64 characters: 100
// characters give 101 * 2 = 202, while both 10 and 64 give 65 * 2 = 130.
TEST(qvTextStrings, BufferLengthFollowsTheCharacterCount) {
  MSElement el;
  DPoint3d o{0, 0, 0};
  struct Case {
    std::u16string text;
    int bytes;
  } cases[] = {{u"0123456789", 130}, {std::u16string(100, u'x'), 202}, {std::u16string(64, u'y'), 130}};
  for (Case const& c : cases) {
    ASSERT_EQ(mdlText_create(&el, nullptr, c.text.c_str(), &o, nullptr, 1, 1, 0, 0), 0);
    EXPECT_EQ(qvText_getStringMinBufLenFromElm(&el), c.bytes) << c.text.size();
  }
  DPoint3d line[2] = {{0, 0, 0}, {1, 1, 0}};
  ASSERT_EQ(mdlLine_create(&el, nullptr, line), 0);
  EXPECT_EQ(qvText_getStringMinBufLenFromElm(&el), 0);
  EXPECT_EQ(qvText_getStringMinBufLenFromElm(nullptr), 0);
}

// Creates a text from a line element used as template, then reads it back through each extraction
// function. The symbology has to come from the template, while the size, justification and fields
// come from the parameters.
TEST(qvTextRead, CreateAndExtractTextWithEnterDataFields) {
  dgnTest::FileBuilder fb(u"text.dgn");
  fb.Activate();
  qvTextTesting::HostHeapBalance heap;
  MSElement tpl;
  DPoint3d line[2] = {{0, 0, 0}, {1, 1, 0}};
  ASSERT_EQ(mdlLine_create(&tpl, nullptr, line), 0);
  UInt32 colour = 5, weight = 2;
  Int32 style = 3;
  mdlElement_setSymbology(&tpl, &colour, &weight, &style);

  // Each field is start, length and justification, with start counted from 1.
  TextEDField fields[2] = {{1, 3, 1}, {7, 2, 2}};
  TextEDParam ed{2, fields};
  TextSizeParam size{1, 10, 20, 0};
  TextParamWide params{};
  params.just = 2;
  DPoint3d origin{5, 6, 0};
  MSElement el;
  EXPECT_EQ(qvText_create(nullptr, &tpl, u"x", &origin, nullptr, &size, &params, &ed, nullptr), kError);
  ASSERT_EQ(qvText_create(&el, &tpl, u"___ab__cd", &origin, nullptr, &size, &params, &ed, nullptr), 0);
  UInt32 c = 0, w = 0;
  Int32 s = 0;
  mdlElement_getSymbology(&c, &w, &s, &el);
  EXPECT_EQ(c, 5u);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(s, 3);

  DPoint3d o1, o2;
  int count = -1, just = -1;
  TextEDField got[TEXT_MAX_EDFIELDS];
  WChar text[200];
  DPoint2d runSize, nominal;
  ASSERT_EQ(qvText_extract(&o1, &o2, &count, got, text, nullptr, nullptr, &just, &runSize, &nominal, &el), 0);
  EXPECT_EQ(o1.x, 5);
  EXPECT_EQ(o2.y, 6) << "LB: the user origin is the stored corner";
  EXPECT_EQ(str(text), u"___ab__cd");
  EXPECT_EQ(just, 2);
  // Nine characters of width 10 give 90; the height is that of the size parameter.
  EXPECT_EQ(nominal.x, 90);
  EXPECT_EQ(nominal.y, 20);
  EXPECT_EQ(runSize.y, 20);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(got[0].start, 1);
  EXPECT_EQ(got[0].len, 3);
  EXPECT_EQ(got[1].len, 2);
  EXPECT_EQ(got[1].just, 2);
  EXPECT_TRUE(qvTextNode_areEDFieldsBlank(text, fields, 1));
  EXPECT_FALSE(qvTextNode_areEDFieldsBlank(text, fields, 2)) << "field 2 holds \"_c\"";

  TextEDParam edOut{};
  WChar wide[256];
  ASSERT_EQ(qvText_extractWide(wide, nullptr, nullptr, nullptr, nullptr, nullptr, &edOut, &el), 0);
  EXPECT_EQ(edOut.numEDFields, 2);
  // The extraction allocates the field records, and the caller has to return them to the host
  // heap.
  dlmSystem_mdlFree(edOut.edField);
  WChar plain[256] = u"junk";
  EXPECT_EQ(qvText_extractString(plain, &tpl, nullptr), kError);
  // On an element that is not a text, the buffer is emptied and does not keep its old content.
  EXPECT_EQ(str(plain), u"");
  EXPECT_EQ(qvText_extractString(plain, &el, nullptr), 0);
  EXPECT_EQ(str(plain), u"___ab__cd");
  EXPECT_EQ(qvText_extract(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           &tpl),
            kError);
  DPoint3d corners[4], corner;
  ASSERT_EQ(qvText_extractShape(corners, &corner, &el, nullptr, -1), 0);
  // The corner opposite the origin (5, 6) lies one text extent further: 5 + 90 = 95 and 6 + 20 =
  // 26.
  EXPECT_EQ(corners[2].x, 95);
  EXPECT_EQ(corners[2].y, 26);
}

TEST(qvTextNode, BufferBecomesANodeWithFontAndFields) {
  dgnTest::FileBuilder fb(u"node.dgn");
  fb.Activate();
  qvTextTesting::HostHeapBalance heap;
  TextSizeParam size{1, 1, 2, 0};
  TextParamWide params{};
  TextEDField field{1, 2, 0};
  TextEDParam ed{1, &field};
  MSElementDescrP node = nullptr;
  int lines = 0;
  EXPECT_EQ(qvTextNode_buildFromBuffer(&node, nullptr, u"", &lines, nullptr, nullptr, &size, &params, &ed), kError);
  ASSERT_EQ(qvTextNode_buildFromBuffer(&node, nullptr, u"one\n\nthree", &lines, nullptr, nullptr, &size, &params, &ed),
            0);
  EXPECT_EQ(lines, 3);
  EXPECT_TRUE(node->h.isValid);
  WChar text[64];
  // The inner empty line comes back as a single space, so the text has 3 + 1 + 1 + 1 + 5 = 11
  // characters, with the terminator not counted.
  EXPECT_EQ(qvText_extractStringsFromDscr(text, 64, node), 11);
  EXPECT_EQ(str(text), u"one\n \nthree");
  // Five bytes leave room for four characters and the terminator, so the text is cut after the
  // first newline.
  char narrow[5];
  EXPECT_EQ(qvText_extractStringsFromDscrA(narrow, 5, node), 4);
  EXPECT_STREQ(narrow, "one\n");

  // The font must reach the node header and every text below it. The checks read it straight from
  // the element buffers, where it lies at a different offset in the header than in a text.
  qvText_setFont(node, 1024);
  UInt32 font = 0;
  std::memcpy(&font, node->el.buf + 112, 4);
  EXPECT_EQ(font, 1024u);
  for (MSElementDescrP t = node->h.firstElem; t; t = t->h.next) {
    std::memcpy(&font, t->el.buf + 104, 4);
    EXPECT_EQ(font, 1024u);
  }

  TextEDParam* entries = nullptr;
  // The call fails at the third text, but the first two entries stay filled. The caller can still
  // count them and has to free them.
  EXPECT_EQ(qvTextNode_extractEDFields(node, &entries, 2), kError) << "three texts do not fit two entries";
  EXPECT_EQ(qvTextNode_countEDFields(entries, 2), 1);
  EXPECT_EQ(qvTextNode_freeEDFields(&entries, 2), 0);
  EXPECT_EQ(entries, nullptr);
  ASSERT_EQ(qvTextNode_extractEDFields(node, &entries, 3), 0);
  EXPECT_EQ(entries[0].numEDFields, 1);
  EXPECT_EQ(entries[0].edField[0].len, 2);
  EXPECT_EQ(qvTextNode_countEDFields(entries, 3), 1);
  qvTextNode_freeEDFields(&entries, 3);
  // With no room for entries the call fails before it assigns the pointer, so entries is still
  // null and freeing it is an error as well.
  EXPECT_EQ(qvTextNode_extractEDFields(node, &entries, 0), kError);
  EXPECT_EQ(qvTextNode_freeEDFields(&entries, 1), kError);
  mdlElmdscr_freeAll(&node);

  WCharCP stopAtEmpty[3] = {u"a", u"", u"c"};
  ASSERT_EQ(qvTextNode_createWithStringsWide(&node, nullptr, stopAtEmpty, 3, nullptr, nullptr, &size, &params, nullptr),
            0);
  // One header and one text: the line "c" after the empty one is not used.
  EXPECT_EQ(mdlElmdscr_countElements(node), 2) << "the lines end at the empty one";
  mdlElmdscr_freeAll(&node);
  EXPECT_EQ(qvTextNode_createWithStringsWide(nullptr, nullptr, stopAtEmpty, 3, nullptr, nullptr, &size, &params,
                                             nullptr),
            kError);
}

TEST(qvTextNode, BuildFromBufferFreesEverythingWhenAnAllocationFails) {
  dgnTest::FileBuilder fb(u"node.dgn");
  fb.Activate();
  TextSizeParam size{1, 1, 2, 0};
  TextParamWide params{};
  // Allocations 0-3 are the split's array and lines, 4-6 the copied array and its lines; a
  // failure on the first line of either leaves an array whose first entry is null.
  for (int failAt = 0; failAt <= 6; failAt++) {
    // Taken after the file is set up, so that only blocks left behind by the build itself change
    // the count.
    int64_t live = dlmSystem_getLiveBlockCount();
    MSElementDescrP node = nullptr;
    dlmSystem_failAllocationsAfter(failAt);
    int status = qvTextNode_buildFromBuffer(&node, nullptr, u"ab\ncd", nullptr, nullptr, nullptr, &size, &params,
                                            nullptr);
    // Turned off before the checks, so the limit cannot reach into them or into the next round.
    dlmSystem_failAllocationsAfter(-1);
    EXPECT_EQ(status, kError) << failAt;
    EXPECT_EQ(node, nullptr) << failAt;
    EXPECT_EQ(dlmSystem_getLiveBlockCount(), live) << "host heap blocks leaked, failure at " << failAt;
  }
}

TEST(qvTextLayout, WhiteSpaceLinkageDecodesTwoBitsPerCharacter) {
  MSElement el;
  DPoint3d o{0, 0, 0};
  ASSERT_EQ(mdlText_create(&el, nullptr, u"t", &o, nullptr, 1, 1, 0, 0), 0);
  WChar out[32] = u"junk";
  EXPECT_NE(qvText_extractWhiteSpaceLinkage(out, &el, 32), 0) << "no linkage";
  EXPECT_EQ(str(out), u"");
  ASSERT_EQ(mdlText_appendWhiteSpaceLinkage(&el, u"\r\t\n"), 0);
  EXPECT_EQ(qvText_extractWhiteSpaceLinkage(out, &el, 32), 0);
  EXPECT_EQ(str(out), u"\r\t\n");
  // Room for 3 allows 2 bits, which is one character, so only the first of the three comes back.
  EXPECT_EQ(qvText_extractWhiteSpaceLinkage(out, &el, 3), 0);
  EXPECT_EQ(str(out), u"\r") << "at most maxChars - 1 bits";

  MSElement one;
  ASSERT_EQ(mdlText_create(&one, nullptr, u"t", &o, nullptr, 1, 1, 0, 0), 0);
  ASSERT_EQ(mdlText_appendWhiteSpaceLinkage(&one, u"\n"), 0);   // highest set bit: the 2nd
  EXPECT_EQ(qvText_extractWhiteSpaceLinkage(out, &one, 32), 0);
  EXPECT_EQ(str(out), u"\n");
  EXPECT_EQ(qvText_extractWhiteSpaceLinkage(nullptr, &one, 32), kError);
}

// An indentation linkage as an element holds it.
struct Indentation {
  // A copy of the linkage, so that it outlives the local element it was read from.
  std::vector<uint8_t> bytes;
  // The pointer refers into bytes and is valid only while this object lives and its bytes are not
  // resized.
  QVLIB_MS_TEXT_INDENTATION_LINKAGE const* get() const {
    return reinterpret_cast<QVLIB_MS_TEXT_INDENTATION_LINKAGE const*>(bytes.data());
  }
};

// Lets the host append the linkage to a scratch text element, finds it there and copies it out.
// Its length is given in 16-bit words, hence the factor 2.
Indentation indentation(double first, double paragraph, std::vector<double> const& stops) {
  MSElement el;
  DPoint3d o{0, 0, 0};
  mdlText_create(&el, nullptr, u"t", &o, nullptr, 1, 1, 0, 0);
  EXPECT_EQ(mdlText_appendIndentationLinkage(&el, first, paragraph, stops.data(), int(stops.size())), 0);
  LinkageHeader const* h = mdlLinkage_findById(&el, LINKAGEID_TextIndentation, 0);
  EXPECT_NE(h, nullptr);
  auto const* b = reinterpret_cast<uint8_t const*>(h);
  return {std::vector<uint8_t>(b, b + mdlLinkage_getWords(h) * 2)};
}

// Expected x values are positions of tab stops, not distances from x. Without stops a default stop
// comes every 40 units at this text size, so a tab at x 50 goes to 80. With stops at 10, 20 and
// 30, the fourth tab goes on to the default stop at 40.
TEST(qvTextLayout, WhitespaceOffsetsWithAndWithoutTabStops) {
  Indentation stops = indentation(3, 0, {10, 20, 30});
  Indentation none = indentation(0, 0, {});
  struct Case {
    const char* what;
    WCharCP ws;
    double x;
    QVLIB_MS_TEXT_INDENTATION_LINKAGE const* link;
    double dx, dy;
    int lines;
  } cases[] = {
      {"two default tabs", u"\t\t", 0, nullptr, 80, 0, 0},
      {"default tabs from the linkage without stops", u"\t\t", 0, none.get(), 80, 0, 0},
      {"second stop", u"\t\t", 0, stops.get(), 20, 0, 0},
      {"past the last stop: the next default stop", u"\t\t\t\t", 0, stops.get(), 40, 0, 0},
      {"tab after a line break starts over", u"abc\t\n\t", 55, stops.get(), 10, 0, 0},
      {"three line breaks", u"\n\r\n", 0, nullptr, 0, -2 * 15, 2},
      {"x beyond 1000 takes no default offset", u"\t", 5000, nullptr, 40, 0, 0},
      {"default stops continue from x", u"\t", 50, nullptr, 40 * 2, 0, 0},
      {"x between stops counts from the stop before it", u"\t\t", 25, stops.get(), 30, 0, 0},
      {"x past every stop: the tabs it skipped are spent", u"\t", 35, stops.get(), 0, 0, 0},
      {"x past every stop, tabs left: default stops after the last", u"\t\t\t\t", 35, stops.get(), 80, 0, 0},
  };
  // With height 10 and spacing 0.5 a line takes 10 + 5 = 15 units. "\n\r\n" moves down two lines,
  // to -30, because the carriage return does not count.
  DPoint2d size{10, 10};
  for (Case const& c : cases) {
    DPoint3d p{0, 0, 0};
    int counter = 0;
    ASSERT_EQ(qvText_getWhitespaceOffset(&p, c.x, c.ws, c.link, 0, 0, 0.5, &size, &counter), 0) << c.what;
    EXPECT_EQ(p.x, c.dx) << c.what;
    EXPECT_EQ(p.y, c.dy) << c.what;
    EXPECT_EQ(counter, c.lines) << c.what;
  }
  // Starts at 1 so that a rejected call can be seen to leave the point alone.
  DPoint3d p{1, 1, 1};
  EXPECT_EQ(qvText_getWhitespaceOffset(&p, 0, nullptr, nullptr, 0, 0, 0, &size, nullptr), kError);
  EXPECT_EQ(qvText_getWhitespaceOffset(&p, 0, u"\t", nullptr, 0, 0, 0, nullptr, nullptr), kError);
  EXPECT_EQ(p.x, 1);

  // A count larger than the stored stops reads only the stored ones.
  Indentation damaged = indentation(0, 0, {10, 20});
  UInt32 huge = 100000;
  // Overwrites the stored stop count with a far larger one. The first two tabs use 10 and 20, and
  // the third must go to the default stop at 40 without reading past the linkage.
  std::memcpy(damaged.bytes.data() + 24, &huge, 4);
  p = {0, 0, 0};
  ASSERT_EQ(qvText_getWhitespaceOffset(&p, 0, u"\t\t\t", damaged.get(), 0, 0, 0, &size, nullptr), 0);
  EXPECT_EQ(p.x, 40 * 1) << "the third tab is beyond the two stored stops";

  DPoint3d q{0, 0, 0};
  EXPECT_EQ(qvText_getIndentOffset(&q, stops.get(), true), 0);
  EXPECT_EQ(q.x, 3);
  // A zero paragraph indent counts as absent, so the call fails and q keeps the 3 from the call
  // before.
  EXPECT_EQ(qvText_getIndentOffset(&q, stops.get(), false), kError) << "no paragraph indent";
  EXPECT_EQ(q.x, 3);

  DPoint2d flat{1, 0};
  EXPECT_EQ(qvText_getLineSpacingOffset(3, 2, 0, &size), 5.0 * 10 / 3 * 2);
  EXPECT_EQ(qvText_getLineSpacingOffset(0, 0, 0.5, &flat), 1.5) << "zero height counts as 1";
  // Without a text size there is nothing to scale, so the offset is 0.
  EXPECT_EQ(qvText_getLineSpacingOffset(0, 0, 0.5, nullptr), 0);
}

TEST(qvTextCreate, DefaultsUseTheActiveFilesTrueTypeFont) {
  dgnTest::FileBuilder fb(u"defaults.dgn");
  fb.Font(1, u"WORKING", DgnFontType_Resource);
  fb.Activate();
  TextSizeParam size;
  TextParamWide params;
  DPoint3d point;
  ASSERT_EQ(qvText_initDefaultParams(&size, &params, &point), 0);
  // The defaults are fixed in master units, so the expected values are scaled by the active
  // model's resolution.
  double uors = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  EXPECT_EQ(size.mode, 1);
  EXPECT_EQ(size.height, 100 * uors);
  EXPECT_EQ(params.font, 1024u);
  // 7 is the number of the code "CC" in the justification table above.
  EXPECT_EQ(params.just, 7);
  EXPECT_EQ(params.lineSpacing, 150 * uors);
  // The line spacing default depends on the size argument: with a size it is 150 master units,
  // without one it is 0.
  ASSERT_EQ(qvText_initDefaultParams(nullptr, &params, nullptr), 0);
  EXPECT_EQ(params.lineSpacing, 0);
  // The first call already assigned the font, so this one finds 1024 again and does not take 1025.
  EXPECT_EQ(params.font, 1024u) << "assigned once";
}

}  // namespace
