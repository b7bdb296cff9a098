# The libraries each build links. Linux links the system's libpng, zlib, SDL2 and X11; the
# cross builds (Windows, web) build what they need from source; GoogleTest and Google Benchmark
# are needed only by the tests and benchmarks, which are configured when GoogleTest is found.
find_package(Threads REQUIRED)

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

# The fuzz build compiles libpng itself from VORNISKA_LIBPNG_SOURCE (tools/fetch_debian_source.sh
# fetches Debian's), so that the fuzzer's coverage and the sanitizers reach into the decoder.
set(VORNISKA_LIBPNG_SOURCE "" CACHE PATH "libpng source folder to build the fuzz targets with")
if(VORNISKA_FUZZ AND VORNISKA_LIBPNG_SOURCE)
  enable_language(C)
  foreach(name png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset
      pngtrans pngwio pngwrite pngwtran pngwutil)
    list(APPEND LIBPNG_SOURCES ${VORNISKA_LIBPNG_SOURCE}/${name}.c)
  endforeach()
  configure_file(${VORNISKA_LIBPNG_SOURCE}/scripts/pnglibconf.h.prebuilt
    ${CMAKE_BINARY_DIR}/libpng/pnglibconf.h COPYONLY)
  add_library(png_from_source STATIC ${LIBPNG_SOURCES})
  target_include_directories(png_from_source SYSTEM BEFORE PUBLIC ${VORNISKA_LIBPNG_SOURCE}
    ${CMAKE_BINARY_DIR}/libpng)
  target_compile_options(png_from_source PRIVATE -w)
  target_link_libraries(png_from_source PUBLIC ZLIB::ZLIB)
  set(PNG_LIBRARY_TARGET png_from_source)
endif()

option(VORNISKA_TESTS "Build the tests, their fixtures and the benchmarks" ${GTest_FOUND})
if(VORNISKA_TESTS AND NOT GTest_FOUND)
  message(FATAL_ERROR "VORNISKA_TESTS needs GoogleTest: install libgtest-dev (googletest for "
    "the Windows and web builds), or configure with -DVORNISKA_TESTS=OFF to build the program "
    "alone")
endif()
