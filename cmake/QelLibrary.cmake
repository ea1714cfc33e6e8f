# qel_library(<name> [DEPENDS <libs>...] [TEST_DEPENDS <libs>...] [TEST_ENVIRONMENT <VAR=value>...])
#
# One static library per engine or game folder: every .cpp below the folder except those in a
# tests/, benchmarks/ or fuzz/ folder (fuzz targets are built apart, with clang). The tests/ folder
# becomes <name>_tests, one GoogleTest program registered with CTest; a benchmarks/ folder becomes
# <name>_benchmarks when Google Benchmark is there. TEST_ENVIRONMENT is set for every test CTest runs.
function(qel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS;TEST_ENVIRONMENT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(tests|benchmarks|fuzz)/")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Qel/src ${PROJECT_SOURCE_DIR}/Qel/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} Threads::Threads)

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPENDS} GTest::gtest_main GTest::gmock)
    if(ARG_TEST_ENVIRONMENT)
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ARG_TEST_ENVIRONMENT}")
    else()
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60)
    endif()
  endif()

  file(GLOB_RECURSE benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
  if(benches AND benchmark_FOUND)
    add_executable(${name}_benchmarks ${benches})
    target_link_libraries(${name}_benchmarks PRIVATE ${name} benchmark::benchmark_main)
  endif()
endfunction()
