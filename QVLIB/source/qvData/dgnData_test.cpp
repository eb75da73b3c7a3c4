// The product's records: their stored bytes, reading them back from any model, the storage flag,
// text limits and damaged records.
#include "qvData/dgnData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "qvData/qvData.h"
#include "qvData/qvDataTesting.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives each test an active model holding a single line and no records. Storing needs an active
// model; without one qvData_StoreDataInDesignFile returns DGN_NO_ACTIVE_MODEL.
void activateEmptyFile() {
  dgnTest::FileBuilder fb(u"records.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Activate();
}

// Fetches the stored bytes without going through the record readers, so the layout is checked
// independently of the decoding.
Bytes record(int id) { return qvDataTesting::blobOf(id); }

// Builds the expected bytes of one text field, length low byte first and without the zero byte:
// tag 9 with "me" gives 9, 2, 0, 'm', 'e', 0. Use it for ASCII texts, where the byte count equals
// the character count that the record stores.
Bytes textField(UInt8 tag, std::string const& text) {
  Bytes f{tag, UInt8(text.size() & 0xFF), UInt8(text.size() >> 8)};
  for (char c : text) f.push_back(UInt8(c));
  f.push_back(0);
  return f;
}

// Frees every text a discipline read hands out.
struct Discipline {
  // Null at the start, so an output the reader left untouched can be told from one it filled.
  WCharP user = nullptr, path = nullptr, source = nullptr, tables = nullptr, versions = nullptr,
         modified = nullptr, checksums = nullptr;
  // Frees what the members point at when the scope ends, so a member must not still point at a
  // block the test frees itself.
  ~Discipline() {
    for (WCharP t : {user, path, source, tables, versions, modified, checksums}) dlmSystem_mdlFree(t);
  }
  // Turns null into a visible marker, which keeps an absent text distinct from an empty one in
  // comparisons.
  static std::u16string s(WCharCP t) { return t ? std::u16string(t) : u"(none)"; }
};

TEST(dgnDataScale, TheDrawingScaleIsOneTaggedDoubleAndReadsBack) {
  activateEmptyFile();
  ASSERT_EQ(dgnData_storeDrawingScaleInDGN(100.0), DGN_SUCCESS);
  // Tag 1, length 8 as two bytes, then 100.0: it is 1.5625 * 2^6, so its top bytes are 0x40 0x59
  // and the low byte comes first.
  EXPECT_EQ(record(DGNDATA_ID_DrawingScale), Bytes({1, 8, 0, 0, 0, 0, 0, 0, 0, 0x59, 0x40}));
  double scale = 0;
  EXPECT_EQ(dgnData_readDrawingScaleFromDGN(&scale, nullptr), DGN_SUCCESS);
  EXPECT_EQ(scale, 100.0);

  ASSERT_EQ(dgnData_storeDrawingScaleInDGN(50.0), DGN_SUCCESS);   // replaces, one chunk
  // With null positions no block is handed out; the status alone tells that the id is present.
  EXPECT_EQ(qvData_findDataElements(nullptr, nullptr, DGNDATA_ID_DrawingScale, nullptr), DGN_SUCCESS);
  EXPECT_EQ(dgnData_readDrawingScaleFromDGN(&scale, nullptr), DGN_SUCCESS);
  EXPECT_EQ(scale, 50.0);

  EXPECT_EQ(dgnData_deleteDrawingScaleInDGN(), DGN_SUCCESS);
  // A value that was not stored, so a failed read that wrote to the output would show.
  scale = -3;
  EXPECT_EQ(dgnData_readDrawingScaleFromDGN(&scale, nullptr), DGN_ERROR);
  EXPECT_EQ(scale, -3);
}

TEST(dgnDataScale, RecordsAreReadFromTheModelGiven) {
  dgnTest::FileBuilder fb(u"two.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  auto sheet = fb.AddModel(u"Sheet", false);
  fb.Activate();
  ASSERT_EQ(dgnData_storeDrawingScaleInDGN(20.0), DGN_SUCCESS);
  double scale = 7;
  // The record went to the active model. A read of the sheet must fail rather than fall back to
  // it, and leaves the 7 alone.
  EXPECT_EQ(dgnData_readDrawingScaleFromDGN(&scale, sheet.Ref()), DGN_ERROR);
  EXPECT_EQ(scale, 7);
  EXPECT_EQ(dgnData_readDrawingScaleFromDGN(&scale, mdlModelRef_getActive()), DGN_SUCCESS);
  EXPECT_EQ(scale, 20.0);
}

TEST(dgnDataScale, MultiScaleTextsAreCutTo255CharactersAndANullTextStoresNothing) {
  activateEmptyFile();
  // 256 is the room the reader requires: 255 characters and the terminator.
  WChar out[256] = u"untouched";
  EXPECT_EQ(dgnData_readMultiScaleFromDGN(out, nullptr), DGN_ERROR);
  EXPECT_EQ(std::u16string(out), u"untouched");

  std::u16string longText(300, u'5');
  ASSERT_EQ(dgnData_storeMultiScaleInDGN(longText.c_str()), DGN_SUCCESS);
  Bytes r = record(DGNDATA_ID_MultiScale);
  // The text is stored uncut: 3 bytes of tag and length, 300 characters and the zero byte. The cut
  // to 255 happens on reading. The length 300 is 0x012C, hence 0x2C, 0x01.
  ASSERT_EQ(r.size(), 3u + 301u);
  EXPECT_EQ(Bytes(r.begin(), r.begin() + 3), Bytes({2, 0x2C, 0x01}));
  EXPECT_EQ(dgnData_readMultiScaleFromDGN(out, nullptr), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(out), longText.substr(0, 255));

  ASSERT_EQ(dgnData_storeMultiScaleInDGN(u"1:50, 1:100"), DGN_SUCCESS);
  // Success here means nothing was written, so the read that follows must still find the text
  // stored just before.
  EXPECT_EQ(dgnData_storeMultiScaleInDGN(nullptr), DGN_SUCCESS);
  EXPECT_EQ(dgnData_readMultiScaleFromDGN(out, nullptr), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(out), u"1:50, 1:100");
  EXPECT_EQ(dgnData_deleteMultiScaleInDGN(), DGN_SUCCESS);
  EXPECT_EQ(dgnData_readMultiScaleFromDGN(out, nullptr), DGN_ERROR);
}

TEST(dgnDataDiscipline, OnlyTheGivenFieldsAreStoredInTagOrder) {
  activateEmptyFile();
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"jsmith", nullptr, u"Standards", nullptr, nullptr, nullptr, nullptr),
            DGN_SUCCESS);
  // The user is the first argument but has the higher tag, so its field follows that of the data
  // source.
  Bytes expected = textField(4, "Standards"), user = textField(9, "jsmith");
  expected.insert(expected.end(), user.begin(), user.end());
  EXPECT_EQ(record(DGNDATA_ID_Discipline), expected);

  EXPECT_EQ(dgnData_storeDisciplineInDGN(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), DGN_ERROR);
  EXPECT_EQ(record(DGNDATA_ID_Discipline), expected);   // nothing stored over it
}

TEST(dgnDataDiscipline, EveryFieldReadsBackAndTheFlagSaysHowTheDatabaseIsReached) {
  activateEmptyFile();
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"u", u"C:\\std\\plan.mdb", nullptr, u"Walls, Doors", u"3, 4",
                                         u"today by u, today by v", u"ab, cd"),
            DGN_SUCCESS);
  {
    Discipline d;
    // Neither of the two flag values, so the checks below prove that the reader set it.
    int flag = -1;
    ASSERT_EQ(dgnData_readDisciplineFromDGN(nullptr, &d.user, &d.path, &d.source, &d.tables, &d.versions,
                                            &d.modified, &d.checksums, &flag),
              DGN_SUCCESS);
    EXPECT_EQ(Discipline::s(d.user), u"u");
    EXPECT_EQ(Discipline::s(d.path), u"C:\\std\\plan.mdb");
    EXPECT_EQ(d.source, nullptr);   // absent: untouched
    EXPECT_EQ(Discipline::s(d.tables), u"Walls, Doors");
    EXPECT_EQ(Discipline::s(d.versions), u"3, 4");
    EXPECT_EQ(Discipline::s(d.modified), u"today by u, today by v");
    EXPECT_EQ(Discipline::s(d.checksums), u"ab, cd");
    EXPECT_EQ(flag, 1);
  }
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"u", nullptr, u"DSN", nullptr, nullptr, nullptr, nullptr), DGN_SUCCESS);
  {
    Discipline d;
    int flag = -1;
    // Both path and source are asked for, but the record holds only the source, so the flag
    // becomes 0.
    ASSERT_EQ(dgnData_readDisciplineFromDGN(nullptr, nullptr, &d.path, &d.source, nullptr, nullptr, nullptr,
                                            nullptr, &flag),
              DGN_SUCCESS);
    EXPECT_EQ(Discipline::s(d.source), u"DSN");
    EXPECT_EQ(flag, 0);
  }
  {
    Discipline d;   // only a field the record lacks is asked for
    EXPECT_EQ(dgnData_readDisciplineFromDGN(nullptr, nullptr, nullptr, nullptr, &d.tables, nullptr, nullptr,
                                            nullptr, nullptr),
              DGN_ERROR);
    EXPECT_EQ(d.tables, nullptr);
  }
  // Asking for no text at all succeeds, unlike the case above, where a wanted field was missing.
  EXPECT_EQ(dgnData_readDisciplineFromDGN(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr),
            DGN_SUCCESS);
  EXPECT_EQ(dgnData_deleteAllDisciplineDataInDGN(), DGN_SUCCESS);
  Discipline d;
  EXPECT_EQ(dgnData_readDisciplineFromDGN(nullptr, &d.user, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr),
            DGN_ERROR);
  // A single undo must bring the whole record back. The failed read before it left d.user null, so
  // the same output can be used again.
  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);   // the delete is undoable
  EXPECT_EQ(dgnData_readDisciplineFromDGN(nullptr, &d.user, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr),
            DGN_SUCCESS);
}

TEST(dgnDataDiscipline, SkippedTextsEndAtTheirZeroByteWhateverTheirLength) {
  activateEmptyFile();
  // A path whose 8-bit form is longer than its character count, then the user.
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"me", u"C:\\\u00e9t\u00e9\\std.mdb", nullptr, nullptr, nullptr,
                                         nullptr, nullptr),
            DGN_SUCCESS);
  Discipline d;
  // The path is not asked for, so the walk has to skip it. Its length field says 14 characters,
  // but in a UTF-8 locale it takes 16 bytes and a zero byte. Skipping by the length would land
  // inside the path and miss the user.
  ASSERT_EQ(dgnData_readDisciplineFromDGN(nullptr, &d.user, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr),
            DGN_SUCCESS);
  EXPECT_EQ(Discipline::s(d.user), u"me");
}

TEST(dgnDataDiscipline, WhatTheCallersOutputsHeldBeforeIsNeverFreed) {
  activateEmptyFile();
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"me", nullptr, u"DSN", nullptr, nullptr, nullptr, nullptr), DGN_SUCCESS);
  // The caller still owns the text its output pointed at.
  auto* own = static_cast<WCharP>(dlmSystem_mdlMalloc(4 * sizeof(WChar)));
  std::memcpy(own, u"old", 4 * sizeof(WChar));
  Discipline d;
  d.user = own;
  // Counted after the caller's block is allocated, so the read may add exactly one block, the new
  // user text. A leaked temporary would raise the count further, and freeing the old text would
  // lower it.
  int64_t live = dlmSystem_getLiveBlockCount();
  ASSERT_EQ(dgnData_readDisciplineFromDGN(nullptr, &d.user, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr),
            DGN_SUCCESS);
  EXPECT_EQ(Discipline::s(d.user), u"me");
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), live + 1);
  EXPECT_EQ(std::u16string(own), u"old");
  // The read pointed d.user at its new block, which the destructor frees; the old block is
  // reachable only through own and is freed here.
  dlmSystem_mdlFree(own);
}

TEST(dgnDataDiscipline, DamagedRecordsEndTheWalkWithoutReadingPastTheRecord) {
  // In the first case the length is right but no zero byte follows within the record, so the text
  // must be refused, not read on. In the second the record stops after the first of the two length
  // bytes. Both leave the output null.
  struct Case {
    char const* what;
    Bytes block;
    int result;
    std::u16string user;
  } const cases[] = {
      {"text without its zero byte", {9, 2, 0, 'm', 'e'}, DGN_ERROR, u"(none)"},
      {"header cut short", {9, 2}, DGN_ERROR, u"(none)"},
      {"the user given twice keeps the last", [] {
         // Two complete user fields in a row: the walk must go on after the first match, and the
         // later text wins.
         Bytes b = textField(9, "old"), u = textField(9, "me");
         b.insert(b.end(), u.begin(), u.end());
         return b;
       }(), DGN_SUCCESS, u"me"},
      {"a double among texts, then the user", [] {
         // Tag 1 is not a discipline field. The walk must step over its 3 header bytes and 8 value
         // bytes to find the user at offset 11.
         Bytes b{1, 8, 0, 0, 0, 0, 0, 0, 0, 0x59, 0x40};
         Bytes u = textField(9, "me");
         b.insert(b.end(), u.begin(), u.end());
         return b;
       }(), DGN_SUCCESS, u"me"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // A new file for each case, so no record of the previous case can be read by mistake.
    activateEmptyFile();
    // Stores the raw bytes directly, because the discipline encoder writes whole fields and could
    // not produce the damaged ones.
    ASSERT_EQ(qvData_StoreDataInDesignFile(DGNDATA_ID_Discipline, c.block.data(), c.block.size()), DGN_SUCCESS);
    Discipline d;
    EXPECT_EQ(dgnData_readDisciplineFromDGN(nullptr, &d.user, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr),
              c.result);
    EXPECT_EQ(Discipline::s(d.user), c.user);
  }
}

}  // namespace
