# The report writer: 100,000 individual-error rows written through report_logFeatureFunc (XML row
# and bound INSERT per row, one transaction per list of 1,000), beside a raw prepared insert of
# the same rows in one transaction, on SQLite and (with QV_TEST_PG_CONNECT, see scripts/test-env)
# on PostgreSQL.
qv_add_benchmark(bench_reportLog SOURCES ${CMAKE_CURRENT_LIST_DIR}/reportLog_bench.cpp LIBS Quorvex)
