# The platform layer, picked by folder. Every build takes the portable rooms (platform/ itself,
# canvas/, input/, window_scale/, and png/: reading and encoding PNG files through libpng); then
# one system room for files, folders, stamps and the atomic replace (posix/ on Linux and in the
# page, whose file system is POSIX; win32/ on Windows), one way of doing background work
# (threads/, or single_thread/ in the page), and one window room for the real program (sdl/, gdi/
# or web/). The tests and benchmarks link headless/ in place of a window.
set(PLATFORM_ROOMS platform platform/canvas platform/input platform/window_scale platform/png)
if(WIN32)
  list(APPEND PLATFORM_ROOMS platform/win32 platform/threads)
  set(WINDOW_ROOM platform/gdi)
elseif(EMSCRIPTEN)
  list(APPEND PLATFORM_ROOMS platform/posix platform/single_thread)
  set(WINDOW_ROOM platform/web)
else()
  list(APPEND PLATFORM_ROOMS platform/posix platform/threads)
  set(WINDOW_ROOM platform/sdl)
endif()

# RoomSources(VARIABLE ROOM...): the .cpp files of the rooms.
function(RoomSources variable)
  set(sources)
  foreach(room ${ARGN})
    file(GLOB roomSources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${room}/*.cpp)
    list(APPEND sources ${roomSources})
  endforeach()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

RoomSources(PLATFORM_COMMON_SOURCES ${PLATFORM_ROOMS})
add_library(platform_common STATIC ${PLATFORM_COMMON_SOURCES})
target_include_directories(platform_common PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_common PUBLIC Threads::Threads PRIVATE ${PNG_LIBRARY_TARGET})
if(WIN32)
  # ntdll: the file stamps' query by name.
  target_link_libraries(platform_common PRIVATE ntdll)
endif()

# The real window. The web page's is linked into its executable (cmake/Web.cmake).
RoomSources(WINDOW_SOURCES ${WINDOW_ROOM})
if(WIN32)
  add_library(platform_window STATIC ${WINDOW_SOURCES})
  target_link_libraries(platform_window PUBLIC platform_common PRIVATE gdi32 user32 winmm)
elseif(NOT EMSCRIPTEN)
  # The bare SDL loop links this library too, and takes only the present from it.
  add_library(platform_window STATIC ${WINDOW_SOURCES})
  target_link_libraries(platform_window PUBLIC platform_common SDL2::SDL2
    PRIVATE X11::X11 X11::Xext)
endif()

# Scripted input and a virtual clock, for tests and benchmarks.
RoomSources(HEADLESS_SOURCES platform/headless)
add_library(platform_headless STATIC ${HEADLESS_SOURCES})
target_link_libraries(platform_headless PUBLIC platform_common)
