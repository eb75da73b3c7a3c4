# CRC-32 and SHA-1 of the toolkit beside zlib's crc32 and OpenSSL's SHA-1, over 64 MiB, and the
# SHA-1 of 64 bytes through the toolkit, NorlithLib and OpenSSL.
qv_add_benchmark(bench_qvMathChecksum SOURCES ${CMAKE_CURRENT_LIST_DIR}/qvMathChecksum_bench.cpp
  LIBS Quorvex NorlithLib ZLIB::ZLIB OpenSSL::Crypto)
