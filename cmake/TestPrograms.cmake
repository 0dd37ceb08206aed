# Compile options of the test programs' own sources: less optimisation and line tables only.
# Their code is many small functions expanded from GoogleTest's macros and runs for moments,
# while -O2 with full debug information nearly doubles their build, the longest step of a CI run
# on a small machine. The code under test keeps the build's own flags; a failure's stack still
# names files and lines.
add_library(tallowin_test_program INTERFACE)
target_compile_options(tallowin_test_program INTERFACE $<$<CONFIG:RelWithDebInfo,Release>:-O1> -g1)
