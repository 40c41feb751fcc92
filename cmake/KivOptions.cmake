# Compiler flags shared by every target of the project (not by third-party code).
add_library(kiv_options INTERFACE)
# -pthread everywhere (it defines _REENTRANT): the libraries whose packages ask for it (GTK, Pango,
# SDL2) and the rest then share one set of macros, which their precompiled headers need (KIV_PCH).
target_compile_options(kiv_options INTERFACE -Wall -Wextra -pthread)
# clang's -Wall holds a warning GCC's does not: a typed overload beside a virtual of another
# signature (a cell's fillModel(const shared_ptr<Model>&) beside the boxed
# fillModel(const kit::Object&)) is the views' design. Both builds then give the same warnings.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(kiv_options INTERFACE -Wno-overloaded-virtual)
endif()
target_include_directories(kiv_options INTERFACE ${CMAKE_SOURCE_DIR})
# The source folder reaches the few units that read files from it through one generated header
# (kiv/SourceDir.h), not through a definition on every unit: a definition that names the checkout
# would make every compile command differ between two checkouts and defeat the compiler cache.
configure_file(${CMAKE_CURRENT_LIST_DIR}/SourceDir.h.in ${CMAKE_BINARY_DIR}/generated/kiv/SourceDir.h @ONLY)
target_include_directories(kiv_options INTERFACE ${CMAKE_BINARY_DIR}/generated)

# The builds that make the program to run (Release: the benchmarks; RelWithDebInfo: `make run`;
# MinSizeRel) put every function and datum in a section of its own and link with --gc-sections: the
# linker drops what nothing calls or reads (the unused parts of the units and of the libraries they
# pull in; the program's code fell from 10.2 to 8.7 MB at -O3). With -z keep-text-section-prefix the
# code the compiler knows to be cold (.text.unlikely: error paths, the cold halves of split functions)
# and the static initialisers (.text.startup) are laid out apart from the rest, so that the pages the
# program runs are not interleaved with pages it seldom runs: the system maps code in 64 KB around
# each page touched, and the program's code resident after the login fell by another 0.6 MB. The
# test and fuzz builds (Debug, sanitizers, shared layer libraries) are left as they are.
# Release compiles at -O2 (after CMake's -O3, so it wins), as RelWithDebInfo does: the code is 10 %
# smaller (8.7 against 7.8 MB) and the benchmarks of layout, drawing, scrolling and start-up show no
# difference beyond their noise.
if(NOT KIV_SANITIZE AND NOT KIV_FUZZ)
  set(KIV_PROGRAM_CONFIGS "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${KIV_PROGRAM_CONFIGS}:-ffunction-sections;-fdata-sections>" "$<$<CONFIG:Release>:-O2>")
  add_link_options("$<${KIV_PROGRAM_CONFIGS}:LINKER:--gc-sections>")
endif()

# Every undefined-behaviour report stops the program, except the dynamic-type (vptr) check, which
# reports and goes on: the web engine's script library is built without type information and calls
# shared_ptr's out-of-line release through the dynamic linker, which binds it to our instrumented copy,
# so its teardown reports an "invalid vptr" of its own control blocks. CTest still fails a test on any
# other vptr report (KIV_VPTR_FAILURE, cmake/KivTargets.cmake).
if(KIV_SANITIZE)
  set(KIV_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
      -fsanitize-recover=vptr)
  add_compile_options(${KIV_SAN_FLAGS})
  add_link_options(${KIV_SAN_FLAGS})
endif()

# lld links the programs (every test links most of the application) in a fraction of the time of the
# default linker; scripts/setup installs it. Without it the default linker is used.
option(KIV_LLD "Link with lld when it is installed" ON)
if(KIV_LLD)
  find_program(KIV_LLD_PROGRAM ld.lld)
  if(KIV_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
    if(NOT KIV_SANITIZE AND NOT KIV_FUZZ)
      # (not where a target links with GNU ld, whose default layout does the same: the configurations
      # its property KIV_GNU_LD_CONFIGS names)
      add_link_options("$<$<AND:${KIV_PROGRAM_CONFIGS},$<NOT:$<IN_LIST:$<CONFIG>,$<TARGET_PROPERTY:KIV_GNU_LD_CONFIGS>>>>:LINKER:-z,keep-text-section-prefix>")
    endif()
  endif()
endif()

# The fuzz build (clang): every library is instrumented for coverage and checked by the sanitizers,
# so that libFuzzer sees and checks the code the harnesses reach, not only the harness files. The
# harnesses themselves link libFuzzer (fuzz/CMakeLists.txt).
if(KIV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KIV_FUZZ needs clang (make fuzz sets it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
