// Placing and rejecting watermarks: the records in their order on a locked cell, the transient
// form that stores the marker cell, the crosses of a rejection following a rotated cell, the
// placeholder texts, and the checksum flag words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvCell/qvCell.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
using namespace wmTest;

namespace {

// A drawing with a certify library holding the watermark cell (a box with the three placeholder
// texts) and the marker cell; the logged-in user certifies from it.
class Placement : public ::testing::Test {
 protected:
  // gSettings is one global that the placing code reads, so each test works on a changed copy and
  // TearDown puts the saved one back. Without that, the library path and the placeholder tokens
  // set here would leak into the tests that run next.
  void SetUp() override {
    saved_ = gSettings;
    ASSERT_EQ(writeCertifyLibrary(dir_ / "certify.cel", true), 0);
    std::snprintf(gSettings.currentUser.cCertCellLibraryA, sizeof gSettings.currentUser.cCertCellLibraryA, "%s",
                  (dir_ / "certify.cel").c_str());
    auto& c = gSettings.config;
    // The token is configured in lower case while the library cell's text reads $DATE$, so the
    // replacement the tests expect depends on a match that ignores case.
    std::strcpy(c.cReplacetextDateStringA, "$date$");
    std::strcpy(c.cReplacetextDateFormatA, "%Y-%m-%d");
    std::strcpy(c.cReplacetextAppVersionStringA, "$VERSION$");
    std::strcpy(c.cReplacetextDictversionStringA, "$DICT$");
    // With no user-defined string the third text receives the dictionary versions. One test below
    // sets this field to see it take their place.
    c.cReplacetextUserdefinedStringA[0] = 0;
  }
  void TearDown() override { gSettings = saved_; }

  // The texts of the placed cell, in component order.
  std::vector<std::u16string> textsOf(UInt32 pos) {
    std::vector<std::u16string> out;
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, w.m.Ref(), false, nullptr), 0);
    // Walks the direct components of the cell. Other element types and texts that yield no string
    // are skipped, so an index into the result counts texts, not components.
    for (MSElementDescrP c = d ? d->h.firstElem : nullptr; c; c = c->h.next) {
      if (c->el.GetType() != MSELM_TYPE_Text && c->el.GetType() != MSELM_TYPE_TextNode) continue;
      WChar text[256] = u"";
      if (mdlText_extractStringsFromDscr(text, 256, c) > 0) out.push_back(text);
    }
    mdlElmdscr_freeAll(&d);
    return out;
  }

  // The record types of the cell's watermark linkages, in order.
  std::vector<int> recordTypes(UInt32 pos) {
    std::vector<int> types;
    MSElementDescrP d = nullptr;
    EXPECT_GT(mdlElmdscr_read(&d, pos, w.m.Ref(), false, nullptr), 0);
    // The index i asks for the next linkage with the same id on the cell header, and a null result
    // ends the loop. The order found is therefore the order in which the records were attached.
    for (int i = 0; LinkageHeader const* l = mdlLinkage_findById(&d->el, WATERMARK_LINKAGE_ID, i); ++i) {
      uint8_t const* b = reinterpret_cast<uint8_t const*>(l);
      // The record type is the 16-bit word after the first four bytes of the linkage, low byte
      // first: the bytes 13 and 0 give 13. The shift binds tighter than the or, so no brackets are
      // needed.
      types.push_back(b[4] | b[5] << 8);
    }
    mdlElmdscr_freeAll(&d);
    return types;
  }

  // Places a watermark and returns the position of its cell, or 0 when no cell header appeared
  // beyond the last one. Callers check for 0 before they read the cell.
  UInt32 place(WatermarkInfo const& info, RotMatrix const* rotation = nullptr) {
    DPoint3d origin{100, 50, 0}, scale{1, 1, 1};
    const UInt32 before = lastPos();
    EXPECT_EQ(watermark_placeWaterMark(nullptr, u"QV_STAMP", u"QVMARK", &origin, &scale, &info, false, rotation), 0);
    return lastPos() > before ? lastPos() : 0;
  }

  // The position of the last cell header of the model (a component's position reads its cell).
  UInt32 lastPos() {
    UInt32 last = 0;
    // Tries each position from 1 to 9999 and passes over those where no element reads. The
    // position is taken from the descriptor, not from p, because p may point into a cell. A test
    // that fills the model beyond this bound would need a higher one.
    for (UInt32 p = 1; p < 10000; ++p) {
      MSElementDescrP d = nullptr;
      if (mdlElmdscr_read(&d, p, w.m.Ref(), false, nullptr) <= 0) continue;
      if (d->el.GetType() == MSELM_TYPE_CellHeader) last = std::max(last, d->h.filePos);
      mdlElmdscr_freeAll(&d);
    }
    return last;
  }

  rt::testing::TempDir dir_;
  Watermarked w;
  DICTIONARY_SETTINGS saved_;
};

TEST_F(Placement, APlacedWatermarkIsLockedWithItsRecordsInOrderAndReadsBackValid) {
  WatermarkInfo info = sampleInfo();
  const UInt32 pos = place(info);
  ASSERT_NE(pos, 0u);
  // The order matters as well as the set: 19 comes last although 20 to 24 are higher, so a writer
  // that sorted the records by type would fail here.
  EXPECT_EQ(recordTypes(pos), (std::vector<int>{13, 14, 15, 20, 21, 22, 23, 24, 19}));
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, pos, w.m.Ref(), false, nullptr), 0);
  EXPECT_TRUE(d->el.ehdr.flags & MSELM_FLAG_LOCKED);
  mdlElmdscr_freeAll(&d);
  WatermarkInfo back;
  // Starts at a value other than 0, so a reader that never writes the hash status cannot pass the
  // check below.
  int hash = -1;
  ASSERT_EQ(watermarkUserData_readLinkages(pos, &back, nullptr, nullptr, w.m.Ref(), &hash), 0);
  EXPECT_EQ(back.state, WATERMARK_STATE_VALID);
  EXPECT_EQ(hash, 0) << "the element hash matches the cell as placed";
  EXPECT_FALSE(back.tampered);

  // The placeholders: the date in its format, the program version, the dictionary versions.
  const std::vector<std::u16string> texts = textsOf(pos);
  ASSERT_EQ(texts.size(), 3u);
  // The format %Y-%m-%d gives four digits, a dash, two digits, a dash and two digits. That makes
  // ten characters with the first dash at index 4, whatever the day of the test.
  EXPECT_EQ(texts[0].size(), 10u);
  EXPECT_EQ(texts[0][4], u'-');
  EXPECT_EQ(texts[1], wmText::kProgramVersion);
  EXPECT_EQ(texts[2], info.dictionaryVersions);
  watermarkUserData_free(&back);
  watermarkUserData_free(&info);
}

TEST_F(Placement, ATransientWatermarkStoresTheMarkerCellWithAllRecords) {
  WatermarkInfo info = sampleInfo();
  // The valid bit goes with the transient bit because the summary in
  // watermarkRead_getActiveWMSettings ignores the other check flags of a record that lacks it.
  info.checkFlags |= WATERMARK_CHECK_FLAGS_VALID | WATERMARK_CHECK_TRANSIENT;
  const UInt32 pos = place(info);
  ASSERT_NE(pos, 0u);
  WChar name[512] = u"";
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, pos, w.m.Ref(), false, nullptr), 0);
  qvCell_extractName(name, &d->el);
  mdlElmdscr_freeAll(&d);
  // The cell in the file bears the marker's name, not QV_STAMP, yet it carries as many records as
  // an ordinary watermark. A reader can thus recover the certification from the marker alone.
  EXPECT_EQ(std::u16string(name), u"QVMARK");
  EXPECT_EQ(recordTypes(pos).size(), 9u);
  watermarkUserData_free(&info);
}

TEST_F(Placement, UserStringAndUnsupportedDateFormat) {
  // The quotes are part of the stored setting. The dictionary versions are also available in the
  // sample, so the third text shows that the user-defined string wins over them.
  std::strcpy(gSettings.config.cReplacetextUserdefinedStringA, "\"Roads v4\"");
  gSettings.config.cReplacetextDateFormatA[0] = 0;  // formats to nothing
  WatermarkInfo info = sampleInfo();
  const UInt32 pos = place(info);
  ASSERT_NE(pos, 0u);
  const std::vector<std::u16string> texts = textsOf(pos);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], u"$DATE$") << "left as it was";
  EXPECT_EQ(texts[2], u"Roads v4") << "the user-defined string without its quotes";
  watermarkUserData_free(&info);
}

TEST_F(Placement, RejectionDrawsItsDiagonalsAlongTheRotatedCellAndUnlocksIt) {
  const double a = std::atan(1.0);  // 45 degrees
  RotMatrix turned{};
  // Rows of a counterclockwise turn about the z axis. The braces above zero the remaining entries,
  // and the 1 in the last row keeps z unchanged.
  turned.form3d[0][0] = std::cos(a), turned.form3d[0][1] = -std::sin(a);
  turned.form3d[1][0] = std::sin(a), turned.form3d[1][1] = std::cos(a);
  turned.form3d[2][2] = 1;
  // The cross type and the number of lines it draws: type 2 gives one diagonal, type 4 gives two.
  struct Case {
    int cross;
    size_t lines;
  } const cases[] = {{2, 1}, {4, 2}};
  for (Case const& c : cases) {
    WatermarkInfo info = sampleInfo();
    // Not const, because the rejection takes the position by pointer. The reads after it use
    // whatever position the call leaves here.
    UInt32 pos = place(info, &turned);
    ASSERT_NE(pos, 0u);
    ASSERT_EQ(watermark_rejectWaterMark(&pos, nullptr, nullptr, nullptr, c.cross), 0);
    MSElementDescrP d = nullptr;
    ASSERT_GT(mdlElmdscr_read(&d, pos, w.m.Ref(), false, nullptr), 0);
    EXPECT_FALSE(d->el.ehdr.flags & MSELM_FLAG_LOCKED) << c.cross;
    std::vector<std::pair<DPoint3d, DPoint3d>> lines;
    // Only line components are collected. The box contributes none of them, so the count is that
    // of the diagonals alone.
    for (MSElementDescrP e = d->h.firstElem; e; e = e->h.next) {
      if (e->el.GetType() != MSELM_TYPE_Line) continue;
      if (w.m.Is3d()) lines.push_back({e->el.line_3d.start, e->el.line_3d.end});
      else lines.push_back({{e->el.line_2d.start.x, e->el.line_2d.start.y, 0}, {e->el.line_2d.end.x, e->el.line_2d.end.y, 0}});
    }
    mdlElmdscr_freeAll(&d);
    ASSERT_EQ(lines.size(), c.lines) << c.cross;
    // The first diagonal runs from the box's low-left to its high-right corner, turned by 45
    // degrees about the origin: along the y axis.
    const DPoint3d from = lines[0].first, to = lines[0].second;
    // Unturned, the diagonal of the 40 by 20 box is (40, 20). Turned by 45 degrees, x becomes 40
    // cos a - 20 sin a, about 14.14, and y becomes 40 sin a + 20 cos a, about 42.43. Sine and
    // cosine are equal at this angle, which allows the short forms.
    EXPECT_NEAR(to.x - from.x, (40 - 20) * std::cos(a), 1e-6 * 40) << c.cross;
    EXPECT_NEAR(to.y - from.y, (40 + 20) * std::sin(a), 1e-6 * 60) << c.cross;
    WatermarkInfo back;
    int hash = -1;
    ASSERT_EQ(watermarkUserData_readLinkages(pos, &back, nullptr, nullptr, w.m.Ref(), &hash), 0);
    EXPECT_EQ(back.state, c.cross);
    // The crosses change the cell's content, so a status of 0 means that the stored hash was
    // renewed after they were drawn. The state now holds the cross type itself.
    EXPECT_EQ(hash, 0);
    EXPECT_NE(back.timeInvalidated, 0u);
    EXPECT_EQ(watermark_getCrossType(&back), c.cross);
    watermarkUserData_free(&back);
    watermarkUserData_free(&info);
  }
  // A cell without records is left alone; no position or another cross type is refused.
  UInt32 plain = w.m.CellOfThree(u"PLAIN", {0, 0, 0});
  // Success here only means that there was nothing to reject: the cell still has no records
  // afterwards.
  EXPECT_EQ(watermark_rejectWaterMark(&plain, nullptr, nullptr, nullptr, 2), 0);
  EXPECT_EQ(recordTypes(plain).size(), 0u);
  EXPECT_EQ(watermark_rejectWaterMark(&plain, nullptr, nullptr, nullptr, 3), kError);
  UInt32 none = 0;
  EXPECT_EQ(watermark_rejectWaterMark(&none, nullptr, nullptr, nullptr, 2), kError);
  EXPECT_FALSE(certify_isInProgress()) << "the mark ends with the call";
}

TEST(WatermarkChecksumFlags, TheFontNameSwitchNeverReachesTheWord) {
  // One switch for each checksum option, nineteen in number. With all of them on, eighteen bits
  // appear in the word, since the switch at index 11 is dropped.
  bool all[19];
  std::fill(std::begin(all), std::end(all), true);
  QVLIB_CHECKSUMOPTIONS o{};
  watermark_setChecksumFlags(&o, all);
  // Bits 0 to 10 make 0x7FF and bits 12 to 17 make 0x3F000, together 0x3F7FF. Bit 21 is added on
  // its own.
  EXPECT_EQ(o.flags, 0x0003F7FFu | (1u << 21)) << "bits 0-10, 12-17 and 21; bit 11 clear";
  bool font[19] = {};
  font[11] = true;
  // The word still holds the bits of the first call, so the 0 expected next also shows that the
  // flags are replaced and not merged.
  watermark_setChecksumFlags(&o, font);
  EXPECT_EQ(o.flags, 0u);
  const uint32_t ids[2] = {22224, 31575};
  watermark_setChecksumOptions(&o, ids, 2, font);
  EXPECT_EQ(o.attributeIdCount, 2);
  EXPECT_EQ(o.attributeIds[1], 31575u);

  WatermarkInfo info{};
  // Without a record, or with one whose state is still valid, the cross type falls back to 4. A
  // rejected record gives its own state, as the rejection test shows.
  EXPECT_EQ(watermark_getCrossType(nullptr), 4);
  info.state = WATERMARK_STATE_VALID;
  EXPECT_EQ(watermark_getCrossType(&info), 4);
  info.checkFlags = WATERMARK_CHECK_SIGNATURE;
  EXPECT_TRUE(watermark_isDigitalSignature(&info));
  EXPECT_FALSE(watermark_isTransient(&info));
  EXPECT_FALSE(watermark_isDigitalSignature(nullptr));
}

}  // namespace
