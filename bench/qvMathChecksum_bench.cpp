// Throughput of the toolkit's CRC-32 and SHA-1 over 64 MiB beside zlib's crc32 and OpenSSL's
// SHA1_Init/Update/Final in the same run, and the SHA-1 of 64 bytes through the toolkit,
// NorlithLib's nlMath_calcSHA1 and OpenSSL. The chained SHA-1 from the initial state is the
// standard digest, so it is the like-for-like figure. The unchained form computes only the
// padded last block its result depends on (the bytes after the last whole 64-byte block, none for
// 64 MiB, plus padding): it reports that one block as its bytes, never the 64 MiB it skips.
#include <benchmark/benchmark.h>
// SHA1_Init/Update/Final are deprecated in OpenSSL 3 but still the plain one-shot anchor.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "nlMathChecksum.h"
#include "qvMath/qvMathChecksum.h"

namespace {

constexpr size_t kBytes = 64u << 20;

const std::vector<uint8_t>& data() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b(kBytes);
    std::mt19937 gen(1);
    for (auto& x : b) x = static_cast<uint8_t>(gen());
    return b;
  }();
  return bytes;
}

void BM_CRC32_qvMath(benchmark::State& state) {
  const auto& b = data();
  for (auto _ : state) benchmark::DoNotOptimize(qvMath_calcCRC32(0, b.data(), b.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

void BM_CRC32_zlib(benchmark::State& state) {
  const auto& b = data();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, b.data(), static_cast<uInt>(b.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

void BM_SHA1_qvMath_chained(benchmark::State& state) {
  const auto& b = data();
  uint32_t words[5];
  for (auto _ : state) {
    qvMath_resetSHA1ChainForTests();
    qvMath_calcSHA1(words, b.data(), b.size(), true);
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

void BM_SHA1_qvMath_unchained(benchmark::State& state) {
  const auto& b = data();
  uint32_t words[5];
  for (auto _ : state) {
    qvMath_calcSHA1(words, b.data(), b.size(), false);
    benchmark::DoNotOptimize(words);
  }
  // One 64-byte block compressed per call, whatever the length of the input.
  state.SetBytesProcessed(int64_t(state.iterations()) * 64);
  state.counters["inputBytesRead"] = static_cast<double>(b.size() % 64);
}

// OpenSSL's digest of the first `count` bytes.
void sha1OpenSSL(benchmark::State& state, size_t count) {
  const auto& b = data();
  unsigned char digest[SHA_DIGEST_LENGTH];
  for (auto _ : state) {
    SHA_CTX ctx;
    SHA1_Init(&ctx);
    SHA1_Update(&ctx, b.data(), count);
    SHA1_Final(digest, &ctx);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count));
}

void BM_SHA1_OpenSSL(benchmark::State& state) { sha1OpenSSL(state, kBytes); }

// 64 bytes, the size of a record check value: the cost of one call, not of the compression.
constexpr size_t kSmall = 64;

void BM_SHA1_64_qvMath(benchmark::State& state) {
  const auto& b = data();
  uint32_t words[5];
  for (auto _ : state) {
    qvMath_resetSHA1ChainForTests();
    qvMath_calcSHA1(words, b.data(), kSmall, true);
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSmall));
}

void BM_SHA1_64_nlMath(benchmark::State& state) {
  const auto& b = data();
  uint32_t words[5];
  for (auto _ : state) {
    nlMath_calcSHA1(words, b.data(), kSmall, false);
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSmall));
}

void BM_SHA1_64_OpenSSL(benchmark::State& state) { sha1OpenSSL(state, kSmall); }

}  // namespace

BENCHMARK(BM_CRC32_qvMath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC32_zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SHA1_qvMath_chained)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SHA1_qvMath_unchained)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SHA1_OpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SHA1_64_qvMath);
BENCHMARK(BM_SHA1_64_nlMath);
BENCHMARK(BM_SHA1_64_OpenSSL);
