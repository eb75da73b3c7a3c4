# A report run over 100 generated drawings of 10,000 elements into a SQLite report database,
# beside the Conform pass over the same drawings (reportRun_bench.cpp).
qv_add_benchmark(bench_reportRun SOURCES ${CMAKE_CURRENT_LIST_DIR}/reportRun_bench.cpp LIBS Quorvex dgnhost_testing)
