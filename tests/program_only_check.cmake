# The program builds with the build packages alone (tools/deps.sh build):
# a fresh build directory configured without PANTRIX_TESTS, on a machine
# where pkg-config finds only ncursesw and CMake finds neither GoogleTest
# nor Google Benchmark, turns the tests off and builds `pantrix`, which
# answers --version; and no source file of it includes a header of a test
# package (the compiler's dependency files list every header it read).
#   -DSOURCE_DIR= -DWORK_DIR= -DJOBS= [-DLAUNCHER=ccache]
file(REMOVE_RECURSE ${WORK_DIR})
set(pc_dir ${WORK_DIR}-pkgconfig)
file(REMOVE_RECURSE ${pc_dir})
file(MAKE_DIRECTORY ${pc_dir})
execute_process(COMMAND pkg-config --variable=pcfiledir ncursesw
                OUTPUT_VARIABLE ncurses_pc_dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know ncursesw")
endif()
file(COPY ${ncurses_pc_dir}/ncursesw.pc DESTINATION ${pc_dir})

set(env ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${pc_dir} --unset=PKG_CONFIG_PATH)
set(launcher)
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${env} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G "Unix Makefiles"
                        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
                        ${launcher}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure without the test packages failed:\n${out}\n${err}")
endif()
if(NOT out MATCHES "Tests off")
  message(FATAL_ERROR "configure without the test packages did not turn the tests off:\n${out}")
endif()
if(EXISTS ${WORK_DIR}/CTestTestfile.cmake)
  message(FATAL_ERROR "configure without the test packages still defines tests")
endif()

execute_process(COMMAND ${env} ${CMAKE_COMMAND} --build ${WORK_DIR} --target pantrix -j ${JOBS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building pantrix without the test packages failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${WORK_DIR}/pantrix --version RESULT_VARIABLE rc OUTPUT_VARIABLE version)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^pantrix [0-9]")
  message(FATAL_ERROR "pantrix --version: status ${rc}, output '${version}'")
endif()

file(GLOB_RECURSE depfiles ${WORK_DIR}/*.o.d)
set(saw_curses OFF)
set(faults)
foreach(d ${depfiles})
  file(READ ${d} deps)
  if(deps MATCHES "/curses\\.h")
    set(saw_curses ON)
  endif()
  string(REGEX MATCHALL "[^ \t\n\\\\]*/(gtest|gmock|benchmark|vterm)[^ \t\n\\\\]*" test_headers "${deps}")
  if(test_headers)
    list(GET test_headers 0 first)
    file(RELATIVE_PATH rel ${WORK_DIR} ${d})
    list(APPEND faults "${rel}: ${first}")
  endif()
endforeach()
if(NOT saw_curses)
  message(FATAL_ERROR "no dependency file names curses.h (${WORK_DIR}): cannot tell which headers were read")
endif()
if(faults)
  string(JOIN "\n  " text ${faults})
  message(FATAL_ERROR "the program reads headers of the test packages:\n  ${text}")
endif()
file(REMOVE_RECURSE ${WORK_DIR} ${pc_dir})
