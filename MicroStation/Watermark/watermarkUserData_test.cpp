// Watermark records: a watermark placed with every record reads back whole, tampering and
// element changes show, version errors name the right maxima, old records and short records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/output/MessageCenter.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_format.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using namespace wmTest;

// A record with its fields, framed like the builders frame them.
Bytes record(uint16_t id, uint16_t typeOrVersion, std::vector<uint8_t> const& fields) {
  // Six bytes stand before the fields: two header words and one more word. Under id 20223 that
  // third word is the record type, and the version has to come first in the fields; under the old
  // id 20227 it is the version itself.
  Bytes b(6 + fields.size(), 0);
  const uint8_t head[] = {0, 0, uint8_t(id), uint8_t(id >> 8), uint8_t(typeOrVersion), uint8_t(typeOrVersion >> 8)};
  std::copy(std::begin(head), std::end(head), b.begin());
  std::copy(fields.begin(), fields.end(), b.begin() + 6);
  LinkageHeader h{};
  h.info = LINKAGE_USER_DATA;
  h.primaryID = id;
  // The size is rounded as in the certification record: six bytes and eight bytes of fields make
  // 14, and (14 + 5) / 2 gives 9 words, or 18 bytes, so a few zero bytes can follow the last
  // field.
  mdlLinkage_setWords(&h, int((b.size() + 5) / 2));
  // The length is taken back from the header rather than from the sum above, so the bytes always
  // match the word count a reader will find. The header goes in last because setting the words
  // changes it; its four bytes replace the zero word and the id put there at the start.
  b.resize(size_t(mdlLinkage_getWords(&h)) * 2, 0);
  std::memcpy(b.data(), &h, 4);
  return b;
}
void put16(Bytes& b, uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
// Low word first, so 0x12345678 becomes 78 56 34 12. The word form of the old records wants the
// high word first and therefore calls put16 twice instead.
void put32(Bytes& b, uint32_t v) { put16(b, uint16_t(v)), put16(b, uint16_t(v >> 16)); }
// The + 1 copies the terminating zero, which is what separates one text from the next field.
void putText(Bytes& b, const char* t) { b.insert(b.end(), t, t + std::strlen(t) + 1); }

void expectSameStored(WatermarkInfo const& a, WatermarkInfo const& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.masterElementCount, b.masterElementCount);
  EXPECT_EQ(a.masterChecksum, b.masterChecksum);
  EXPECT_EQ(a.timePlaced, b.timePlaced);
  EXPECT_EQ(a.expiry, b.expiry);
  EXPECT_EQ(a.scanPeriodStart, b.scanPeriodStart);
  EXPECT_EQ(a.scanPeriodEnd, b.scanPeriodEnd);
  EXPECT_EQ(a.oldScanMode, b.oldScanMode);
  // Arrays are compared as raw bytes over their full size, while the texts go through u16string
  // and so stop at the first zero; whatever lies behind a terminator does not count.
  EXPECT_EQ(0, std::memcmp(a.scanPeriod, b.scanPeriod, sizeof a.scanPeriod));
  EXPECT_EQ(std::u16string(a.placedBy), b.placedBy);
  EXPECT_EQ(std::u16string(a.reason), b.reason);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.checkFlags, b.checkFlags);
  EXPECT_EQ(a.options, b.options);
  EXPECT_EQ(std::u16string(a.programVersion), b.programVersion);
  EXPECT_EQ(a.modelCount, b.modelCount);
  EXPECT_EQ(a.referenceElementCount, b.referenceElementCount);
  EXPECT_EQ(std::u16string(a.computerName), b.computerName);
  EXPECT_EQ(std::u16string(a.excludedCells), b.excludedCells);
  EXPECT_EQ(a.referenceChecksum, b.referenceChecksum);
  EXPECT_EQ(a.digestKind, b.digestKind);
  EXPECT_EQ(a.digestLength, b.digestLength);
  // Both digests must exist before the memcmp below reads digestLength bytes from each. A failed
  // ASSERT leaves only this helper, so the calling test still runs on.
  ASSERT_TRUE(a.digest && b.digest);
  EXPECT_EQ(0, std::memcmp(a.digest, b.digest, a.digestLength));
  EXPECT_EQ(std::u16string(a.dictionaryVersions), b.dictionaryVersions);
  EXPECT_EQ(std::u16string(a.levelExclusions), b.levelExclusions);
  EXPECT_EQ(std::u16string(a.ignoredLevels), b.ignoredLevels);
  EXPECT_EQ(std::u16string(a.ignoredRefFiles), b.ignoredRefFiles);
  EXPECT_EQ(a.nestingDepth, b.nestingDepth);
  EXPECT_EQ(0, std::memcmp(a.hostVersion, b.hostVersion, sizeof a.hostVersion));
  EXPECT_EQ(a.hostCode, b.hostCode);
  EXPECT_EQ(std::u16string(a.hostProduct), b.hostProduct);
  // The counts must agree before the loop, which indexes both lists by a's count.
  ASSERT_EQ(a.clearModifyCount, b.clearModifyCount);
  for (int i = 0; i < a.clearModifyCount; ++i) EXPECT_EQ(a.clearModifyIds[i], b.clearModifyIds[i]);
}

TEST(WatermarkRecords, EveryRecordReadsBackIntoAnEqualInfoWithoutTamperMark) {
  Watermarked w;
  WatermarkInfo placed = sampleInfo();
  // A text beyond ASCII is stored in the fixed code page and comes back unchanged.
  rt_snwprintf(placed.placedBy, 64, u"%s", u"Ren\u00e9e \u20ac");
  // placedBy is part of the digest text, so the digest is computed only now that the name has its
  // final value. placed.digest must already point to at least 20 bytes, since the copy does not
  // allocate.
  uint8_t digest[WATERMARK_DIGEST_BYTES];
  watermarkUserData_encodeWatermarkInfo(digest, &placed, placed.version);
  std::memcpy(placed.digest, digest, sizeof digest);
  w.place(placed);
  WatermarkInfo read;
  // Both statuses start at -1, a value that is neither success nor kError, so the expectations
  // below can only hold if the read wrote them.
  int hash = -1, markerStatus = -1;
  WatermarkMarkerEntry marker{};
  ASSERT_EQ(w.read(read, &hash, &marker, &markerStatus), 0);
  expectSameStored(placed, read);
  EXPECT_FALSE(read.tampered);
  EXPECT_FALSE(read.digestMismatch);
  EXPECT_TRUE(read.hasElementHash);
  EXPECT_EQ(hash, 0);
  EXPECT_EQ(markerStatus, kError) << "no marker record";
  EXPECT_EQ(std::u16string(read.cellName), u"WMARK");
  EXPECT_EQ(read.filePos, w.pos);
  // The flag starts as the opposite of the expected answer. The function's result says whether the
  // cell is one of the two kinds, the flag says which; a plain cell without records gives false.
  bool isMarker = true;
  EXPECT_TRUE(watermarkRead_isMarkerOrWatermark(w.pos, w.m.Ref(), &isMarker));
  EXPECT_FALSE(isMarker);
  EXPECT_FALSE(watermarkRead_isMarkerOrWatermark(w.m.CellOfThree(u"PLAIN"), w.m.Ref(), &isMarker));
  // The read leaves a digest in the info that belongs to the caller. Freeing also nulls the
  // pointer, and each info that was filled needs its own call.
  watermarkUserData_free(&read);
  EXPECT_EQ(read.digest, nullptr);
  watermarkUserData_free(&placed);
}

TEST(WatermarkRecords, MarkerRecordReadsIntoTheMarkerEntry) {
  Watermarked w;
  MarkerCellRecord m{};
  rt_snwprintf(m.watermarkCell, 32, u"%s", u"QV_STAMP");
  rt_snwprintf(m.placedBy, 64, u"%s", u"Anna Keller");
  // Bit 0 is set in every marker and 8 is bit 3, one of the placement switches; together they must
  // come back as 9.
  m.flags = 1 | 8;
  uint8_t* b = nullptr;
  int n = 0;
  ASSERT_EQ(watermarkUserData_buildMarker(&m, &b, &n), 0);
  Bytes rec = take(b, n);
  w.pos = w.m.CellOfThree(u"MARKER", {1, 2, 0});
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, w.pos, w.m.Ref(), false, nullptr), 0);
  appendTo(d, {rec});
  // The rewrite returns the position of the cell, which must replace the old one because all later
  // reads go by file position. The descriptor is still ours afterwards and is freed separately.
  w.pos = mdlElmdscr_rewriteInModel(d, w.pos, w.m.Ref());
  mdlElmdscr_freeAll(&d);
  WatermarkInfo info;
  WatermarkMarkerEntry marker{};
  int markerStatus = -1;
  // The two results are independent: the return value speaks for the certification record alone,
  // so it is an error here although the marker was read and markerStatus is 0.
  EXPECT_EQ(w.read(info, nullptr, &marker, &markerStatus), kError) << "a marker is no certification";
  EXPECT_EQ(markerStatus, 0);
  EXPECT_EQ(std::u16string(marker.record.watermarkCell), u"QV_STAMP");
  EXPECT_EQ(std::u16string(marker.record.placedBy), u"Anna Keller");
  EXPECT_EQ(marker.record.flags, 9);
  EXPECT_EQ(std::u16string(marker.cellName), u"MARKER");
  EXPECT_EQ(marker.filePos, w.pos);
  bool isMarker = false;
  EXPECT_TRUE(watermarkRead_isMarkerOrWatermark(w.pos, w.m.Ref(), &isMarker));
  EXPECT_TRUE(isMarker);
  WatermarkMarkerEntry alone{};
  int aloneStatus = -1;
  // With info and hashStatus null the marker entry must still be filled completely, including the
  // cell name, which therefore cannot be taken from the info.
  watermarkUserData_readLinkages(w.pos, nullptr, &alone, &aloneStatus, w.m.Ref(), nullptr);
  EXPECT_EQ(aloneStatus, 0);
  EXPECT_EQ(std::u16string(alone.cellName), u"MARKER") << "the marker's cell without an info";
  // The record can also be read straight from its bytes, without any cell. The pointer refers into
  // rec, so rec has to outlive its use.
  auto const* h = reinterpret_cast<LinkageHeader const*>(rec.data());
  MarkerCellRecord direct{};
  EXPECT_EQ(watermarkUserData_readMarker(&direct, h), 0);
  EXPECT_EQ(direct.flags, 9);
}

TEST(WatermarkRecords, ChangedDigestByteOrChangedCellReadsAsTampered) {
  {
    Watermarked w;
    WatermarkInfo placed = sampleInfo();
    // One flipped bit in the stored digest is enough for a mismatch with the one recomputed from
    // the fields. The element hash is a separate check and still passes.
    placed.digest[7] ^= 0x40;
    w.place(placed);
    WatermarkInfo read;
    int hash = -1;
    EXPECT_EQ(w.read(read, &hash), 0) << "tampering does not fail the read";
    EXPECT_TRUE(read.tampered);
    EXPECT_TRUE(read.digestMismatch);
    EXPECT_EQ(hash, 0);
    watermarkUserData_free(&read);
    watermarkUserData_free(&placed);
  }
  {
    Watermarked w;
    WatermarkInfo placed = sampleInfo();
    w.place(placed);
    // One component of the watermark cell moves.
    MSElementDescrP d = nullptr;
    ASSERT_GT(mdlElmdscr_read(&d, w.pos, w.m.Ref(), false, nullptr), 0);
    ASSERT_NE(d->h.firstElem, nullptr);
    // The bit is flipped after placing, so the CRC stored in the type 19 record belongs to the
    // former component. The certification fields are untouched, which is why tampered is set while
    // digestMismatch stays false: the two flags together tell which check failed.
    d->h.firstElem->el.buf[120] ^= 0x10;
    w.pos = mdlElmdscr_rewriteInModel(d, w.pos, w.m.Ref());
    mdlElmdscr_freeAll(&d);
    WatermarkInfo read;
    int hash = -1;
    EXPECT_EQ(w.read(read, &hash), 0);
    EXPECT_TRUE(read.tampered);
    EXPECT_FALSE(read.digestMismatch);
    EXPECT_EQ(hash, kError);
    watermarkUserData_free(&read);
    watermarkUserData_free(&placed);
  }
}

TEST(WatermarkRecords, VersionErrorsNameTheRecordsMaximum) {
  // The mode is global to the process, so it is set back to zeros at the end of the test.
  ERRORMSG_MODE mode{};
  mode.graphicsActive = 1;
  errorMsg_setMode(&mode);
  struct Case {
    uint16_t type, version;
    int maximum;
    // Five cases are one above their maximum. The dictionary case is one below, 421 against 422,
    // because these types are read at exactly one version; an older record is refused too, and the
    // message still names 422.
    bool messageCentre;
  } cases[] = {
      {WATERMARK_TYPE_DICTIONARIES, 421, 422, false},  {WATERMARK_TYPE_LEVEL_EXCLUSIONS, 60505, 60504, false},
      {WATERMARK_TYPE_IGNORED_LEVELS, 7021, 7020, false}, {WATERMARK_TYPE_IGNORED_REFS, 7126, 7125, true},
      {WATERMARK_TYPE_CLEAR_MODIFY, 8148, 8147, true},   {WATERMARK_TYPE_ELEMENT_HASH, 557, 556, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type);
    // Messages of the previous case are cleared, otherwise the search below could find an old one
    // and pass wrongly.
    dlgHost_reset();
    outputHost_reset();
    Watermarked w;
    WatermarkInfo placed = sampleInfo();
    Bytes fields = {0, 4, 1, 2, 3, 4};
    Bytes rec = record(WATERMARK_LINKAGE_ID, c.type, {});
    // For id 20223 the version is the first word of the fields, right behind the type. The six
    // bytes after it are mere filler, as the version is refused.
    rec = record(WATERMARK_LINKAGE_ID, c.type, [&] {
      Bytes f;
      put16(f, c.version);
      f.insert(f.end(), fields.begin(), fields.end());
      return f;
    }());
    w.place(placed, {rec}, false);
    WatermarkInfo read;
    int status = w.read(read);
    // Of these types only the dictionary record is required by a version 421 certification, so
    // only its refusal must make the whole read fail.
    if (c.type == WATERMARK_TYPE_DICTIONARIES) {
      EXPECT_EQ(status, kError) << "version 421 needs its dictionary record";
    }
    WChar expected[512];
    // The expected text is formatted from the same template as the program's own message, with the
    // version found first and the maximum second, so a reworded template does not break the test.
    rt_snwprintf(expected, 512, wmText::kUnsupportedVersion, int(c.version), c.maximum);
    bool found = false;
    if (c.messageCentre) {
      for (int i = 0; i < outputHost_postedCount(); ++i)
        found |= std::u16string(outputHost_getPosted(i)->brief) == expected;
    } else {
      DlgHostMessageBox box{};
      // All shown boxes are searched, not just the first, since other messages may come before it.
      // The loop ends when no box is left at index i.
      for (int i = 0; dlgHost_getShownBox(i, &box); ++i) found |= std::u16string(box.text) == expected;
    }
    EXPECT_TRUE(found);
    watermarkUserData_free(&read);
    watermarkUserData_free(&placed);
  }
  ERRORMSG_MODE none{};
  errorMsg_setMode(&none);
  dlgHost_reset();
}

TEST(WatermarkRecords, CertificationWithoutDigestRecordFails) {
  dgnTest::FileBuilder fb{u"plan.dgn"};
  auto m = fb.Model();
  fb.Activate();
  WatermarkInfo info = sampleInfo();
  uint8_t* b = nullptr;
  int n = 0;
  ASSERT_EQ(watermarkUserData_build(&info, &b, &n), 0);
  Bytes cert = take(b, n);
  ASSERT_EQ(watermarkUserData_buildDictVersion(info.dictionaryVersions, &b, &n), 0);
  Bytes dict = take(b, n);
  UInt32 pos = m.CellOfThree(u"WMARK");
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
  // The dictionary record is included so that the missing digest record, type 15, is the only
  // reason left for the failure.
  appendTo(d, {cert, dict});
  pos = mdlElmdscr_rewriteInModel(d, pos, m.Ref());
  mdlElmdscr_freeAll(&d);
  WatermarkInfo read;
  EXPECT_EQ(watermarkUserData_readLinkages(pos, &read, nullptr, nullptr, m.Ref(), nullptr), kError);
  // A failed read can leave a filled info behind, so callers must go by the status and not by
  // whether the fields hold values.
  EXPECT_EQ(read.masterChecksum, info.masterChecksum) << "the fields are read all the same";
  watermarkUserData_free(&info);
}

// Old certification records under id 20227 read into the info, but the read reports failure.
TEST(WatermarkRecords, OldRecordsInBothFormsReadButReportFailure) {
  Bytes word;
  put16(word, 0x0001), put16(word, 0x0002);   // count 0x00010002, high word first
  put16(word, 0xBEEF), put16(word, 0xDEAD);
  for (const char16_t* t : {u"Mon Mar 04 10:20:30 2002", u"jdoe", u"Roads"}) {
    // In the word form each character takes a whole 16-bit word and a zero word ends the text; the
    // packed form below uses one byte per character.
    for (const char16_t* c = t; *c; ++c) put16(word, *c);
    put16(word, 0);
  }
  put16(word, 1);
  Bytes packed;
  // From here the 32-bit values are stored low word first, unlike the word form above.
  put32(packed, 77), put32(packed, 0x12345678);
  putText(packed, "Tue Apr 05 11:00:00 2005"), putText(packed, "mmeier"), putText(packed, "Signs");
  put16(packed, 1), put16(packed, 0x0007), put32(packed, 2), put32(packed, 15), put32(packed, 0xCAFEF00D);
  put32(packed, 0x11111111);   // a stored record CRC
  struct Case {
    uint16_t version;
    Bytes fields;
    int32_t count;
    uint32_t checksum;
    // 250 is within the word form's limit of 300 and 400 is beyond it, so the version alone
    // selects the layout. The first count is 0x0001 and 0x0002 joined high word first, 65538.
    const char16_t* user;
  } cases[] = {{250, word, 0x00010002, 0xBEEFDEAD, u"jdoe"}, {400, packed, 77, 0x12345678, u"mmeier"}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.version);
    dgnTest::FileBuilder fb{u"old.dgn"};
    auto m = fb.Model();
    fb.Activate();
    UInt32 pos = m.CellOfThree(u"OLDMARK");
    // Old records carry the version where the newer ones have their type, so it is passed as the
    // second argument and not put into the fields.
    Bytes rec = record(WATERMARK_OLD_LINKAGE_ID, c.version, c.fields);
    MSElementDescrP d = nullptr;
    ASSERT_GT(mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr), 0);
    appendTo(d, {rec});
    pos = mdlElmdscr_rewriteInModel(d, pos, m.Ref());
    mdlElmdscr_freeAll(&d);
    WatermarkInfo info;
    EXPECT_EQ(watermarkUserData_readLinkages(pos, &info, nullptr, nullptr, m.Ref(), nullptr), kError);
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.masterElementCount, c.count);
    EXPECT_EQ(info.masterChecksum, c.checksum);
    EXPECT_EQ(std::u16string(info.placedBy), c.user);
    EXPECT_EQ(info.state, 1);
    // The time is stored as text and has to be converted; only a conversion that yields something
    // is checked, not the exact value.
    EXPECT_NE(info.timePlaced, 0u);
  }
}

// Records of older programs: a short extra record and an id list without its terminator.
TEST(WatermarkRecords, ShortExtraRecordAndUnterminatedIdList) {
  Bytes extra;
  put32(extra, 500), put32(extra, 0), put32(extra, 0), extra.push_back(255), put32(extra, 0);
  putText(extra, "6.04.05");
  Bytes ids;
  put16(ids, WATERMARK_CLEAR_MODIFY_VERSION);
  // 70 ids are more than the 64 the info can hold, so the reader must stop at its own limit and
  // not wait for a terminator. As the ids count from 1, the last one kept, at index 63, is 64.
  for (uint32_t id = 1; id <= 70; ++id) put32(ids, id);
  Bytes extraRec = record(WATERMARK_LINKAGE_ID, WATERMARK_TYPE_EXTRA, [&] {
    Bytes f;
    // 60405 is below the current 60413. Extra records are accepted up to their maximum, so this
    // shorter layout is read and not refused.
    put16(f, 60405);
    f.insert(f.end(), extra.begin(), extra.end());
    return f;
  }());
  Bytes idRec = record(WATERMARK_LINKAGE_ID, WATERMARK_TYPE_CLEAR_MODIFY, ids);
  WatermarkInfo info{};
  ASSERT_EQ(watermarkUserData_readClearModifyOnAttribute(&info, reinterpret_cast<LinkageHeader const*>(idRec.data())), 0);
  EXPECT_EQ(info.clearModifyCount, 64);
  EXPECT_EQ(info.clearModifyIds[63], 64u);

  // The extra record on a watermark of an older program.
  Watermarked w;
  WatermarkInfo placed = sampleInfo();
  w.place(placed, {extraRec}, false);
  WatermarkInfo read;
  ASSERT_EQ(w.read(read), 0);
  EXPECT_EQ(std::u16string(read.programVersion), u"6.04.05");
  EXPECT_EQ(read.nestingDepth, -1);
  EXPECT_EQ(read.timeInvalidated, 500u);
  watermarkUserData_free(&read);
  watermarkUserData_free(&placed);
}

// The certification record of a sample info, byte for byte: header word (26 words, user data),
// id 20223, type 13, version 421, the fields, and the host's rounding of the size, zero-filled.
TEST(WatermarkRecords, CertificationRecordBytes) {
  // Zero initialisation matters here: every field not set below appears in the expected bytes as
  // zeros or, for a text, as a lone zero byte.
  WatermarkInfo info{};
  info.masterElementCount = 120;
  info.masterChecksum = 0xDEADBEEF;
  info.timePlaced = 0x01020304;
  rt_snwprintf(info.placedBy, 64, u"%s", u"Ann");
  info.state = 1;
  info.checkFlags = 0x0701;
  info.modelCount = 1;
  rt_snwprintf(info.computerName, 32, u"%s", u"PC");
  uint8_t* b = nullptr;
  int n = 0;
  ASSERT_EQ(watermarkUserData_build(&info, &b, &n), 0);
  // The header word is 0x1019: the low byte holds the words less one, 26 - 1 = 0x19, and 0x1000
  // marks user data. The id 20223 is 0x4EFF and 421 is 0x01A5. info.version is 0 here, so the
  // version written is the builder's own.
  const Bytes expected = {
      0x19, 0x10, 0xFF, 0x4E, 0x0D, 0x00, 0xA5, 0x01,              // header, id, type, version
      0x78, 0x00, 0x00, 0x00, 0xEF, 0xBE, 0xAD, 0xDE,              // count, checksum
      0x04, 0x03, 0x02, 0x01, 'A',  'n',  'n',  0x00, 0x00,        // time placed, placed by, reason
      0x01, 0x00, 0x01, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,  // state, flags, models, references
      'P',  'C',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // computer, expiry, ref checksum
      0x00,                                                        // excluded cells
      0x00, 0x00, 0x00, 0x00, 0x00,                                // (47 + 5) / 2 words
  };
  EXPECT_EQ(take(b, n), expected);
  EXPECT_EQ(watermarkUserData_build(nullptr, &b, &n), kError);
}

// The version-421 digest text of a sample info, byte for byte, and the 420 image offsets.
TEST(WatermarkDigest, TextOfASampleInfoAndTheVersion420Image) {
  WatermarkInfo info{};
  info.version = 421;
  info.masterElementCount = 120;
  info.masterChecksum = 0xDEADBEEF;   // shown signed
  info.timePlaced = 1700000000;
  rt_snwprintf(info.placedBy, 64, u"%s", u"Ren\u00e9e");
  info.state = -1;
  info.checkFlags = 0x8701;   // shown unsigned
  info.modelCount = 3;
  info.referenceElementCount = 42;
  rt_snwprintf(info.computerName, 32, u"%s", u"CAD07");
  info.expiry = 0;
  info.referenceChecksum = 7;
  info.digestKind = 1, info.digestLength = 20;
  rt_snwprintf(info.dictionaryVersions, 256, u"%s", u"Roads=3");
  char text[512];
  // The fields follow one another without separators. 0xDEADBEEF is printed as a signed number and
  // 0x8701 as 34561. In the expected literal the name is split after \xE9, because a hex escape
  // would otherwise swallow the following e.
  ASSERT_EQ(watermarkUserData_digestText(text, 512, &info), 0);
  // version, count, checksum, time, user, state, flags, models, reference count, computer,
  // expiry, reference checksum, old CRC, digest kind and length, dictionaries.
  EXPECT_STREQ(text, "421" "120" "-559038737" "1700000000" "Ren\xE9" "e" "-1" "34561" "3" "42" "CAD07" "0" "7" "0" "1"
                     "20" "Roads=3");
  // Stored digests hash only the last padded block: this 59-byte text leaves none of its bytes
  // there, so a change of the same length keeps the digest and a change of length does not.
  uint8_t d1[20], d2[20], d3[20];
  EXPECT_EQ(watermarkUserData_encodeWatermarkInfo(d1, &info, 421), 0);
  info.placedBy[0] = u'X';
  watermarkUserData_encodeWatermarkInfo(d2, &info, 421);
  EXPECT_EQ(0, std::memcmp(d1, d2, 20));
  // Index 5 is the terminator of the five-letter name; overwriting it makes the name six letters
  // long, ended by the next zero of the cleared array. The text grows from 59 to 60 bytes.
  info.placedBy[5] = u'X';
  watermarkUserData_encodeWatermarkInfo(d3, &info, 421);
  EXPECT_NE(0, std::memcmp(d1, d3, 20));
  info.placedBy[5] = 0;

  uint8_t image[WATERMARK_V420_IMAGE_BYTES];
  // The image takes its version from the info, so this must be set before the copy.
  info.version = 420;
  rt_snwprintf(info.reason, 256, u"%s", u"R");
  watermarkInfo_copyToV420(image, &info);
  // Values are put together from single bytes, low byte first, so the checks test the fixed
  // offsets and byte order and not the layout of a struct.
  auto u16 = [&](size_t at) { return uint16_t(image[at] | image[at + 1] << 8); };
  auto u32 = [&](size_t at) { return uint32_t(u16(at) | uint32_t(u16(at + 2)) << 16); };
  EXPECT_EQ(u16(0), 420);
  EXPECT_EQ(u32(4), 120u);
  EXPECT_EQ(u32(8), 0xDEADBEEFu);
  EXPECT_EQ(u16(16), u'X');
  // The 64 characters of placedBy end at 16 + 128 = 144. The reason has only the 220 bytes up to
  // the state at 364, fewer than the 256 characters the info can hold.
  EXPECT_EQ(u16(144), u'R');
  EXPECT_EQ(u16(364), 0xFFFF);
  EXPECT_EQ(u16(366), 0x8701);
  EXPECT_EQ(u16(368), 3);
  EXPECT_EQ(u32(372), 42u);
  EXPECT_EQ(u16(376), u'C');
  EXPECT_EQ(u32(508), 7u);
  EXPECT_EQ(image[516], 20);
  EXPECT_EQ(u16(536), u'R');
  EXPECT_EQ(watermarkUserData_encodeWatermarkInfo(d1, &info, 420), kError) << "420 fills the digest and says so";
  EXPECT_EQ(watermarkUserData_encodeWatermarkInfo(d1, &info, 419), kError);
}

}  // namespace
