# qelsim_folder_library(<name> [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...] [EXCLUDE ...]): a static
# library of every source in the calling folder but the excluded file names, or of the listed
# SOURCES where one folder holds more than one library. DEPS are
# what the library's headers need as well (public), PRIVATE_DEPS what only its sources use.
function(qelsim_folder_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    qelsim_folder_sources(sources)
  endif()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  # A folder that holds no source yet gives a library of headers only.
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h|ui|qrc)$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_options(${name} PRIVATE ${QELSIM_FUZZ_COVERAGE_FLAGS})
  qelsim_precompile_headers(${name})
  qelsim_unity_build(${name})
endfunction()

# qelsim_unity_build(<target>): the target compiled in batches of QELSIM_UNITY_BATCH_SIZE sources
# when QELSIM_UNITY_BUILD is on. Sources of one batch share one translation unit: names local to a
# file (anonymous namespaces, statics, using-directives) must not clash with the other files'.
function(qelsim_unity_build target)
  if(NOT QELSIM_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                        UNITY_BUILD_BATCH_SIZE ${QELSIM_UNITY_BATCH_SIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a source included into a batch for a header, and a class of it that derives from
    # (or holds) a type of its anonymous namespace for one that each includer would see
    # differently. A source is included once, in its batch: the warning does not apply.
    set_target_properties(${target} PROPERTIES UNITY_BUILD_CODE_BEFORE_INCLUDE
                          "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"")
  endif()
endfunction()

# qelsim_lightly_optimised(<target>): the target compiled for debugging (-Og) in the optimised build
# types, and unoptimised (-O0) under a sanitizer. For the test programs and tools: their own code
# runs briefly, and the optimiser is much of their compile time (-O1 takes a fifth longer than
# -Og with GCC, and twice as long as -O0 with the sanitizers' instrumentation). -Og keeps GCC's
# warnings that need the optimiser (maybe-uninitialized); clang reads it as -O1. The libraries they
# test keep their own optimisation, so what the tests exercise runs as it is built for.
function(qelsim_lightly_optimised target)
  if(QELSIM_SANITIZE OR QELSIM_THREAD_SANITIZER)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>)
  endif()
endfunction()

# qelsim_precompile_headers(<target> [headers ...]): the target's sources compiled with the common
# headers (cmake/QelSimPrecompiled.h) and the given ones precompiled, when QELSIM_PRECOMPILE_HEADERS
# is on. Each target has its own: targets differ in their Qt modules and defines.
function(qelsim_precompile_headers target)
  if(QELSIM_PRECOMPILE_HEADERS)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/QelSimPrecompiled.h ${ARGN})
  endif()
endfunction()

# qelsim_folder_sources(<variable>): every source of the calling folder.
function(qelsim_folder_sources variable)
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# The environment of every test process: offscreen widgets, UTC, a fixed locale.
set(QELSIM_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LC_ALL=C.UTF-8")
# The leak checker does not follow the thread-local blocks of libraries loaded at run time (the SQL
# drivers, the Firebird client): with this clang its tracking of them records blocks that do not
# exist, and the check at exit then crashes on them.
if(QELSIM_SANITIZE)
  list(APPEND QELSIM_TEST_ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1" "ASAN_OPTIONS=intercept_tls_get_addr=0"
       "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp:print_suppressions=0")
endif()
if(QELSIM_THREAD_SANITIZER)
  list(APPEND QELSIM_TEST_ENVIRONMENT
       "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${PROJECT_SOURCE_DIR}/tools/tsan.supp")
endif()
# qelsim_thread_sanitized(<target>): the target compiled (and, for a program, linked) with
# ThreadSanitizer when QELSIM_THREAD_SANITIZER is on.
function(qelsim_thread_sanitized target)
  if(QELSIM_THREAD_SANITIZER)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()
set(QELSIM_TEST_SHARDS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QelSimTestShards.cmake)

# qelsim_test_suite(<name> [DEPS ...] [TESTS_PER_PROCESS n] [ENVIRONMENT ...]): one GoogleTest
# program of every source in the calling folder; ENVIRONMENT adds to the environment of its tests. CTest runs it as one process per test suite, split into shards of at most
# n tests (default 20) so that slow suites still run in parallel; the entries are named
# "<folder>.<suite>" (plus ".<k>of<shards>") and labelled with the folder under tests/.
function(qelsim_test_suite name)
  cmake_parse_arguments(ARG "" "TESTS_PER_PROCESS" "DEPS;ENVIRONMENT" ${ARGN})
  set(environment ${QELSIM_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
  if(NOT ARG_TESTS_PER_PROCESS)
    set(ARG_TESTS_PER_PROCESS 20)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS})
  qelsim_precompile_headers(${name} <QTest> <gtest/gtest.h> <gmock/gmock.h>)
  qelsim_lightly_optimised(${name})
  qelsim_unity_build(${name})

  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  # A nested folder (controls/core) is labelled with its path and with its top folder.
  string(REGEX REPLACE "/.*" "" top_folder "${folder}")
  set(labels "${folder}")
  if(NOT top_folder STREQUAL folder)
    list(APPEND labels "${top_folder}")
  endif()

  # The list of entries is made when CTest starts, from the program's own list of tests, and
  # remade only when the program or the way entries are made is newer than it.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(QELSIM_TEST_EXECUTABLE [==[$<TARGET_FILE:${name}>]==])
set(QELSIM_TESTS_FILE [==[${tests_file}]==])
if(NOT EXISTS \"\${QELSIM_TEST_EXECUTABLE}\")
  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
  return()
endif()
if(NOT EXISTS \"\${QELSIM_TESTS_FILE}\" OR
   NOT \"\${QELSIM_TESTS_FILE}\" IS_NEWER_THAN \"\${QELSIM_TEST_EXECUTABLE}\" OR
   NOT \"\${QELSIM_TESTS_FILE}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
   NOT \"\${QELSIM_TESTS_FILE}\" IS_NEWER_THAN [==[${QELSIM_TEST_SHARDS_SCRIPT}]==])
  set(QELSIM_TEST_PREFIX [==[${folder}]==])
  set(QELSIM_TEST_LABELS [==[${labels}]==])
  set(QELSIM_TEST_ENVIRONMENT [==[${environment}]==])
  set(QELSIM_TEST_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(QELSIM_TESTS_PER_PROCESS ${ARG_TESTS_PER_PROCESS})
  include([==[${QELSIM_TEST_SHARDS_SCRIPT}]==])
endif()
include(\"\${QELSIM_TESTS_FILE}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# qelsim_fuzz_target(<name> [DEPS ...]): the libFuzzer program fuzz_<name> from <name>.cpp in the
# calling folder, and the test fuzz.<name> that replays its corpus, corpus/<name>/, once.
function(qelsim_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_compile_options(fuzz_${name} PRIVATE ${QELSIM_FUZZ_COVERAGE_FLAGS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${name} has no corpus folder ${corpus}")
  endif()
  # -runs=0: run every input of the corpus once, mutate nothing, write nothing.
  add_test(NAME fuzz.${name} COMMAND fuzz_${name} -runs=0 ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT "${QELSIM_TEST_ENVIRONMENT}" TIMEOUT 300)
endfunction()
