# Certifying and then verifying a 100,000-element drawing with two references (certify_bench.cpp).
qv_add_benchmark(certify_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/certify_bench.cpp LIBS Quorvex dgnhost_testing)
