# The tool beside a logging dispatcher that has the client interface alone (no records, no
# control calls): a load still names the values it refused, adjusted and did not take, and what
# it did not read, and a refused save the text a file cannot carry, from the plug-in's own
# answers and the file's text; only the codes are missing. A file refused whole is told from its
# text, as the plug-in's line says it, here and with no dispatcher at all, and the log is never
# pointed to where the tool said why.
#   cmake -DTOOL=... -DLIB_DIR=<the plug-ins' folder> -DDISPATCHER=<its liblumivrel.so>
#         -DWORK=<scratch folder> -P ForeignDispatcher.cmake
file(REMOVE_RECURSE ${WORK})
set(root ${WORK}/root)
file(MAKE_DIRECTORY ${root}/bin ${root}/lib)
# Copies, not links: a plug-in finds the dispatcher below the root its own resolved path names.
file(COPY ${LIB_DIR}/Zumbrel.so ${LIB_DIR}/libtornel5.so ${LIB_DIR}/libravena.so ${LIB_DIR}/libdoravel.so
     DESTINATION ${root}/lib)
file(COPY ${DISPATCHER} DESTINATION ${root}/bin)

# The tool's output (standard output and error) without the dispatcher's own lines, which go
# into <foreign_var>.
function(run expected_status out_var foreign_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VSIM_LUMIVREL_LEVEL ${TOOL} --applets ${root}/lib ${ARGN}
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "${ARGN}: exit status ${status}, expected ${expected_status}:\n${out}")
  endif()
  string(REGEX MATCHALL "foreign dispatcher: [^\n]*\n" foreign "${out}")
  string(REGEX REPLACE "foreign dispatcher: [^\n]*\n" "" out "${out}")
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${foreign_var} "${foreign}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Expect.cmake)

# A width the plug-in refuses and a pulse delay it takes to its step, on both ports.
run(0 out foreign Zumbrel save e.qvh)
file(READ ${WORK}/e.qvh text)
string(REPLACE "\nFG_WIDTH=1024;" "\nFG_WIDTH=1022;" text "${text}")
string(REPLACE "\nFG_TRIGGER_PULSEFORMGEN0_DELAY=0.008;" "\nFG_TRIGGER_PULSEFORMGEN0_DELAY=0.013;" text "${text}")
file(WRITE ${WORK}/e.qvh "${text}")
run(0 out foreign Zumbrel set FG_WIDTH=512 load e.qvh)
expect("${out}" "^set FG_WIDTH to 512, reads back 512\nconfiguration loaded from e.qvh\nport 0: FG_WIDTH=1022 refused, keeps 512\nport 0: FG_TRIGGER_PULSEFORMGEN0_DELAY=0.013 adjusted to 0.016\nport 1: FG_WIDTH=1022 refused, keeps 1024\nport 1: FG_TRIGGER_PULSEFORMGEN0_DELAY=0.013 adjusted to 0.016\n$")
# The plug-in's lines reached this dispatcher; the tool had no way to read them.
expect("${foreign}" "configuration load: FG_WIDTH=\"1022\" in \\[Port B\\] refused with -7080")

# A board-wide value of the first section that the second replaced is not taken, never adjusted;
# what the load did not read is found in the text: a key's second line, a key the plug-in lacks,
# a section of a port it lacks.
run(0 out foreign Zumbrel save w.qvh)
file(READ ${WORK}/w.qvh text)
set(debounce "\nFG_TRIGGERIN_DEBOUNCE=1.008;")
string(FIND "${text}" "${debounce}" at)  # port A's, the first
string(LENGTH "${debounce}" length)
math(EXPR after "${at} + ${length}")
string(SUBSTRING "${text}" 0 ${at} head)
string(SUBSTRING "${text}" ${after} -1 tail)
file(WRITE ${WORK}/w.qvh
     "${head}\nFG_TRIGGERIN_DEBOUNCE=0.048;${tail}FG_WIDTH=512;\nFG_NOWHERE=1;\n[Port C]\nFG_WIDTH=8;\n")
run(0 out foreign Zumbrel load w.qvh)
expect("${out}" "^configuration loaded from w.qvh\nport 0: FG_TRIGGERIN_DEBOUNCE=0.048 not taken: another section's or key's value of this board-wide setting replaced it, reads 1.008\nport 1: FG_WIDTH=512 not read: a second line of this key in its section, the first stands\nport 1: FG_NOWHERE=1 not read: no such key\nport 2: \\[Port C\\] not read: the plug-in has no such port\n$")

# Texts the file cannot carry: the save is refused and names each, read from the object.
run(1 out foreign Zumbrel set FG_LUT_CUSTOM_FILE=x=y.lut port 1 set FG_DEBUGFILE=a=b.raw save d.qvh)
expect("${out}" "\nveko_demo: save d.qvh: -5001 FG_ERR_CONFIG_IO \\(file cannot be written or parsed\\). FG_LUT_CUSTOM_FILE on port 0 holds '=', which a configuration file cannot carry. FG_DEBUGFILE on port 1 holds '=', which a configuration file cannot carry\n$")
if(EXISTS ${WORK}/d.qvh)
  message(FATAL_ERROR "a refused save wrote d.qvh")
endif()

# Files refused whole: the plug-in's words (to the dispatcher) and the tool's, which must agree.
run(0 out foreign Zumbrel save z.qvh)
file(READ ${WORK}/z.qvh text)
string(REPLACE "Typ='Zumbrel';" "Typ='Melrun';" other "${text}")
string(REPLACE "\nFG_WIDTH=1024;\n" "\n" nowidth "${text}")
string(LENGTH "${text}" length)
math(EXPR length "${length} - 2")
string(SUBSTRING "${text}" 0 ${length} cut)
set(other_plugin "'[^']*other.qvh' refused: it belongs to 'Melrun', not to 'Zumbrel'")
set(other_tool "other.qvh is a configuration file of Melrun, not of Zumbrel")
set(nowidth_plugin "refused: no readable key 'FG_WIDTH' for port 0")
set(nowidth_tool "nowidth.qvh has no FG_WIDTH for port 0")
set(cut_plugin "'[^']*cut.qvh' refused: its last line is cut short")
set(cut_tool "the last line of cut.qvh is cut short \\(no '.' and no line end\\)")
foreach(case IN ITEMS other nowidth cut)
  file(WRITE ${WORK}/${case}.qvh "${${case}}")
endforeach()
foreach(dispatched IN ITEMS TRUE FALSE)
  if(NOT dispatched)
    file(REMOVE ${root}/bin/liblumivrel.so)
  endif()
  foreach(case IN ITEMS other nowidth cut)
    run(1 out foreign Zumbrel load ${case}.qvh)
    expect("${out}" "^veko_demo: load ${case}.qvh: -5000 FG_ERR_CONFIG_REJECTED \\([^()]*\\). ${${case}_tool}\n$")
    if(dispatched)
      expect("${foreign}" "${${case}_plugin}")
    elseif(NOT foreign STREQUAL "")
      message(FATAL_ERROR "a dispatcher's lines without a dispatcher:\n${foreign}")
    endif()
  endforeach()
endforeach()
# Without a dispatcher there is no log to point to.
run(1 out foreign Zumbrel load missing.qvh)
expect("${out}" "^veko_demo: load missing.qvh: -2076 FG_ERR_FILE [^\n]*last error -5000 FG_ERR_CONFIG_REJECTED \\([^()]*\\). missing.qvh does not exist\n$")
