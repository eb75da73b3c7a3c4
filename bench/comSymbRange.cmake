# Range strings of a feature tested against 10,000 element values: parsed at every comparison
# (the one-shot matchers) beside parsed once and kept (comSymbRange::RangeString).
qv_add_benchmark(bench_comSymbRange SOURCES ${CMAKE_CURRENT_LIST_DIR}/comSymbRange_bench.cpp LIBS Quorvex)
