// The pattern matcher on 100,000 level names against ten patterns per level, each level beside
// its anchor on the same names in the same run.
//
// Levels 0 to 3 run the wildcard walk; the anchor is the C library's fnmatch with FNM_CASEFOLD on
// the names in UTF-8 and the program's "C" locale (its fastest form), on patterns that say the
// same in its dialect: "[!...]" for an excluded set and, at level 3, FNM_EXTMATCH's "@(a|b)" for
// alternatives and "?(?)" for '|'. Levels 4 and 5 run the matcher on wide names (pattern cache,
// conversion per call); beside them PCRE2 with each pattern compiled once with JIT on names
// already in UTF-8, with the options each level compiles with. The wrapper with reused handles
// and PCRE2 without JIT are shown for scale. Each iteration matches every name against every
// pattern; "matched" counts the hits, which agree between a level and its anchor.
#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <fnmatch.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nlRegex.h"
#include "platform/rt_convert.h"
#include "qvString/qvStringMatch.h"

namespace {

constexpr size_t kNames = 100000;

struct Names {
  std::vector<std::u16string> wide;
  std::vector<std::string> utf8;
};

// Level names in the usual discipline-group-detail-number form, from a fixed seed.
const Names& names() {
  static const Names all = [] {
    static const char* const discipline[] = {"A", "S", "M", "E", "P", "C", "L", "G"};
    static const char* const group[] = {"WALL", "DOOR", "GLAZ", "COLS", "BEAM", "DUCT", "PIPE", "ANNO",
                                        "FURN", "GRID", "ROOF", "SLAB"};
    static const char* const detail[] = {"EXT", "INT", "FULL", "PATT", "IDEN", "DIMS", "TEXT", "HIDD",
                                         "NEW", "DEMO"};
    Names n;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % range;
    };
    for (size_t k = 0; k < kNames; ++k) {
      std::string name = std::string(discipline[next(8)]) + "-" + group[next(12)] + "-" + detail[next(10)];
      if (next(3) != 0) name += "-" + std::to_string(next(20) + 1);
      n.utf8.push_back(name);
      n.wide.push_back(rt::fromUtf8(name));
    }
    return n;
  }();
  return all;
}

// Level 0: whole names, in another case than the names have (the comparison folds case).
const std::array<const char16_t*, 10> kLevel0 = {
    u"a-wall-ext",   u"S-BEAM-FULL-3", u"m-duct-int",  u"E-GRID-TEXT-12", u"P-PIPE-NEW-2",
    u"c-slab-demo",  u"L-ANNO-IDEN-1", u"G-ROOF-HIDD", u"A-DOOR-PATT-20", u"s-cols-dims-7",
};
const std::array<const char*, 10> kLevel0Fn = {
    "a-wall-ext",   "S-BEAM-FULL-3", "m-duct-int",  "E-GRID-TEXT-12", "P-PIPE-NEW-2",
    "c-slab-demo",  "L-ANNO-IDEN-1", "G-ROOF-HIDD", "A-DOOR-PATT-20", "s-cols-dims-7",
};
const std::array<const char16_t*, 10> kLevel1 = {
    u"A-WALL-*", u"*-EXT", u"?-DOOR-*", u"S-*-1?",    u"*GLAZ*",
    u"M-DUCT-INT", u"*-*-DEMO-*", u"E-???\?-TEXT", u"P-PIPE*-2", u"*-HIDD-1*",
};
const std::array<const char*, 10> kLevel1Fn = {
    "A-WALL-*", "*-EXT", "?-DOOR-*", "S-*-1?",    "*GLAZ*",
    "M-DUCT-INT", "*-*-DEMO-*", "E-???\?-TEXT", "P-PIPE*-2", "*-HIDD-1*",
};
const std::array<const char16_t*, 10> kLevel2 = {
    u"[AS]-WALL-*",     u"A-[DW]*-*",  u"[A-E]-*-EXT",    u"[^A]-BEAM-*",   u"*-[NT]E[WX]*",
    u"?-[D-G]??\?-*",    u"*[0-9]",     u"[M-P]-???\?-*-1", u"*-G[^R]AZ-*",   u"L-*-[IT]???",
};
const std::array<const char*, 10> kLevel2Fn = {
    "[AS]-WALL-*",     "A-[DW]*-*",  "[A-E]-*-EXT",    "[!A]-BEAM-*",   "*-[NT]E[WX]*",
    "?-[D-G]??\?-*",    "*[0-9]",     "[M-P]-???\?-*-1", "*-G[!R]AZ-*",   "L-*-[IT]???",
};
const std::array<const char16_t*, 10> kLevel3 = {
    u"[A,S]-WALL-*",     u"A-[WALL,DOOR]-*", u"[A-E]-*-EXT",    u"[^A]-BEAM-*",   u"*-[NEW,DEMO]-||",
    u"A-WALL-EXT-|",     u"?-[DUCT,PIPE]-*", u"[M-P]-???\?-*-1", u"*-G[^R]AZ-*",   u"L-*-[IDEN,TEXT]",
};
const std::array<const char*, 10> kLevel3Fn = {
    "@(A|S)-WALL-*",   "A-@(WALL|DOOR)-*", "[A-E]-*-EXT",    "[!A]-BEAM-*",   "*-@(NEW|DEMO)-?(?)?(?)",
    "A-WALL-EXT-?(?)", "?-@(DUCT|PIPE)-*", "[M-P]-???\?-*-1", "*-G[!R]AZ-*",   "L-*-@(IDEN|TEXT)",
};
const std::array<const char*, 10> kLevel4 = {
    "^A-WALL-",        "-EXT$",          "^.-DOOR-",          "^S-.*-1[0-9]$",       "GLAZ",
    "^M-DUCT-INT$",    "-DEMO-",         "^E-[A-Z]{4}-TEXT",  "^P-PIPE.*-2$",        "-(HIDD|IDEN)-1",
};

template <size_t N>
void runWildcards(benchmark::State& state, const std::array<const char16_t*, N>& patterns, int level) {
  const Names& n = names();
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const std::u16string& name : n.wide)
      for (const char16_t* pattern : patterns) {
        bool matched = false;
        qvStringMatch_withWildcards(&matched, pattern, name.c_str(), static_cast<QVSTRING_WILDCARD_Level>(level),
                                    false);
        hits += matched;
      }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n.wide.size() * N));
  state.counters["matched"] = static_cast<double>(hits);
}

template <size_t N>
void runFnmatch(benchmark::State& state, const std::array<const char*, N>& patterns, int flags) {
  const Names& n = names();
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const std::string& name : n.utf8)
      for (const char* pattern : patterns) hits += fnmatch(pattern, name.c_str(), flags | FNM_CASEFOLD) == 0;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n.utf8.size() * N));
  state.counters["matched"] = static_cast<double>(hits);
}

void BM_level0(benchmark::State& state) { runWildcards(state, kLevel0, 0); }
void BM_level0_fnmatch(benchmark::State& state) { runFnmatch(state, kLevel0Fn, 0); }
void BM_level1(benchmark::State& state) { runWildcards(state, kLevel1, 1); }
void BM_level1_fnmatch(benchmark::State& state) { runFnmatch(state, kLevel1Fn, 0); }
void BM_level2(benchmark::State& state) { runWildcards(state, kLevel2, 2); }
void BM_level2_fnmatch(benchmark::State& state) { runFnmatch(state, kLevel2Fn, 0); }
void BM_level3(benchmark::State& state) { runWildcards(state, kLevel3, 3); }
void BM_level3_fnmatch(benchmark::State& state) { runFnmatch(state, kLevel3Fn, FNM_EXTMATCH); }

// Levels 4 and 5 through the matcher on wide names, as a Conform run calls it.
void runRegEx(benchmark::State& state, QVSTRING_WILDCARD_Level level) {
  std::array<std::u16string, 10> patterns;
  for (size_t k = 0; k < patterns.size(); ++k) patterns[k] = rt::fromUtf8(kLevel4[k]);
  const Names& n = names();
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const std::u16string& name : n.wide)
      for (const std::u16string& pattern : patterns) {
        bool matched = false;
        qvStringMatch_withWildcards(&matched, pattern.c_str(), name.c_str(), level, false);
        hits += matched;
      }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n.wide.size() * patterns.size()));
  state.counters["matched"] = static_cast<double>(hits);
}

void BM_level4(benchmark::State& state) { runRegEx(state, QVSTRING_WILDCARD_PerlRegEx); }
void BM_level5(benchmark::State& state) { runRegEx(state, QVSTRING_WILDCARD_PosixRegEx); }

// The wrapper with each pattern compiled once; wide names converted on every match.
void BM_level4_wrapperReused(benchmark::State& state) {
  std::array<nlRegex_Compiled*, 10> compiled;
  for (size_t k = 0; k < compiled.size(); ++k) compiled[k] = nlRegex_create(kLevel4[k], 1, 0, nullptr);
  const Names& n = names();
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const std::u16string& name : n.wide)
      for (nlRegex_Compiled* regex : compiled) hits += nlRegex_matchStringW(regex, name.c_str());
  }
  for (nlRegex_Compiled* regex : compiled) nlRegex_destroy(regex);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n.wide.size() * compiled.size()));
  state.counters["matched"] = static_cast<double>(hits);
}

// PCRE2 directly: patterns compiled once (caseless; UTF as level 4 compiles, without as the POSIX
// interface of level 5 does), names already UTF-8, one match block.
void runPcre2(benchmark::State& state, bool jit, uint32_t options = PCRE2_UTF) {
  std::array<pcre2_code*, 10> compiled;
  for (size_t k = 0; k < compiled.size(); ++k) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled[k] = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kLevel4[k]), PCRE2_ZERO_TERMINATED,
                                options | PCRE2_CASELESS, &error, &offset, nullptr);
    if (jit) pcre2_jit_compile(compiled[k], PCRE2_JIT_COMPLETE);
  }
  pcre2_match_data* data = pcre2_match_data_create(4, nullptr);
  const Names& n = names();
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const std::string& name : n.utf8)
      for (pcre2_code* code : compiled) {
        auto subject = reinterpret_cast<PCRE2_SPTR>(name.data());
        int rc = jit ? pcre2_jit_match(code, subject, name.size(), 0, 0, data, nullptr)
                     : pcre2_match(code, subject, name.size(), 0, 0, data, nullptr);
        hits += rc >= 0;
      }
  }
  pcre2_match_data_free(data);
  for (pcre2_code* code : compiled) pcre2_code_free(code);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n.utf8.size() * compiled.size()));
  state.counters["matched"] = static_cast<double>(hits);
}

void BM_level4_pcre2Reused(benchmark::State& state) { runPcre2(state, false); }
void BM_level4_pcre2Jit(benchmark::State& state) { runPcre2(state, true); }
void BM_level5_pcre2Jit(benchmark::State& state) { runPcre2(state, true, 0); }

}  // namespace

BENCHMARK(BM_level0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level0_fnmatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level1_fnmatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level2_fnmatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level3_fnmatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level4_pcre2Jit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level5_pcre2Jit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level4_wrapperReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_level4_pcre2Reused)->Unit(benchmark::kMillisecond);
