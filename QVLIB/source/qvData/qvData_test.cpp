// Application data: chunking, replacing and deleting blobs among foreign elements, undo, the
// serialiser's byte layout, raw data files and linkage removal.
#include "qvData/qvData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvData/qvDataTesting.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Values repeat every 251 bytes, because 131 and the prime 251 share no factor: with seed 1 the
// bytes run 1, 132, 12 and so on. A chunk of 65535 bytes is 261 periods and 24 bytes, so
// neighbouring chunks start at different values and a swapped or repeated chunk shows up in a
// comparison.
Bytes pattern(size_t n, unsigned seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = uint8_t((i * 131 + seed) % 251);
  return b;
}

// The active file with foreign elements around the data: a line, a type-66 element of another
// signature, one of another data id and one on another level (ids 7 and 8 are ours to store).
struct DataFile {
  // File positions of the three foreign elements, as the builder returned them; raw() reads the
  // elements back through them.
  UInt32 otherSignature = 0, otherId = 0, otherLevel = 0;
  DgnFile* file = nullptr;
  // Each foreign element differs from a chunk of id 7 in just one criterion: 0x4EFE is one below
  // the signature 0x4EFF, 9 is another id, and the last has the right signature and id but lies on
  // level 21. A scan that skips one of the three tests would pick up one of them.
  DataFile() {
    dgnTest::FileBuilder fb(u"data.dgn");
    auto m = fb.Model();
    m.Line({0, 0, 0}, {1, 0, 0});
    otherSignature = m.ApplicationData(0x4EFE, 7, {1, 2, 3});
    otherId = m.ApplicationData(QVDATA_SIGNATURE, 9, {4, 5, 6});
    otherLevel = m.ApplicationData(QVDATA_SIGNATURE, 7, {7, 8, 9}, 21);
    fb.Activate();
    file = mdlSystem_getActiveDgnFile();
  }
  // The whole element as stored, header included, so that a comparison also catches changes
  // outside the payload. A position that cannot be read, such as that of a deleted element, gives
  // an empty vector.
  static Bytes raw(UInt32 pos) {
    auto el = std::make_unique<MSElement>();
    if (mdlElement_read(el.get(), nullptr, pos) != DGN_SUCCESS) return {};
    return Bytes(el->buf, el->buf + mdlElement_size(el.get()));
  }
  // Tests take this snapshot before a store or delete and compare it afterwards.
  std::vector<Bytes> foreign() const { return {raw(otherSignature), raw(otherId), raw(otherLevel)}; }
};

// The status is dropped on purpose: count starts at -1 and is clamped to 0, so a search that
// leaves its outputs untouched gives an empty list just as an id without chunks does.
std::vector<UInt32> chunksOf(int id, DgnModelRefP model = nullptr) {
  UInt32* pos = nullptr;
  int count = -1;
  qvData_findDataElements(&pos, &count, id, model);
  std::vector<UInt32> out(pos, pos + std::max(count, 0));
  dlmSystem_mdlFree(pos);
  return out;
}

Bytes readBack(int id, DgnModelRefP model = nullptr) { return qvDataTesting::blobOf(id, model); }

int store(int id, Bytes const& data) { return qvData_StoreDataInDesignFile(id, data.data(), data.size()); }

TEST(qvDataStore, BlobsAreSplitIntoChunksOf65535BytesAndReadBackWhole) {
  struct Case {
    // The lengths sit on both sides of each chunk border: 65535 still fits one chunk, 65536 needs
    // a second one for a single byte, and 131070 must not leave an empty third chunk behind.
    size_t length;
    std::vector<UInt16> chunkLengths;
  } const cases[] = {
      {1, {1}}, {2, {2}}, {65535, {65535}}, {65536, {65535, 1}}, {131070, {65535, 65535}}, {131071, {65535, 65535, 1}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.length);
    // A new file for each case, so every blob is stored by adding elements and never by rewriting
    // those of the case before.
    DataFile f;
    Bytes blob = pattern(c.length, unsigned(c.length));
    ASSERT_EQ(store(7, blob), DGN_SUCCESS);
    std::vector<UInt32> chunks = chunksOf(7);
    ASSERT_EQ(chunks.size(), c.chunkLengths.size());
    for (size_t i = 0; i < chunks.size(); i++) {
      Bytes el = DataFile::raw(chunks[i]);
      QVLIB_DATA_ELEMENT d;
      // Only the 42 header bytes are copied; the payload member of d stays unset and is compared
      // from el instead.
      std::memcpy(&d, el.data(), offsetof(QVLIB_DATA_ELEMENT, payload));
      UInt16 n = c.chunkLengths[i];
      EXPECT_EQ(d.type, 66);
      // The size counts 16-bit words, with 42 + n bytes rounded up: n = 2 gives 22 words, and n =
      // 65535 gives 32789 words, or 65578 bytes with one pad byte.
      EXPECT_EQ(d.sizeWords, (n + 43u) / 2);
      EXPECT_EQ(d.attrOffset, d.sizeWords);
      EXPECT_EQ(d.level, 20u);
      EXPECT_EQ(d.signature, 20223);
      EXPECT_EQ(d.dataId, 7);
      EXPECT_EQ(d.chunkIndex, i);
      EXPECT_EQ(d.chunkLength, n);
      // Chunk i starts at i * 65535 in the blob, which holds because every chunk before it is
      // full.
      EXPECT_EQ(0, std::memcmp(el.data() + 42, blob.data() + i * 65535, n));
    }
    EXPECT_EQ(readBack(7), blob);
    EXPECT_EQ(readBack(9), Bytes({4, 5, 6}));   // the other id's element is found by its id
  }
  DataFile f;
  ASSERT_EQ(store(7, {0x5A}), DGN_SUCCESS);
  EXPECT_EQ(DataFile::raw(chunksOf(7)[0]).size(), 44u);   // 22 words for a one-byte blob
}

TEST(qvDataStore, AShrinkingBlobRewritesItsFirstChunksAndDeletesTheRestInOneUndoStep) {
  DataFile f;
  std::vector<Bytes> foreign = f.foreign();
  // Ten bytes past four full chunks make five chunks, and three bytes past two full ones make
  // three, so the second store has to rewrite three elements and delete two.
  Bytes five = pattern(4 * 65535 + 10, 1), three = pattern(2 * 65535 + 3, 2);
  ASSERT_EQ(store(7, five), DGN_SUCCESS);
  std::vector<UInt32> before = chunksOf(7);
  ASSERT_EQ(before.size(), 5u);
  ASSERT_EQ(store(7, three), DGN_SUCCESS);

  std::vector<UInt32> after = chunksOf(7);
  // Rewriting happens in place: the first three positions are the same as before.
  EXPECT_EQ(after, std::vector<UInt32>(before.begin(), before.begin() + 3));
  auto el = std::make_unique<MSElement>();
  // A deleted element keeps its position in the file, and reading there reports the deletion.
  for (size_t i = 3; i < 5; i++) EXPECT_EQ(mdlElement_read(el.get(), nullptr, before[i]), DGN_ELEMENT_DELETED);
  EXPECT_EQ(readBack(7), three);
  EXPECT_EQ(f.foreign(), foreign);

  // One undo step brings the five chunks back exactly; redo the three again.
  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);
  // Equal positions show that undo revives the deleted elements instead of adding new ones.
  EXPECT_EQ(chunksOf(7), before);
  EXPECT_EQ(readBack(7), five);
  ASSERT_EQ(mdlUndo_redo(), DGN_SUCCESS);
  EXPECT_EQ(readBack(7), three);
}

TEST(qvDataStore, AGrowingBlobAddsItsNewChunksAtTheEnd) {
  DataFile f;
  ASSERT_EQ(store(8, pattern(65536, 3)), DGN_SUCCESS);
  std::vector<UInt32> two = chunksOf(8);
  // Taken between the two stores, so it is the position that the next added element receives.
  UInt32 eof = mdlModelRef_getEof(mdlModelRef_getActive());
  Bytes four = pattern(3 * 65535 + 1, 4);
  ASSERT_EQ(store(8, four), DGN_SUCCESS);
  // Three full chunks and one byte need four elements: the two existing positions are reused and
  // the two new chunks take the next free positions in order.
  EXPECT_EQ(chunksOf(8), (std::vector<UInt32>{two[0], two[1], eof, eof + 1}));
  EXPECT_EQ(readBack(8), four);
}

TEST(qvDataStore, DeletingRemovesOnlyTheIdsChunksUndoably) {
  DataFile f;
  std::vector<Bytes> foreign = f.foreign();
  // 70000 bytes are two chunks, 65535 and 4465 bytes, so the delete must go on after its first
  // match.
  ASSERT_EQ(store(7, pattern(70000, 5)), DGN_SUCCESS);
  EXPECT_EQ(qvData_doesDataExist(7, nullptr), 1);
  qvData_detachAllData(7);
  EXPECT_EQ(qvData_doesDataExist(7, nullptr), 0);
  // The foreign elements include one with id 7 on level 21, which the delete has to leave alone.
  EXPECT_EQ(f.foreign(), foreign);
  ASSERT_EQ(mdlUndo_undo(), DGN_SUCCESS);
  EXPECT_EQ(readBack(7), pattern(70000, 5));
}

TEST(qvDataStore, ATypeSixtySixElementTooShortForAChunkIsNeverTakenForOne) {
  DataFile f;
  ASSERT_EQ(store(7, {1, 2}), DGN_SUCCESS);
  MSElement bare;   // header only, read right after the chunk of id 7
  ASSERT_EQ(dgnCreate::nonGraphic(&bare, MSELM_TYPE_ApplicationData, QVDATA_LEVEL, nullptr, 0), DGN_SUCCESS);
  // The element matches on type and level but ends before the signature field. Code that looked at
  // the signature and id without checking the size first would read bytes that are not part of
  // this element.
  UInt32 pos = mdlElement_add(&bare);
  ASSERT_NE(pos, 0u);
  Bytes before = DataFile::raw(pos);
  EXPECT_EQ(chunksOf(7).size(), 1u);
  EXPECT_EQ(readBack(7), Bytes({1, 2}));
  qvData_detachAllData(7);
  EXPECT_EQ(DataFile::raw(pos), before);
}

TEST(qvDataStore, EmptyBlobsMissingIdsAndBadArgumentsChangeNothing) {
  DataFile f;
  ASSERT_EQ(store(7, {1, 2}), DGN_SUCCESS);
  // A length of 0 is accepted even with null data; the same null with a length of 1 is refused
  // further down.
  EXPECT_EQ(qvData_StoreDataInDesignFile(7, nullptr, 0), DGN_SUCCESS);
  EXPECT_EQ(readBack(7), Bytes({1, 2}));

  size_t length = 0;
  EXPECT_EQ(qvData_ConstructRawDataFromFile(&length, 6, nullptr), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(qvData_findDataElements(nullptr, nullptr, 6, nullptr), DGN_ERROR);
  // Both outputs may be null when only the existence of the id is asked for.
  EXPECT_EQ(qvData_findDataElements(nullptr, nullptr, 7, nullptr), DGN_SUCCESS);
  UInt32* pos = nullptr;
  EXPECT_EQ(qvData_findDataElements(&pos, nullptr, 7, nullptr), DGN_ERROR);   // count is required
  EXPECT_EQ(pos, nullptr);

  // An id the 16-bit field cannot hold would be stored where no one finds it again.
  UInt32 eof = mdlModelRef_getEof(mdlModelRef_getActive());
  Bytes one{1};
  // 65543 cut to 16 bits is 7, so without the range check this call would overwrite the blob of id
  // 7; -1 would likewise become 65535.
  EXPECT_EQ(qvData_StoreDataInDesignFile(65536 + 7, one.data(), 1), DGN_ERROR);
  EXPECT_EQ(qvData_StoreDataInDesignFile(-1, one.data(), 1), DGN_ERROR);
  EXPECT_EQ(qvData_StoreDataInDesignFile(7, nullptr, 1), DGN_ERROR);
  EXPECT_EQ(mdlModelRef_getEof(mdlModelRef_getActive()), eof);
  EXPECT_EQ(readBack(7), Bytes({1, 2}));
}

TEST(qvDataStore, AStoreTheHostRefusesReportsItAndKeepsTheOldBlob) {
  DataFile f;
  Bytes old = pattern(65536, 6);
  ASSERT_EQ(store(7, old), DGN_SUCCESS);
  // Emptied after the successful store, so that the last check of the test can show that the
  // refused stores left no undo step.
  mdlUndo_clear();
  f.file->SetReadOnly(true);
  // The new blob needs one chunk and the old one has two, so this store starts with a rewrite, and
  // that is the change refused here.
  EXPECT_EQ(store(7, pattern(10, 7)), DGN_READ_ONLY);
  EXPECT_EQ(store(8, pattern(10, 7)), DGN_READ_ONLY);   // an add refused
  f.file->SetReadOnly(false);
  EXPECT_EQ(readBack(7), old);
  EXPECT_EQ(qvData_doesDataExist(8, nullptr), 0);
  EXPECT_FALSE(mdlUndo_canUndo());
}

TEST(qvDataStore, AChunkClaimingMoreThanItsElementHoldsGivesOnlyWhatItHolds) {
  DataFile f;
  std::vector<UInt32> chunks = chunksOf(9);
  ASSERT_EQ(chunks.size(), 1u);
  auto el = std::make_unique<MSElement>();
  ASSERT_EQ(mdlElement_read(el.get(), nullptr, chunks[0]), DGN_SUCCESS);
  // The builder stored 3 payload bytes, which makes an element of 23 words or 46 bytes. Behind the
  // 42 header bytes that leaves room for 4, so the reader must cut the claimed 60000 to 4, the
  // last being the pad byte.
  el->app_data.chunkLength = 60000;
  ASSERT_NE(mdlElement_rewrite(el.get(), nullptr, chunks[0]), 0u);
  size_t length = 99;   // a length left over from before is replaced, not added to
  unsigned char* blob = qvData_ConstructRawDataFromFile(&length, 9, nullptr);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(Bytes(blob, blob + length), Bytes({4, 5, 6, 0}));   // the element's 4 payload bytes
  dlmSystem_mdlFree(blob);
}

TEST(qvDataStore, ChunksAreFoundInOtherModelsAndNotWithoutAModel) {
  dgnTest::FileBuilder fb(u"two.dgn");
  // Both models hold id 3 with different contents, so a search in the wrong model gives a wrong
  // blob and not just an empty one.
  fb.Model().ApplicationData(QVDATA_SIGNATURE, 3, {9, 9});
  auto other = fb.AddModel(u"Other", true);
  other.ApplicationData(QVDATA_SIGNATURE, 3, {1});
  fb.Activate();
  EXPECT_EQ(readBack(3, other.Ref()), Bytes({1}));
  EXPECT_EQ(readBack(3), Bytes({9, 9}));
  // From here on no model is active, so a null model reference has nothing to stand for.
  dgnHost_resetSession();
  UInt32* pos = reinterpret_cast<UInt32*>(&fb);
  int count = -5;
  EXPECT_EQ(qvData_findDataElements(&pos, &count, 3, nullptr), DGN_ERROR);
  EXPECT_EQ(count, -5);   // outputs untouched
  EXPECT_EQ(qvData_StoreDataInDesignFile(3, "x", 1), DGN_NO_ACTIVE_MODEL);
}

// ---- serialiser --------------------------------------------------------------------------------

struct Blob {
  // Owns the block. Inserts may move it, so they are given the address of p, and a Blob must not
  // be copied because each copy would free the same block.
  QVLIB_DATA_BUFFER p = nullptr;
  size_t n = 0;
  ~Blob() { dlmSystem_mdlFree(p); }
  Bytes bytes() const { return Bytes(p, p + n); }
};

TEST(qvDataSerialiser, FieldsHaveTheirFixedEncodingsAndDecodeInTheSameOrder) {
  Blob b;
  uint16_t us = 0xBEEF;
  int32_t i = -2;
  uint32_t li = 0x01020304;
  double d = 100.0;
  // Only the low byte of the int is kept: 0x1FF is stored as 0xFF.
  qvData_insertByte(&b.p, &b.n, 0x1FF);
  qvData_insertUnsignedShort(&b.p, &b.n, &us);
  qvData_insertInt(&b.p, &b.n, &i);
  qvData_insertLongInt(&b.p, &b.n, &li);
  qvData_insertDouble(&b.p, &b.n, &d);
  qvData_insertString(&b.p, &b.n, u"AB");
  qvData_insertWideCharString(&b.p, &b.n, u"\u00e9x");
  // The count is passed separately because the bytes contain a zero that must not end them.
  ASSERT_EQ(qvData_insertByteArray(&b.p, &b.n, "\x07\x00\x08", 3), DGN_SUCCESS);
  Bytes expected = {0xFF, 0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,
                    0, 0, 0, 0, 0, 0, 0x59, 0x40,   // 100.0
                    'A', 'B', 0, 0xE9, 0, 'x', 0, 0, 0, 7, 0, 8};
  EXPECT_EQ(b.bytes(), expected);

  // Decoding starts behind the single byte, for which the serialiser has no decoder.
  size_t at = 1;
  uint16_t us2;
  int32_t i2;
  uint32_t li2;
  double d2;
  WChar text[8], wide[8];
  unsigned char arr[3];
  qvData_decodeUnsignedShort(&us2, b.p, &at);
  qvData_decodeInt(&i2, b.p, &at);
  qvData_decodeLongInt(&li2, b.p, &at);
  qvData_decodeDouble(&d2, b.p, &at);
  // The result counts stored bytes with the zero: A, B and the terminator.
  EXPECT_EQ(qvData_decodeString(text, b.p, &at, 8), 3u);
  qvData_decodeWideCharString(wide, b.p, &at);
  EXPECT_EQ(qvData_decodeByteArray(arr, &at, b.p, 3), DGN_SUCCESS);
  // The fields take 1 + 2 + 4 + 4 + 8 + 3 + 6 + 3 = 31 bytes; ending exactly there shows that each
  // decoder moved by the size its insert had added.
  EXPECT_EQ(at, b.n);
  EXPECT_EQ(us2, us);
  EXPECT_EQ(i2, i);
  EXPECT_EQ(li2, li);
  EXPECT_EQ(d2, d);
  EXPECT_EQ(std::u16string(text), u"AB");
  EXPECT_EQ(std::u16string(wide), u"\u00e9x");
  EXPECT_EQ(Bytes(arr, arr + 3), Bytes({7, 0, 8}));

  double values[2] = {-0.5, 1e300}, back[2];
  unsigned char raw[16];
  qvData_convertDoublesToRawFormat(raw, values, 2);
  qvData_convertRawFormatToDoubles(back, raw, 2);
  EXPECT_EQ(back[0], -0.5);
  EXPECT_EQ(back[1], 1e300);
}

TEST(qvDataSerialiser, ACutStringKeepsItsLimitAndMovesPastTheWholeText) {
  Blob b;
  qvData_insertString(&b.p, &b.n, u"ABCDEFG");
  qvData_insertByte(&b.p, &b.n, 'Z');
  WChar out[8];
  size_t at = 0;
  // Seven letters and a zero are 8 stored bytes. A limit of 4 leaves three letters and the
  // terminator, while the position still moves by all 8 and lands on the Z.
  EXPECT_EQ(qvData_decodeString(out, b.p, &at, 4), 4u);
  EXPECT_EQ(std::u16string(out), u"ABC");
  EXPECT_EQ(at, 8u);
  // Refused calls must not move the position, or the next field would be decoded from the wrong
  // place.
  EXPECT_EQ(qvData_decodeString(out, b.p, &at, 0), 0u);
  EXPECT_EQ(qvData_decodeString(nullptr, b.p, &at, 4), 0u);
  EXPECT_EQ(at, 8u);
}

TEST(qvDataSerialiser, TextsNeedingMoreBytesThanCharactersStayWholeAndTerminated) {
  Blob b;
  qvData_insertString(&b.p, &b.n, u"\u00e9t\u00e9");   // 3 characters, 5 bytes in UTF-8
  qvData_insertByte(&b.p, &b.n, 'Z');
  ASSERT_EQ(b.n, 7u);
  // Each accented letter takes two bytes, so the zero comes at index 5 and not at 3, the character
  // count.
  EXPECT_EQ(b.p[5], 0);
  WChar out[8];
  size_t at = 0;
  qvData_decodeString(out, b.p, &at, 8);
  EXPECT_EQ(std::u16string(out), u"\u00e9t\u00e9");
  EXPECT_EQ(b.p[at], 'Z');
}

TEST(qvDataSerialiser, NullArgumentsAndFailedGrowthLoseNothingSilently) {
  Blob b;
  // A null value adds no field at all, not even a zero or an empty text.
  qvData_insertInt(&b.p, &b.n, nullptr);
  qvData_insertString(&b.p, &b.n, nullptr);
  qvData_insertWideCharString(&b.p, &b.n, nullptr);
  EXPECT_EQ(b.n, 0u);
  EXPECT_EQ(qvData_insertByteArray(&b.p, &b.n, "x", 0), DGN_ERROR);
  EXPECT_EQ(qvData_insertByteArray(&b.p, &b.n, nullptr, 1), DGN_ERROR);
  EXPECT_EQ(qvData_decodeByteArray(nullptr, &b.n, b.p, 1), DGN_ERROR);

  int32_t v = 1;
  qvData_insertInt(&b.p, &b.n, &v);
  int64_t live = dlmSystem_getLiveBlockCount();
  // The 0 makes the very next allocation fail, and -1 switches the failures off again.
  dlmSystem_failAllocationsAfter(0);
  qvData_insertInt(&b.p, &b.n, &v);
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(b.p, nullptr);
  // A null block with a length other than 0 marks a blob that was lost, as opposed to a new one,
  // where both are zero. The inserts below rely on this difference to refuse.
  EXPECT_EQ(b.n, 4u);
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), live - 1);   // the old block is freed, not leaked
  // Later inserts do not start a blob whose beginning is missing.
  qvData_insertInt(&b.p, &b.n, &v);
  EXPECT_EQ(qvData_insertByteArray(&b.p, &b.n, "x", 1), DGN_ERROR);
  EXPECT_EQ(b.p, nullptr);
}

// ---- raw data files and linkages ---------------------------------------------------------------

class RawDataFile : public ::testing::Test {
 protected:
  // Queued dialog answers and recorded requests are global to the host, so they are cleared before
  // and after each test.
  void SetUp() override { dlgHost_reset(); }
  void TearDown() override { dlgHost_reset(); }
  std::u16string path(char const* name) const { return rt::fromUtf8(dir_.file(name)); }
  Bytes contents(char const* name) const {
    std::ifstream in(dir_.file(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void write(char const* name, Bytes const& b) const {
    std::ofstream(dir_.file(name), std::ios::binary).write(reinterpret_cast<char const*>(b.data()), b.size());
  }
  rt::testing::TempDir dir_;
};

TEST_F(RawDataFile, HoldsTheIdTheLengthAndTheBlob) {
  // A given path is used as it is, also when it is longer than a dialog's path buffer.
  std::string deep = std::string(150, 'd') + "/" + std::string(150, 'e');
  std::filesystem::create_directories(dir_.file(deep));
  // The second name is 307 characters long, even before the temporary directory is put in front.
  for (std::string name : {std::string("a.dat"), deep + "/a.dat"}) {
    SCOPED_TRACE(name.size());
    Bytes blob{0xAA, 0xBB, 0xCC};
    ASSERT_EQ(qvData_saveRawDataToFile(blob.data(), 3, 10, u"Save", u"*.dat,Data", path(name.c_str()).c_str(), 0),
              DGN_SUCCESS);
    EXPECT_EQ(contents(name.c_str()), Bytes({10, 0, 0, 0, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC}));

    unsigned char* back = nullptr;
    size_t length = 0;
    int id = 0;
    ASSERT_EQ(
        qvData_loadRawDataFromFile(&back, &length, &id, u"Open", u"*.dat,Data", path(name.c_str()).c_str(), 0),
        DGN_SUCCESS);
    EXPECT_EQ(id, 10);
    EXPECT_EQ(Bytes(back, back + length), blob);
    dlmSystem_mdlFree(back);
  }
}

TEST_F(RawDataFile, WithoutAPathTheUserChoosesTheFile) {
  // Just one answer is queued. The first save uses it up, so the later save and load find none and
  // count as cancelled.
  dlgHost_pushFileAnswer(path("chosen.dat").c_str());
  Bytes blob{1};
  ASSERT_EQ(qvData_saveRawDataToFile(blob.data(), 1, 2, u"Save data", u"*.dat,Data", nullptr, -106), DGN_SUCCESS);
  // Eight header bytes and one blob byte.
  EXPECT_EQ(contents("chosen.dat").size(), 9u);
  DlgHostFileRequest r{};
  ASSERT_TRUE(dlgHost_getFileRequest(0, &r));
  EXPECT_EQ(r.kind, DLGHOST_FILE_SAVE);
  // A cancelled request writes and reads nothing.
  EXPECT_EQ(qvData_saveRawDataToFile(blob.data(), 1, 2, u"Save data", u"*.dat,Data", nullptr, 0), DGN_ERROR);
  unsigned char* back = nullptr;
  size_t length = 0;
  int id = 0;
  EXPECT_EQ(qvData_loadRawDataFromFile(&back, &length, &id, u"Open", u"*.dat,Data", nullptr, 0), DGN_ERROR);
  EXPECT_EQ(id, 0);
}

TEST_F(RawDataFile, ShortOrMissingFilesAreErrors) {
  struct Case {
    char const* name;
    Bytes contents;
    bool blobNulled;
    int id;
  } const cases[] = {
      {"missing.dat", {}, false, 0},
      {"header.dat", {5, 0, 0, 0, 2, 0}, false, 5},
      {"blob.dat", {5, 0, 0, 0, 4, 0, 0, 0, 1, 2}, true, 5},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.contents.empty()) write(c.name, c.contents);
    // The address of a local serves as a mark: it tells a pointer that was never written from one
    // that was set to null.
    unsigned char sentinel = 0;
    unsigned char* back = &sentinel;
    size_t length = 77;
    int id = 0;
    EXPECT_EQ(qvData_loadRawDataFromFile(&back, &length, &id, u"t", u"*.dat", path(c.name).c_str(), 0), DGN_ERROR);
    EXPECT_EQ(back, c.blobNulled ? nullptr : &sentinel);
    // The length is set on success only, even where the header holding it was read in full.
    EXPECT_EQ(length, 77u);
    EXPECT_EQ(id, c.id);
  }
}

TEST(qvDataLinkages, StrippingBySignatureKeepsOtherLinkages) {
  MSElement el;
  DPoint3d pts[2] = {{0, 0, 0}, {1, 1, 0}};
  ASSERT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_LineString, pts, 2, true), DGN_SUCCESS);
  // The signature comes twice with another linkage in between, so stopping at the first match or
  // cutting off the rest of the attributes would both fail.
  for (UInt16 id : {20299, 22185, 20299}) {
    Bytes l = dgnTest::userLinkage(id, {1, 2, 3, 4});
    ASSERT_EQ(mdlElement_appendAttributes(&el, int(l.size()), l.data()), DGN_SUCCESS);
  }
  EXPECT_EQ(qvData_stripAttributesBySignature(&el, 20299), DGN_SUCCESS);
  EXPECT_EQ(mdlLinkage_findById(&el, 20299, 0), nullptr);
  EXPECT_NE(mdlLinkage_findById(&el, 22185, 0), nullptr);
  EXPECT_EQ(qvData_stripAttributesBySignature(nullptr, 20299), DGN_SUCCESS);
}

}  // namespace
