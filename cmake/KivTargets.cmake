# kiv_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per layer folder. DEPS are public (they appear in headers), PRIVATE_DEPS are
# libraries used only inside .cpp files.
function(kiv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A layer whose first sources have not landed yet still gives its target.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "// no sources yet\n")
    set(ARG_SOURCES ${empty})
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC kiv_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kiv_test(NAME SOURCES ... DEPS ...)
# A GoogleTest executable, run by CTest as one test (its own output lists the cases). One process
# per suite keeps `make test` fast under the sanitizers.
function(kiv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kiv_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 600
    ENVIRONMENT "KIV_TEST=1;ASAN_OPTIONS=detect_leaks=0"
    LABELS "${ARG_LABELS}")
endfunction()

# kiv_bench(NAME SOURCES ... DEPS ...)
function(kiv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kiv_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY KIV_BENCHES ${name})
endfunction()

# kiv_app_layer(NAME DEPS ...)
# A layer of the application above the core (Model, Util, ui, View, Controller, shell): one static
# library from every .cpp below its folder, built on the layer(s) right below it (DEPS). Its
# headers include only layers below it; scripts/check-layers enforces that.
function(kiv_app_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  kiv_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ICU::uc ICU::i18n)
endfunction()
