# The peak memory of a whole Conform pass over a 1,000,000-element drawing, beside the drawing's
# size on disk (conformMemory_bench.cpp; the pass runs in a child process of its own).
qv_add_benchmark(bench_conformMemory SOURCES ${CMAKE_CURRENT_LIST_DIR}/conformMemory_bench.cpp
  LIBS Quorvex dgnhost_testing)
