# Optimised Linux builds with g++ compile every object for optimisation
# across files as well: each carries its compiled code and the compiler's
# intermediate form ("fat" objects). The programs that static_runtime.cmake
# marks SSAP_OPTIMISED_AT_LINK are linked from the intermediate form
# (-flto), which leaves their code a fifth smaller and a start touching
# fewer pages of it; everything else, the tests above all, is linked from
# the compiled code (-fno-lto, which g++ honours wherever it stands), so that
# no test program's link redoes the optimisation of the whole program.
# Included before any target is made: the options reach every one.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SSAP_SANITIZE
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-flto=auto -ffat-lto-objects)
  add_link_options("$<IF:$<BOOL:$<TARGET_PROPERTY:SSAP_OPTIMISED_AT_LINK>>,-flto=auto,-fno-lto>")
endif()
