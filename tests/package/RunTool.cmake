# Runs the tool once: its exit status must be STATUS and its output (standard output and error
# together) must match EXPECTED and, when given, must not match UNEXPECTED. ENV holds NAME=VALUE
# settings for the run; the tool's own switches are unset otherwise.
#   cmake -DTOOL=... -DWORK=<scratch folder> -DSTATUS=n -DEXPECTED=<regex> [-DUNEXPECTED=<regex>]
#         [-DENV=<A=1|B=2>] -DARGS=<a|b|c> -P RunTool.cmake
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" ARGS "${ARGS}")
string(REPLACE "|" ";" ENV "${ENV}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VSIM_LUMIVREL_LEVEL --unset=VEKO_ENABLE_DZOA
                        --unset=VEKO_ENABLE_DRA ${ENV} ${TOOL} ${ARGS}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}:\n${out}")
endif()
if(NOT out MATCHES "${EXPECTED}")
  message(FATAL_ERROR "output does not match '${EXPECTED}':\n${out}")
endif()
if(DEFINED UNEXPECTED AND NOT UNEXPECTED STREQUAL "" AND out MATCHES "${UNEXPECTED}")
  message(FATAL_ERROR "output matches '${UNEXPECTED}':\n${out}")
endif()
