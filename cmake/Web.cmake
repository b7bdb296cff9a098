# The browser build, configured with emscripten's toolchain file (see README): stb takes
# libpng's place, platform/web is the back end, and the site lands in site/ of the build folder.
# The unit and scenario tests are built too and run under node.

# Debian's stb headers live in /usr/include, which must not become an include folder of the
# emscripten build (its C library headers would shadow emscripten's); copy the two we use.
find_path(STB_SOURCE_DIR stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT STB_SOURCE_DIR)
  message(FATAL_ERROR "stb headers not found: install libstb-dev")
endif()
set(STB_INCLUDE_DIR ${CMAKE_BINARY_DIR}/stb_include)
foreach(header stb_image.h stb_image_write.h)
  configure_file(${STB_SOURCE_DIR}/stb/${header} ${STB_INCLUDE_DIR}/stb/${header} COPYONLY)
endforeach()

# The test fixtures' two zlib calls, from stb's deflate: emscripten's own zlib would have to be
# downloaded.
function(AddNodeFixtures)
  add_library(zlib_for_fixtures STATIC tests/web/zlib_for_fixtures/stb_compress.cpp)
  target_include_directories(zlib_for_fixtures SYSTEM PUBLIC
    ${CMAKE_SOURCE_DIR}/tests/web/zlib_for_fixtures)
  target_link_libraries(zlib_for_fixtures PRIVATE platform_common)
  add_library(ZLIB::ZLIB ALIAS zlib_for_fixtures)
endfunction()

# Node 20 has fetch, which this emscripten's loader then uses for the .wasm path and fails.
find_program(NODE_PROGRAM node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_PROGRAM} --no-experimental-fetch)

# The stack, set rather than left to emscripten's default, which went from 5 MB to 64 kB in
# 3.1.27: the decoder and the drawing need more than 64 kB, and a stack that overflows shows as
# "memory access out of bounds" far from its cause. The setting was called TOTAL_STACK before
# 3.1.25.
if(EMSCRIPTEN_VERSION VERSION_LESS 3.1.25)
  set(WEB_STACK_OPTION -sTOTAL_STACK=5MB)
else()
  set(WEB_STACK_OPTION -sSTACK_SIZE=5MB)
endif()

# The test executables read and write the real file system, and need no ASYNCIFY: the headless
# back end never sleeps.
function(RunUnderNode)
  foreach(target ${ARGN})
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
      -sEXIT_RUNTIME=1 ${WEB_STACK_OPTION})
  endforeach()
endfunction()

# How a page's program is linked: ASYNCIFY for the sleeps (indirect calls never lead to one, so
# they are left alone), a growing memory, the runtime ended when main returns (the page then says
# so), and the file system for the page's uploads and downloads.
set(WEB_PAGE_LINK_OPTIONS -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=FS -sENVIRONMENT=web ${WEB_STACK_OPTION})

# The page: vorniska.js and .wasm, the five shipped sets as vorniska.data (the working folder's
# fig1 .. fig5), and our own index.html and page.js.
function(AddWebSite)
  set(site ${CMAKE_BINARY_DIR}/site)
  add_executable(vorniska app/main.cpp ${WINDOW_SOURCES})
  target_link_libraries(vorniska PRIVATE vorniska_program)
  set_target_properties(vorniska PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site})
  set(preload)
  foreach(n 1 2 3 4 5)
    list(APPEND preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/studio/fig${n}@/fig${n}")
  endforeach()
  target_link_options(vorniska PRIVATE ${WEB_PAGE_LINK_OPTIONS} ${preload})
  file(GLOB figureFiles CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/studio/fig*/*.png)
  set_property(TARGET vorniska APPEND PROPERTY LINK_DEPENDS ${figureFiles})
  foreach(file index.html page.js)
    add_custom_command(TARGET vorniska POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/site/${file} ${site}/${file})
  endforeach()
endfunction()

# The browser layer's yardstick, beside the site: the same page, built the same way, whose
# program only sleeps 16 ms a frame.
function(AddSleepingPage)
  set(yardstick ${CMAKE_BINARY_DIR}/yardstick)
  add_executable(sleeping_page tests/browser/sleeping_page.cpp)
  set_target_properties(sleeping_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${yardstick})
  # Nothing in it opens a file, so the file system the page uses must be asked for.
  target_link_options(sleeping_page PRIVATE ${WEB_PAGE_LINK_OPTIONS} -sFORCE_FILESYSTEM=1)
  file(READ ${CMAKE_SOURCE_DIR}/platform/web/site/index.html page)
  string(REPLACE "vorniska.js" "sleeping_page.js" page "${page}")
  file(GENERATE OUTPUT ${yardstick}/index.html CONTENT "${page}")
  add_custom_command(TARGET sleeping_page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/site/page.js
      ${yardstick}/page.js)
endfunction()
