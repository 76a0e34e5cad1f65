# Installs the build into PREFIX and checks what lands there: bin/pantrix
# (which answers --version) and share/man/man1/pantrix.1, a manual page with
# its sections, titled with that version, that groff formats without a
# warning.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${err}")
endif()

execute_process(COMMAND ${PREFIX}/bin/pantrix --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^pantrix [0-9]")
  message(FATAL_ERROR "installed pantrix --version: status ${rc}, output '${out}'")
endif()

set(page ${PREFIX}/share/man/man1/pantrix.1)
if(NOT EXISTS ${page})
  message(FATAL_ERROR "no manual page at ${page}")
endif()
file(STRINGS ${page} sections REGEX "^\\.SH ")
foreach(want NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT KEYS)
  list(FIND sections ".SH ${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page has no ${want} section (it has: ${sections})")
  endif()
endforeach()
file(READ ${page} text)
# Its title line names the version the program answers.
string(STRIP "${out}" program_version)
string(REGEX MATCH "^\\.TH [^\n]*" title "${text}")
if(NOT title MATCHES "\"${program_version}\"")
  message(FATAL_ERROR "the manual page's title '${title}' does not name '${program_version}'")
endif()
if(NOT text MATCHES "PANTRIX_PRINTER")
  message(FATAL_ERROR "the manual page does not name PANTRIX_PRINTER")
endif()

find_program(GROFF groff)
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${page} RESULT_VARIABLE rc ERROR_VARIABLE warnings)
  if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff: ${warnings}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
