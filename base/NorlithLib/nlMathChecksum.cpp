// nlMathChecksum: NorlithLib's checksums over the plug-in's checksum arithmetic
// (qvMathChecksumCore.h), with NorlithLib's own SHA-1 chaining state, initialised to the
// standard's initial value when the library loads.
//
// The debugger output is what a debugger attached to the process reads: the line goes to the
// standard error stream only while a tracer is attached (Linux reports it as TracerPid), and is
// dropped otherwise, as a debugger-output line without a debugger is. Reading the tracer from
// /proc costs far more than a digest, so the answer is kept for a tenth of a second (a debugger
// that attaches sees the lines from then on).
#include "nlMathChecksum.h"

#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qvMath/qvMathChecksumCore.h"

namespace {

uint32_t g_sha1Chain[5] = {qvMathChecksum::kSha1Initial[0], qvMathChecksum::kSha1Initial[1],
                           qvMathChecksum::kSha1Initial[2], qvMathChecksum::kSha1Initial[3],
                           qvMathChecksum::kSha1Initial[4]};

bool readTracerAttached() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return false;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      attached = std::strtol(line + 10, nullptr, 10) != 0;
      break;
    }
  std::fclose(status);
  return attached;
}

// How long an answer about the tracer holds.
constexpr int64_t kTracerRecheckNs = 100'000'000;

int64_t coarseNowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The tracer answer and the time it was read; 0 before the first read.
std::atomic<int64_t> g_tracerCheckedAt{0};
std::atomic<bool> g_tracerAttached{false};

bool debuggerAttached() {
  const int64_t now = coarseNowNs();
  const int64_t checked = g_tracerCheckedAt.load(std::memory_order_acquire);
  if (checked != 0 && now - checked < kTracerRecheckNs) return g_tracerAttached.load(std::memory_order_relaxed);
  const bool attached = readTracerAttached();
  g_tracerAttached.store(attached, std::memory_order_relaxed);
  g_tracerCheckedAt.store(now == 0 ? 1 : now, std::memory_order_release);
  return attached;
}

void debuggerOutput(const char* line) {
  if (debuggerAttached()) std::fputs(line, stderr);
}

}  // namespace

extern "C" {

uint32_t nlMath_calcCRC32(uint32_t previous, const void* bytes, uint64_t count) {
  if (!bytes) return 0;
  return qvMathChecksum::crc32(previous, static_cast<const uint8_t*>(bytes), count);
}

int nlMath_calcSHA1(uint32_t words[5], const void* bytes, uint64_t count, bool chained) {
  debuggerOutput(chained ? "in else branch\n" : "in resetChecksum\n");
  if (!words || !bytes) return 0;
  qvMathChecksum::sha1(g_sha1Chain, words, static_cast<const uint8_t*>(bytes), count, chained);
  return 0;
}

uint32_t nlMath_encodeStringA(const char* text) {
  return qvMathChecksum::encodeString(text, qvMathChecksum::remainderOfByte);
}

uint32_t nlMath_encodeStringW(const char16_t* text) {
  // Wide characters are unsigned 16-bit values, so their remainders lie in 0 to 14.
  return qvMathChecksum::encodeString(text, [](char16_t c) { return static_cast<int>(c % 15); });
}

}  // extern "C"
