# On Linux the program and the hook tool carry the C++ runtime inside them,
# as every executable does on Windows: a run starts the tool four times and
# each start is spared finding and relocating libstdc++ and libgcc_s. The
# floor programs that compare_default_run.sh times beside them get the same,
# so that the comparison is like for like. The debug information stays.
# Programs that load a shared C++ library (the benchmark library, the fault
# library) keep the shared runtime rather than hold two copies of it, and so
# do sanitizer builds, whose runtimes expect it.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SSAP_SANITIZE)
  set(cxx_programs session-start-auto-pick halvo hook_runs_floor fixture_hook_runs flood_tool large_output_floor)
  # The C floors of compare_start_up.sh have no C++ runtime to carry.
  set(c_floors help_text_floor list_text_floor session_start_floor)
  foreach(target IN LISTS cxx_programs)
    if(TARGET ${target})
      target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
      # Optimised across files where the build allows it (link_time_optimisation.cmake).
      set_property(TARGET ${target} PROPERTY SSAP_OPTIMISED_AT_LINK ON)
    endif()
  endforeach()
  # libstdc++'s floating-point std::to_chars (the reports' durations) calls
  # fegetround and fesetround, the program's only use of libm: loading and
  # relocating libm.so at every start for them costs more than the two small
  # functions themselves. They come from the static libm instead, and libm.so
  # is left out (the toolchain links shared libraries --as-needed).
  include(CheckCXXSourceCompiles)
  set(static_fenv_options
      -Wl,--undefined=fegetround -Wl,--undefined=fesetround -Wl,--push-state,-Bstatic,-lm,--pop-state)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${static_fenv_options})
  check_cxx_source_compiles("#include <cfenv>\nint main() { return std::fesetround(std::fegetround()); }"
                            SSAP_STATIC_FENV)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(SSAP_STATIC_FENV AND TARGET session-start-auto-pick)
    target_link_options(session-start-auto-pick PRIVATE ${static_fenv_options})
  endif()
  foreach(target IN LISTS c_floors)
    if(TARGET ${target})
      target_link_options(${target} PRIVATE -static-libgcc)
    endif()
  endforeach()
  # A start pays for every page it touches, and on a machine whose page
  # tables are kept by a hypervisor a first touch costs some 10 to 20 us. The
  # relative relocations of a position-independent program (some 700) are
  # packed, so that the dynamic loader reads a few hundred bytes of them
  # rather than four pages, and sections that nothing refers to are left
  # out, so that what a start runs lies closer together.
  # Every program above and the C floors get the same, so that each
  # comparison stays like for like.
  include(CheckLinkerFlag)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" SSAP_PACK_RELATIVE_RELOCS)
  foreach(target IN LISTS cxx_programs c_floors)
    if(TARGET ${target})
      target_link_options(${target} PRIVATE LINKER:--gc-sections)
      if(SSAP_PACK_RELATIVE_RELOCS)
        target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
      endif()
    endif()
  endforeach()
endif()
