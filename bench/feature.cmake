# The feature tree's first-match walk and renumbering over a dictionary of 10,000 features.
qv_add_benchmark(bench_feature SOURCES ${CMAKE_CURRENT_LIST_DIR}/feature_bench.cpp LIBS Quorvex)
