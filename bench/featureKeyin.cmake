# The key-in script benchmark: 10,000 features of every type written to scripts and read back
# into options blocks (featureKeyin_bench.cpp).
qv_add_benchmark(featureKeyin_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/featureKeyin_bench.cpp LIBS Quorvex)
