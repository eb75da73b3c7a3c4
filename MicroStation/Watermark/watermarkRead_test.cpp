// Reading watermarks: the marker and watermark searches, the records of a model, the table of
// valid watermarks with its limit of eight, and which elements take part in a certification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "host/dgn/mdlModelRef.h"
#include "host/tag/mdlTag.h"
#include "host/output/MessageCenter.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"

using qv::kError;
using namespace wmTest;

namespace {

// A marker record naming QV_STAMP as its watermark cell, with the transient and true scale
// switches off. The tests place it through Watermarked::placeMarker.
MarkerCellRecord markerRecord(bool signature = false) {
  MarkerCellRecord r{};
  marker_buildInfo(&r, u"QV_STAMP", u"Anna Keller", nullptr, nullptr, signature, false, false);
  return r;
}

// A watermark cell of the sample certification.
void placeSample(Watermarked& w, WCharCP name, DPoint3d at) {
  // The cell is placed through the fixture, which leaves its position in w.pos. Tests must copy
  // that before placing the next cell. The sample record is freed here because the cell in the
  // file no longer needs it.
  WatermarkInfo info = sampleInfo();
  w.place(info, {}, true, name, at);
  watermarkUserData_free(&info);
}

// A level of the active design file (the builder hands its file to the session).
LevelId level(WCharCP name) {
  // Works on the active design file, so a Watermarked must exist before this is called. Otherwise
  // the level would be created in some other file or in none.
  LevelId id = LEVEL_NULL_ID;
  EXPECT_EQ(mdlSystem_getActiveDgnFile()->GetLevelCache().Create(name, -1, &id), DGN_SUCCESS);
  return id;
}

// Counts the posted messages whose brief text equals the formatted warning, so other messages
// posted by the search do not disturb the result.
int warningsPosted() {
  int n = 0;
  for (int i = 0; i < outputHost_postedCount(); ++i) {
    WChar expected[160];
    rt_snwprintf(expected, 160, wmText::kTooManyWatermarks, WATERMARK_READ_MAX);
    if (std::u16string(outputHost_getPosted(i)->brief) == expected) ++n;
  }
  return n;
}

TEST(WatermarkMarkers, RecordFlagsAndSwitches) {
  MarkerCellRecord r = markerRecord(true);
  EXPECT_EQ(r.flags, MARKER_FLAG_Always | MARKER_FLAG_Signature) << "a signature marker has bit 3";
  EXPECT_EQ(std::u16string(r.watermarkCell), u"QV_STAMP");
  // The same record is filled again. The signature bit of the first call is gone afterwards, which
  // shows that the flags are set anew and not added to.
  marker_buildInfo(&r, u"A-NAME-LONGER-THAN-THIRTY-ONE-CHARACTERS", nullptr, nullptr, nullptr, false, true, true);
  EXPECT_EQ(r.flags, MARKER_FLAG_Always | MARKER_FLAG_Transient | MARKER_FLAG_TrueScale);
  // The name has 40 characters. The first 31 are kept, which leaves room for the terminator in a
  // field of 32.
  EXPECT_EQ(std::u16string(r.watermarkCell).size(), 31u) << "cut to its field";
  marker_buildInfo(nullptr, u"x", nullptr, nullptr, nullptr, false, false, false);  // nothing
  uint8_t* b = nullptr;
  int n = 0;
  EXPECT_EQ(marker_buildUserLinkage(nullptr, &b, &n), kError);
  // The builder allocates the bytes and the caller owns them, hence the free at the end of this
  // block. Linkage data is counted in 16-bit words, so an odd byte count could not be stored.
  ASSERT_EQ(marker_buildUserLinkage(&r, &b, &n), 0);
  EXPECT_GT(n, 0);
  EXPECT_EQ(n % 2, 0) << "a whole number of words";
  dlmSystem_mdlFree(b);

  // The results agree with the lowest bit of the mode: 7 and -1 are odd and give 1, while 2 gives
  // 0. The closing 1 and 0 show that a switch can be turned on and off again.
  struct Case {
    int mode, result;
  } const cases[] = {{1, 1}, {7, 1}, {-1, 1}, {0, 0}, {2, 0}, {1, 1}, {0, 0}};
  for (Case const& c : cases) {
    EXPECT_EQ(marker_testForMarkerCell(c.mode), c.result) << c.mode;
    EXPECT_EQ(marker_waitForDataPoint(c.mode), c.result) << c.mode;
  }
}

TEST(WatermarkMarkers, TheMarkerSearchPassesOverACellWithFullRecords) {
  Watermarked w;
  const int wildcardType = gSettings.config.iWildcardType;
  // The wildcard mode is a global setting that decides how MARK* is read. The old value is kept
  // above and put back at the end of the test.
  gSettings.config.iWildcardType = QVSTRING_WILDCARD_Alternatives;
  // Placed before the real marker, so a search by name alone would stop at this cell first.
  placeSample(w, u"MARKER", {0, 0, 0});  // the marker's name, but a watermark
  const UInt32 impostor = w.pos;
  w.placeMarker(u"MARKER", markerRecord(), {20, 0, 0});
  const UInt32 marker = w.pos;
  placeSample(w, u"QV_STAMP", {40, 0, 0});
  const UInt32 stamp = w.pos;

  // Start at 99 so that a written 0 can be told from an output left alone.
  UInt32 markerPos = 99, watermarkPos = 99;
  DgnModelRefP markerModel = nullptr, watermarkModel = nullptr;
  ASSERT_TRUE(marker_checkForMarkerCell(u"MARK*", u"qv_stamp", &markerPos, &markerModel, &watermarkPos,
                                        &watermarkModel, false));
  EXPECT_EQ(markerPos, marker) << "not the cell at " << impostor;
  EXPECT_EQ(markerModel, w.m.Ref());
  // A watermark cell named QV_STAMP exists in the model, yet its outputs are cleared: once a
  // marker is found, the search reports the marker alone.
  EXPECT_EQ(watermarkPos, 0u);
  EXPECT_EQ(watermarkModel, nullptr);

  // Without a marker name the watermark is found by its name, case ignored.
  ASSERT_TRUE(marker_checkForMarkerCell(nullptr, u"qv_stamp", &markerPos, &markerModel, &watermarkPos,
                                        &watermarkModel, false));
  EXPECT_EQ(markerPos, 0u);
  EXPECT_EQ(watermarkPos, stamp);

  // Nothing found: the outputs stay as they were.
  markerPos = watermarkPos = 7;
  EXPECT_FALSE(marker_checkForMarkerCell(u"NONE*", u"NOTHING", &markerPos, &markerModel, &watermarkPos,
                                         &watermarkModel, false));
  EXPECT_EQ(markerPos, 7u);
  EXPECT_EQ(watermarkPos, 7u);
  gSettings.config.iWildcardType = wildcardType;
}

TEST(WatermarkRead, EveryWatermarkCellOfTheModelInTurn) {
  Watermarked w;
  // A cell without any records, which the search has to pass over.
  w.m.CellOfThree(u"PLAIN", {0, 0, 0});
  std::vector<UInt32> placed;
  for (int i = 0; i < 3; ++i) {
    placeSample(w, u"WMARK", {10.0 * i, 0, 0});
    placed.push_back(w.pos);
    w.placeMarker(u"MARKER", markerRecord(), {10.0 * i, 5, 0});  // a marker is no watermark
  }
  std::vector<UInt32> found;
  UInt32 start = 0, pos = 0, next = 0;
  DgnModelRefP model = w.m.Ref(), in = nullptr;
  // Each round resumes at the position the last one handed back. It must lie beyond the cell just
  // found, or the loop would never end.
  while (marker_findAnyWatermark(start, model, false, &pos, &in, &next, false) == 0) {
    EXPECT_EQ(in, w.m.Ref());
    EXPECT_GT(next, pos);
    found.push_back(pos);
    start = next;
  }
  EXPECT_EQ(found, placed);

  // Deliberately not initialised: watermarkRead_array nulls all of the slots itself, which the
  // check of records[3] below confirms.
  WatermarkInfo* records[WATERMARK_READ_MAX];
  int count = -1;
  EXPECT_EQ(watermarkRead_array(records, &count, w.m.Ref(), 0), 0);
  ASSERT_EQ(count, 3);
  for (int i = 0; i < count; ++i) EXPECT_EQ(std::u16string(records[i]->placedBy), u"Anna Keller");
  EXPECT_EQ(records[3], nullptr);
  watermarkRead_freeArray(records, count);
  EXPECT_EQ(records[0], nullptr);

  // The array is used again after being freed. The count still holds 3 from the first read, so the
  // 0 below shows that it is reset even when the call fails.
  Watermarked empty;
  EXPECT_EQ(watermarkRead_array(records, &count, empty.m.Ref(), 0), kError);
  EXPECT_EQ(count, 0);
}

TEST(WatermarkRead, TheValidTableHoldsEightAndWarnsAtTheEighth) {
  // One number below the limit, the limit itself and one above it.
  for (int placed : {3, 8, 9}) {
    Watermarked w;
    // Messages stay posted between rounds, so without this reset the warning from the round of
    // eight would be counted again in the round of nine.
    outputHost_reset();
    for (int i = 0; i < placed; ++i) placeSample(w, u"WMARK", {10.0 * i, 0, 0});
    WatermarkValidTable* t = watermarkRead_validTable();
    // Passing the table's own arrays makes the call update the process table and its summary
    // switches, which are checked below.
    EXPECT_EQ(watermarkRead_findValidWatermarks(t->infos, t->filePos, &t->count, true, false), 0);
    EXPECT_EQ(t->count, std::min(placed, int(WATERMARK_READ_MAX))) << placed;
    // The warning comes when the table becomes full, not when a watermark is left out. Eight
    // placed cells therefore already give one warning, and nine give no second one because the
    // search stops there.
    EXPECT_EQ(warningsPosted(), placed >= 8 ? 1 : 0) << placed;
    WatermarkInfo sample = sampleInfo();
    const uint16_t f = sample.checkFlags;
    watermarkUserData_free(&sample);
    // A switch is expected only if the record's flags are marked valid, the same rule as in
    // watermarkRead_getActiveWMSettings.
    EXPECT_EQ(t->references, (f & WATERMARK_CHECK_FLAGS_VALID) && (f & WATERMARK_CHECK_REFERENCES));
    EXPECT_EQ(t->metadata, (f & WATERMARK_CHECK_FLAGS_VALID) && (f & WATERMARK_CHECK_METADATA));
  }
  WatermarkValidTable* t = watermarkRead_validTable();
  EXPECT_EQ(watermarkRead_findValidWatermarks(nullptr, t->filePos, &t->count, false, false), kError);
  // A new model without watermarks becomes the active one. The table is still full from the last
  // round, so the checks show that both the count and the switches are cleared.
  Watermarked none;
  EXPECT_EQ(watermarkRead_findValidWatermarks(t->infos, t->filePos, &t->count, false, false), kError);
  EXPECT_EQ(t->count, 0);
  EXPECT_FALSE(t->references);
}

TEST(WatermarkCertifiable, ElementTypesUnderTheSwitches) {
  Watermarked w;
  // Each row gives type, level, the four switches and the expected answer. Many rows turn on every
  // switch but the right one, or only the right one, so that a type tied to the wrong switch is
  // noticed.
  struct Case {
    int type, level;
    bool metadata, references, frames, attachments, expected;
  } const cases[] = {
      {5, 9, false, true, false, false, true},   // group data on level 9 goes with the references
      {5, 9, true, false, false, false, false},
      {5, 3, true, false, false, false, true},   // any other group data with the metadata
      {5, 3, false, true, false, false, false},
      {8, 1, true, true, true, true, false},     {9, 1, true, true, true, true, false},
      {66, 1, true, true, true, true, false},    {10, 1, true, false, false, false, true},
      {10, 1, false, true, true, true, false},   {87, 1, false, false, false, true, true},
      {90, 1, false, false, true, false, false}, {93, 1, false, false, true, false, true},
      {94, 1, false, false, false, true, false}, {95, 1, true, true, true, true, false},
      {111, 1, true, true, true, true, false},   {96, 3, true, false, false, false, true},
      {96, 5, true, false, false, false, false}, {96, 3, false, false, false, false, false},
      {100, 1, false, true, false, false, true}, {100, 1, true, false, false, false, false},
      {3, 1, false, false, false, false, true},  {17, 1, false, false, false, false, true},
  };
  for (Case const& c : cases) {
    // A bare element with only its type and level filled in. That is enough here because no row
    // uses a cell or a tag, the two types whose contents are examined.
    MSElement el{};
    el.ehdr.type = UInt16(c.type);
    el.ehdr.level = UInt32(c.level);
    EXPECT_EQ(watermarkRead_elmIsCertifiable(&el, 0, w.m.Ref(), c.metadata, c.references, c.frames, c.attachments,
                                             nullptr, nullptr, nullptr, nullptr, nullptr),
              c.expected)
        << "type " << c.type << " level " << c.level;
  }
  EXPECT_TRUE(watermarkRead_elmIsCertifiable(nullptr, 0, w.m.Ref(), false, false, false, false, nullptr, nullptr,
                                             nullptr, nullptr, nullptr));
}

TEST(WatermarkCertifiable, CellsLevelsAndTags) {
  Watermarked w;
  const LevelId notes = level(u"Notes");
  const LevelId walls = level(u"Walls");
  const UInt32 onNotes = w.m.OnLevel(notes).Line({0, 0, 0}, {1, 0, 0});
  const UInt32 onWalls = w.m.OnLevel(walls).Line({0, 0, 0}, {1, 0, 0});
  const UInt32 title = w.m.OnLevel(walls).CellOfThree(u"TITLE-A1", {0, 0, 0});
  const UInt32 north = w.m.CellOfThree(u"NORTH", {5, 0, 0});
  const UInt32 plainCell = w.m.CellOfThree(u"Tree", {9, 0, 0});
  w.placeMarker(u"QVMARK", markerRecord(), {12, 0, 0});
  const UInt32 marker = w.pos;
  // The name OTHER matches neither the marker nor the watermark name passed below, so only the
  // records of this cell can exclude it.
  placeSample(w, u"OTHER", {15, 0, 0});
  const UInt32 stamp = w.pos;
  const UInt32 tagOnTitle = w.m.OnLevel(walls).TagText(title, u"Sheet", u"Number", u"A1", {0, 0, 0});
  const UInt32 tagOnTree = w.m.OnLevel(walls).TagText(plainCell, u"Sheet", u"Number", u"B2", {9, 0, 0});

  // Turns all the switches on, so the answer depends on names, records and levels alone. The
  // marker name is given in lower case while the placed cell is QVMARK, which tests the comparison
  // without regard to case.
  auto certifiable = [&](UInt32 pos, WCharCP exclusions, WCharCP levelExclusions, WCharCP ignored) {
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, w.m.Ref(), false, nullptr), 0);
    const bool result = watermarkRead_elmIsCertifiable(&d->el, pos, w.m.Ref(), true, true, true, true, u"qvmark",
                                                       u"QV_STAMP", exclusions, levelExclusions, ignored);
    mdlElmdscr_freeAll(&d);
    return result;
  };
  // The exclusion lists mix commas, semicolons, blanks and a quoted entry that itself contains a
  // comma. TITLE* must still be recognised after that entry for TITLE-A1 to be excluded.
  struct Case {
    const char* what;
    UInt32 pos;
    WCharCP exclusions, levelExclusions, ignored;
    bool expected;
  } const cases[] = {
      {"a line on an excluded level", onNotes, nullptr, u"Notes", nullptr, false},
      {"a line on an ignored level", onNotes, nullptr, nullptr, u"No*", false},
      {"a line on another level", onWalls, nullptr, u"Notes", u"Other", true},
      {"a cell of the exclusion list", title, u"\"X,Y\"; TITLE* ,NORTH", nullptr, nullptr, false},
      {"a cell of the list by its exact name", north, u"TITLE*,NORTH", nullptr, nullptr, false},
      {"the list matches case-sensitively", north, u"north", nullptr, nullptr, true},
      {"a cell not on the list", plainCell, u"TITLE*,NORTH", nullptr, nullptr, true},
      {"the marker cell by name, case ignored", marker, nullptr, nullptr, nullptr, false},
      {"a cell with watermark records", stamp, nullptr, nullptr, nullptr, false},
      {"a tag on an excluded cell", tagOnTitle, u"TITLE*", nullptr, nullptr, false},
      {"a tag on a cell on an excluded level", tagOnTitle, nullptr, u"Notes,Walls", nullptr, false},
      {"a tag on a cell not excluded", tagOnTree, u"TITLE*", nullptr, nullptr, true},
  };
  for (Case const& c : cases) EXPECT_EQ(certifiable(c.pos, c.exclusions, c.levelExclusions, c.ignored), c.expected) << c.what;

  // A tag whose target cannot be read takes part.
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, tagOnTree, w.m.Ref(), false, nullptr), 0);
  // Points the tag at an element id that does not exist in the model. Only the descriptor in
  // memory changes.
  ASSERT_EQ(mdlTag_setTarget(&d->el, 0x7fffffff), 0);
  // The exclusion list * matches any cell name, so the tag would be left out if its target could
  // still be read. The expected true therefore comes from the failed lookup.
  EXPECT_TRUE(watermarkRead_elmIsCertifiable(&d->el, 0, w.m.Ref(), true, true, true, true, nullptr, nullptr, u"*",
                                             nullptr, nullptr));
  mdlElmdscr_freeAll(&d);
}

}  // namespace
