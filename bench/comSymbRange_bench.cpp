// Range strings of a feature against 10,000 element values, the way the matcher meets them:
// one feature's colour range and its name range (wildcard level 3 and a level-4 expression),
// each element value tested once. "OneShot" parses the range at every comparison (the exported
// matchers); "Parsed" parses it once and keeps it (comSymbRange::RangeString), as the matcher
// holds it per feature. "hits" counts the matches, which agree between the two forms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MicroStation/Features/match/comSymbRange.h"

namespace {

constexpr int kValues = 10000;
constexpr const char* kColourRange = "1-5,10-20,3?,BG,ByLevel,100-";
constexpr const char* kNameRange = "Road*,Rail[0-9]*,Water?,Kerb,Fence*,Hedge*";
constexpr const char* kNameExpression = "^(Road|Rail)[A-Z]?[0-9]+$,Water.*";

std::vector<std::string> names() {
  const char* stems[] = {"Road", "Rail", "Water", "Kerb", "Tree", "Wall"};
  std::vector<std::string> out;
  for (int k = 0; k < kValues; ++k) out.push_back(std::string(stems[k % 6]) + std::to_string(k % 97));
  return out;
}

void BM_ColourOneShot(benchmark::State& state) {
  long hits = 0;
  for (auto _ : state)
    for (int k = 0; k < kValues; ++k) hits += comSymb_matchColourInRangeString(kColourRange, k % 258 - 2);
  state.counters["hits"] = double(hits) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_ColourParsed(benchmark::State& state) {
  long hits = 0;
  for (auto _ : state) {
    auto range = comSymbRange::RangeString::parse(kColourRange, comSymbRange::kColourBounds,
                                                  QVSTRING_WILDCARD_Alternatives, false, false);
    for (int k = 0; k < kValues; ++k) hits += range.matchValue(comSymbRange::colourText(k % 258 - 2).c_str());
  }
  state.counters["hits"] = double(hits) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kValues);
}

void nameOneShot(benchmark::State& state, const char* range, int level) {
  auto values = names();
  long hits = 0;
  for (auto _ : state)
    for (auto const& v : values) hits += comSymb_matchStringInRangeString(range, v.c_str(), level, false, nullptr);
  state.counters["hits"] = double(hits) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kValues);
}

void nameParsed(benchmark::State& state, const char* range, int level) {
  auto values = names();
  long hits = 0;
  for (auto _ : state) {
    auto parsed = comSymbRange::RangeString::parse(range, comSymbRange::kLevelBounds, QVSTRING_WILDCARD_Level(level),
                                                   false, false);
    for (auto const& v : values) hits += parsed.matchString(v.c_str(), nullptr);
  }
  state.counters["hits"] = double(hits) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_NamesLevel3OneShot(benchmark::State& state) { nameOneShot(state, kNameRange, 3); }
void BM_NamesLevel3Parsed(benchmark::State& state) { nameParsed(state, kNameRange, 3); }
void BM_NamesLevel4OneShot(benchmark::State& state) { nameOneShot(state, kNameExpression, 4); }
void BM_NamesLevel4Parsed(benchmark::State& state) { nameParsed(state, kNameExpression, 4); }

BENCHMARK(BM_ColourOneShot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesLevel3OneShot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesLevel3Parsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesLevel4OneShot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesLevel4Parsed)->Unit(benchmark::kMillisecond);

}  // namespace
