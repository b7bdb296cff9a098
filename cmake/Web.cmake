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

# The test executables read and write the real file system, and need no ASYNCIFY: the headless
# back end never sleeps.
function(RunUnderNode)
  foreach(target ${ARGN})
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
      -sEXIT_RUNTIME=1)
  endforeach()
endfunction()

# How a page's program is linked: ASYNCIFY for the sleeps (indirect calls never lead to one, so
# they are left alone), a growing memory, the runtime ended when main returns (the page then says
# so), the file system for the page's uploads and downloads, and the string helpers for the page's
# check of uploaded parts.
set(WEB_PAGE_LINK_OPTIONS -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=FS,lengthBytesUTF8,stringToUTF8,UTF8ToString
  -sENVIRONMENT=web)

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
