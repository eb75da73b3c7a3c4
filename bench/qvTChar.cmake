# Bounded and unbounded wide formatting of the toolkit beside the C library's swprintf.
qv_add_benchmark(bench_qvTChar SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvTChar_bench.cpp LIBS Quorvex)
