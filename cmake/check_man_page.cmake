# cmake -DPAGE=man/NAME.1 -DPROGRAM=path/to/NAME [-DEMULATOR="qemu-arm -L ..."] -P check_man_page.cmake
# Fails when groff warns about the page, or when an option that the program's
# --help shows is missing from the rendered page.
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff not found (Debian: groff): cannot check ${PAGE}")
endif()
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -man -ww on ${PAGE} (exit ${status}):\n${warnings}")
endif()

# One very long line and no hyphenation, so that no option is broken apart.
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rLL=4000n -rHY=0 ${PAGE}
                OUTPUT_VARIABLE page_text RESULT_VARIABLE status)
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE help_status)
if(NOT status EQUAL 0 OR NOT help_status EQUAL 0)
  message(FATAL_ERROR "cannot render ${PAGE} or run ${PROGRAM} --help")
endif()
string(REGEX MATCHALL "(^|[ \t\n'])(--[a-z][a-z-]*|-[a-z]|/\\?)" options "${help}")
list(REMOVE_DUPLICATES options)
set(missing "")
foreach(option ${options})
  string(REGEX REPLACE "^[ \t\n']" "" option "${option}")
  string(FIND "${page_text}" "${option}" at)
  if(at EQUAL -1)
    list(APPEND missing "${option}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${PAGE} does not mention these options of --help: ${missing}")
endif()
list(LENGTH options count)
message(STATUS "${PAGE}: no warning, all ${count} options of --help named")
