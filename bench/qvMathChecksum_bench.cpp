// Throughput of the toolkit's CRC-32 and SHA-1 over 64 MiB beside zlib's crc32 and OpenSSL's
// SHA-1 in the same run. The chained SHA-1 from the initial state is the standard digest, so it
// is the like-for-like figure; the unchained form computes only the block its result depends on.
#include <benchmark/benchmark.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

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
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

void BM_SHA1_OpenSSL(benchmark::State& state) {
  const auto& b = data();
  unsigned char digest[SHA_DIGEST_LENGTH];
  for (auto _ : state) {
    SHA1(b.data(), b.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

}  // namespace

BENCHMARK(BM_CRC32_qvMath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC32_zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SHA1_qvMath_chained)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SHA1_qvMath_unchained)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SHA1_OpenSSL)->Unit(benchmark::kMillisecond);
