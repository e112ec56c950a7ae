# Run after a GoogleTest program is built (see GTestSuites.cmake): lists its tests and writes
# CTEST_FILE, one add_test a suite (or a part of a SPLIT suite).
#
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D SPLIT=a|b -D BATCHES=n
#         -D WORKING_DIRECTORY=... -P GTestSuitesList.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${errors}")
endif()

string(REPLACE "|" ";" split "${SPLIT}")
# The listing's brackets and semicolons (parameter texts) would break CMake's list handling.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(groups "")
set(suite "")
foreach(line IN LISTS lines)
  # A suite line: "Suite." or "Prefix/Suite.  # TypeParam = ..."; a test line is indented.
  if(line MATCHES "^([^ #]+\\.)")
    set(suite "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "\\.$" "" bare "${suite}")
    if(NOT bare IN_LIST split)
      list(APPEND groups "${suite}")
    endif()
  elseif(line MATCHES "^  ([^ #]+)" AND suite)
    set(test "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "\\.$" "" bare "${suite}")
    if(bare IN_LIST split)
      # "Test/First_Second_rest" -> "Suite.Test/First_Second_"; a name with fewer words
      # stands alone.
      if(test MATCHES "^([^/]+/[^_]+_[^_]+_)")
        list(APPEND groups "${suite}${CMAKE_MATCH_1}")
      else()
        list(APPEND groups "${suite}${test}")
      endif()
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES groups)

# With BATCHES, the whole suites run in that many tests, dealt out in turn, for a program
# whose every start is slow (its parameterised tests build designs when they register).
set(batches "")
if(BATCHES)
  set(suites "")
  set(parts "")
  foreach(group IN LISTS groups)
    if(group MATCHES "\\.$")
      list(APPEND suites "${group}")
    else()
      list(APPEND parts "${group}")
    endif()
  endforeach()
  list(LENGTH suites count)
  math(EXPR last "${BATCHES} - 1")
  foreach(b RANGE ${last})
    set(filter_${b} "")
  endforeach()
  set(i 0)
  foreach(suite IN LISTS suites)
    math(EXPR b "${i} % ${BATCHES}")
    if(filter_${b})
      string(APPEND filter_${b} ":")
    endif()
    string(APPEND filter_${b} "${suite}*")
    math(EXPR i "${i} + 1")
  endforeach()
  foreach(b RANGE ${last})
    math(EXPR n "${b} + 1")
    get_filename_component(program "${TEST_EXECUTABLE}" NAME)
    list(APPEND batches "${program}/${n}of${BATCHES}=${filter_${b}}")
  endforeach()
  set(groups "${parts}")
endif()

set(out "# Written by GTestSuitesList.cmake from ${TEST_EXECUTABLE} --gtest_list_tests.\n")
foreach(batch IN LISTS batches)
  string(REGEX MATCH "^[^=]+" name "${batch}")
  string(REGEX REPLACE "^[^=]+=" "" filter "${batch}")
  string(APPEND out
         "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY "
         "[==[${WORKING_DIRECTORY}]==])\n")
endforeach()
foreach(group IN LISTS groups)
  # A suite or a part of one runs every test whose name starts with the group's name; a single
  # test of a split suite runs alone.
  if(group MATCHES "\\.$" OR group MATCHES "_$")
    set(filter "${group}*")
  else()
    set(filter "${group}")
  endif()
  # The parts of a split suite are the long ones: a parallel run starts them first, before
  # CTest has timed any test.
  set(cost "")
  if(NOT group MATCHES "\\.$")
    set(cost " COST 100")
  endif()
  string(APPEND out
         "add_test([==[${group}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${group}]==] PROPERTIES WORKING_DIRECTORY "
         "[==[${WORKING_DIRECTORY}]==]${cost})\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${out}")
