# A configuration file of another deliverable and one that lacks a key are refused with -5000;
# with VSIM_LUMIVREL_LEVEL=2 the dispatcher shows the applet's level-2 line saying why, and
# without it the tool shows that line, with no switch to show what it has shown. A file whose
# values the applet refuses one by one loads with 0, and the tool names each refused value with
# the value kept, and a key a load does not read as not loaded, whether the dispatcher shows the
# log or not. A file that cannot be read or saved is said at level 2 with the system's reason.
#   cmake -DTOOL=... -DWORK=<scratch folder> -P RefusedConfiguration.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ReadmeBlock.cmake)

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

include(${CMAKE_CURRENT_LIST_DIR}/Expect.cmake)

set(shown ${CMAKE_COMMAND} -E env VSIM_LUMIVREL_LEVEL=2)
set(hidden ${CMAKE_COMMAND} -E env --unset=VSIM_LUMIVREL_LEVEL)

run(0 out ${TOOL} Melrun save ${WORK}/melrun.qvh)
run(1 out ${shown} ${TOOL} Tovika load ${WORK}/melrun.qvh)
expect("${out}" "veko.wrapper.Tovika level 2: thread-id=[0-9]+\\|configuration file '[^']*/melrun.qvh' refused: it belongs to 'Melrun', not to 'Tovika'")
expect("${out}" "load [^:]*/melrun.qvh: -5000 FG_ERR_CONFIG_REJECTED")
if(out MATCHES "\nlog: |VSIM_LUMIVREL_LEVEL=2 shows")
  message(FATAL_ERROR "the tool repeats a log the dispatcher shows:\n${out}")
endif()
run(1 out ${hidden} ${TOOL} Tovika load ${WORK}/melrun.qvh)
if(out MATCHES "level 2")
  message(FATAL_ERROR "a log line shown without VSIM_LUMIVREL_LEVEL:\n${out}")
endif()
expect("${out}" "^log: configuration file '[^']*/melrun.qvh' refused: it belongs to 'Melrun', not to 'Tovika'\nveko_demo: load [^\n]*\\(see the log\\)\\)\n$")

# A file that cannot be read or written: the plug-in says why at level 2, as the system answered.
run(1 out ${shown} ${TOOL} Tovika load ${WORK}/nonexist.qvh)
expect("${out}" "level 2: thread-id=[0-9]+\\|configuration file '[^']*/nonexist.qvh' refused: it does not exist\n")
run(1 out ${shown} ${TOOL} Tovika save ${WORK}/nodir/a.qvh)
expect("${out}" "level 2: thread-id=[0-9]+\\|configuration file '[^']*/nodir/a.qvh' not saved: No such file or directory\n")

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

# <out>: the file <in> with the value of <key> replaced in the section <section> ("[Port B]"), or
# in every section for "*". The lines hold ";", so they are never taken as CMake lists.
function(with_value in out section key value)
  file(READ ${in} text)
  set(result "")
  set(current "")
  set(replaced 0)
  while(NOT text STREQUAL "")
    take_line(text line ended)
    if(line MATCHES "^\\[")
      set(current "${line}")
    elseif((section STREQUAL "*" OR current STREQUAL section) AND line MATCHES "^${key}=")
      set(line "${key}=${value};")
      math(EXPR replaced "${replaced} + 1")
    endif()
    string(APPEND result "${line}")
    if(ended)
      string(APPEND result "\n")
    endif()
  endwhile()
  if(replaced EQUAL 0)
    message(FATAL_ERROR "no ${key} in ${section} of ${in}")
  endif()
  file(WRITE ${out} "${result}")
endfunction()

# Every port's width refused: each named with what its port keeps (port 0 its width set before
# the load), exit status 0, no log line shown; a later clean load in the same run names nothing.
with_value(${WORK}/tovika.qvh ${WORK}/width.qvh "*" FG_WIDTH 1022)
run(0 out ${hidden} ${TOOL} Tovika set FG_WIDTH=512 load ${WORK}/width.qvh load ${WORK}/tovika.qvh)
set(refused "refused \\(-7080 FG_ERR_ALIGNMENT\\)")
expect("${out}" "^set FG_WIDTH to 512, reads back 512\nconfiguration loaded from [^\n]*/width.qvh\nport 0: FG_WIDTH=1022 ${refused}, keeps 512\nport 1: FG_WIDTH=1022 ${refused}, keeps 1024\nport 2: FG_WIDTH=1022 ${refused}, keeps 1024\nport 3: FG_WIDTH=1022 ${refused}, keeps 1024\nconfiguration loaded from [^\n]*/tovika.qvh\n$")

# Two values of the second port, with the log shown: the dispatcher's line and the tool's for a
# refused one, the tool's alone for a reading a load does not read.
run(0 out ${TOOL} Korvid save ${WORK}/korvid.qvh)
with_value(${WORK}/korvid.qvh ${WORK}/input.qvh "[Port B]" FG_DIGIO_INPUT 7)
with_value(${WORK}/input.qvh ${WORK}/period.qvh "[Port B]" FG_LINEPERIODE -5)
run(0 out ${shown} ${TOOL} Korvid load ${WORK}/period.qvh)
expect("${out}" "level 2: thread-id=[0-9]+\\|configuration load: FG_LINEPERIODE=\"-5\" in \\[Port B\\] refused with -6000")
expect("${out}" "configuration loaded from [^\n]*/period.qvh\nport 1: FG_LINEPERIODE=-5 refused \\(-6000 FG_ERR_VALUE\\), keeps 200\nport 1: FG_DIGIO_INPUT=7 not loaded: a load does not read this key, reads [0-9]+\n$")
if(out MATCHES "port [023]: ")
  message(FATAL_ERROR "a value named that the file does not change:\n${out}")
endif()
