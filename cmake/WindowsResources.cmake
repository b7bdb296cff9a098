# The exe's resources: version information, the manifest (packaging/windows/vorniska.manifest.in)
# and the icon, the program's icons as the art generator drew them, with 32 and 16 pixels taken
# from the 256 one by nearest sampling, which is exact since the art is 16 x 16 blocks. Sets
# VORNISKA_RESOURCE_FILE.
enable_language(RC)
find_program(CONVERT_PROGRAM convert)
if(NOT CONVERT_PROGRAM)
  message(FATAL_ERROR "the Windows build makes its icon with ImageMagick's convert: install "
    "imagemagick")
endif()
set(VORNISKA_ICON ${CMAKE_BINARY_DIR}/vorniska.ico)
set(ICON_SOURCE ${CMAKE_SOURCE_DIR}/packaging/icons/vorniska)
add_custom_command(OUTPUT ${VORNISKA_ICON}
  COMMAND ${CONVERT_PROGRAM} ${ICON_SOURCE}-256.png ${ICON_SOURCE}-128.png ${ICON_SOURCE}-48.png
    ( -clone 0 -filter point -resize 32x32 ) ( -clone 0 -filter point -resize 16x16 )
    ${VORNISKA_ICON}
  DEPENDS ${ICON_SOURCE}-256.png ${ICON_SOURCE}-128.png ${ICON_SOURCE}-48.png VERBATIM)
string(REPLACE "." "," VERSION_COMMAS "${PROJECT_VERSION},0")
set(VORNISKA_MANIFEST ${CMAKE_BINARY_DIR}/vorniska.manifest)
configure_file(packaging/windows/vorniska.manifest.in ${VORNISKA_MANIFEST} @ONLY)
configure_file(packaging/windows/vorniska.rc.in ${CMAKE_BINARY_DIR}/vorniska.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/vorniska.rc PROPERTIES
  OBJECT_DEPENDS "${VORNISKA_ICON};${VORNISKA_MANIFEST}")
set(VORNISKA_RESOURCE_FILE ${CMAKE_BINARY_DIR}/vorniska.rc)
