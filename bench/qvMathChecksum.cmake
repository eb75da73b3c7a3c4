# CRC-32 and SHA-1 of the toolkit beside zlib's crc32 and OpenSSL's SHA-1, over 64 MiB.
qv_add_benchmark(bench_qvMathChecksum SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvMathChecksum_bench.cpp
  LIBS Quorvex ZLIB::ZLIB OpenSSL::Crypto)
