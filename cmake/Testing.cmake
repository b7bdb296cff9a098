# The tests, their fixtures and the benchmarks. CTest labels name the layers: unit and scenario
# (under node in the web build, under Wine in the Windows build, where both are labelled with
# their layer's name), window (tests/x11), packaging, robustness, sanitize, windows (tests/wine),
# node and browser.
enable_testing()
include(GoogleTest)

file(GLOB TEST_FIXTURE_SOURCES CONFIGURE_DEPENDS tests/fixtures/*.cpp)
list(FILTER TEST_FIXTURE_SOURCES EXCLUDE REGEX ".*/make_[a-z_]+\\.cpp$")
if(WIN32)
  set(UNIT_LABEL windows)
  set(SCENARIO_LABEL windows)
  # The tests find the shipped sets through Wine's drive for the root of the file system.
  set(TEST_STUDIO_DIR "Z:${CMAKE_SOURCE_DIR}/studio")
  set(GTEST_DISCOVERY DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  list(FILTER TEST_FIXTURE_SOURCES EXCLUDE REGEX ".*_posix\\.cpp$")
elseif(EMSCRIPTEN)
  # Under node: the layer's own label, and the fixtures' process rights of their own.
  set(UNIT_LABEL node)
  set(SCENARIO_LABEL node)
  set(TEST_STUDIO_DIR "${CMAKE_SOURCE_DIR}/studio")
  list(FILTER TEST_FIXTURE_SOURCES EXCLUDE REGEX ".*(_windows|/process_rights_posix)\\.cpp$")
  list(APPEND TEST_FIXTURE_SOURCES tests/web/process_rights_node.cpp)
else()
  set(UNIT_LABEL unit)
  set(SCENARIO_LABEL scenario)
  set(TEST_STUDIO_DIR "${CMAKE_SOURCE_DIR}/studio")
  list(FILTER TEST_FIXTURE_SOURCES EXCLUDE REGEX ".*_windows\\.cpp$")
endif()
# The sanitizer build runs its unit, scenario and window tests under ASan and UBSan, and the
# soak: every test of its folder carries the label sanitize as well (it builds no other layer's).
if(VORNISKA_SANITIZE)
  set_property(DIRECTORY APPEND PROPERTY LABELS sanitize)
endif()

add_library(test_fixtures STATIC ${TEST_FIXTURE_SOURCES})
target_link_libraries(test_fixtures PUBLIC platform_common PRIVATE ZLIB::ZLIB)
add_executable(make_fixture_studio tests/fixtures/make_fixture_studio.cpp)
target_link_libraries(make_fixture_studio PRIVATE test_fixtures)
add_executable(make_png_samples tests/fixtures/make_png_samples.cpp)
target_link_libraries(make_png_samples PRIVATE test_fixtures)
# The corpus replay of fuzz/, in every build, so that the builds' loaders can be compared on the
# same files.
add_executable(replay_corpus fuzz/replay_corpus.cpp)
target_link_libraries(replay_corpus PRIVATE platform_common)

file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS tests/unit/*.cpp)
if(WIN32 OR EMSCRIPTEN)
  # Tests of what only POSIX systems have (file-size limits, symbolic links, folder permissions,
  # processes killed while writing) are not built for Windows or for node; each such file is one
  # skipped test that says so.
  file(GLOB POSIX_ONLY_TESTS CONFIGURE_DEPENDS tests/unit/*_posix_test.cpp)
  list(REMOVE_ITEM UNIT_TEST_SOURCES ${POSIX_ONLY_TESTS})
  foreach(source ${POSIX_ONLY_TESTS})
    get_filename_component(name ${source} NAME_WE)
    add_test(NAME ${UNIT_LABEL}.${name} COMMAND ${CMAKE_COMMAND} -E echo
      "${name}: POSIX only, not built for ${CMAKE_SYSTEM_NAME}")
    set_tests_properties(${UNIT_LABEL}.${name} PROPERTIES LABELS ${UNIT_LABEL}
      SKIP_REGULAR_EXPRESSION "POSIX only")
  endforeach()
endif()
add_executable(unit_tests ${UNIT_TEST_SOURCES})
target_link_libraries(unit_tests PRIVATE vorniska_program platform_headless figure_art
  test_fixtures GTest::gtest_main)
target_compile_definitions(unit_tests PRIVATE STUDIO_DIR="${TEST_STUDIO_DIR}")
gtest_discover_tests(unit_tests ${GTEST_DISCOVERY} PROPERTIES LABELS ${UNIT_LABEL})

# The sessions two builds run and compare (tests/sessions), which the scenarios run too.
add_library(sessions STATIC tests/sessions/sessions.cpp)
target_link_libraries(sessions PUBLIC vorniska_program platform_headless)

# Each scenario starts from the program's start-up state; ctest runs each in a process of its
# own, so that they run side by side.
add_library(scenario_support STATIC tests/scenario/scenario.cpp)
target_link_libraries(scenario_support PUBLIC vorniska_program platform_headless test_fixtures
  sessions GTest::gtest)
file(GLOB SCENARIO_TEST_SOURCES CONFIGURE_DEPENDS tests/scenario/*_test.cpp)
add_executable(scenario_tests ${SCENARIO_TEST_SOURCES})
target_link_libraries(scenario_tests PRIVATE scenario_support GTest::gtest_main)
gtest_discover_tests(scenario_tests ${GTEST_DISCOVERY} PROPERTIES LABELS ${SCENARIO_LABEL})

# AddScriptTests(LAYER FOLDER PROPERTY...): every tests/FOLDER/*_test.sh as a test labelled
# LAYER, named LAYER.SCRIPT and run with the build folder as its argument.
function(AddScriptTests layer folder)
  file(GLOB scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.sh)
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME ${layer}.${name} COMMAND bash ${script} ${CMAKE_BINARY_DIR})
    set_tests_properties(${layer}.${name} PROPERTIES LABELS ${layer} ${ARGN})
  endforeach()
endfunction()

# The seed corpus through this build's loader must give what the Linux build's gives.
set(VORNISKA_LINUX_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH
  "The Linux build whose files and verdicts a cross build's are compared with")
if(CMAKE_CROSSCOMPILING)
  add_test(NAME ${UNIT_LABEL}.corpus_on_every_build
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/robustness/corpus_on_every_build.sh
      ${VORNISKA_LINUX_BUILD_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:replay_corpus>)
  set_tests_properties(${UNIT_LABEL}.corpus_on_every_build PROPERTIES LABELS ${UNIT_LABEL}
    TIMEOUT 120)
endif()

if(EMSCRIPTEN)
  RunUnderNode(unit_tests scenario_tests replay_corpus)
  AddMemoryLimitTests()
  AddSleepingPage()
else()
  # The sessions, run by two builds whose files the windows and browser layers compare.
  add_executable(run_session tests/sessions/run_session.cpp)
  target_link_libraries(run_session PRIVATE sessions)
endif()

if(WIN32)
  # vorniska.exe and the zip under Wine on the test's display, and the fixed session on both
  # builds; keys sent the way macro tools send them, programs started the way Windows starts
  # them for a user, and the exe's manifest as Windows reads it.
  add_executable(send_virtual_key tests/wine/send_virtual_key.cpp)
  add_executable(start_as_user tests/wine/start_as_user.cpp)
  add_executable(read_manifest tests/wine/read_manifest.cpp)
  add_executable(hold_file tests/wine/hold_file.cpp)
  target_link_options(start_as_user PRIVATE -municode)
  target_link_options(read_manifest PRIVATE -municode)
  target_link_options(hold_file PRIVATE -municode)
  # Writes while other processes hold the files, as scanners and sync clients do.
  add_executable(held_files_test tests/wine/held_files_test.cpp)
  target_link_libraries(held_files_test PRIVATE platform_common test_fixtures GTest::gtest_main)
  add_dependencies(held_files_test hold_file)
  gtest_discover_tests(held_files_test ${GTEST_DISCOVERY} PROPERTIES LABELS windows)
  AddScriptTests(windows wine RESOURCE_LOCK display TIMEOUT 180
    ENVIRONMENT VORNISKA_LINUX_BUILD_DIR=${VORNISKA_LINUX_BUILD_DIR})
  # The taps are judged by the time the program takes them: a machine loaded with the layer's
  # other tests can hold it up past the length of a frame, which counts as the program being busy.
  set_tests_properties(windows.quick_taps_test PROPERTIES RUN_SERIAL TRUE)
elseif(NOT EMSCRIPTEN)
  include(NativeTesting)
endif()
