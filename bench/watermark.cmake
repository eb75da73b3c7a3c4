# The certification checksum of every element of a 100,000-element drawing beside a plain CRC-32
# over the same raw bytes (watermark_bench.cpp).
qv_add_benchmark(watermark_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/watermark_bench.cpp LIBS Quorvex dgnhost_testing)
