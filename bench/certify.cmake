# Certifying and then verifying a 100,000-element drawing with two references beside zlib's crc32
# over the same elements' bytes (certify_bench.cpp).
qv_add_benchmark(certify_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/certify_bench.cpp LIBS Quorvex dgnhost_testing ZLIB::ZLIB)
