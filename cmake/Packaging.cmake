# Installing and packaging: `cmake --install` lays the program out the GNU way (bin/, share/),
# and CPack turns that layout into a package (a .deb on Linux; on Windows a zip of one folder
# holding vorniska.exe, the five sets and the README, which is the working directory when the
# exe is started from it).
include(GNUInstallDirs)

# Where an installed vorniska finds the shipped figure sets: share/vorniska (on Windows the
# folder of the exe itself), relative to the folder of the executable, so an installed tree can
# be moved as a whole.
if(WIN32)
  set(VORNISKA_BIN_DIR .)
  set(VORNISKA_SHARE_DIR .)
  set(shippedSetsFromExecutable .)
  # The program's licence and that of the font it carries go with it, named for Notepad to open.
  install(FILES README.md DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES platform/canvas/font8x16_LICENSE.txt DESTINATION . RENAME LICENSE-font.txt)
else()
  set(VORNISKA_BIN_DIR ${CMAKE_INSTALL_BINDIR})
  set(VORNISKA_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/vorniska)
  file(RELATIVE_PATH shippedSetsFromExecutable
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/vorniska)
endif()
set_property(SOURCE app/studio_folder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  SHIPPED_SETS_FROM_EXECUTABLE="${shippedSetsFromExecutable}")

install(TARGETS vorniska RUNTIME DESTINATION ${VORNISKA_BIN_DIR})
install(DIRECTORY studio/fig1 studio/fig2 studio/fig3 studio/fig4 studio/fig5
  DESTINATION ${VORNISKA_SHARE_DIR})

# DebianLicenceText(FILE PATTERN VARIABLE): the part of FILE that matches PATTERN as the text of a
# License paragraph of a Debian copyright file: every line indented by one space, an empty line
# written as " .".
function(DebianLicenceText file pattern variable)
  file(READ ${file} text)
  string(REGEX MATCH "${pattern}" text "${text}")
  if(NOT text)
    message(FATAL_ERROR "${file} has no licence text matching ${pattern}")
  endif()
  # Twice, as one pass cannot mark two empty lines in a row.
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# What a freedesktop desktop (Linux and the like) reads: the menu entry, the software centre's
# description, the icon and the manual page.
if(UNIX AND NOT APPLE)
  # The metainfo file is named after the component's id, as AppStream asks.
  set(VORNISKA_APPSTREAM_ID io.github.vorniska.vorniska)
  configure_file(packaging/vorniska.metainfo.xml.in ${VORNISKA_APPSTREAM_ID}.metainfo.xml @ONLY)
  # The manual page is installed compressed, as Debian's policy and every man reader expect.
  configure_file(packaging/vorniska.1.in vorniska.1 @ONLY)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  add_custom_command(OUTPUT vorniska.1.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c vorniska.1 > vorniska.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/vorniska.1
    COMMENT "Compressing the manual page")
  add_custom_target(manual_page ALL DEPENDS vorniska.1.gz)

  # The licences in Debian's machine-readable copyright format, their texts taken from LICENSE and
  # the font's licence file; the changelog, compressed as Debian's policy asks.
  DebianLicenceText(${CMAKE_SOURCE_DIR}/LICENSE "Permission is hereby granted.*SOFTWARE\\."
    EXPAT_LICENCE_TEXT)
  DebianLicenceText(${CMAKE_SOURCE_DIR}/platform/canvas/font8x16_LICENSE.txt
    "Terminus Font is licensed.*OTHER DEALINGS IN THE FONT SOFTWARE\\." OFL_LICENCE_TEXT)
  configure_file(packaging/copyright.in copyright @ONLY)
  add_custom_command(OUTPUT changelog.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(changelog ALL DEPENDS changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

  install(FILES packaging/vorniska.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_BINARY_DIR}/${VORNISKA_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The metainfo names no home page, as the project has none yet. AppStream 1.0 warns of that,
  # and the lintian of Debian 13 on has it checked; it is told why in an override, which the
  # lintian of Debian 12 (AppStream 0.16, no such check) would refuse as naming an unknown tag.
  cmake_host_system_information(RESULT distribution QUERY DISTRIB_ID DISTRIB_VERSION_ID)
  list(GET distribution 0 distributionId)
  list(GET distribution 1 distributionVersion)
  if(distributionId STREQUAL "debian" AND NOT distributionVersion VERSION_LESS 13)
    install(FILES packaging/vorniska.lintian-overrides
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vorniska)
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/vorniska.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  foreach(size 48 128 256)
    install(FILES packaging/icons/vorniska-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vorniska.png)
  endforeach()
endif()

# The package. Its version and one-line summary come from project().
# The maintainers, as every commit of the project names them.
set(VORNISKA_MAINTAINER
  "Seed 9eef4727 maintainers <maintainers@users.noreply.c-seed-9eef4727.example>"
  CACHE STRING "The maintainer named in the packages")
set(CPACK_PACKAGE_NAME vorniska)
set(CPACK_PACKAGE_CONTACT ${VORNISKA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# Debian shows the description as it is, line by line: keep the lines short.
set(CPACK_PACKAGE_DESCRIPTION
  "vorniska poses and animates a jointed 2-D figure built from PNG body-part
images and writes the animation out as PNG snapshots, frame pictures and
sprite sheets. Five figures come with it; the menu entry works in the studio
folder ~/vorniska, made on first use.")
set(CPACK_STRIP_FILES ON)
if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vorniska_<version>_<arch>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  # The dependencies are read from the libraries the executable links (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME vorniska-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
include(CPack)
