# The records of a 100,000-element fixture matched against a 500-feature dictionary: the first
# matching feature of each element in tree order.
qv_add_benchmark(bench_comSymbMatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/comSymbMatch_bench.cpp LIBS Quorvex)
