# Run by CTest when it starts (see qelsim_test_suite): lists the tests of one GoogleTest program
# and writes QELSIM_TESTS_FILE with one entry per test suite, or per shard of a large suite, or per
# test when QELSIM_TESTS_PER_PROCESS is 1. GoogleTest applies its sharding to the filtered list, so
# shard k of n runs every n-th test of the suite.

function(qelsim_add_entry name filter environment)
  string(APPEND content
    "add_test([==[${name}]==] [==[${QELSIM_TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES"
    " WORKING_DIRECTORY [==[${QELSIM_TEST_WORKING_DIRECTORY}]==]"
    " LABELS [==[${QELSIM_TEST_LABELS}]==]"
    " ENVIRONMENT [==[${environment}]==]"
    " TIMEOUT 300)\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

execute_process(
  COMMAND "${QELSIM_TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${QELSIM_TEST_WORKING_DIRECTORY}"
  TIMEOUT 60
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)

set(content "")
if(NOT result EQUAL 0)
  # A program that cannot list its tests fails as one entry that shows why.
  get_filename_component(program "${QELSIM_TEST_EXECUTABLE}" NAME)
  string(APPEND content
    "add_test([==[${QELSIM_TEST_PREFIX}.${program}_cannot_list_its_tests]==] [==[${QELSIM_TEST_EXECUTABLE}]==] --gtest_list_tests)\n"
    "set_tests_properties([==[${QELSIM_TEST_PREFIX}.${program}_cannot_list_its_tests]==] PROPERTIES"
    " LABELS [==[${QELSIM_TEST_LABELS}]==] ENVIRONMENT [==[${QELSIM_TEST_ENVIRONMENT}]==])\n")
  file(WRITE "${QELSIM_TESTS_FILE}" "${content}")
  return()
endif()

# Suite lines start in the first column and end in "." (a comment may follow); test lines are
# indented. Disabled tests are not counted.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_of_${suite} "")
  elseif(DEFINED suite AND NOT line MATCHES "^  DISABLED_" AND line MATCHES "^  ([^ ]+)")
    list(APPEND tests_of_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(suite IN LISTS suites)
  list(LENGTH tests_of_${suite} count)
  if(count EQUAL 0)
    continue()
  endif()
  if(QELSIM_TESTS_PER_PROCESS EQUAL 1)
    foreach(test IN LISTS tests_of_${suite})
      qelsim_add_entry("${QELSIM_TEST_PREFIX}.${suite}.${test}" "${suite}.${test}" "${QELSIM_TEST_ENVIRONMENT}")
    endforeach()
    continue()
  endif()
  math(EXPR shards "(${count} + ${QELSIM_TESTS_PER_PROCESS} - 1) / ${QELSIM_TESTS_PER_PROCESS}")
  if(shards EQUAL 1)
    qelsim_add_entry("${QELSIM_TEST_PREFIX}.${suite}" "${suite}.*" "${QELSIM_TEST_ENVIRONMENT}")
    continue()
  endif()
  foreach(index RANGE 1 ${shards})
    math(EXPR shard_index "${index} - 1")
    set(environment ${QELSIM_TEST_ENVIRONMENT} "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard_index}")
    qelsim_add_entry("${QELSIM_TEST_PREFIX}.${suite}.${index}of${shards}" "${suite}.*" "${environment}")
  endforeach()
endforeach()
file(WRITE "${QELSIM_TESTS_FILE}" "${content}")
