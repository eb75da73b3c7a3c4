# The settings file's shape in the host's XML document: one element with 100 to 10,000
# attributes written and saved, loaded and read back by name (hostXml_bench.cpp).
qv_add_benchmark(hostXml_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostXml_bench.cpp LIBS dgnhost)
