// Tests of the toolkit checksums against independent implementations: zlib's crc32 for every
// CRC, OpenSSL's SHA-1 (whole digests and single compressions) for the SHA-1 block rule, and
// pinned values for the string hash, whose results are stored by the system.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "qvMath/qvMathChecksum.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/rt_temp_dir.h"
#include "qvMath/qvMathChecksumCore.h"

namespace {

using Words = std::array<uint32_t, 5>;

std::vector<uint8_t> randomBytes(size_t count, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<uint8_t>(gen());
  return bytes;
}

uint32_t zlibCrc(uint32_t previous, const void* bytes, size_t count) {
  return static_cast<uint32_t>(crc32(previous, static_cast<const Bytef*>(bytes), count));
}

std::u16string widePath(const std::string& path) { return std::u16string(path.begin(), path.end()); }

// --- CRC-32 ------------------------------------------------------------------------------------

TEST(qvMathCRC32, StandardCheckValueAndPiecesContinue) {
  const char* digits = "123456789";
  EXPECT_EQ(qvMath_calcCRC32(0, digits, 9), 0xCBF43926u);
  EXPECT_EQ(qvMath_calcCRC32(0, "abc", 3), 0x352441C2u);
  for (uint64_t split = 0; split <= 9; ++split)
    EXPECT_EQ(qvMath_calcCRC32(qvMath_calcCRC32(0, digits, split), digits + split, 9 - split),
              0xCBF43926u)
        << "split at " << split;
}

TEST(qvMathCRC32, NullBytesGiveZeroAndEmptyInputKeepsPrevious) {
  EXPECT_EQ(qvMath_calcCRC32(0x12345678u, nullptr, 10), 0u);
  EXPECT_EQ(qvMath_calcCRC32(0x12345678u, "x", 0), 0x12345678u);
}

TEST(qvMathCRC32, MatchesZlibOnRandomBuffersAndAlignments) {
  // Every length below 80 covers each mix of eight-byte steps and single bytes; offsets move the
  // start off any alignment; the large buffer runs the eight-byte loop for long.
  const std::vector<uint8_t> bytes = randomBytes(70000, 7);
  for (size_t offset = 0; offset < 8; ++offset)
    for (size_t length = 0; length < 80; ++length)
      ASSERT_EQ(qvMath_calcCRC32(0, bytes.data() + offset, length),
                zlibCrc(0, bytes.data() + offset, length))
          << "offset " << offset << " length " << length;
  EXPECT_EQ(qvMath_calcCRC32(0, bytes.data(), bytes.size()), zlibCrc(0, bytes.data(), bytes.size()));

  std::mt19937 gen(11);
  uint32_t ours = 0, theirs = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t piece = std::min<size_t>(gen() % 3000, bytes.size() - at);
    ours = qvMath_calcCRC32(ours, bytes.data() + at, piece);
    theirs = zlibCrc(theirs, bytes.data() + at, piece);
    at += piece;
  }
  EXPECT_EQ(ours, theirs);
}

// The public function picks the engine by processor; each engine must give zlib's values alone,
// also across the lengths where folding hands its last lane and the rest to the tables.
TEST(qvMathCRC32, EveryEngineMatchesZlib) {
  const std::vector<uint8_t> bytes = randomBytes(9000, 13);
  for (size_t length : {0u, 1u, 7u, 8u, 63u, 64u, 65u, 79u, 80u, 100u, 127u, 128u, 200u, 255u, 256u, 257u, 300u, 319u, 320u, 335u, 511u, 512u, 527u, 1023u, 1024u,
                        1040u, 1295u, 4097u, 9000u}) {
    const uint32_t previous = zlibCrc(0, "seed", 4);
    const uint32_t expected = zlibCrc(previous, bytes.data(), length);
    EXPECT_EQ(~qvMathChecksum::crcByTables(~previous, bytes.data(), length), expected) << length;
#if defined(__x86_64__)
    if (length >= 64 && qvMathChecksum::haveFolding()) {
      EXPECT_EQ(~qvMathChecksum::crcByFolding(~previous, bytes.data(), length), expected) << length;
    }
    if (length >= 256 && qvMathChecksum::haveWideFolding()) {
      EXPECT_EQ(~qvMathChecksum::crcByWideFolding(~previous, bytes.data(), length), expected) << length;
    }
#endif
  }
}

TEST(qvMathCRC32, WholeFileContinuesPrevious) {
  rt::testing::TempDir dir;
  // Several 2048-byte pieces and a short last one.
  const std::vector<uint8_t> bytes = randomBytes(5 * 2048 + 77, 3);
  const std::string path = dir.file("data.bin");
  rt::testing::writeBytes(path, std::string(bytes.begin(), bytes.end()));

  EXPECT_EQ(qvMath_calcCRCFromFile(0, widePath(path).c_str()), zlibCrc(0, bytes.data(), bytes.size()));
  const uint32_t start = zlibCrc(0, "head", 4);
  EXPECT_EQ(qvMath_calcCRCFromFile(start, widePath(path).c_str()),
            zlibCrc(start, bytes.data(), bytes.size()));

  const std::string empty = dir.file("empty.bin");
  rt::testing::writeBytes(empty, "");
  EXPECT_EQ(qvMath_calcCRCFromFile(start, widePath(empty).c_str()), start);
  EXPECT_EQ(qvMath_calcCRCFromFile(start, widePath(dir.file("missing")).c_str()), start);
  EXPECT_EQ(qvMath_calcCRCFromFile(start, nullptr), start);
}

// --- CRC-32 of the inner lines of a text file ----------------------------------------------------

// What one read adds: as many bytes of the UTF-16 (little-endian) text as it has characters.
uint32_t addRead(uint32_t crc, const std::u16string& read) {
  std::vector<uint8_t> utf16;
  for (char16_t c : read) {
    utf16.push_back(static_cast<uint8_t>(c & 0xFF));
    utf16.push_back(static_cast<uint8_t>(c >> 8));
  }
  return zlibCrc(crc, utf16.data(), read.size());
}

TEST(qvMathCRCTextFile, AddsOnlyTheReadsBetweenHeadAndTail) {
  rt::testing::TempDir dir;
  const std::string five = dir.file("five.txt");
  rt::testing::writeBytes(five, "line1\nline2\nline3\nline4\nline5\n");
  const std::u16string path = widePath(five);
  const uint32_t previous = 0x0BADF00Du;

  // N = 5 line feeds; reads 2 and 3 lie between head 1 and N - tail = 4 (read 4 is not added).
  EXPECT_EQ(qvMath_calcCRCFromTextFileExt(previous, path.c_str(), 1, 1),
            addRead(addRead(previous, u"line2\n"), u"line3\n"));
  // Head and tail 0: reads 1 to 4 are added; read 5 is N - tail itself and is not.
  uint32_t expected = previous;
  for (const char16_t* line : {u"line1\n", u"line2\n", u"line3\n", u"line4\n"})
    expected = addRead(expected, line);
  EXPECT_EQ(qvMath_calcCRCFromTextFileExt(previous, path.c_str(), 0, 0), expected);
  // head + tail must stay below N, else previous comes back unchanged.
  EXPECT_EQ(qvMath_calcCRCFromTextFileExt(previous, path.c_str(), 2, 3), previous);
  EXPECT_EQ(qvMath_calcCRCFromTextFileExt(previous, path.c_str(), 4, 0), previous);
}

TEST(qvMathCRCTextFile, ReadsInTextModeAndInPiecesOfAtMost2047Characters) {
  rt::testing::TempDir dir;
  const std::string crlf = dir.file("crlf.txt");
  rt::testing::writeBytes(crlf, "a\r\nbb\r\nccc\r\n");
  EXPECT_EQ(qvMath_calcCRCFromTextFileExt(0, widePath(crlf).c_str(), 0, 1), addRead(0, u"a\n"));

  // A line of 3000 characters reads as two pieces, each numbered as a line of its own: with
  // N = 3 line feeds, reads 1 and 2 are added and read 3 (the rest of the long line) is not.
  const std::string longLine = dir.file("long.txt");
  rt::testing::writeBytes(longLine, "a\n" + std::string(3000, 'b') + "\nc\n");
  EXPECT_EQ(qvMath_calcCRCFromTextFileExt(0, widePath(longLine).c_str(), 0, 0),
            addRead(addRead(0, u"a\n"), std::u16string(2047, u'b')));
}

TEST(qvMathCRCTextFile, UnreadableFileGivesAllOnes) {
  rt::testing::TempDir dir;
  EXPECT_EQ(qvMath_calcCRCFromTextFileExt(5, widePath(dir.file("missing.txt")).c_str(), 0, 0),
            4294967295u);
  EXPECT_EQ(qvMath_calcCRCFromTextFileExt(5, nullptr, 0, 0), 4294967295u);
}

// --- SHA-1 ---------------------------------------------------------------------------------------

class qvMathSHA1 : public ::testing::Test {
 protected:
  void SetUp() override { qvMath_resetSHA1ChainForTests(); }
  void TearDown() override { qvMath_resetSHA1ChainForTests(); }
};

Words opensslDigest(const uint8_t* bytes, size_t count) {
  uint8_t digest[SHA_DIGEST_LENGTH];
  SHA1(bytes, count, digest);
  Words words{};
  for (int i = 0; i < 5; ++i)
    words[i] = uint32_t(digest[4 * i]) << 24 | uint32_t(digest[4 * i + 1]) << 16 |
               uint32_t(digest[4 * i + 2]) << 8 | uint32_t(digest[4 * i + 3]);
  return words;
}

// One compression of a 64-byte block from the given state, by OpenSSL.
Words opensslCompress(const Words& from, const uint8_t block[64]) {
  SHA_CTX ctx;
  SHA1_Init(&ctx);
  ctx.h0 = from[0];
  ctx.h1 = from[1];
  ctx.h2 = from[2];
  ctx.h3 = from[3];
  ctx.h4 = from[4];
  SHA1_Transform(&ctx, block);
  return {ctx.h0, ctx.h1, ctx.h2, ctx.h3, ctx.h4};
}

const Words kInitial = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

// The last padded block of a count-byte message: its last count mod 64 bytes (none when that
// is 56 or more), 0x80 right after them when it fits, zeros, and the bit length.
std::array<uint8_t, 64> lastPaddedBlock(const std::vector<uint8_t>& message) {
  std::array<uint8_t, 64> block{};
  const size_t rest = message.size() % 64;
  if (rest < 56) {
    std::memcpy(block.data(), message.data() + message.size() - rest, rest);
    block[rest] = 0x80;
  }
  const uint64_t bits = uint64_t(message.size()) * 8;
  for (int i = 0; i < 8; ++i) block[63 - i] = static_cast<uint8_t>(bits >> (8 * i));
  return block;
}

Words ours(const void* bytes, uint64_t count, bool chained) {
  Words words{};
  EXPECT_EQ(qvMath_calcSHA1(words.data(), bytes, count, chained), 0);
  return words;
}

TEST_F(qvMathSHA1, StandardDigestUpTo55Bytes) {
  EXPECT_EQ(ours("abc", 3, false),
            (Words{0xA9993E36u, 0x4706816Au, 0xBA3E2571u, 0x7850C26Cu, 0x9CD0D89Du}));
  const std::vector<uint8_t> bytes = randomBytes(55, 5);
  for (size_t count = 0; count <= 55; ++count)
    EXPECT_EQ(ours(bytes.data(), count, false), opensslDigest(bytes.data(), count)) << count;
}

TEST_F(qvMathSHA1, LongerInputGivesTheValueOfItsLastPaddedBlock) {
  // 100 bytes: the last 36 bytes, 0x80, zeros, length 800; 120 bytes: 56 zero bytes and length
  // 960; the rest cover the boundaries of one and two padding blocks and several whole blocks.
  for (size_t count : {56u, 63u, 64u, 100u, 119u, 120u, 127u, 128u, 1000u, 4096u}) {
    const std::vector<uint8_t> bytes = randomBytes(count, static_cast<uint32_t>(count));
    const auto block = lastPaddedBlock(bytes);
    EXPECT_EQ(ours(bytes.data(), count, false), opensslCompress(kInitial, block.data())) << count;
  }
  const std::vector<uint8_t> hundred = randomBytes(100, 1);
  std::array<uint8_t, 64> block{};
  std::memcpy(block.data(), hundred.data() + 64, 36);
  block[36] = 0x80;
  block[62] = 800 >> 8;
  block[63] = 800 & 0xFF;
  EXPECT_EQ(ours(hundred.data(), 100, false), opensslCompress(kInitial, block.data()));
  EXPECT_NE(ours(hundred.data(), 100, false), opensslDigest(hundred.data(), 100));
}

TEST_F(qvMathSHA1, ChainedCallsChainAndCarryTheStateToLaterCalls) {
  const std::vector<uint8_t> bytes = randomBytes(1000, 9);
  const Words first = ours(bytes.data(), bytes.size(), true);
  EXPECT_EQ(first, opensslDigest(bytes.data(), bytes.size()));

  // A later call starts from the state the chained call left: unchained, from it for its last
  // block alone; chained, through all its blocks, and the state moves on again.
  const auto abcBlock = lastPaddedBlock({'a', 'b', 'c'});
  EXPECT_EQ(ours("abc", 3, false), opensslCompress(first, abcBlock.data()));
  EXPECT_EQ(ours("abc", 3, false), opensslCompress(first, abcBlock.data()));
  const Words second = ours("abc", 3, true);
  EXPECT_EQ(second, opensslCompress(first, abcBlock.data()));
  EXPECT_EQ(ours("abc", 3, false), opensslCompress(second, abcBlock.data()));
}

TEST_F(qvMathSHA1, BothCompressionEnginesMatchOpenSSL) {
  const std::vector<uint8_t> blocks = randomBytes(64 * 50, 17);
  Words scalar = kInitial, instructions = kInitial, reference = kInitial;
  for (size_t i = 0; i < 50; ++i) {
    const uint8_t* block = blocks.data() + 64 * i;
    reference = opensslCompress(reference, block);
    qvMathChecksum::sha1CompressScalar(scalar.data(), block);
    ASSERT_EQ(scalar, reference) << "block " << i;
#if defined(__x86_64__)
    if (qvMathChecksum::haveSha1Instructions()) {
      qvMathChecksum::sha1CompressInstructions(instructions.data(), block);
      ASSERT_EQ(instructions, reference) << "block " << i;
    }
#endif
  }
}

TEST_F(qvMathSHA1, NullBytesWriteNothing) {
  Words words = {1, 2, 3, 4, 5};
  EXPECT_EQ(qvMath_calcSHA1(words.data(), nullptr, 10, true), 0);
  EXPECT_EQ(words, (Words{1, 2, 3, 4, 5}));
  EXPECT_EQ(qvMath_calcSHA1(nullptr, "abc", 3, true), 0);
  EXPECT_EQ(ours("abc", 3, false), opensslDigest(reinterpret_cast<const uint8_t*>("abc"), 3));
}

// --- string hash ---------------------------------------------------------------------------------

TEST(qvMathEncodeAString, PinnedValues) {
  // The system stores these hashes (password hashes, file check values): they never change.
  // Computed once from the formula and the factor table, independently of this code.
  struct Case {
    const char* text;
    uint32_t hash;
  } const cases[] = {
      {"a", 2115749195u},
      {"ab", 3461157530u},
      {"abc", 2348879124u},
      {"Password1", 1088021233u},
      {"\xC3\xA9t\xC3\xA9", 2603215543u},  // bytes of 128 and above select the positions below zero
  };
  for (const Case& c : cases) EXPECT_EQ(qvMath_encodeAString(c.text), c.hash) << c.text;
}

TEST(qvMathEncodeAString, EdgeCases) {
  EXPECT_EQ(qvMath_encodeAString(nullptr), 0u);
  EXPECT_EQ(qvMath_encodeAString(""), 0u);
  // The position is added at each step, so a shared prefix does not make texts collide, and a
  // byte's signed value, not its unsigned one, picks the factor.
  EXPECT_NE(qvMath_encodeAString("aa"), qvMath_encodeAString("aaa"));
  EXPECT_NE(qvMath_encodeAString("a"), qvMath_encodeAString("b"));  // 97 and 98 differ mod 15
  EXPECT_EQ(qvMath_encodeAString("a"), qvMath_encodeAString("4"));  // 97 and 52: both 7 mod 15
  EXPECT_NE(qvMath_encodeAString("\xC8"), qvMath_encodeAString("\x05"));  // -56 % 15 = -11, 200 % 15 = 5
}

}  // namespace
