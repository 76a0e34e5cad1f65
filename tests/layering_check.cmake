# The includes run downward only: the shell (src/app) stands on the features,
# the features on ui/ and data/, those on core/, dos/ and the libraries, and
# the libraries (lib/) know nothing of the program.  Fails naming every
# include that points upward.
set(features aisles grocery shopping menus recipes)
set(faults)

function(pantrix_check_includes dir forbidden)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
  string(JOIN "|" alternatives ${forbidden})
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${alternatives})/")
    foreach(line ${lines})
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
      list(APPEND faults "${rel}: ${line}")
    endforeach()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

foreach(feature ${features})
  pantrix_check_includes(src/${feature} "app")
endforeach()
foreach(lower ui data core dos)
  pantrix_check_includes(src/${lower} "app;${features}")
endforeach()
pantrix_check_includes(lib "app;${features};ui;data;core;dos")

if(faults)
  string(JOIN "\n  " text ${faults})
  message(FATAL_ERROR "includes that point up a layer:\n  ${text}")
endif()
