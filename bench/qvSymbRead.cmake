# The element reader's benchmark: every element of a 100,000-element model read into symbology
# records (qvSymbRead_bench.cpp).
qv_add_benchmark(qvSymbRead_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvSymbRead_bench.cpp LIBS Quorvex)
