# A whole Conform pass over a 100,000-element drawing against a 500-feature dictionary, with the
# scan, the reading and the matching alone beside it (conform_bench.cpp).
qv_add_benchmark(bench_conform SOURCES ${CMAKE_CURRENT_LIST_DIR}/conform_bench.cpp LIBS Quorvex dgnhost_testing)
