# Level names matched at every level, each beside its anchor in the same run: fnmatch for the
# wildcard levels 0 to 3, PCRE2 compiled once with JIT for the regular-expression levels 4 and 5.
qv_add_benchmark(bench_qvStringMatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvStringMatch_bench.cpp
  LIBS Quorvex PkgConfig::PCRE2_8)
