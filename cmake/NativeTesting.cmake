# The layers only the Linux build has: the real program in a real X window (window), killed
# during exports (robustness), installed and packaged (packaging), the page in headless Chromium
# and Firefox beside the native build (browser), the sanitizer build's soak, the fuzz target and
# the benchmarks.

# The picture files of one session on two builds, compared: the Windows layer's and the browser
# layer's, and the window layer's snapshots of two frames.
add_executable(compare_pictures tests/sessions/compare_pictures.cpp)
target_link_libraries(compare_pictures PRIVATE platform_common)

# The web page in headless Chromium and Firefox ESR: the session's downloads are compared with
# the native build's files of the same session (run_session page); the page's cases
# around the program; three large figure sets; and tools/serve_web.py, which serves the page in
# them and for ./run --web. ./test builds the site and the npm packages first. The sanitizer
# build does not repeat them.
if(NOT VORNISKA_SANITIZE AND NOT VORNISKA_FUZZ)
  set(VORNISKA_WEB_SITE ${CMAKE_SOURCE_DIR}/build-web/site CACHE PATH
    "the web build's site folder")
  set(browserTests serve_web)
  add_test(NAME browser.serve_web COMMAND node ${CMAKE_SOURCE_DIR}/tests/browser/serve_web_test.js)
  foreach(engine chromium firefox)
    add_test(NAME browser.page_session.${engine}
      COMMAND node ${CMAKE_SOURCE_DIR}/tests/browser/page_session_test.js ${engine}
        ${VORNISKA_WEB_SITE} ${CMAKE_SOURCE_DIR}/studio
        ${CMAKE_BINARY_DIR}/browser_session/${engine})
    add_test(NAME browser.page_cases.${engine}
      COMMAND node ${CMAKE_SOURCE_DIR}/tests/browser/page_cases_test.js ${engine}
        ${VORNISKA_WEB_SITE} ${CMAKE_SOURCE_DIR}/studio ${CMAKE_BINARY_DIR}/browser_cases/${engine})
    list(APPEND browserTests page_session.${engine} page_cases.${engine})
  endforeach()
  list(TRANSFORM browserTests PREPEND browser.)
  set_tests_properties(${browserTests} PROPERTIES TIMEOUT 300)
  # Three sets of twelve 4096 x 4096 parts take gigabytes: one engine at a time.
  foreach(engine chromium firefox)
    add_test(NAME browser.large_sets.${engine}
      COMMAND node ${CMAKE_SOURCE_DIR}/tests/browser/large_sets_test.js ${engine}
        ${VORNISKA_WEB_SITE} ${CMAKE_BINARY_DIR}/browser_large_sets/${engine})
    set_tests_properties(browser.large_sets.${engine} PROPERTIES TIMEOUT 900
      RESOURCE_LOCK large_page_memory)
    list(APPEND browserTests browser.large_sets.${engine})
  endforeach()
  set_tests_properties(${browserTests} PROPERTIES LABELS browser
    ENVIRONMENT "NODE_PATH=${CMAKE_SOURCE_DIR}/tests/browser/node_modules;VORNISKA_NATIVE_BUILD=${CMAKE_BINARY_DIR}")
endif()

# The real program in a real X window, driven with xdotool, and killed during exports by the
# robustness layer.
add_executable(check_whole_png tests/robustness/check_whole_png.cpp)
target_link_libraries(check_whole_png PRIVATE platform_common)
add_executable(send_close_request tests/x11/send_close_request.cpp)
target_link_libraries(send_close_request PRIVATE X11::X11)
AddScriptTests(window x11 RESOURCE_LOCK display TIMEOUT 120)
# The kill test and the installed files and the .deb, checked with the desktop's and Debian's own
# tools, are the Release build's: the sanitizer and fuzz builds are never packaged.
if(NOT VORNISKA_SANITIZE AND NOT VORNISKA_FUZZ)
  AddScriptTests(robustness robustness RESOURCE_LOCK display TIMEOUT 300)
  AddScriptTests(packaging packaging TIMEOUT 300)
endif()

# A soak of random input through the whole program, under the sanitizers.
if(VORNISKA_SANITIZE)
  add_executable(random_input_soak tests/sanitize/random_input_soak.cpp)
  target_link_libraries(random_input_soak PRIVATE scenario_support GTest::gtest_main)
  add_test(NAME sanitize.random_input_soak COMMAND random_input_soak)
  set_tests_properties(sanitize.random_input_soak PROPERTIES LABELS sanitize TIMEOUT 600)
  foreach(program vorniska unit_tests scenario_tests random_input_soak make_fixture_studio
      make_png_samples replay_corpus)
    target_sources(${program} PRIVATE tests/sanitize/sanitizer_defaults.cpp)
  endforeach()
endif()

# The fuzz target of the image loader with its PNG-aware mutator; ./test runs it for a minute
# (fuzz/run_fuzz.sh runs it for as long as you like). The mutator and the fixtures it builds on
# are the fuzzer's tools, not code under test: built without the fuzzer's coverage, they add no
# edges to those the fuzzer counts. Beside it, the mutator's own tests and the corpus replay over
# the seed corpus.
if(VORNISKA_FUZZ)
  target_compile_options(test_fixtures PRIVATE -fno-sanitize=fuzzer-no-link)
  add_library(png_mutator STATIC fuzz/png_mutator.cpp)
  target_link_libraries(png_mutator PUBLIC test_fixtures PRIVATE ZLIB::ZLIB)
  target_compile_options(png_mutator PRIVATE -fno-sanitize=fuzzer-no-link)
  set_source_files_properties(fuzz/png_custom_mutator.cpp PROPERTIES COMPILE_OPTIONS
    -fno-sanitize=fuzzer-no-link)
  add_executable(fuzz_image_load fuzz/fuzz_image_load.cpp fuzz/png_custom_mutator.cpp)
  target_link_libraries(fuzz_image_load PRIVATE platform_common png_mutator)
  target_link_options(fuzz_image_load PRIVATE -fsanitize=fuzzer)
  add_test(NAME robustness.fuzz_image_load
    COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/run_fuzz.sh ${CMAKE_BINARY_DIR} 60)
  set_tests_properties(robustness.fuzz_image_load PROPERTIES LABELS robustness TIMEOUT 180)
  add_executable(png_mutator_test fuzz/png_mutator_test.cpp)
  target_link_libraries(png_mutator_test PRIVATE png_mutator GTest::gtest_main)
  gtest_discover_tests(png_mutator_test PROPERTIES LABELS robustness)
  add_test(NAME robustness.replay_corpus_test
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/robustness/replay_corpus_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(robustness.replay_corpus_test PROPERTIES LABELS robustness TIMEOUT 120)
endif()

# SDL's software renderer and libpng on their own are what the canvas and the exports are
# measured against.
if(benchmark_FOUND)
  file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
  list(REMOVE_ITEM BENCH_SOURCES ${CMAKE_SOURCE_DIR}/bench/bare_sdl_loop.cpp
    ${CMAKE_SOURCE_DIR}/bench/fixed_title_program.cpp)
  add_executable(vorniska_bench ${BENCH_SOURCES})
  target_link_libraries(vorniska_bench PRIVATE vorniska_program platform_headless test_fixtures
    SDL2::SDL2 PNG::PNG benchmark::benchmark_main)
endif()
