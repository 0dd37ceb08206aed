# Checks for build settings that name a network host. A plain host name is what goes between
# "https://" and the path: dot-separated labels of ASCII letters, digits and inner hyphens,
# each 1 to 63 characters, 253 in all; no scheme, port, user, path or trailing dot.

# Sets `out` to why `value` is not a plain host name, or to "" when it is one.
function(tallowin_host_name_problem out value)
  string(LENGTH "${value}" length)
  if(length EQUAL 0)
    set(problem "it is empty")
  elseif(length GREATER 253)
    set(problem "it is longer than 253 characters")
  elseif(NOT value MATCHES "^[A-Za-z0-9.-]+$")
    set(problem "it holds characters other than letters, digits, '-' and '.'")
  else()
    set(problem "")
    # A leading, trailing or doubled dot leaves an empty label, which the list keeps.
    string(REPLACE "." ";" labels "${value}")
    foreach(label IN LISTS labels)
      string(LENGTH "${label}" label_length)
      if(label_length EQUAL 0)
        set(problem "it has an empty label")
      elseif(label_length GREATER 63)
        set(problem "its label ${label} is longer than 63 characters")
      elseif(label MATCHES "^-" OR label MATCHES "-$")
        set(problem "its label ${label} starts or ends with '-'")
      endif()
      if(problem)
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

# Stops the configuration when the setting `name` holds no plain host name.
function(tallowin_require_host_name name value)
  tallowin_host_name_problem(problem "${value}")
  if(problem)
    message(FATAL_ERROR "${name} must be a plain host name such as releases.example.com, "
                        "but ${problem}: \"${value}\"")
  endif()
endfunction()
