# A configuration file of another deliverable and one that lacks a key are refused with -5000;
# with VSIM_LUMIVREL_LEVEL=2 the dispatcher shows the applet's level-2 line saying why, and
# without it nothing is shown.
#   cmake -DTOOL=... -DWORK=<scratch folder> -P RefusedConfiguration.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run expected_status out_var)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "${ARGN}: exit status ${status}, expected ${expected_status}:\n${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

function(expect out regex)
  if(NOT out MATCHES "${regex}")
    message(FATAL_ERROR "output does not match '${regex}':\n${out}")
  endif()
endfunction()

set(shown ${CMAKE_COMMAND} -E env VSIM_LUMIVREL_LEVEL=2)
set(hidden ${CMAKE_COMMAND} -E env --unset=VSIM_LUMIVREL_LEVEL)

run(0 out ${TOOL} Melrun save ${WORK}/melrun.qvh)
run(1 out ${shown} ${TOOL} Tovika load ${WORK}/melrun.qvh)
expect("${out}" "veko.wrapper.Tovika level 2: thread-id=[0-9]+\\|configuration file '[^']*/melrun.qvh' refused: it belongs to 'Melrun', not to 'Tovika'")
expect("${out}" "load [^:]*/melrun.qvh: -5000 FG_ERR_CONFIG_REJECTED")
run(1 out ${hidden} ${TOOL} Tovika load ${WORK}/melrun.qvh)
if(out MATCHES "level 2")
  message(FATAL_ERROR "a log line shown without VSIM_LUMIVREL_LEVEL:\n${out}")
endif()

# The same deliverable's file without the width of port 0.
run(0 out ${TOOL} Tovika save ${WORK}/tovika.qvh)
file(STRINGS ${WORK}/tovika.qvh lines)
set(kept "")
set(dropped FALSE)
foreach(line IN LISTS lines)
  if(NOT dropped AND line MATCHES "^FG_WIDTH")
    set(dropped TRUE)
  else()
    string(APPEND kept "${line}\n")
  endif()
endforeach()
if(NOT dropped)
  message(FATAL_ERROR "no FG_WIDTH line in ${WORK}/tovika.qvh")
endif()
file(WRITE ${WORK}/nowidth.qvh "${kept}")
run(1 out ${shown} ${TOOL} Tovika load ${WORK}/nowidth.qvh)
expect("${out}" "veko.wrapper.Tovika level 2: thread-id=[0-9]+\\|configuration file refused: no readable key 'FG_WIDTH' for port 0")
