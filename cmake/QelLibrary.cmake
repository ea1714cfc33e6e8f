# qel_library(<name> [FOLDERS] [NO_SHUFFLED_RUN] [DEPENDS <libs>...] [TEST_DEPENDS <libs>...]
#             [TEST_ENVIRONMENT <VAR=value>...] [TEST_LABELS <label>...])
#
# One static library per engine or game folder: every .cpp below the folder except those in a
# tests/, benchmarks/ or fuzz/ folder. Beside it, from the same folder:
#   tests/       <name>_tests, one GoogleTest program that CTest runs (qel_test_program; when QEL_TESTS is on);
#   benchmarks/  <name>_benchmarks, a Google Benchmark program that CTest runs once, briefly, so it
#                cannot rot, failing when a benchmark stops with an error (cmake/run-benchmark;
#                optimised builds only: not with sanitizers or for fuzzing);
#   fuzz/        in fuzzing builds (QEL_FUZZ), one libFuzzer target per <Target>Fuzzer.cpp, run by
#                the name of the file and seeded from fuzz/corpus/<Target>Fuzzer/; all of a library's
#                targets share one program, <name>_fuzzers (qel_fuzz_targets); the folder's other .cpp
#                files are helpers compiled into it, and QEL_FUZZ_DIR names the folder.
# FOLDERS: the library is split into subfolders, each with its own tests/ and benchmarks/ beside its
# code; all of them go into the one <name>_tests and <name>_benchmarks (the game library does this).
# TEST_ENVIRONMENT is set for every test and benchmark run that CTest makes; TEST_LABELS are the
# labels of the tests' CTest entries (`ctest -L <label>` picks them out).
# NO_SHUFFLED_RUN: CTest does not run <name>_tests whole once more (qel_test_program), for a
# program whose tests take minutes; CTest runs each of them alone, the longest first (by the record
# of their times, cmake/test-costs.txt in a fresh folder), beside the many short ones.
# Everything here compiles in unity batches; see "Build" in docs/DESIGN.md for the rules that follow.
# qel_test_program(<test program> [NO_SHUFFLED_RUN] [ENVIRONMENT <VAR=value>...] [LABELS <label>...]):
# the GoogleTest program compiles in unity batches with the test options, and CTest runs each of its
# test suites in a process of its own (with the environment and labels) and the whole program once
# more in one process, its tests shuffled at a fixed seed, so that a test leaning on what an earlier
# one left (or failing to put back what it changed) fails in CI, reproducibly. NO_SHUFFLED_RUN, for
# a program whose tests take minutes, leaves that run out and runs each test in a process of its own
# so that the long ones run side by side. No entry sets a COST: CTest orders entries by the record
# of their times only where none is set (see the top CMakeLists.txt). With QEL_RUN_TESTS off the
# program is only built.
function(qel_test_program program)
  cmake_parse_arguments(ARG "NO_SHUFFLED_RUN" "" "ENVIRONMENT;LABELS" ${ARGN})
  qel_compile_in_batches(${program} ${QEL_TEST_BATCH_SIZE})
  target_compile_options(${program} PRIVATE ${QEL_TEST_COMPILE_OPTIONS})
  if(NOT QEL_RUN_TESTS)
    qel_check_only(${program})
    return()
  endif()
  if(NOT ARG_NO_SHUFFLED_RUN)
    qel_suite_tests(${program} "${ARG_ENVIRONMENT}" "${ARG_LABELS}")
    add_test(NAME ${program}_shuffled COMMAND ${QEL_TEST_LAUNCHER} $<TARGET_FILE:${program}> --gtest_shuffle --gtest_random_seed=7 --gtest_brief=1)
    # It holds the time of all its program's tests in one process (the game's, about 500 s under
    # the sanitizers on a quiet core), so it is not held to the time a single test may take.
    set_tests_properties(${program}_shuffled PROPERTIES LABELS shuffled TIMEOUT 1800)
    if(ARG_ENVIRONMENT)
      set_tests_properties(${program}_shuffled PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    return()
  endif()
  set(labels "")
  if(ARG_LABELS)
    set(labels LABELS "${ARG_LABELS}")
  endif()
  # GoogleTest's discovery runs each test through the program's emulator, here the launcher (its
  # listing too, which the launcher runs as it is outside tools/test's run).
  set_target_properties(${program} PROPERTIES CROSSCOMPILING_EMULATOR ${QEL_TEST_LAUNCHER})
  # The environment stays one argument: a list of several settings would split into properties.
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES ${labels} ENVIRONMENT "${ARG_ENVIRONMENT}")
  elseif(ARG_LABELS)
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 PROPERTIES ${labels})
  else()
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# qel_suite_tests(<test program> <environment> <labels>): one CTest entry for each of the program's
# test suites, <program>:<suite>, listed again after each link as GoogleTest's own discovery does.
# A process of a sanitized test program takes about a third of a processor second to start and to
# end, whatever it runs: longer than most tests, so a process for each test spent most of the tests'
# time on that.
function(qel_suite_tests program environment labels)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${program}")
  add_custom_command(TARGET ${program} POST_BUILD
                     BYPRODUCTS "${base}_suites.cmake"
                     COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${program}>"
                             -D "TEST_NAME_PREFIX=${program}" -D "TEST_TIMEOUT=60"
                             -D "TEST_LAUNCHER=${QEL_TEST_LAUNCHER}"
                             -D "CTEST_FILE=${base}_suites.cmake" -P "${PROJECT_SOURCE_DIR}/cmake/QelSuiteTests.cmake"
                     VERBATIM)
  set(properties "COST 0")
  if(labels)
    string(APPEND properties " LABELS [==[${labels}]==]")
  endif()
  if(environment)
    string(APPEND properties " ENVIRONMENT [==[${environment}]==]")
  endif()
  file(WRITE "${base}_include.cmake"
       "if(EXISTS [==[${base}_suites.cmake]==])\n"
       "  include([==[${base}_suites.cmake]==])\n"
       "  set_tests_properties(\${${program}_SUITES} PROPERTIES ${properties})\n"
       "else()\n"
       "  add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

function(qel_library name)
  cmake_parse_arguments(ARG "FOLDERS;NO_SHUFFLED_RUN" "" "DEPENDS;TEST_DEPENDS;TEST_ENVIRONMENT;TEST_LABELS" ${ARGN})
  set(below "")
  if(ARG_FOLDERS)
    set(below "([^/]+/)?")
  endif()
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(sources ${all_sources})
  list(FILTER sources EXCLUDE REGEX "/(tests|benchmarks|fuzz)/")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Qel/src ${PROJECT_SOURCE_DIR}/Qel/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} Threads::Threads)
  qel_compile_in_batches(${name})
  # port lies below the base library whose headers are precompiled.
  set(precompiled OFF)
  if(NOT name STREQUAL "port")
    set(precompiled ON)
    qel_use_precompiled_base(${name})
  endif()

  if(QEL_TESTS)
    set(tests ${all_sources})
    list(FILTER tests INCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${below}tests/")
    if(tests)
      add_executable(${name}_tests ${tests})
      target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPENDS} GTest::gtest_main GTest::gmock)
      # The library's objects come first in the link, before the test code's: of an inline
      # function that both compile out of line, the linker keeps the first copy it meets, and the
      # test code's (compiled at -O0 under the sanitizers) made the library's calls to it take
      # twice as long and more (the shape compiler's image lookup, the physics step's helpers).
      target_link_options(${name}_tests PRIVATE "SHELL:LINKER:--whole-archive $<TARGET_FILE:${name}> LINKER:--no-whole-archive")
      set(shuffled "")
      if(ARG_NO_SHUFFLED_RUN)
        set(shuffled NO_SHUFFLED_RUN)
      endif()
      qel_test_program(${name}_tests ${shuffled} ENVIRONMENT ${ARG_TEST_ENVIRONMENT} LABELS ${ARG_TEST_LABELS})
    endif()
  endif()

  if(QEL_BENCHMARKS)
    set(benches ${all_sources})
    list(FILTER benches INCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${below}benchmarks/")
    if(benches)
      add_executable(${name}_benchmarks ${benches})
      target_link_libraries(${name}_benchmarks PRIVATE ${name} benchmark::benchmark_main)
      qel_compile_in_batches(${name}_benchmarks)
      add_test(NAME ${name}_benchmarks COMMAND ${QEL_TEST_LAUNCHER} ${PROJECT_SOURCE_DIR}/cmake/run-benchmark $<TARGET_FILE:${name}_benchmarks>)
      set_tests_properties(${name}_benchmarks PROPERTIES LABELS benchmark ENVIRONMENT "${ARG_TEST_ENVIRONMENT}")
      add_dependencies(qel_benchmarks ${name}_benchmarks)
      set_property(GLOBAL APPEND PROPERTY QEL_BENCHMARK_PROGRAMS ${name}_benchmarks)
    endif()
  endif()

  if(QEL_FUZZ)
    qel_fuzz_targets(${name} ${precompiled} ${all_sources})
  endif()
endfunction()

# The precompiled header of the standard and base headers that most units include
# (cmake/precompiled-base.h), in clang builds (QEL_PRECOMPILED_HEADERS): the base library makes it
# once, and every library above port and the fuzz programs compile over it. Units of different
# targets may share it as they differ only in definitions and include folders that the base headers
# do not read. The test programs, optimised otherwise, parse their headers themselves: their time
# goes to generating code, and a precompiled GoogleTest saved them a few per cent.
function(qel_use_precompiled_base target)
  if(NOT QEL_PRECOMPILED_HEADERS)
    return()
  endif()
  if(target STREQUAL "XBase")
    target_precompile_headers(XBase PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled-base.h)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # No time stamp in the header, so that the compiler cache can serve it and the units over it.
      target_compile_options(XBase PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  else()
    target_precompile_headers(${target} REUSE_FROM XBase)
  endif()
endfunction()

# A test program that is never run (QEL_RUN_TESTS off, CI's optimised build) is compiled only as
# far as the compiler's checks go, for its warnings, and not linked: cmake/check-only stands in for
# its compiler and linker. The check still goes through the build's launcher (the compiler cache,
# which keeps a check's warnings and dependency file as it keeps an object), so a warm run takes
# every check from the cache instead of parsing every test again. A check is parsing, most of it
# the headers its files share, so the program is one unit that parses them once (the game's test
# program, 435 files: 2.5 GB, against 0.9 a batch of 64).
function(qel_check_only program)
  qel_compile_in_batches(${program} 0)
  set(launcher "${PROJECT_SOURCE_DIR}/cmake/check-only")
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  set_target_properties(${program} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}"
                                              RULE_LAUNCH_LINK "${PROJECT_SOURCE_DIR}/cmake/check-only")
endfunction()

# Unity batches: a target's files compile a few at a time as one translation unit, which parses
# the shared headers and emits their inline code once per batch instead of once per file. Test
# programs, whose every file brings GoogleTest's templates, batch twice as many.
function(qel_compile_in_batches target)
  set(size ${QEL_LIBRARY_BATCH_SIZE})
  if(ARGC GREATER 1)
    set(size ${ARGV1})
  endif()
  if(NOT QEL_UNITY_BATCH STREQUAL "")
    set(size ${QEL_UNITY_BATCH})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
endfunction()

# The fuzz targets of every fuzz/ folder among the library's sources link together as one program,
# <library>_fuzzers, which runs the target it is called by: each target is a link named after it
# (<Target>Fuzzer) beside the program, and a build target of that name makes it. A sanitized program
# holds its whole library (the class registries reach every class), so one program a target cost a
# CI machine gigabytes of disk and a link each. Each target defines libFuzzer's entry points, renamed
# after the target (see cmake/fuzz-dispatch.cpp.in): the program's sources compile in batches of the
# libraries' size, each included below its own names (qel_fuzz_batches).
# A target that gives the sanitizers options of its own keeps a program of its own: a process takes
# them before it knows which target it runs.
function(qel_fuzz_targets library precompiled)
  set(sources ${ARGN})
  list(FILTER sources INCLUDE REGEX "/fuzz/[^/]+Fuzzer\\.cpp$")
  set(shared "")
  set(alone "")
  foreach(source IN LISTS sources)
    file(STRINGS ${source} own_options REGEX "__(asan|lsan|ubsan)_default_")
    if(own_options)
      list(APPEND alone ${source})
    else()
      list(APPEND shared ${source})
    endif()
  endforeach()
  set(helpers ${ARGN})
  list(FILTER helpers INCLUDE REGEX "/fuzz/[^/]+\\.cpp$")
  list(FILTER helpers EXCLUDE REGEX "Fuzzer\\.cpp$")
  foreach(source IN LISTS alone)
    get_filename_component(target ${source} NAME_WE)
    get_filename_component(folder ${source} DIRECTORY)
    qel_fuzz_helpers_of(own_helpers "${source}" "${helpers}")
    foreach(file IN LISTS source own_helpers)
      get_filename_component(dir ${file} DIRECTORY)
      set_property(SOURCE ${file} APPEND PROPERTY COMPILE_DEFINITIONS QEL_FUZZ_DIR="${dir}")
    endforeach()
    qel_fuzz_program(${target} ${library} ${precompiled} ${source} ${own_helpers})
    add_dependencies(qel_fuzzers ${target})
    set_property(GLOBAL APPEND PROPERTY QEL_FUZZ_PROGRAMS
                 "${target}\t$<TARGET_FILE:${target}>\t${folder}/corpus/${target}")
  endforeach()
  if(NOT shared)
    return()
  endif()

  set(program ${library}_fuzzers)
  set(QEL_FUZZ_DECLARATIONS "")
  set(QEL_FUZZ_TABLE "")
  foreach(source IN LISTS shared)
    get_filename_component(target ${source} NAME_WE)
    string(APPEND QEL_FUZZ_DECLARATIONS
           "int ${target}_TestOneInput(const uint8_t*, size_t);\n"
           "__attribute__((weak)) int ${target}_Initialize(int*, char***);\n")
    string(APPEND QEL_FUZZ_TABLE "    {\"${target}\", ${target}_TestOneInput, ${target}_Initialize},\n")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/fuzz-dispatch.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/${program}.cpp @ONLY)
  qel_fuzz_helpers_of(shared_helpers "${shared}" "${helpers}")
  qel_fuzz_batches(batches ${program} ${shared} ${shared_helpers})
  qel_fuzz_program(${program} ${library} ${precompiled} ${batches} ${CMAKE_CURRENT_BINARY_DIR}/${program}.cpp)
  foreach(source IN LISTS shared)
    get_filename_component(target ${source} NAME_WE)
    get_filename_component(folder ${source} DIRECTORY)
    add_custom_command(TARGET ${program} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE_NAME:${program}> ${target}
                       WORKING_DIRECTORY $<TARGET_FILE_DIR:${program}> VERBATIM)
    add_custom_target(${target})
    add_dependencies(${target} ${program})
    add_dependencies(qel_fuzzers ${target})
    set_property(GLOBAL APPEND PROPERTY QEL_FUZZ_PROGRAMS
                 "${target}\t$<TARGET_FILE_DIR:${program}>/${target}\t${folder}/corpus/${target}")
  endforeach()
endfunction()

# The translation units (out) of a shared fuzz program's sources: batches of the libraries' size
# (QEL_UNITY_BATCH when set), written into the build folder, each source included with its folder
# as QEL_FUZZ_DIR and, for a target, libFuzzer's entry points renamed after it; the definitions end
# with their source. A batch parses the headers its sources share once, where a unit a source parsed
# them for each; so any two fuzz sources of a library may share a unit, as its other files may. A
# batch file is written only when its text changes, so an unchanged batch does not compile again.
function(qel_fuzz_batches out program)
  set(size ${QEL_LIBRARY_BATCH_SIZE})
  if(NOT QEL_UNITY_BATCH STREQUAL "")
    set(size ${QEL_UNITY_BATCH})
  endif()
  set(units "")
  set(text "")
  set(count 0)
  set(files ${ARGN})
  list(LENGTH files left)
  foreach(file IN LISTS files)
    get_filename_component(dir ${file} DIRECTORY)
    get_filename_component(name ${file} NAME_WE)
    string(APPEND text "#define QEL_FUZZ_DIR \"${dir}\"\n")
    if(name MATCHES "Fuzzer$")
      string(APPEND text "#define LLVMFuzzerTestOneInput ${name}_TestOneInput\n"
                         "#define LLVMFuzzerInitialize ${name}_Initialize\n")
    endif()
    string(APPEND text "#include \"${file}\"\n"
                       "#undef QEL_FUZZ_DIR\n#undef LLVMFuzzerTestOneInput\n#undef LLVMFuzzerInitialize\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${left} - 1")
    if(left EQUAL 0 OR (size GREATER 0 AND count EQUAL size))
      list(LENGTH units index)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${program}_batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
      list(APPEND units ${unit})
      set(text "")
      set(count 0)
    endif()
  endforeach()
  set(${out} ${units} PARENT_SCOPE)
endfunction()

# The helpers (out) that lie in the fuzz folder of one of the targets.
function(qel_fuzz_helpers_of out targets helpers)
  set(folders "")
  foreach(source IN LISTS targets)
    get_filename_component(folder ${source} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  set(found "")
  foreach(file IN LISTS helpers)
    get_filename_component(dir ${file} DIRECTORY)
    if(dir IN_LIST folders)
      list(APPEND found ${file})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One libFuzzer program of a library: each of its sources (or batches) a translation unit of its
# own, over the library's precompiled header if it has one (precompiled ON).
function(qel_fuzz_program program library precompiled)
  add_executable(${program} ${ARGN})
  target_link_libraries(${program} PRIVATE ${library})
  target_link_options(${program} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${program} PROPERTIES UNITY_BUILD OFF)
  if(precompiled AND QEL_PRECOMPILED_HEADERS)
    # Position-independent as the libraries are (a program's units are otherwise -fPIE), or clang
    # refuses the libraries' precompiled header; the sanitized programs link position-dependent anyway.
    target_compile_options(${program} PRIVATE -fPIC)
    qel_use_precompiled_base(${program})
  endif()
endfunction()

# Lists for tools/bench and tools/fuzz in the build folder: benchmarks.txt (one program a line) and
# fuzzers.txt (target, program and seed folder, tab-separated, a line). Called once, at the end.
function(qel_write_program_lists)
  get_property(benchmarks GLOBAL PROPERTY QEL_BENCHMARK_PROGRAMS)
  set(lines "")
  foreach(target IN LISTS benchmarks)
    string(APPEND lines "$<TARGET_FILE:${target}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/benchmarks.txt CONTENT "${lines}")

  get_property(fuzzers GLOBAL PROPERTY QEL_FUZZ_PROGRAMS)
  list(JOIN fuzzers "\n" lines)
  if(fuzzers)
    string(APPEND lines "\n")
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${lines}")
endfunction()
