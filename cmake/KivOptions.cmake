# Compiler flags shared by every target of the project (not by third-party code).
add_library(kiv_options INTERFACE)
target_compile_options(kiv_options INTERFACE -Wall -Wextra)
target_include_directories(kiv_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_definitions(kiv_options INTERFACE KIV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

if(KIV_SANITIZE)
  set(KIV_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${KIV_SAN_FLAGS})
  add_link_options(${KIV_SAN_FLAGS})
endif()
