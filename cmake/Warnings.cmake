# Strict warnings for the project's own targets; third-party code is not affected.
add_library(tallowin_warnings INTERFACE)
target_compile_options(tallowin_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wimplicit-fallthrough -Werror)
