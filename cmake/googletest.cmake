# GoogleTest is compiled from the sources that Debian's googletest package
# installs, with this build's compiler and flags: one path for the native,
# sanitizer and Windows cross builds alike.
set(SSAP_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${SSAP_GOOGLETEST_DIR}/googletest/src/gtest-all.cc)
  message(FATAL_ERROR "GoogleTest sources not found in ${SSAP_GOOGLETEST_DIR} (install Debian's googletest package)")
endif()

# The tests use no mocks, so GoogleMock is not built: one large source less
# to compile in every build.
add_library(gtest STATIC ${SSAP_GOOGLETEST_DIR}/googletest/src/gtest-all.cc)
target_include_directories(gtest SYSTEM PUBLIC ${SSAP_GOOGLETEST_DIR}/googletest/include)
target_include_directories(gtest PRIVATE ${SSAP_GOOGLETEST_DIR}/googletest)
# Third-party code: build it without the project's strict warning set.
target_compile_options(gtest PRIVATE -w)
find_package(Threads REQUIRED)
target_link_libraries(gtest PUBLIC Threads::Threads)

add_library(gtest_main STATIC ${SSAP_GOOGLETEST_DIR}/googletest/src/gtest_main.cc)
target_link_libraries(gtest_main PUBLIC gtest)
target_compile_options(gtest_main PRIVATE -w)

include(GoogleTest)
