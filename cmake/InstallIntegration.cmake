# Run by `cmake --install` (component `integration`) after the application directory is in
# place: makes the application known outside it. The command and the icons are relative links
# into the application directory, so they follow an update that replaces it; the desktop entry
# is a copy that names the installed command by its absolute path.
#
# Expects TALLOWIN_APP_DIR, TALLOWIN_DESKTOP_APP_ID, TALLOWIN_ICON_SIDES and
# TALLOWIN_DESKTOP_ENTRY_TEMPLATE; honours DESTDIR.

if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
  message(FATAL_ERROR "the install prefix must be an absolute path: ${CMAKE_INSTALL_PREFIX}")
endif()
foreach(_tallowin_code RANGE 1 127)
  if(_tallowin_code GREATER 31 AND _tallowin_code LESS 127)
    continue()
  endif()
  string(ASCII ${_tallowin_code} _tallowin_control)
  string(FIND "${CMAKE_INSTALL_PREFIX}" "${_tallowin_control}" _tallowin_at)
  if(_tallowin_at GREATER_EQUAL 0)
    message(FATAL_ERROR "the install prefix holds a control character and cannot be written "
                        "to a desktop entry")
  endif()
endforeach()
set(_tallowin_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# Replaces <prefix>/`link` with a symbolic link to <prefix>/`target`, relative to the link.
function(tallowin_install_relative_link link target)
  get_filename_component(link_dir "${link}" DIRECTORY)
  file(RELATIVE_PATH relative "/${link_dir}" "/${target}")
  set(path "${_tallowin_root}/${link}")
  message(STATUS "Installing: ${path} -> ${relative}")
  file(MAKE_DIRECTORY "${_tallowin_root}/${link_dir}")
  file(REMOVE "${path}")
  file(CREATE_LINK "${relative}" "${path}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${path}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# One argument of a desktop entry's Exec key: in double quotes with '"', '`', '$' and '\'
# escaped by a backslash, every backslash escaped again for the string value, '%' doubled.
function(tallowin_quote_exec_argument out argument)
  string(REPLACE "\\" "\\\\\\\\" quoted "${argument}")
  foreach(reserved "\"" "`" "$")
    string(REPLACE "${reserved}" "\\\\${reserved}" quoted "${quoted}")
  endforeach()
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

tallowin_install_relative_link("bin/tallowin" "${TALLOWIN_APP_DIR}/tallowin")

foreach(_tallowin_side IN LISTS TALLOWIN_ICON_SIDES)
  set(_tallowin_icon
    "share/icons/hicolor/${_tallowin_side}x${_tallowin_side}/apps/${TALLOWIN_DESKTOP_APP_ID}.png")
  tallowin_install_relative_link("${_tallowin_icon}" "${TALLOWIN_APP_DIR}/${_tallowin_icon}")
endforeach()

tallowin_quote_exec_argument(TALLOWIN_DESKTOP_EXEC "${CMAKE_INSTALL_PREFIX}/bin/tallowin")
file(READ "${TALLOWIN_DESKTOP_ENTRY_TEMPLATE}" _tallowin_template)
string(CONFIGURE "${_tallowin_template}" _tallowin_entry @ONLY)
set(_tallowin_entry_path
  "${_tallowin_root}/share/applications/${TALLOWIN_DESKTOP_APP_ID}.desktop")
message(STATUS "Installing: ${_tallowin_entry_path}")
file(WRITE "${_tallowin_entry_path}" "${_tallowin_entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_tallowin_entry_path}")
