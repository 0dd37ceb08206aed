# The sanitize configuration: AddressSanitizer and UndefinedBehaviorSanitizer on everything built.
if(TALLOWIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz configuration builds with clang. libstdc++ 12 gates <expected> on the C++20 concepts
# feature macro, which clang 16 implements but does not yet advertise at the final value.
if(TALLOWIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TALLOWIN_FUZZ needs clang (configure with the fuzz preset)")
  endif()
  add_compile_options(-Wno-macro-redefined -D__cpp_concepts=202002L
                      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
