# Level names matched against wildcard patterns at levels 1, 3 and 4, and the level-4 form
# (compiled per call) beside PCRE2 with one compiled, reused and JIT-compiled pattern.
qv_add_benchmark(bench_qvStringMatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvStringMatch_bench.cpp
  LIBS Quorvex PkgConfig::PCRE2_8)
