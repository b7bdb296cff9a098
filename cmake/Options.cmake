# The compiler settings every build shares, and the switches of the extra builds that ./test
# makes: VORNISKA_SANITIZE builds everything with AddressSanitizer and UndefinedBehaviorSanitizer;
# VORNISKA_FUZZ (clang only) builds the libFuzzer targets of fuzz/ with both sanitizers as well.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
add_compile_options(-Wall -Wextra)

option(VORNISKA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VORNISKA_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(VORNISKA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VORNISKA_FUZZ needs clang: configure with CXX=clang++")
endif()
if(VORNISKA_SANITIZE OR VORNISKA_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VORNISKA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The extra builds of ./test (sanitizers, fuzzing, Windows, browser) compile the same sources
# again; ccache makes every build after the first cheap.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(WIN32)
  # One executable with nothing to ship beside it: the C and C++ runtimes and winpthreads are
  # linked in, and only Windows' own DLLs are left.
  set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -static")
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()
