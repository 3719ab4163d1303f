# Writes the CTest entries of a GoogleTest program: one per test suite, the suite's cases run in
# one process. Runs after each build of the program.
#   cmake -DPROGRAM=<path> -DNAME=<program name> -DOUTPUT=<file> -DWORKING_DIRECTORY=<dir>
#         -DENVIRONMENT=<VAR=VALUE;...> -P TestSuites.cmake
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors
                RESULT_VARIABLE _rc TIMEOUT 60)
if(NOT _rc EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${_rc}): ${_listing}${_errors}")
endif()
string(REPLACE "\n" ";" _lines "${_listing}")
set(_entries "")
foreach(line IN LISTS _lines)
  # A suite line: "Suite." or "Prefix/Suite." at the start, its cases indented below it.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(_suite ${CMAKE_MATCH_1})
    set(_test "${NAME}.${_suite}")
    string(APPEND _entries "add_test([=[${_test}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${_suite}.*]=])\n"
                           "set_tests_properties([=[${_test}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=]"
                           " ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${_entries}")
