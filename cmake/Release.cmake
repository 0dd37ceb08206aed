# Packs the application directory of a build into the release archive: a gzip-compressed tar
# whose members all lie under `tallowin/`, byte for byte the same for the same build. Names are
# sorted, every member has the same time (SOURCE_DATE_EPOCH, else the last commit's), owner
# and group 0 and normalised modes; gzip stores no name or time.
#
#   cmake -DTALLOWIN_BUILD_DIR=<build> -DTALLOWIN_SOURCE_DIR=<source> \
#         -DTALLOWIN_APP_DIR=lib/tallowin -DTALLOWIN_ARCHIVE=<out.tar.gz> -P Release.cmake

foreach(setting TALLOWIN_BUILD_DIR TALLOWIN_SOURCE_DIR TALLOWIN_APP_DIR TALLOWIN_ARCHIVE)
  if(NOT ${setting})
    message(FATAL_ERROR "Release.cmake needs -D${setting}=...")
  endif()
endforeach()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not \"${epoch}\"")
  endif()
else()
  find_program(git git)
  if(git)
    execute_process(
      COMMAND "${git}" -C "${TALLOWIN_SOURCE_DIR}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET
      RESULT_VARIABLE git_status)
  endif()
  if(NOT git OR NOT git_status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR
      "no time for the archive's members: set SOURCE_DATE_EPOCH outside a git checkout")
  endif()
endif()

find_program(tar tar REQUIRED)
find_program(gzip gzip REQUIRED)

get_filename_component(archive_dir "${TALLOWIN_ARCHIVE}" DIRECTORY)
get_filename_component(archive_name "${TALLOWIN_ARCHIVE}" NAME)
set(staging "${archive_dir}/.${archive_name}.staging")
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}")

execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${TALLOWIN_BUILD_DIR}" --prefix "${staging}"
          --component app --strip
  OUTPUT_QUIET
  RESULT_VARIABLE install_status)
if(NOT install_status EQUAL 0)
  file(REMOVE_RECURSE "${staging}")
  message(FATAL_ERROR "installing the application directory into ${staging} failed")
endif()

# The application directory is named `tallowin`, so packing it from its parent gives the
# members their one top-level directory.
get_filename_component(app_parent "${staging}/${TALLOWIN_APP_DIR}" DIRECTORY)
get_filename_component(app_name "${TALLOWIN_APP_DIR}" NAME)
if(NOT app_name STREQUAL "tallowin")
  message(FATAL_ERROR "the application directory must be named tallowin, not ${app_name}")
endif()

set(partial "${TALLOWIN_ARCHIVE}.partial")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C
          "${tar}" --create --file=- --format=gnu --sort=name "--mtime=@${epoch}"
          --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX
          --directory "${app_parent}" tallowin
  COMMAND "${gzip}" -9 --no-name
  OUTPUT_FILE "${partial}"
  RESULTS_VARIABLE pack_status)
file(REMOVE_RECURSE "${staging}")
if(NOT pack_status STREQUAL "0;0")
  file(REMOVE "${partial}")
  message(FATAL_ERROR "packing ${TALLOWIN_ARCHIVE} failed (${pack_status})")
endif()
file(RENAME "${partial}" "${TALLOWIN_ARCHIVE}")
message(STATUS "Packed ${TALLOWIN_ARCHIVE}")
