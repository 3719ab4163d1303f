# Runs the tool once: its exit status must be STATUS and its output (standard output and error
# together) must match EXPECTED.
#   cmake -DTOOL=... -DWORK=<scratch folder> -DSTATUS=n -DEXPECTED=<regex> -DARGS=<a|b|c> -P RunTool.cmake
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${TOOL} ${ARGS} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}:\n${out}")
endif()
if(NOT out MATCHES "${EXPECTED}")
  message(FATAL_ERROR "output does not match '${EXPECTED}':\n${out}")
endif()
