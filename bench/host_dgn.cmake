# The document model's benchmarks: create, save, load and scan a model of 1,000,000 mixed
# elements, with the raw read and the raw synced write of as many bytes beside load and save
# (host_dgn_bench.cpp).
qv_add_benchmark(host_dgn_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_dgn_bench.cpp LIBS dgnhost)
