# The installed layout and the release archive.
#
# `cmake --install` puts one self-contained application directory at <prefix>/lib/tallowin
# (component `app`): the executable, which embeds everything it needs at run time, and the
# desktop entry and icons that go with it. The component `integration` then makes the
# application known outside that directory: <prefix>/bin/tallowin, the desktop entry under
# <prefix>/share/applications and the icons under <prefix>/share/icons, as relative links
# into the application directory where a link serves.
#
# The target `release` packs the application directory alone into
# <build>/release/tallowin-<version>-<target>-<arch>.tar.gz, every member under `tallowin/`:
# the archive that an update unpacks and swaps in for the installed application directory.

set(TALLOWIN_APP_DIR "lib/tallowin")
# The application's id on the desktop: the desktop entry's base name and the icon's name.
set(TALLOWIN_DESKTOP_APP_ID "app.tallowin.desktop")
set(TALLOWIN_ICON_SIDES 32 48 64 128 256 512)
set(TALLOWIN_DESKTOP_ENTRY_TEMPLATE "${PROJECT_SOURCE_DIR}/cmake/desktop-entry.in")
set(TALLOWIN_INSTALL_WORK_DIR "${CMAKE_BINARY_DIR}/install")

# The icons of the freedesktop icon theme, one size per folder.
set(TALLOWIN_THEME_ICON_DIR "${TALLOWIN_INSTALL_WORK_DIR}/hicolor")
set(TALLOWIN_THEME_ICONS "")
set(TALLOWIN_THEME_ICON_ARGS "")
foreach(side IN LISTS TALLOWIN_ICON_SIDES)
  set(icon "${TALLOWIN_THEME_ICON_DIR}/${side}x${side}/apps/${TALLOWIN_DESKTOP_APP_ID}.png")
  list(APPEND TALLOWIN_THEME_ICONS "${icon}")
  list(APPEND TALLOWIN_THEME_ICON_ARGS --png ${side} "${icon}")
endforeach()
add_custom_command(
  OUTPUT ${TALLOWIN_THEME_ICONS}
  COMMAND "${TALLOWIN_NODE}" "${PROJECT_SOURCE_DIR}/tools/brand-icon.mjs"
          ${TALLOWIN_THEME_ICON_ARGS}
  DEPENDS "${PROJECT_SOURCE_DIR}/tools/brand-icon.mjs" "${PROJECT_SOURCE_DIR}/tools/brand-mark.mjs"
  COMMENT "Drawing the icon theme's application icons"
  VERBATIM)
add_custom_target(tallowin_theme_icons ALL DEPENDS ${TALLOWIN_THEME_ICONS})

# The application directory's own desktop entry starts `tallowin` from the PATH, so that the
# directory can move (an unpacked release archive); the one installed outside names the
# installed command.
set(TALLOWIN_DESKTOP_EXEC "tallowin")
configure_file("${TALLOWIN_DESKTOP_ENTRY_TEMPLATE}"
  "${TALLOWIN_INSTALL_WORK_DIR}/${TALLOWIN_DESKTOP_APP_ID}.desktop" @ONLY)

install(TARGETS tallowin RUNTIME DESTINATION "${TALLOWIN_APP_DIR}" COMPONENT app)
install(FILES "${TALLOWIN_INSTALL_WORK_DIR}/${TALLOWIN_DESKTOP_APP_ID}.desktop"
  DESTINATION "${TALLOWIN_APP_DIR}/share/applications" COMPONENT app)
foreach(side IN LISTS TALLOWIN_ICON_SIDES)
  install(FILES "${TALLOWIN_THEME_ICON_DIR}/${side}x${side}/apps/${TALLOWIN_DESKTOP_APP_ID}.png"
    DESTINATION "${TALLOWIN_APP_DIR}/share/icons/hicolor/${side}x${side}/apps" COMPONENT app)
endforeach()

install(CODE "
  set(TALLOWIN_APP_DIR \"${TALLOWIN_APP_DIR}\")
  set(TALLOWIN_DESKTOP_APP_ID \"${TALLOWIN_DESKTOP_APP_ID}\")
  set(TALLOWIN_ICON_SIDES \"${TALLOWIN_ICON_SIDES}\")
  set(TALLOWIN_DESKTOP_ENTRY_TEMPLATE \"${TALLOWIN_DESKTOP_ENTRY_TEMPLATE}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallIntegration.cmake\")
  " COMPONENT integration)

set(TALLOWIN_RELEASE_SCRIPT "${PROJECT_SOURCE_DIR}/cmake/Release.cmake")
set(TALLOWIN_RELEASE_ARCHIVE
  "${CMAKE_BINARY_DIR}/release/tallowin-${PROJECT_VERSION}-${TALLOWIN_UPDATE_TARGET}-${TALLOWIN_UPDATE_ARCH}.tar.gz")
add_custom_target(release
  COMMAND "${CMAKE_COMMAND}"
          "-DTALLOWIN_BUILD_DIR=${CMAKE_BINARY_DIR}"
          "-DTALLOWIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
          "-DTALLOWIN_APP_DIR=${TALLOWIN_APP_DIR}"
          "-DTALLOWIN_ARCHIVE=${TALLOWIN_RELEASE_ARCHIVE}"
          -P "${TALLOWIN_RELEASE_SCRIPT}"
  COMMENT "Packing ${TALLOWIN_RELEASE_ARCHIVE}"
  VERBATIM)
add_dependencies(release tallowin tallowin_theme_icons)

if(TALLOWIN_TESTS)
  add_subdirectory(desktop/tests/install)
endif()
