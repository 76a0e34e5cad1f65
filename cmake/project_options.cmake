# One place for the compiler settings of every target.
option(PANTRIX_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
option(PANTRIX_BENCH "Build the benchmarks" OFF)
option(PANTRIX_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

function(pantrix_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wmissing-declarations -Wnull-dereference -Wcast-align -Wformat=2 -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports -Wrestrict inside libstdc++'s own string code at -O2
    # (a known false positive of that release), never in ours.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(PANTRIX_FUZZ)
    # Libraries get coverage instrumentation so the fuzzers can steer.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(PANTRIX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A library from the .cpp files of a folder (tests, fuzzers and benchmarks
# excluded); sources are globbed so that adding a file needs no edit here.
function(pantrix_glob_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_(test|fuzz|bench)\\.cpp$")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(pantrix_glob_tests out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB t CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    list(APPEND all ${t})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
