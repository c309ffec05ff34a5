# On Linux the program and the hook tool carry the C++ runtime inside them,
# as every executable does on Windows: a run starts the tool four times and
# each start is spared finding and relocating libstdc++ and libgcc_s. The
# floor programs that compare_default_run.sh times beside them get the same,
# so that the comparison is like for like. The debug information stays.
# Programs that load a shared C++ library (the benchmark library, the fault
# library) keep the shared runtime rather than hold two copies of it, and so
# do sanitizer builds, whose runtimes expect it.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SSAP_SANITIZE)
  foreach(target IN ITEMS session-start-auto-pick halvo hook_runs_floor fixture_hook_runs)
    if(TARGET ${target})
      target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
  endforeach()
endif()
