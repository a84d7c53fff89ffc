# Installs the build into a fresh prefix and checks that each file the program looks for beside
# itself is there. Run by ctest with -DBUILD=<build folder> -DPREFIX=<scratch folder>.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/kestrel bin/resources/help/kestrel-help.html bin/resources/lang/ENU/strings.txt
             bin/resources/lang/FRA/strings.txt share/applications/kestrel.desktop)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(GLOB_RECURSE layouts ${PREFIX}/bin/Layouts/*.plf)
if(NOT layouts)
  message(FATAL_ERROR "no built-in layouts beside the installed program")
endif()
file(REMOVE_RECURSE ${PREFIX})
