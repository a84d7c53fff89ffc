# Helpers shared by every library, test and benchmark target.

set(KESTREL_WARNINGS -Wall -Wextra)

# kestrel_library(<name> [SOURCES ...] [DEPS ...]): a static library kestrel_<name> with src/ on
# the include path. Without SOURCES it takes every .cpp of the calling folder.
function(kestrel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(kestrel_${name} STATIC ${ARG_SOURCES})
  target_include_directories(kestrel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(kestrel_${name} PRIVATE ${KESTREL_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(kestrel_${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# kestrel_test(<name> [SOURCES ...] DEPS ...): a GoogleTest program registered with ctest. Without
# SOURCES it takes every *_test.cpp of the calling folder. Tests run under a non-UTC zone so that
# any leak of local time shows.
function(kestrel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KESTREL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "TZ=Pacific/Auckland" DISCOVERY_TIMEOUT 60)
endfunction()

# kestrel_bench(<name> SOURCES ... DEPS ...): a benchmark program in bench/.
function(kestrel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
