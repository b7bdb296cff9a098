# The browser build, configured with emscripten's toolchain file (see README): libpng and zlib
# compiled from source as on Windows, platform/web is the back end, and the site lands in site/
# of the build folder. The unit and scenario tests are built too and run under node.

# Node 20 has fetch, which this emscripten's loader then uses for the .wasm path and fails.
find_program(NODE_PROGRAM node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_PROGRAM} --no-experimental-fetch)

# The page's memory grows as figure sets are loaded, up to wasm's 2 GB without unsigned pointers
# in JavaScript; a malloc that finds no more returns null rather than aborting the page, so that
# the loader can call the file too large and the program goes on with the set it shows.
set(WEB_MEMORY_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sABORTING_MALLOC=0)

# The test executables read and write the real file system, and need no ASYNCIFY: the headless
# back end never sleeps.
function(RunUnderNode)
  foreach(target ${ARGN})
    target_link_options(${target} PRIVATE -sNODERAWFS=1 ${WEB_MEMORY_LINK_OPTIONS}
      -sEXIT_RUNTIME=1)
  endforeach()
endfunction()

# The page's memory running out while images load: the loader's and the figure buttons' answer,
# in a memory of 128 MB that a few large parts fill (the later setting wins).
function(AddMemoryLimitTests)
  add_executable(memory_limit_tests tests/web/memory_limit_test.cpp)
  target_link_libraries(memory_limit_tests PRIVATE scenario_support GTest::gtest_main)
  RunUnderNode(memory_limit_tests)
  target_link_options(memory_limit_tests PRIVATE -sMAXIMUM_MEMORY=128MB)
  gtest_discover_tests(memory_limit_tests PROPERTIES LABELS node)
endfunction()

# How a page's program is linked: ASYNCIFY for the sleeps (indirect calls never lead to one, so
# they are left alone), the growing memory, the runtime ended when main returns (the page then
# says so), and the file system for the page's uploads and downloads.
set(WEB_PAGE_LINK_OPTIONS -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 ${WEB_MEMORY_LINK_OPTIONS}
  -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=FS -sENVIRONMENT=web)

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
