# Shared layer libraries (KIV_SHARED_LIBS, on in the test build, scripts/cmake-test-config): every
# test program links most of the application, and with static libraries each of them copies (and
# relinks after any change) all of its code. Shared, a program links only its own units, and a
# changed library relinks alone: programs and libraries do not depend on the files of the shared
# libraries they link (LINK_DEPENDS_NO_SHARED), since they are bound at load time; a changed
# header recompiles, and so relinks, whatever includes it. The release, benchmark and fuzz builds
# keep static libraries.
option(KIV_SHARED_LIBS "Build the layer libraries as shared libraries" OFF)
if(KIV_SHARED_LIBS)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
endif()

# kiv_library(NAME [STATIC] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A library of a layer folder, with its row in cmake/KivLayers.cmake (the project libraries it builds
# on, its precompiled headers, its batch). DEPS are outside libraries that are public (they appear in
# headers), PRIVATE_DEPS libraries used only inside .cpp files. STATIC keeps it static in every build: a library that
# carries a static third-party library whose state must exist once per process (GoogleTest) is
# linked into the program itself.
function(kiv_library name)
  cmake_parse_arguments(ARG "STATIC" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A layer whose first sources have not landed yet still gives its target.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "// no sources yet\n")
    set(ARG_SOURCES ${empty})
  endif()
  if(KIV_SHARED_LIBS AND NOT ARG_STATIC)
    add_library(${name} SHARED ${ARG_SOURCES})
    # No NAME_EXPORTS macro: the units then share the precompiled header of their static builds.
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  # The project libraries it builds on and its precompiled headers are its row of
  # cmake/KivLayers.cmake; DEPS adds outside libraries that appear in its headers.
  target_link_libraries(${name} PUBLIC kiv_options ${KIV_LAYER_${name}_LINKS} ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set(pch "${KIV_LAYER_${name}_PCH}")
  if(pch STREQUAL "screens")
    target_compile_options(${name} PRIVATE ${KIV_SCREENS_OPTIMIZE} ${KIV_SCREENS_SANITIZE})
    kiv_use_pch(${name} kiv_pch_screens)
  elseif(pch STREQUAL "api" AND KIV_API_OPTIMIZE)
    target_compile_options(${name} PRIVATE ${KIV_API_OPTIMIZE})
    kiv_use_pch(${name} kiv_pch_api)
  elseif(pch STREQUAL "ui")
    kiv_use_pch(${name} kiv_pch_ui)
  else()
    kiv_use_pch(${name} kiv_pch_base)
  endif()
endfunction()

# The test programs' own units are compiled without optimisation: their code is GoogleTest's macros,
# fixtures and closures, built once and run once, and most of a test unit's cost under the
# sanitizers is code generation, which -O0 does in about half the time of -O1. The sanitizers stay
# on; the libraries under test keep the build's own flags. The test set of precompiled headers
# (kiv_pch_test) is built with the same option, since the compiler uses it only for units of the same
# optimisation level.
set(KIV_TEST_OPTIMIZE -O0 CACHE STRING "Optimisation option of the test programs' own units")

# The test programs' own units are compiled without the sanitizers' instrumentation (KIV_SANITIZE
# builds only; KIV_TEST_SANITIZE=ON instruments them too). The programs still link with the
# sanitizers, so the run-time (allocator, interceptors) is there and every library they test,
# kit_testing and the test hooks stay instrumented: a fault in product code is reported whether a
# test or a screen reaches it. What goes unchecked is the test's own code: its direct reads of freed
# or overrun memory, its own undefined behaviour and wrong downcasts, and the inline product code it
# instantiates in its own units. Three quarters of a test unit's compile time was that
# instrumentation (docs/build.md, "Build cost"). The libstdc++ of the build does not annotate its
# containers for ASan (_GLIBCXX_SANITIZE_VECTOR), so plain and instrumented code share them without
# false reports. kiv_pch_test is built the same way, since the compiler uses it only for units of the same
# flags.
option(KIV_TEST_SANITIZE "Instrument the test programs' own units for the sanitizers too" OFF)
set(KIV_TEST_PLAIN "")
if(KIV_SANITIZE AND NOT KIV_TEST_SANITIZE)
  set(KIV_TEST_PLAIN -fno-sanitize=all)
endif()

# The screens, views and composition root (app_view, app_controller, app_shell) can be compiled at
# another level than the rest of the build: the test build (scripts/cmake-test-config) compiles them
# at -O0. They are the largest part of the application (about half of a cold build's compile time at
# -O1 under the sanitizers, nearly all of it in optimisation and code generation), and their code
# runs a few times per test: handlers, layout glue and closures, while the drawing, layout solving,
# decoding and network code they call stays in kit, api and core at the build's level. The
# sanitizers stay on. Empty (the default, and in the release, benchmark and fuzz builds): the build's
# own level. The screens get their own set of precompiled headers (kiv_pch_screens) at that level.
set(KIV_SCREENS_OPTIMIZE "" CACHE STRING "Optimisation option of the View, Controller and shell libraries (empty: the build's)")
# Their sanitizer checks can be narrowed the same way: the test build keeps AddressSanitizer and
# the dynamic-type check (a wrong downcast) on them and leaves out the rest of
# UndefinedBehaviorSanitizer ("-fno-sanitize=undefined;-fsanitize=vptr"), whose checks of every
# access, shift and sum made up about a quarter of the screens' compile time at -O0 while their
# code is handlers and layout glue; kit, api and core below them keep every check.
set(KIV_SCREENS_SANITIZE "" CACHE STRING "Sanitizer options of the View, Tools, Controller and shell libraries, after the build's (empty: the build's)")

# The API layer (app_api) likewise: nearly all of its compile time is the field walks of its models
# (decode, archive, unarchive, equality), instantiated once per model in each group's *Classes.cpp;
# at -O1 under the sanitizers GCC spends most of it optimising that generated code. The test build
# compiles it at -O0, sanitizers on, with its own precompiled headers (kiv_pch_api: the headers of
# kiv_pch_base at that level). The sandbox server's library (kiv_sandbox: request handlers, sample
# data, the IM service's driver) compiles at the same level with the same set: at -O1 under the
# sanitizers its units cost three times as much, for code that answers a few requests per test;
# what it calls to build and parse answers (kit/base) stays at the build's level. Empty: the build's
# own level.
set(KIV_API_OPTIMIZE "" CACHE STRING "Optimisation option of the API library (empty: the build's)")

# The test files of one program compile in batches of this many (one translation unit each): the
# headers outside the precompiled set (fixtures, the screens under test) are then parsed, and the
# GoogleTest and std::function templates they share instantiated, once per batch, and each batch
# loads the precompiled header once. Files of one batch must not define the same file-local name;
# give such names a prefix of their file, or keep a file out of the batches with the source
# property SKIP_UNITY_BUILD_INCLUSION. 1 compiles every file on its own.
set(KIV_TEST_BATCH 12 CACHE STRING "Test files per translation unit of a test program")

# kiv_test(NAME SOURCES ... DEPS ... [SHARDS N])
# A GoogleTest executable, run by CTest as one test (its own output lists the cases). One process
# per suite keeps `make test` fast under the sanitizers. A long program runs as N CTest tests
# (NAME_1 ... NAME_N), each the cases of one GoogleTest shard, so that `ctest -j` runs them side by
# side; every case still runs exactly once.
# A vptr report names the type the object should have had; only shared_ptr's control block
# (_Sp_counted_base, from the web engine's script library, see cmake/KivOptions.cmake) is let through.
set(KIV_VPTR_FAILURE "does not point to an object of type '([^_]|_[^S]|_S[^p])")
# Leaks fail the test after which they show (tests/support/LeakCheck.cpp checks after every test,
# while the shared instances still hold what they keep; the check at exit would also report what
# their destruction leaves behind). The system libraries that keep their globals for the life of the
# process are left out (tests/support/leak-suppressions.txt). The fuzz replays check at exit.
set(KIV_LEAK_SUPPRESSIONS "suppressions=${CMAKE_SOURCE_DIR}/tests/support/leak-suppressions.txt:print_suppressions=0")
# The sanitizer does not follow __tls_get_addr (intercept_tls_get_addr=0): the records it keeps of
# the dynamic thread-local blocks of opened modules are misread with this C library (a block whose
# start and end are not addresses: the scan of the threads then crashes in the check's tracer, as
# soon as the web engine's threads run). Those blocks are then not scanned as roots; what only the
# web engine's libraries hold there is left out by the suppressions. The thread-local variables of
# the libraries the program starts with sit in its static blocks, which are still scanned.
# GTK's accessibility bridge is left off in tests (NO_AT_BRIDGE): looking for the accessibility bus
# makes D-Bus fork a launcher from the threaded test program, and the child can hang on a lock the
# sanitizer's allocator held at the fork.
set(KIV_TEST_SANITIZER_OPTIONS "ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0:intercept_tls_get_addr=0;LSAN_OPTIONS=${KIV_LEAK_SUPPRESSIONS};NO_AT_BRIDGE=1")
set(KIV_FUZZ_SANITIZER_OPTIONS "ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=${KIV_LEAK_SUPPRESSIONS}")

function(kiv_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # A program on the application's core gets the test build's records (tests/support/TestHooks.cpp).
  set(hooks "")
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^(app_core|app_model|app_util|app_ui|app_view|app_controller|app_shell|kiv_app)$")
      set(hooks kiv_test_hooks)
    endif()
  endforeach()
  if(TARGET kiv_test_leak_check)
    list(APPEND hooks kiv_test_leak_check)
  endif()
  if(TARGET kiv_test_patterns)
    list(APPEND hooks kiv_test_patterns)
  endif()
  # One on the composition root also gets the fixture's resets of the screens (tests/CMakeLists.txt).
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^(app_shell|kiv_app)$")
      list(APPEND hooks kiv_test_screen_resets)
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE kiv_options ${hooks} ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${KIV_TEST_OPTIMIZE} ${KIV_TEST_PLAIN})
  # A program on the composition root reads the screens' common headers and the application
  # fixture's from its own set (the views' few programs take the common one: a set of their own cost
  # more to build than it saved them).
  set(pch kiv_pch_test)
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^(app_shell|kiv_app)$")
      set(pch kiv_pch_test_screens)
    endif()
  endforeach()
  kiv_use_pch(${name} ${pch})
  # A folder's test files compile in batches (see KIV_TEST_BATCH). A file that includes
  # kit/base/ClassRegistration.h (to register models of its own) compiles on its own: in a batch, the
  # definition of kit::classInfoOf would reach the files after it, and each model they box would have
  # its field walks compiled again there instead of linking the API layer's (one batch of test_core
  # compiled the walks of every API model: 51 s of CPU, 20 s without them).
  if(KIV_TEST_BATCH GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KIV_TEST_BATCH})
    foreach(source IN LISTS ARG_SOURCES)
      get_filename_component(path ${source} ABSOLUTE)
      if(EXISTS ${path})
        file(STRINGS ${path} registers REGEX "^#include \"kit/base/ClassRegistration\\.h\"")
        if(registers)
          set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES
      TIMEOUT 1800
      ENVIRONMENT "KIV_TEST=1;${KIV_TEST_SANITIZER_OPTIONS}"
      FAIL_REGULAR_EXPRESSION "${KIV_VPTR_FAILURE}"
      LABELS "${ARG_LABELS}")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    add_test(NAME ${name}_${number} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_${number} PROPERTIES
      TIMEOUT 1800
      ENVIRONMENT "KIV_TEST=1;${KIV_TEST_SANITIZER_OPTIONS};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      FAIL_REGULAR_EXPRESSION "${KIV_VPTR_FAILURE}"
      LABELS "${ARG_LABELS}")
  endforeach()
endfunction()

# kiv_bench(NAME SOURCES ... DEPS ...)
function(kiv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kiv_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY KIV_BENCHES ${name})
endfunction()

# kiv_app_layer(NAME)
# A layer of the application above the core (Model, Util, ui, View, Tools, Controller, shell): one
# library from every .cpp below its folder, built on the layers its row of cmake/KivLayers.cmake
# names. Its headers include only layers below it; scripts/check-layers enforces that.
function(kiv_app_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  kiv_library(${name} SOURCES ${sources} PRIVATE_DEPS ICU::uc ICU::i18n)
endfunction()

# Precompiled headers. Most units spend more time parsing the standard library, GoogleTest and kit's
# common headers than compiling their own code; each of the sets below is parsed once per build
# instead (target_precompile_headers with REUSE_FROM). A header in a set is compiled into every unit
# of the targets that use it, whether the unit includes it or not, so a set holds only headers of
# layers below each of its users and nothing that defines objects or changes macros. The compilers refuse a
# precompiled header made with other code-generation flags (-fPIC for libraries, -fPIE for
# programs), so libraries and programs each have their own. ccache caches units built with them as
# long as its sloppiness allows pch_defines,time_macros (set in the top CMakeLists.txt).
option(KIV_PCH "Precompile the common standard, GoogleTest and kit headers" ON)

set(KIV_PCH_STD
  <algorithm> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <deque> <functional>
  <initializer_list> <list> <map> <memory> <mutex> <optional> <set> <string> <string_view> <thread>
  <tuple> <type_traits> <typeindex> <unordered_map> <utility> <variant> <vector>)
# kit/base, below every library of the tree.
set(KIV_PCH_BASE
  ${KIV_PCH_STD}
  "kit/base/Json.h" "kit/base/Text.h" "kit/base/Files.h" "kit/base/RunLoop.h" "kit/base/Clock.h"
  "kit/base/Dispatch.h" "kit/base/Log.h" "kit/base/NotificationCenter.h" "kit/base/ClassRegistry.h")
# kit's views, for kit/ui and the layers above it.
set(KIV_PCH_UI
  ${KIV_PCH_BASE}
  "kit/graphics/Geometry.h" "kit/graphics/Color.h" "kit/graphics/Image.h" "kit/graphics/Font.h"
  "kit/graphics/Canvas.h" "kit/ui/View.h" "kit/ui/Label.h" "kit/ui/Button.h" "kit/ui/ImageView.h"
  "kit/ui/Screen.h" "kit/ui/Window.h")
# The screens (View, Controller, shell): kit's views above, and the headers of the layers below the
# screens that most screens include (the theme, the router, the base screens and cells, kit's
# navigation, tables, constraints and animations). Parsed once per build instead of once per batch.
set(KIV_PCH_SCREENS
  ${KIV_PCH_UI}
  "kit/graphics/AttributedString.h" "kit/ui/Layer.h" "kit/ui/Animation.h" "kit/ui/ViewAnimation.h"
  "kit/ui/ViewController.h" "kit/ui/NavigationController.h" "kit/ui/BarButtonItem.h"
  "kit/ui/ConstraintMaker.h" "kit/ui/GestureRecognizer.h" "kit/ui/ScrollView.h" "kit/ui/TableView.h"
  "kit/ui/Application.h" "kit/ui/AlertView.h"
  "api/users/ATUsersModel.h"
  "core/XQTheme.h" "core/XQAnalytics.h" "core/KQUtilImages.h" "core/ScreenRouter.h" "core/KQUtilToast.h"
  "core/KQUserManager.h" "core/RZAutoCodingWarp.h" "core/KQUtilLayout.h" "core/KQUtilHud.h"
  "core/KQUtilImageProcessing.h"
  "Util/VexorConstants.h"
  "ui/RZNavigationBaseViewController.h" "ui/XQViewController.h" "ui/XQTableViewCell.h"
  "ui/XQTableViewController.h")
# The test programs: kit's views, GoogleTest and the API's facade base; those on the composition root
# (app_shell, kiv_app) also the screens' set, the application fixture and the screen driver that
# nearly all of their files include (with the sandbox, the core's services and the program's
# delegate below them: about a second of every batch).
set(KIV_PCH_TEST_COMMON <filesystem> <fstream> <gtest/gtest.h> <gmock/gmock.h> "api/ATMethodFacade.h")
set(KIV_PCH_TEST ${KIV_PCH_UI} ${KIV_PCH_TEST_COMMON})
set(KIV_PCH_TEST_SCREENS
  ${KIV_PCH_SCREENS} ${KIV_PCH_TEST_COMMON}
  "tests/support/AppFixture.h" "tests/support/ScreenDriver.h" "shell/KivAppDelegate.h")

# kiv_pch_holder(NAME PIE|PIC|SCREENS|API|PROGRAM HEADERS...): a target that only builds the
# precompiled header. PIE: like the units of a test program; PIC: like a library's; SCREENS: like the
# units of the screen libraries (KIV_SCREENS_OPTIMIZE); API: like those of the API library
# (KIV_API_OPTIMIZE); PROGRAM: like a program's own units at the build's level and sanitizers (the
# fuzz harnesses of the replay programs, the command-line tools and helpers).
function(kiv_pch_holder name mode)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(WRITE ${source} "// holds the precompiled header ${name}\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE kiv_options)
  if(mode STREQUAL "PIE")
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE ${KIV_TEST_OPTIMIZE} ${KIV_TEST_PLAIN})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  elseif(mode STREQUAL "PROGRAM")
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE)
  elseif(mode STREQUAL "SCREENS")
    target_compile_options(${name} PRIVATE ${KIV_SCREENS_OPTIMIZE} ${KIV_SCREENS_SANITIZE})
  elseif(mode STREQUAL "API")
    target_compile_options(${name} PRIVATE ${KIV_API_OPTIMIZE})
  endif()
  # CMake gives the cmake_pch.hxx it writes the time of the set's first header on disk
  # (kit/base/Json.h), so a set whose list of headers changed would keep the precompiled header made
  # from the old list, which clang then refuses ("has been modified since the precompiled header was
  # built"). A changed list removes it here, so that it is made again, and every unit using it with
  # it. The list is kept beside it; a directory configured before that compares the number of headers.
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir)
  string(REPLACE ";" "\n" headers "${ARGN}")
  if(EXISTS ${dir}/cmake_pch.hxx.pch)
    set(changed FALSE)
    if(EXISTS ${dir}/kiv-headers.txt)
      file(READ ${dir}/kiv-headers.txt had)
      if(NOT had STREQUAL headers)
        set(changed TRUE)
      endif()
    elseif(EXISTS ${dir}/cmake_pch.hxx)
      file(STRINGS ${dir}/cmake_pch.hxx had REGEX "^#include ")
      list(LENGTH had count)
      list(LENGTH ARGN wanted)
      if(NOT count EQUAL wanted)
        set(changed TRUE)
      endif()
    endif()
    if(changed)
      file(REMOVE ${dir}/cmake_pch.hxx.pch)
    endif()
  endif()
  file(WRITE ${dir}/kiv-headers.txt "${headers}")
  target_precompile_headers(${name} PRIVATE ${ARGN})
  # clang checks, for every unit, that each header its precompiled header was made from is still
  # at the path it was read from, with the same size (and, unless -fno-pch-timestamp, the same
  # time). A precompiled header restored by the shared compiler cache was made in whichever checkout
  # first compiled it (the cache maps the checkouts below its base_dir onto each other), so it would
  # name another checkout's headers. clang's are therefore always made here, by the compiler itself,
  # without times: a unit compiled with it then names this checkout's headers, and the cache still
  # reuses units of this checkout whose headers kept their contents.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
  endif()
endfunction()

if(KIV_PCH)
  kiv_pch_holder(kiv_pch_base PIC ${KIV_PCH_BASE})
  kiv_pch_holder(kiv_pch_ui PIC ${KIV_PCH_UI})
  kiv_pch_holder(kiv_pch_test PIE ${KIV_PCH_TEST})
  kiv_pch_holder(kiv_pch_test_screens PIE ${KIV_PCH_TEST_SCREENS})
  kiv_pch_holder(kiv_pch_screens SCREENS ${KIV_PCH_SCREENS})
  if(KIV_API_OPTIMIZE)
    kiv_pch_holder(kiv_pch_api API ${KIV_PCH_BASE})
  endif()
  # Programs of a unit or two at the build's level: the fuzz harnesses' replay programs
  # (fuzz/CMakeLists.txt), each harness a unit of its own, the command-line tools and the test
  # helpers; each parsed the standard headers and kit/base afresh (about half of a small harness's
  # time). Not in the fuzz build, whose harnesses are built for libFuzzer.
  if(NOT KIV_FUZZ)
    kiv_pch_holder(kiv_pch_program PROGRAM ${KIV_PCH_BASE})
  endif()
endif()

# kiv_use_pch(TARGET HOLDER): TARGET's units include HOLDER's precompiled header first.
function(kiv_use_pch target holder)
  if(KIV_PCH AND TARGET ${holder})
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
endfunction()
