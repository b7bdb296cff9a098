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

# The hardening Debian builds its packages with (dpkg-buildflags with hardening=+all): checked
# string and memory functions where the size is known (which needs optimisation), a guarded
# stack, a read-only relocation table bound at start; Debian's compilers make position-independent
# executables by themselves. The sanitizer and fuzz builds instrument memory themselves, and the
# cross builds link their own way.
if(NOT WIN32 AND NOT EMSCRIPTEN AND NOT VORNISKA_SANITIZE AND NOT VORNISKA_FUZZ)
  include(CheckCXXCompilerFlag)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat
    -Werror=format-security)
  # Control-flow protection exists on x86 only.
  check_cxx_compiler_flag(-fcf-protection HAVE_CF_PROTECTION)
  if(HAVE_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
  # A compiler that sets a level of its own (Ubuntu's) is told this one without a warning.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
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
