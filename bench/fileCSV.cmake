# A 10,000-feature table exported to a CSV file and imported back, beside Python's csv module
# reading and writing the same file (fileCSV_bench.cpp; tests/csv/csv_bench.py).
qv_add_benchmark(bench_fileCSV SOURCES ${CMAKE_CURRENT_LIST_DIR}/fileCSV_bench.cpp LIBS Quorvex)
if(TARGET bench_fileCSV)
  target_compile_definitions(bench_fileCSV PRIVATE QV_CSV_BENCH_PY="${CMAKE_SOURCE_DIR}/tests/csv/csv_bench.py")
endif()
