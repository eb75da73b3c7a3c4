# The dictionary file benchmark: a table of 10,000 features saved and loaded as a format-4
# dictionary file and as an XML dictionary (fileDict_bench.cpp), beside the XML library's own parse
# of the same document.
qv_add_benchmark(fileDict_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/fileDict_bench.cpp LIBS Quorvex LibXml2::LibXml2)
