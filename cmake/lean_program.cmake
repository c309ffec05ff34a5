# lean_program(<target> [STATIC_FENV]): links a program whose start is timed
# for a start that touches as few pages as it can. Called beside the
# add_executable of the runner, the hook tool and the floors that the
# benchmarks time beside them, so that each comparison stays like for like.
# On optimised Linux builds (sanitizer builds aside, whose runtimes expect the
# shared C++ runtime) such a program
#   - carries the C++ runtime inside it, as every executable does on Windows:
#     a run starts the hook tool four times and each start is spared finding
#     and relocating libstdc++ and libgcc_s;
#   - packs its relative relocations (some 700 in a position-independent
#     program), so that the dynamic loader reads a few hundred bytes of them
#     rather than four pages, and leaves out the sections that nothing refers
#     to, so that what a start runs lies closer together; on a machine whose
#     page tables are kept by a hypervisor a first touch costs 10 to 20 us;
#   - with g++, is linked from the compilers' intermediate form (-flto), which
#     leaves its code a fifth smaller;
#   - with STATIC_FENV, takes fegetround and fesetround from the static libm
#     (see below).
# Elsewhere the call only checks that <target> names a program.
#
# Included before any target is made: the compile options below reach every one.

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SSAP_SANITIZE)
  set(SSAP_LEAN_PROGRAMS ON)
else()
  set(SSAP_LEAN_PROGRAMS OFF)
endif()

# Optimised builds with g++ compile every object for optimisation across
# files as well: each carries its compiled code and the intermediate form
# ("fat" objects). Lean programs are linked from the intermediate form;
# everything else, the tests above all, from the compiled code (-fno-lto,
# which g++ honours wherever it stands), so that no test program's link
# redoes the optimisation of the whole program.
if(SSAP_LEAN_PROGRAMS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-flto=auto -ffat-lto-objects)
  add_link_options("$<IF:$<BOOL:$<TARGET_PROPERTY:SSAP_LINKED_WHOLE>>,-flto=auto,-fno-lto>")
endif()

if(SSAP_LEAN_PROGRAMS)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" SSAP_PACK_RELATIVE_RELOCS)

  # libstdc++'s floating-point std::to_chars (the reports' durations) calls
  # fegetround and fesetround, the runner's only use of libm: loading and
  # relocating libm.so at every start for them costs more than the two small
  # functions themselves. They come from the static libm instead, and libm.so
  # is left out (the toolchain links shared libraries --as-needed).
  include(CheckCXXSourceCompiles)
  set(SSAP_STATIC_FENV_OPTIONS
      -Wl,--undefined=fegetround -Wl,--undefined=fesetround -Wl,--push-state,-Bstatic,-lm,--pop-state)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${SSAP_STATIC_FENV_OPTIONS})
  check_cxx_source_compiles("#include <cfenv>\nint main() { return std::fesetround(std::fegetround()); }"
                            SSAP_STATIC_FENV)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

function(lean_program target)
  cmake_parse_arguments(PARSE_ARGV 1 LEAN "STATIC_FENV" "" "")
  if(LEAN_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "lean_program(${target}): unknown arguments ${LEAN_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "lean_program(${target}): no such target")
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    message(FATAL_ERROR "lean_program(${target}): a ${type}, not a program")
  endif()
  if(NOT SSAP_LEAN_PROGRAMS)
    return()
  endif()
  # A program written in C has no C++ runtime to carry.
  target_link_options(${target} PRIVATE -static-libgcc $<$<LINK_LANGUAGE:CXX>:-static-libstdc++> LINKER:--gc-sections)
  if(SSAP_PACK_RELATIVE_RELOCS)
    target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
  set_property(TARGET ${target} PROPERTY SSAP_LINKED_WHOLE ON)
  if(LEAN_STATIC_FENV AND SSAP_STATIC_FENV)
    target_link_options(${target} PRIVATE ${SSAP_STATIC_FENV_OPTIONS})
  endif()
endfunction()
