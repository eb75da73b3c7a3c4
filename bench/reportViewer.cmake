# The report viewer's fill of 65,535 rows of a SQLite report table beside a plain cursor fetch
# of the same rows (reportViewer_bench.cpp).
qv_add_benchmark(bench_reportViewer SOURCES ${CMAKE_CURRENT_LIST_DIR}/reportViewer_bench.cpp LIBS Quorvex)
