// qvMathChecksum: the toolkit's checksums: CRC-32 over bytes, whole files and the inner lines of
// text files, the system's SHA-1, and the 8-bit string hash.
//
// The arithmetic is qvMathChecksumCore.h's, shared with the base library's deliverable; this
// file adds the files and the process-wide SHA-1 chaining state. The state starts as the
// standard's initial value when the library loads and changes only through a chained call; all
// callers run on the host's application thread.
#include "qvMath/qvMathChecksum.h"

#include <cstring>

#include "platform/rt_stream.h"
#include "platform/rt_string.h"
#include "qvMath/qvMathChecksumCore.h"

namespace {

uint32_t g_sha1Chain[5] = {qvMathChecksum::kSha1Initial[0], qvMathChecksum::kSha1Initial[1],
                           qvMathChecksum::kSha1Initial[2], qvMathChecksum::kSha1Initial[3],
                           qvMathChecksum::kSha1Initial[4]};

constexpr size_t kFilePiece = 2048;   // bytes per read of a whole file
constexpr int kTextLineRead = 2048;   // wide characters per line read, terminator included
constexpr uint32_t kNoTextFile = 4294967295u;

// Closes the stream on every path out of a file function.
struct Stream {
  rt_FILE* f;
  explicit Stream(rt_FILE* opened) : f(opened) {}
  ~Stream() {
    if (f) rt_fclose(f);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
};

// Line feeds of a text-mode stream, read to its end.
int64_t countLineFeeds(rt_FILE* f) {
  char piece[kFilePiece];
  int64_t lineFeeds = 0;
  for (size_t got; (got = rt_fread(piece, 1, sizeof piece, f)) > 0;)
    for (size_t i = 0; i < got; ++i) lineFeeds += piece[i] == '\n';
  return lineFeeds;
}

}  // namespace

extern "C" {

QV_EXPORT uint32_t qvMath_calcCRC32(uint32_t previous, const void* bytes, uint64_t count) {
  if (!bytes) return 0;
  return qvMathChecksum::crc32(previous, static_cast<const uint8_t*>(bytes), count);
}

QV_EXPORT uint32_t qvMath_calcCRCFromFile(uint32_t previous, WCharCP path) {
  if (!path) return previous;
  Stream file(rt_wfopen(path, u"rb"));
  if (!file.f) return previous;
  uint8_t piece[kFilePiece];
  uint32_t crc = previous;
  for (size_t got; (got = rt_fread(piece, 1, sizeof piece, file.f)) > 0;)
    crc = qvMathChecksum::crc32(crc, piece, got);
  return crc;
}

QV_EXPORT uint32_t qvMath_calcCRCFromTextFileExt(uint32_t previous, WCharCP path, int skipHead,
                                       int skipTail) {
  if (!path) return kNoTextFile;
  Stream file(rt_wfopen(path, u"r"));
  if (!file.f) return kNoTextFile;
  const int64_t lineFeeds = countLineFeeds(file.f);
  if (!(int64_t(skipHead) + skipTail < lineFeeds)) return previous;

  // The read numbered lineFeeds - skipTail is neither added nor ends the loop; stored values
  // were made that way.
  const int64_t lastAdded = lineFeeds - skipTail;
  rt_rewind(file.f);
  char16_t line[kTextLineRead];
  uint32_t crc = previous;
  for (int64_t n = 1; rt_fgetws(line, kTextLineRead, file.f); ++n) {
    if (n > lastAdded) break;
    // As many bytes as the read has characters: the first half of its UTF-16 bytes.
    if (n > skipHead && n < lastAdded)
      crc = qvMathChecksum::crc32(crc, reinterpret_cast<const uint8_t*>(line), rt_wcslen(line));
  }
  return crc;
}

QV_EXPORT int qvMath_calcSHA1(uint32_t words[5], const void* bytes, uint64_t count, bool chained) {
  if (!words || !bytes) return 0;
  qvMathChecksum::sha1(g_sha1Chain, words, static_cast<const uint8_t*>(bytes), count, chained);
  return 0;
}

QV_EXPORT uint32_t qvMath_encodeAString(const char* text) {
  return qvMathChecksum::encodeString(text, qvMathChecksum::remainderOfByte);
}

QV_EXPORT void qvMath_resetSHA1ChainForTests(void) {
  std::memcpy(g_sha1Chain, qvMathChecksum::kSha1Initial, sizeof g_sha1Chain);
}

}  // extern "C"
