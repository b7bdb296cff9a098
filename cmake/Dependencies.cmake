# The libraries each build links. Linux links the system's libpng, zlib, SDL2 and X11; the
# cross builds (Windows, web) compile libpng and zlib from the same versions' sources
# (PngFromSource.cmake) and GoogleTest from Debian's; GoogleTest and Google Benchmark are needed
# only by the tests and benchmarks, which are configured when GoogleTest is found.
find_package(Threads REQUIRED)
include(PngFromSource)

# GoogleTest from Debian's sources (package googletest), built for the target by a cross build.
set(VORNISKA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's source folder, which the Windows and web builds compile for their target")
function(AddGoogleTestFromSource)
  if(NOT EXISTS ${VORNISKA_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(STATUS "No GoogleTest source in ${VORNISKA_GOOGLETEST_SOURCE} (package googletest, "
      "or set VORNISKA_GOOGLETEST_SOURCE): the tests are not built")
    return()
  endif()
  set(gtest_disable_pthreads ${EMSCRIPTEN} CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VORNISKA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
  set(GTest_FOUND TRUE PARENT_SCOPE)
endfunction()

if(WIN32 OR EMSCRIPTEN)
  enable_language(C)
  AddZlibFromSource()
  AddPngFromSource()
  AddGoogleTestFromSource()
else()
  find_package(PNG REQUIRED)
  find_package(ZLIB REQUIRED)
  set(PNG_LIBRARY_TARGET PNG::PNG)
  find_package(SDL2 REQUIRED)
  # On X11 the window is presented through a shared-memory image of its own (MIT-SHM).
  find_package(X11 REQUIRED)
  if(NOT X11_XShm_FOUND)
    message(FATAL_ERROR "the window needs X11's shared-memory extension (package libxext-dev)")
  endif()
  find_package(GTest QUIET)
  find_package(benchmark QUIET)
endif()

# The fuzz build compiles libpng itself, so that the fuzzer's coverage and the sanitizers reach
# into the decoder.
if(VORNISKA_FUZZ)
  enable_language(C)
  AddPngFromSource()
endif()

option(VORNISKA_TESTS "Build the tests, their fixtures and the benchmarks" ${GTest_FOUND})
if(VORNISKA_TESTS AND NOT GTest_FOUND)
  message(FATAL_ERROR "VORNISKA_TESTS needs GoogleTest: install libgtest-dev (googletest for "
    "the Windows and web builds), or configure with -DVORNISKA_TESTS=OFF to build the program "
    "alone")
endif()
