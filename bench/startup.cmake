# The start-up of a batch session of dgnhost on its own and with the shipped plug-in (loaded,
# started, unloaded), each a spawned process (startup_bench.cpp).
qv_add_benchmark(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp LIBS platform)
if(TARGET startup_bench)
  target_compile_definitions(startup_bench PRIVATE
    QV_DGNHOST_PROGRAM="$<TARGET_FILE:dgnhost_exe>"
    QV_PLUGIN_LIBRARY="$<TARGET_FILE:Quorvex>"
    QV_SAMPLES="${CMAKE_BINARY_DIR}/samples")
  add_dependencies(startup_bench dgnhost_exe Quorvex samples)
endif()
