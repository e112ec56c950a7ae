# Registers a GoogleTest program with CTest one test per suite rather than one per test: a
# process per test starts the program (and under the sanitizers, their run-time) over a
# thousand times, which costs more than the tests themselves.
#
#   tavlin_add_gtest_suites(TARGET [SPLIT suite...] [BATCHES n])
#
# After each build the program lists its tests; each suite becomes a CTest test named after the
# gtest filter it runs, without the closing "*": "Suite." runs Suite.*. A suite named in SPLIT
# is registered one test per first two words of its parameter names (up to the second "_"),
# so "Compilers/Decoder.EveryCountDecodesToItsKey/Gcc_WorkedExample_" runs that design's cases
# on gcc: the long matrices spread over the cores, and a preset can leave a part of them out
# by name. With BATCHES, the whole suites run in n tests instead of one each, for a program
# that is slow to start. A failing test is still named by gtest in the output.

set(TAVLIN_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake)

function(tavlin_add_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BATCHES" "SPLIT")
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(ctest_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  # The list separated by "|" so that it passes through the command line whole.
  string(REPLACE ";" "|" split "${arg_SPLIT}")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS "${ctest_file}"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "CTEST_FILE=${ctest_file}"
            -D "SPLIT=${split}"
            -D "BATCHES=${arg_BATCHES}"
            -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
            -P "${TAVLIN_GTEST_SUITES_SCRIPT}"
    VERBATIM)
  # CTest reads the list when it runs; before the first build there is none.
  file(WRITE "${ctest_include}"
       "if(EXISTS \"${ctest_file}\")\n"
       "  include(\"${ctest_file}\")\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${ctest_include}")
endfunction()
