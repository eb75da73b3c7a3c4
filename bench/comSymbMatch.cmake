# The records of a 100,000-element fixture matched against dictionaries of 50, 500 and 5,000
# features with the model of their drawing: the first matching feature of each element in tree
# order, beside the same rules queried from an in-memory SQLite table (linked here only).
find_package(SQLite3 REQUIRED)
qv_add_benchmark(bench_comSymbMatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/comSymbMatch_bench.cpp
  LIBS Quorvex dgnhost_testing SQLite::SQLite3)
