# Dictasheet rendering a 5,000-feature export beside reading that file and writing as many bytes.
qv_add_benchmark(bench_dictasheet SOURCES ${CMAKE_CURRENT_LIST_DIR}/dictasheet_bench.cpp LIBS dictasheet_core)
