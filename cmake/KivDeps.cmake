# Third-party libraries, found once for the whole tree. scripts/setup installs all of them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(simdjson REQUIRED)
find_package(GTest REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)

pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips-cpp)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0)

pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# libcurl once more through pkg-config: the lazy stand-in below needs its library file.
pkg_check_modules(CURLPC REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(AVFILTER REQUIRED IMPORTED_TARGET libavfilter)
pkg_check_modules(STROPHE REQUIRED IMPORTED_TARGET libstrophe)

# libvips, FFmpeg and SDL2 bring about 140 of the program's libraries with them, libcurl about 25
# (its protocols' and TLS back ends' libraries); kit maps them on their first use instead of at the
# program's start (kit/base/LazyLibrary.h). kiv_lazy_libraries
# makes Kiv::NAME, used in place of the pkg-config target: its headers and flags, the stand-in unit
# cmake/kiv-lazy-stub writes for the libraries named by STUB (matched against the package's
# libraries by file name) with the ALIASES it is given (NAME=SYMBOL), and the package's other
# libraries linked as usual; KIV_LAZY_NAME is defined to 1 for the units that use it. With KIV_LAZY_LIBS
# off, or on another processor than x86-64, Kiv::NAME links the package itself.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(kiv_lazy_default ON)
else()
  set(kiv_lazy_default OFF)
endif()
option(KIV_LAZY_LIBS "Map libvips, FFmpeg, SDL2 and libcurl on first use instead of at start" ${kiv_lazy_default})

function(kiv_lazy_libraries name)
  cmake_parse_arguments(ARG "CXX_CLASSES;LOCAL" "" "PACKAGES;STUB;ALIASES" ${ARGN})
  add_library(kiv_lazy_${name} INTERFACE)
  add_library(Kiv::${name} ALIAS kiv_lazy_${name})
  set(lazy ${KIV_LAZY_LIBS})
  # The sanitizers' dynamic-type check refers to the type information of every polymorphic class
  # a unit calls into; a C++ library's classes (libvips-cpp's vips::VOption) have theirs in the
  # library's data, which a stand-in cannot defer. Sanitized builds link such a library as usual.
  if(ARG_CXX_CLASSES AND (KIV_SANITIZE OR KIV_FUZZ))
    set(lazy OFF)
  endif()
  set(stubbed "")
  set(plain "")
  foreach(package IN LISTS ARG_PACKAGES)
    target_include_directories(kiv_lazy_${name} SYSTEM INTERFACE
      $<TARGET_PROPERTY:PkgConfig::${package},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(kiv_lazy_${name} INTERFACE
      $<TARGET_PROPERTY:PkgConfig::${package},INTERFACE_COMPILE_OPTIONS>)
    if(NOT lazy)
      target_link_libraries(kiv_lazy_${name} INTERFACE PkgConfig::${package})
      continue()
    endif()
    foreach(library IN LISTS ${package}_LINK_LIBRARIES)
      get_filename_component(file ${library} NAME)
      set(match FALSE)
      foreach(stub IN LISTS ARG_STUB)
        if(file MATCHES "^lib${stub}\\.so")
          set(match TRUE)
        endif()
      endforeach()
      if(match)
        list(APPEND stubbed ${library})
      else()
        list(APPEND plain ${library})
      endif()
    endforeach()
  endforeach()
  if(NOT lazy)
    return()
  endif()
  list(REMOVE_DUPLICATES stubbed)
  list(REMOVE_DUPLICATES plain)
  set(unit ${CMAKE_BINARY_DIR}/generated/lazy/Lazy_${name}.cpp)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/lazy)
  set(aliases "")
  foreach(alias IN LISTS ARG_ALIASES)
    list(APPEND aliases "alias:${alias}")
  endforeach()
  if(ARG_LOCAL)
    list(APPEND aliases "mode:local")
  endif()
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/cmake/kiv-lazy-stub ${name} ${unit} ${stubbed} ${aliases}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake/kiv-lazy-stub ${name} failed")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/cmake/kiv-lazy-stub ${stubbed})
  add_library(kiv_lazy_stub_${name} STATIC ${unit})
  set_target_properties(kiv_lazy_stub_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(kiv_lazy_stub_${name} PRIVATE kiv_options PUBLIC kit_base ${CMAKE_DL_LIBS})
  target_link_libraries(kiv_lazy_${name} INTERFACE kiv_lazy_stub_${name} ${plain})
  target_compile_definitions(kiv_lazy_${name} INTERFACE KIV_LAZY_${name}=1)
endfunction()
# vips::VImage::option() is inline and makes a VOption, whose class table only libvips-cpp has:
# kit calls libvips-cpp's own copy (kit/graphics/VipsOption.h).
kiv_lazy_libraries(VIPS CXX_CLASSES PACKAGES VIPS STUB vips-cpp vips ALIASES kit_vips_option=_ZN4vips6VImage6optionEv)
# FFmpeg and libavfilter are let go when idle (kit/media/MediaReader.h, useFFmpeg): opened RTLD_LOCAL,
# so that no library loaded later binds to them and keeps them mapped.
kiv_lazy_libraries(FFMPEG LOCAL PACKAGES FFMPEG STUB avformat avcodec avutil swscale swresample)
# libavfilter (the photo looks) is a group of its own: it brings about thirty libraries more (speech
# synthesis voices, GPU filters) that playing or reading a movie does not need, about 11 MB resident.
kiv_lazy_libraries(AVFILTER LOCAL PACKAGES AVFILTER STUB avfilter)
kiv_lazy_libraries(SDL2 PACKAGES SDL2 STUB SDL2)
# The network thread is the first to call libcurl (kit/net/HttpSession.cpp), so libcurl is mapped
# there, beside the launch, not before main.
kiv_lazy_libraries(CURL PACKAGES CURLPC STUB curl)
# libjpeg only compresses pictures for uploads (kit/graphics/JpegEncoder.cpp), long after the start.
kiv_lazy_libraries(JPEG PACKAGES JPEG STUB jpeg)
