# Helpers shared by every room's CMakeLists.txt.

# keywren_test(NAME SOURCES... LIBS lib...)
# One GoogleTest binary; each test case becomes a CTest test.
function(keywren_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} keywren_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()

# keywren_fuzz(NAME SOURCE LIBS lib...)
# A libFuzzer target; scripts/test runs each one for a bounded time.
function(keywren_fuzz name)
  if(NOT name MATCHES "_fuzz$")
    message(FATAL_ERROR "fuzz target names end in _fuzz (scripts/test finds them by it): ${name}")
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES} ${F_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(fuzz_all ${name})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt: tests/, bench/
# and fuzz/ pick up a room's folder as soon as it exists.
function(keywren_add_room_folders)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS entries)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
