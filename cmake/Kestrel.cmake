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

# lld links the test and benchmark programs in about a third of the default linker's time, and
# linking is much of a build's tail; the default linker serves where lld is missing.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KESTREL_HAVE_LLD)
if(KESTREL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Headers that nearly every file includes are parsed once per build instead of once per file:
# the standard library's (heavy in C++20), GoogleTest's in tests and wx's where a target is built
# with wx. That is most of the time a file takes to compile, in libraries and tests alike. Only
# with g++, which quietly parses the headers again where a precompiled one does not fit; and not
# through ccache, which misses on every file that uses one unless its sloppiness allows them
# (CMAKE_DISABLE_PRECOMPILE_HEADERS decides either way).
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT DEFINED CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
set(KESTREL_PRECOMPILED <algorithm> <array> <cmath> <cstdint> <cstdlib> <cstring> <filesystem>
    <functional> <map> <memory> <optional> <string> <string_view> <unordered_map> <utility>
    <vector>)

# kestrel_precompile(<target> [TEST]): the headers above for the target, with GoogleTest's for a
# TEST and wx's for a target built on wx. One precompiled header serves every target built with
# the same flags, as each is hundreds of megabytes: g++ takes one only where it was built with
# the flags of the file that includes it (wx's definitions, GoogleTest's, position-independent
# code in shared libraries), so the targets are sorted by those once every target is known, when
# the wx flags that come with a target's libraries can be seen (kestrel_share_precompiled).
function(kestrel_precompile target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  if(ARGV1 STREQUAL "TEST")
    set_property(TARGET ${target} PROPERTY KESTREL_PRECOMPILE_TEST ON)
    # g++ 12 forgets that the standard headers are system headers when they come precompiled,
    # and then reports its known false alarm inside std::string's operator+ (a copy "out of the
    # bounds" of a string) at a test's line. The sanitizer suite checks the tests' bounds.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTREL_PRECOMPILE_TARGETS ${target})
endfunction()

# kestrel_wx_source(<target> <out>): the target whose usage requirements bring wx's flags to
# <target> (itself, or a library it uses), or an empty text when it is not built with wx.
function(kestrel_wx_source target out)
  set(queue ${target})
  set(seen "")
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(definitions ${current} INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(libraries ${current} INTERFACE_LINK_LIBRARIES)
    if(current STREQUAL target)
      get_target_property(definitions ${current} COMPILE_DEFINITIONS)
      get_target_property(libraries ${current} LINK_LIBRARIES)
    endif()
    if("__WXGTK__" IN_LIST definitions)
      set(${out} ${current} PARENT_SCOPE)
      return()
    endif()
    # Libraries linked only ($<LINK_ONLY:...>) bring no flags, and are not targets by that name.
    if(libraries)
      list(APPEND queue ${libraries})
    endif()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Gives each target of kestrel_precompile the precompiled header of its flags, made by a target of
# its own. Flags that only one file is built with get none: its one header build would cost what
# it saves (gen_xer alone in the sanitizer trees).
function(kestrel_share_precompiled)
  get_property(targets GLOBAL PROPERTY KESTREL_PRECOMPILE_TARGETS)
  set(donors "")
  foreach(target IN LISTS targets)
    get_target_property(test ${target} KESTREL_PRECOMPILE_TEST)
    get_target_property(type ${target} TYPE)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      set(pic ON)
    endif()
    kestrel_wx_source(${target} wx)
    set(donor kestrel_pch)
    if(test)
      string(APPEND donor _test)
    endif()
    if(wx)
      string(APPEND donor _wx)
    endif()
    if(pic)
      string(APPEND donor _pic)
    endif()
    if(NOT donor IN_LIST donors)
      list(APPEND donors ${donor})
      set(${donor}_targets "")
      set(${donor}_files 0)
      set(${donor}_test ${test})
      set(${donor}_wx ${wx})
      set(${donor}_pic ${pic})
    endif()
    list(APPEND ${donor}_targets ${target})
    get_target_property(sources ${target} SOURCES)
    list(LENGTH sources count)
    math(EXPR ${donor}_files "${${donor}_files} + ${count}")
  endforeach()

  set(dummy ${CMAKE_BINARY_DIR}/kestrel_pch.cpp)
  file(CONFIGURE OUTPUT ${dummy} CONTENT "// The precompiled header's target has this file alone.\n")
  foreach(donor IN LISTS donors)
    if(${donor}_files LESS 2)
      continue()
    endif()
    set(wx ${${donor}_wx})
    add_library(${donor} OBJECT ${dummy})
    if(${donor}_pic)
      set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    target_compile_options(${donor} PRIVATE ${KESTREL_WARNINGS})
    set(headers ${KESTREL_PRECOMPILED})
    if(${donor}_test)
      target_link_libraries(${donor} PRIVATE GTest::gtest)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    if(wx)
      # The flags alone: linking the library would make it wait for (or on) its own users.
      foreach(kind COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
        get_target_property(values ${wx} INTERFACE_${kind})
        if(values)
          set_property(TARGET ${donor} APPEND PROPERTY ${kind} ${values})
        endif()
      endforeach()
      get_target_property(system ${wx} INTERFACE_SYSTEM_INCLUDE_DIRECTORIES)
      if(system)
        target_include_directories(${donor} SYSTEM PRIVATE ${system})
      endif()
      list(APPEND headers <wx/wx.h>)
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
    foreach(target IN LISTS ${donor}_targets)
      target_precompile_headers(${target} REUSE_FROM ${donor})
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER CALL kestrel_share_precompiled)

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
  kestrel_precompile(kestrel_${name})
endfunction()

# kestrel_copy_folders(<target> <name> <folder>...): copies each folder of the source tree (given
# from its top) to the same place under the calling folder's build folder, beside the target's
# executable. One copy serves every target of a build folder, so that two never empty and fill the
# same folder at once. Each folder is emptied first, and the copy runs again when a file comes or
# goes, so that a file gone from the source goes from the build too.
function(kestrel_copy_folders target name)
  file(RELATIVE_PATH here ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  string(MAKE_C_IDENTIFIER "copy_${name}_${here}" copy)
  if(NOT TARGET ${copy})
    set(globs "")
    set(commands "")
    foreach(folder ${ARGN})
      list(APPEND globs ${PROJECT_SOURCE_DIR}/${folder}/*)
      list(APPEND commands
           COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_CURRENT_BINARY_DIR}/${folder}
           COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/${folder}
                   ${CMAKE_CURRENT_BINARY_DIR}/${folder})
    endforeach()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
    # The copy's inputs are all older than its stamp when one is removed: the list of them,
    # rewritten only when it changes, is the input that tells.
    set(listed ${CMAKE_CURRENT_BINARY_DIR}/${name}.files)
    string(REPLACE ";" "\n" text "${files}")
    set(old "")
    if(EXISTS ${listed})
      file(READ ${listed} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${listed} "${text}")
    endif()
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.stamp)
    string(JOIN ", " shown ${ARGN})
    add_custom_command(
      OUTPUT ${stamp}
      ${commands}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${files} ${listed}
      COMMENT "Copying ${shown} into ${here}")
    add_custom_target(${copy} DEPENDS ${stamp})
  endif()
  add_dependencies(${target} ${copy})
endfunction()

# kestrel_test(<name> [SOURCES ...] DEPS ... [GUI] [SHELL] [ARGS ...]): a GoogleTest program
# registered with ctest. Without SOURCES it takes every *_test.cpp of the calling folder. Tests run
# under a non-UTC zone so that any leak of local time shows.
#   GUI    paints through wx: needs a display (ctest label "gui"; scripts/test.sh runs the suite
#          inside one xvfb-run) and skips without one, but fails where the run promised one
#          (KESTREL_REQUIRE_DISPLAY, tests/display_required.h). Pictures go beside the program
#          (KESTREL_TEST_OUTPUT) for a person to look at. Left out when wx is not found.
#   SHELL  (implies GUI) starts the application shell once for the whole program, as the program
#          starts it (tests/app/gui_shell.cpp), and gives real mouse and key input on the one
#          display: one ctest entry per program, run one at a time, with the layouts and texts
#          beside it. ARGS go on its command line.
# LeakSanitizer ignores what the system libraries under wx keep until exit (tests/lsan.supp).
function(kestrel_test name)
  cmake_parse_arguments(ARG "GUI;SHELL" "" "SOURCES;DEPS;ARGS" ${ARGN})
  if(ARG_SHELL)
    set(ARG_GUI ON)
  endif()
  if(ARG_GUI AND NOT TARGET kestrel_draw_wx)
    return()
  endif()
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  if(ARG_SHELL)
    # The shell's driver is the same in every SHELL program: built once, its objects linked into
    # each (its test environment registers itself, which a static library would leave out).
    if(NOT TARGET kestrel_gui_shell)
      add_library(kestrel_gui_shell OBJECT ${PROJECT_SOURCE_DIR}/tests/app/gui_shell.cpp
                  ${PROJECT_SOURCE_DIR}/tests/app/x_wheel.cpp)
      target_compile_options(kestrel_gui_shell PRIVATE ${KESTREL_WARNINGS})
      target_include_directories(kestrel_gui_shell PRIVATE ${PROJECT_SOURCE_DIR}/src
                                 ${PROJECT_SOURCE_DIR}/tests)
      target_compile_definitions(kestrel_gui_shell PRIVATE
                                 KESTREL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
      find_package(PkgConfig REQUIRED)
      pkg_check_modules(KESTREL_GDK REQUIRED IMPORTED_TARGET gdk-3.0)
      target_link_libraries(kestrel_gui_shell PUBLIC kestrel_app X11 Xtst PkgConfig::KESTREL_GDK
                            GTest::gtest)
      kestrel_precompile(kestrel_gui_shell TEST)
    endif()
    list(APPEND ARG_DEPS kestrel_gui_shell)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  # A SHELL program has the shell driver's main, which tells ctest when it could run nothing.
  if(ARG_SHELL)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE KESTREL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  kestrel_precompile(${name} TEST)
  if(NOT ARG_GUI)
    gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "TZ=Pacific/Auckland" DISCOVERY_TIMEOUT 60)
    return()
  endif()
  target_compile_definitions(${name} PRIVATE KESTREL_TEST_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}")
  set(leaks "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  if(NOT ARG_SHELL)
    gtest_discover_tests(${name} PROPERTIES LABELS gui ENVIRONMENT "TZ=Pacific/Auckland"
                         ENVIRONMENT_MODIFICATION "${leaks}" DISCOVERY_TIMEOUT 60)
    return()
  endif()
  kestrel_copy_layouts(${name})
  kestrel_copy_resources(${name})
  add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
  # The SHELL programs are the longest entries and take the input one at a time: a parallel ctest
  # starts them first, so that the rest of the suite runs beside them rather than after them.
  # Such an entry holds many tests, so one that skips is told in its output only (scripts/test.sh
  # counts them): ctest's skip pattern would mark the whole entry skipped, and so hide another
  # test's failure. A program that ran nothing for want of a display exits with the skip code.
  set_tests_properties(${name} PROPERTIES LABELS gui RESOURCE_LOCK display_input COST 1000
                       SKIP_RETURN_CODE 77
                       ENVIRONMENT "TZ=Pacific/Auckland" ENVIRONMENT_MODIFICATION "${leaks}")
endfunction()

# kestrel_bench(<name> SOURCES ... DEPS ...): a benchmark program in bench/.
function(kestrel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  kestrel_precompile(${name})
endfunction()
