# Run after a GoogleTest program links (cmake -P): writes CTEST_FILE, one CTest entry for each of the
# program's test suites, named <program>:<suite>, that runs the suite's tests in one process, and
# sets <program>_SUITES to the entries' names (for the properties, set where CTest includes the file).
#   TEST_EXECUTABLE   the program
#   TEST_LAUNCHER     the command each entry runs the program through (cmake/test-memo)
#   TEST_NAME_PREFIX  the program's name
#   TEST_TIMEOUT      seconds the listing may take
#   CTEST_FILE        the file to write
# A suite whose tests are all disabled gets no entry, as GoogleTest would run none of them.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                TIMEOUT ${TEST_TIMEOUT})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# The listing names a suite on a line of its own ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."),
# then each of its tests indented by two spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.(  #.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
    if(NOT suite MATCHES "(^|/)DISABLED_")
      list(APPEND suites "${suite}")
    endif()
    set(suite "")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite:\n${listing}")
endif()

set(script "set(${TEST_NAME_PREFIX}_SUITES \"\")\n")
foreach(suite IN LISTS suites)
  set(name "${TEST_NAME_PREFIX}:${suite}")
  string(APPEND script
         "add_test([==[${name}]==] [==[${TEST_LAUNCHER}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "list(APPEND ${TEST_NAME_PREFIX}_SUITES [==[${name}]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
