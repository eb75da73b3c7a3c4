# The cell selector's picture cache over a 500-cell library: a cold cache (every picture written
# as its PNG) and a warm one (every picture only checked against the library and read back), and
# the same through the selector's grid (dialog 100 over a library of 500 drawn cells: rendered,
# captured and written when cold, read back when warm).
qv_add_benchmark(bench_draftChooseCell SOURCES ${CMAKE_CURRENT_LIST_DIR}/draftChooseCell_bench.cpp
  LIBS Quorvex dgnhost_testing)
if(TARGET bench_draftChooseCell)
  target_compile_definitions(bench_draftChooseCell PRIVATE
    QV_PLUGIN_RESOURCES="${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/Quorvex.rsc")
endif()
