# Installation in Debian's layout for games, the menu entry, icons, manual page and the .deb.
# Included from the top CMakeLists.txt; CPack needs that scope for its "package" target.

# The version the program itself reports with --version.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/app/version.h GF_VERSION REGEX "glyphfall_version = \"")
string(REGEX REPLACE ".*= \"([^\"]+)\".*" "\\1" GF_VERSION "${GF_VERSION}")
set(GF_INSTALL_GAMESDIR games)                  # the program: /usr/games/glyphfall
set(GF_INSTALL_DATADIR share/games/glyphfall)   # data sets, system run-control and configuration
set(GF_APPSTREAM_ID example.c_seed_f15dce1d.glyphfall)
set(GF_WEB_HOME "https://glyphfall.c-seed-f15dce1d.example" CACHE STRING
    "Web home of the game; its screenshots/ folder holds docs/screenshots")

# The program looks for the installed run-control file beside itself first, then where it was
# installed.
file(RELATIVE_PATH GF_RC_FROM_PROGRAM /${GF_INSTALL_GAMESDIR} /${GF_INSTALL_DATADIR}/glyphfall.rc)
set(GF_RC_INSTALLED ${CMAKE_INSTALL_PREFIX}/${GF_INSTALL_DATADIR}/glyphfall.rc)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/rcinstalled.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    GF_RC_FROM_PROGRAM="${GF_RC_FROM_PROGRAM}" GF_RC_INSTALLED="${GF_RC_INSTALLED}")

set(GF_DIST ${CMAKE_SOURCE_DIR}/dist)
set(GF_DIST_OUT ${CMAKE_BINARY_DIR}/dist)

install(TARGETS glyphfall RUNTIME DESTINATION ${GF_INSTALL_GAMESDIR})
# A stripped install also drops the compiler's notes, as Debian's own packages do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GF_INSTALL_GAMESDIR}/glyphfall\")
endif()")
install(DIRECTORY ${GF_DATA_DIR}/gf320 DESTINATION ${GF_INSTALL_DATADIR})
install(FILES ${GF_DIST}/glyphfall.rc ${GF_DIST}/glyphfall.cfg DESTINATION ${GF_INSTALL_DATADIR})
# Desktop sessions do not always have /usr/games on their path.
set(GF_GAMES_PATH ${CMAKE_INSTALL_PREFIX}/${GF_INSTALL_GAMESDIR}/glyphfall)
configure_file(${GF_DIST}/glyphfall.desktop.in ${GF_DIST_OUT}/glyphfall.desktop @ONLY)
install(FILES ${GF_DIST_OUT}/glyphfall.desktop DESTINATION share/applications)

configure_file(${GF_DIST}/glyphfall.metainfo.xml.in ${GF_DIST_OUT}/${GF_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${GF_DIST_OUT}/${GF_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)

# Debian wants the manual page and the changelog compressed, without a time stamp.
add_custom_command(OUTPUT ${GF_DIST_OUT}/glyphfall.6.gz ${GF_DIST_OUT}/changelog.Debian.gz
    COMMAND gzip -9n -c ${GF_DIST}/glyphfall.6 > ${GF_DIST_OUT}/glyphfall.6.gz
    COMMAND gzip -9n -c ${GF_DIST}/changelog.Debian > ${GF_DIST_OUT}/changelog.Debian.gz
    DEPENDS ${GF_DIST}/glyphfall.6 ${GF_DIST}/changelog.Debian
    COMMENT "Compressing the manual page and the changelog")
add_custom_target(dist_docs ALL DEPENDS ${GF_DIST_OUT}/glyphfall.6.gz ${GF_DIST_OUT}/changelog.Debian.gz)
install(FILES ${GF_DIST_OUT}/glyphfall.6.gz DESTINATION share/man/man6)
install(FILES ${GF_DIST}/copyright ${GF_DIST_OUT}/changelog.Debian.gz DESTINATION share/doc/glyphfall)
install(FILES ${GF_DIST}/lintian-overrides DESTINATION share/lintian/overrides RENAME glyphfall)

# The icons come from the data set's title picture.
find_program(GF_CONVERT convert)
if(GF_CONVERT AND TARGET dataset_gf320)
  add_custom_command(OUTPUT ${GF_DIST_OUT}/icons/hicolor/scalable/apps/glyphfall.svg
      COMMAND bash ${GF_DIST}/make_icons.sh ${GF_DATA_DIR}/gf320/logo.pcx ${GF_DIST_OUT}/icons
      DEPENDS ${GF_DIST}/make_icons.sh ${GF_DATA_DIR}/gf320/dataset.cfg dataset_gf320
      COMMENT "Making the icons from the title picture")
  add_custom_target(dist_icons ALL DEPENDS ${GF_DIST_OUT}/icons/hicolor/scalable/apps/glyphfall.svg)
  install(DIRECTORY ${GF_DIST_OUT}/icons/hicolor DESTINATION share/icons)
else()
  message(STATUS "ImageMagick's convert was not found: the game cannot be installed without icons")
  install(CODE "message(FATAL_ERROR \"The icons need ImageMagick's convert (Debian package imagemagick)\")")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphfall)
set(CPACK_PACKAGE_VERSION ${GF_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_CONTACT "Glyph Fall maintainers <maintainers@users.noreply.c-seed-f15dce1d.example>")
# CPack puts the summary in front of the description itself.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game for one or two players")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"A piece of three coloured glyphs falls into a well five columns wide and
thirteen rows high. Lines of three or more glyphs of one colour, in a row, a
column or a diagonal, blow away in a burst of sparks; the blocks above fall
into the gaps and make chains. Each of the 99 levels is faster than the one
before, with its own animated background. Two players can play against each
other on one screen, every chain pushing rows into the other player's well.")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
