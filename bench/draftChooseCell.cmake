# The cell selector's picture cache over a 500-cell library: a cold cache (every picture written
# as its PNG) and a warm one (every picture only checked against the library and read back).
qv_add_benchmark(bench_draftChooseCell SOURCES ${CMAKE_CURRENT_LIST_DIR}/draftChooseCell_bench.cpp LIBS Quorvex)
