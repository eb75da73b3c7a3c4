# The database layer: 100,000 rows written with qvDBWin_writeEntireTable and read back with a
# cursor, on SQLite and (with QV_TEST_PG_CONNECT, see scripts/test-env) on PostgreSQL.
qv_add_benchmark(bench_qvDB SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvDB_bench.cpp LIBS Quorvex)
