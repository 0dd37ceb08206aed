# Which values the update host setting accepts.
#
#   cmake -P host_name_test.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../../cmake/HostName.cmake")

string(REPEAT "a" 63 longest_label)
string(REPEAT "a" 64 too_long_label)
# 4 labels of 63 and 3 dots: 255 characters.
set(too_long_name "${longest_label}.${longest_label}.${longest_label}.${longest_label}")
string(SUBSTRING "${too_long_name}" 2 253 longest_name)

set(accepted
  "releases.tallowin.app"
  "localhost"
  "127.0.0.1"
  "Releases.Example-Mirror.COM"
  "xn--bcher-kva.example"
  "${longest_label}.example"
  "${longest_name}")
set(refused
  ""
  "https://releases.tallowin.app"
  "releases.tallowin.app:8443"
  "releases.tallowin.app/path"
  "user@releases.tallowin.app"
  "releases.tallowin.app."
  ".releases.tallowin.app"
  "releases..tallowin.app"
  "-releases.tallowin.app"
  "releases-.tallowin.app"
  "releases tallowin.app"
  "releases.tallowin.app\;evil"
  "[::1]"
  "${too_long_label}.example"
  "${too_long_name}")

set(failures "")
foreach(value IN LISTS accepted)
  tallowin_host_name_problem(problem "${value}")
  if(problem)
    string(APPEND failures "refused \"${value}\": ${problem}\n")
  endif()
endforeach()
foreach(value IN LISTS refused)
  tallowin_host_name_problem(problem "${value}")
  if(NOT problem)
    string(APPEND failures "accepted \"${value}\"\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message("ok")
