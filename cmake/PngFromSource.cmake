# libpng and zlib compiled from the sources of Debian's packages, patches applied (fetched by
# tools/fetch_debian_source.sh), for the builds that cannot link the system's: the Windows build
# and the web page take both, so that they write the very bytes the Linux build writes; the
# fuzz build takes libpng, so that its coverage and the sanitizers reach into the decoder.
# Defines the static targets zlib and png; their warnings are the libraries' own and are silenced.
# Both are C: the caller enables the language at the top of the build (CMake takes it nowhere else).

# ./test and ./run --web fetch both into build-sources/ (FetchPngSources in tools/packages.sh).
set(VORNISKA_LIBPNG_SOURCE ${CMAKE_SOURCE_DIR}/build-sources/libpng CACHE PATH
  "libpng's source folder, for the cross and fuzz builds")
set(VORNISKA_ZLIB_SOURCE ${CMAKE_SOURCE_DIR}/build-sources/zlib CACHE PATH
  "zlib's source folder, for the cross builds")

# AddLibraryFromSource(TARGET FOLDER PACKAGE VERSION-MACRO NAMES HEADERS): the static TARGET from
# the files NAMES (.c) of FOLDER, with its public HEADERS in a folder of their own,
# build/TARGET-include, so that its private headers never shadow a name of ours. Stops the
# configuration, saying how to fetch the source, when FOLDER does not hold it.
function(AddLibraryFromSource target folder package versionMacro names headers)
  list(GET names 0 firstName)
  if(NOT folder OR NOT EXISTS ${folder}/${firstName}.c)
    message(FATAL_ERROR "no ${target} source in '${folder}': fetch it with "
      "tools/fetch_debian_source.sh ${package} ${folder} (./test and ./run --web do)")
  endif()
  set(sources)
  foreach(name ${names})
    list(APPEND sources ${folder}/${name}.c)
  endforeach()
  set(include ${CMAKE_BINARY_DIR}/${target}-include)
  foreach(header ${headers})
    configure_file(${folder}/${header} ${include}/${header} COPYONLY)
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PRIVATE ${folder})
  target_include_directories(${target} SYSTEM BEFORE PUBLIC ${include})
  target_compile_options(${target} PRIVATE -w)
  list(GET headers 0 mainHeader)
  file(STRINGS ${folder}/${mainHeader} version REGEX "#define ${versionMacro} ")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" version "${version}")
  message(STATUS "${target} ${version} from source in ${folder}")
endfunction()

# AddZlibFromSource(): the target zlib from VORNISKA_ZLIB_SOURCE, linked as ZLIB::ZLIB.
function(AddZlibFromSource)
  set(names adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate
    inftrees trees uncompr zutil)
  AddLibraryFromSource(zlib "${VORNISKA_ZLIB_SOURCE}" zlib ZLIB_VERSION "${names}"
    "zlib.h;zconf.h")
  # zconf.h takes its file offsets from unistd.h where there is one, for the library and its
  # users alike.
  if(NOT WIN32)
    target_compile_definitions(zlib PUBLIC Z_HAVE_UNISTD_H)
  endif()
  add_library(ZLIB::ZLIB ALIAS zlib)
endfunction()

# AddPngFromSource(): the target png from VORNISKA_LIBPNG_SOURCE with libpng's own prebuilt
# configuration, linked against ZLIB::ZLIB. Sets PNG_LIBRARY_TARGET for the caller.
function(AddPngFromSource)
  set(folder ${VORNISKA_LIBPNG_SOURCE})
  set(names png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans
    pngwio pngwrite pngwtran pngwutil)
  AddLibraryFromSource(png "${folder}" libpng1.6 PNG_LIBPNG_VER_STRING "${names}"
    "png.h;pngconf.h")
  configure_file(${folder}/scripts/pnglibconf.h.prebuilt
    ${CMAKE_BINARY_DIR}/png-include/pnglibconf.h COPYONLY)
  target_link_libraries(png PUBLIC ZLIB::ZLIB)
  set(PNG_LIBRARY_TARGET png PARENT_SCOPE)
endfunction()
