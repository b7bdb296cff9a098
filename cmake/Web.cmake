# The browser build, configured with emscripten's toolchain file (see README): libpng and zlib
# compiled from source as on Windows, platform/web is the back end, and the site lands in site/
# of the build folder. The unit and scenario tests are built too and run under node.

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
# The page's memory grows as figure sets are loaded, up to wasm's 2 GB without unsigned pointers
# in JavaScript; a malloc that finds no more returns null rather than aborting the page, so that
# the loader can call the file too large and the program goes on with the set it shows.
set(WEB_MEMORY_LINK_OPTIONS ${WEB_STACK_OPTION} -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB
  -sABORTING_MALLOC=0)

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
# they are left alone), the stack and the growing memory, the runtime ended when main returns
# (the page then says so), the file system for the page's uploads and downloads, and the string
# helpers and malloc and free for the page's check of uploaded parts (named, as emscripten 3.1.69
# exports malloc and free only when asked, where 3.1.6 always did).
set(WEB_PAGE_LINK_OPTIONS -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 ${WEB_MEMORY_LINK_OPTIONS}
  -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=FS,lengthBytesUTF8,stringToUTF8,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sENVIRONMENT=web)

# What the page is made of besides the program: the page itself, its scripts, the service worker
# and the web app manifest; and the shipped icons.
set(WEB_SITE_SOURCES index.html page_input.js page_files.js page_uploads.js page_program.js
  service_worker.js manifest.webmanifest)
list(TRANSFORM WEB_SITE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/platform/web/site/)
file(GLOB WEB_SITE_ICONS ${CMAKE_SOURCE_DIR}/packaging/icons/vorniska-*.png)
# The same as the site's own names, for files.json.
set(WEB_SITE_NAMES)
foreach(file ${WEB_SITE_SOURCES})
  get_filename_component(name ${file} NAME)
  list(APPEND WEB_SITE_NAMES ${name})
endforeach()
foreach(file ${WEB_SITE_ICONS})
  get_filename_component(name ${file} NAME)
  list(APPEND WEB_SITE_NAMES icons/${name})
endforeach()
list(JOIN WEB_SITE_NAMES "," WEB_SITE_NAMES)
find_program(GZIP_PROGRAM gzip REQUIRED)
find_program(BROTLI_PROGRAM brotli)
if(NOT BROTLI_PROGRAM)
  set(BROTLI_PROGRAM "")
endif()

# AddSiteFolder(TARGET PROGRAM FOLDER): the target that puts the page's files and icons beside
# PROGRAM's .js, .wasm (and .data) in FOLDER, lists them all in files.json and writes their
# compressed copies, again whenever the program or one of the files changes.
function(AddSiteFolder target program folder)
  add_custom_command(OUTPUT ${folder}/files.json
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SITE_SOURCES} ${folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/icons
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SITE_ICONS} ${folder}/icons
    COMMAND ${CMAKE_COMMAND} -DSITE=${folder} -DPROGRAM=${program} -DFILES=${WEB_SITE_NAMES}
      -DGZIP=${GZIP_PROGRAM}
      -DBROTLI=${BROTLI_PROGRAM} -P ${CMAKE_SOURCE_DIR}/cmake/FinishWebSite.cmake
    DEPENDS ${program} ${WEB_SITE_SOURCES} ${WEB_SITE_ICONS}
      ${CMAKE_SOURCE_DIR}/cmake/FinishWebSite.cmake
    COMMENT "Finishing the site in ${folder}")
  add_custom_target(${target} ALL DEPENDS ${folder}/files.json)
endfunction()

# The page: vorniska.js and .wasm, the five shipped sets as vorniska.data (the working folder's
# fig1 .. fig5), and the page's own files (web_site).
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
  AddSiteFolder(web_site vorniska ${site})
endfunction()

# The browser layer's yardstick, beside the site: the same page, built the same way, whose
# program only sleeps 16 ms a frame (yardstick_site).
function(AddSleepingPage)
  set(yardstick ${CMAKE_BINARY_DIR}/yardstick)
  add_executable(sleeping_page tests/browser/sleeping_page.cpp)
  set_target_properties(sleeping_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${yardstick})
  # Nothing in it opens a file, so the file system the page uses must be asked for.
  target_link_options(sleeping_page PRIVATE ${WEB_PAGE_LINK_OPTIONS} -sFORCE_FILESYSTEM=1)
  AddSiteFolder(yardstick_site sleeping_page ${yardstick})
endfunction()
