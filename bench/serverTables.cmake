# Feature tables of the standards database: a 5,000-feature table written back and read again
# (server_exportTable, server_importFeatureTable), beside the raw transfer of the same rows (the
# values the product stores, through the layer's row inserter in one transaction, and a cursor), on SQLite and
# (with QV_TEST_PG_CONNECT, see scripts/test-env) on PostgreSQL.
qv_add_benchmark(bench_serverTables SOURCES ${CMAKE_CURRENT_LIST_DIR}/serverTables_bench.cpp LIBS Quorvex)
