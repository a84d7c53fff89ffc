# Helpers shared by every library, test and benchmark target.

set(KESTREL_WARNINGS -Wall -Wextra)

# Debug sections are written compressed and the compiler's intermediate files go through pipes,
# not /tmp: a whole build with its tests takes well under half the disk it otherwise would.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz KESTREL_HAVE_COMPRESSED_DEBUG)
if(KESTREL_HAVE_COMPRESSED_DEBUG)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()
add_compile_options(-pipe)

# kestrel_library(<name> [SOURCES ...] [DEPS ...]): a library kestrel_<name> with src/ on
# the include path. Without SOURCES it takes every .cpp of the calling folder. Static unless
# BUILD_SHARED_LIBS is on, as the sanitizer presets set it: every test program would otherwise
# carry its own instrumented copy of all the libraries (over 200 MB each).
function(kestrel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(kestrel_${name} ${ARG_SOURCES})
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
