# Installs the build into a scratch prefix, builds the README's consumer project and example
# program against it (with the README's own configure and build commands, and with pkg-config
# where it exists), runs them on Tovika from the installed tree, and runs the installed parameter
# tool with its logs shown.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK=<scratch> -DGENERATOR=... -DC_COMPILER=...
#         -DLIBDIR=<install libdir> -P InstallAndConsume.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(consumer ${WORK}/consumer)
file(MAKE_DIRECTORY ${consumer} ${WORK}/run)

function(run out_var)
  if(NOT DEFINED run_in)
    set(run_in ${WORK}/run)
  endif()
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${run_in} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nexit status ${status}:\n${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Expect.cmake)

# The fenced block that follows "<!-- example: <name> -->" in the README, written to the consumer.
include(${CMAKE_CURRENT_LIST_DIR}/ReadmeBlock.cmake)
file(READ ${SOURCE_DIR}/README.md readme)
function(extract name)
  readme_block("${readme}" "<!-- example: ${name} -->" body rest)
  if(body STREQUAL "NOTFOUND")
    message(FATAL_ERROR "README.md has no example ${name}")
  endif()
  file(WRITE ${consumer}/${name} "${body}")
endfunction()
extract(CMakeLists.txt)
extract(consumer.c)

run(out ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(example_output "FG_WIDTH = 512, FG_AREATRIGGERMODE = 4 \\(ATM_SOFTWARE is 4\\).*set FG_WIDTH 1022: -7080 FG_ERR_ALIGNMENT: ")
# The README's commands in the consumer's folder, the scratch prefix for its /opt/veko; the
# configure also gets this build's generator and compiler, and strict flags.
readme_block("${readme}" "<!-- example: build commands -->" commands rest)
if(commands STREQUAL "NOTFOUND")
  message(FATAL_ERROR "README.md has no build commands")
endif()
string(REPLACE "/opt/veko" "${prefix}" commands "${commands}")
string(REPLACE "\n" ";" commands "${commands}")
set(run_in ${consumer})
foreach(command IN LISTS commands)
  if(command STREQUAL "")
    continue()
  endif()
  separate_arguments(words UNIX_COMMAND "${command}")
  list(POP_FRONT words program)
  if(NOT program STREQUAL "cmake")
    message(FATAL_ERROR "README: the consumer's command '${command}' is not cmake")
  endif()
  if(words MATCHES "^-S")
    list(APPEND words -G ${GENERATOR} -DCMAKE_C_COMPILER=${C_COMPILER}
         "-DCMAKE_C_FLAGS=-std=c11 -Wall -Wextra -Werror -pedantic")
  endif()
  run(out ${CMAKE_COMMAND} ${words})
endforeach()
unset(run_in)
run(out ${consumer}/build/consumer)
expect("${out}" "${example_output}")
if(NOT EXISTS ${WORK}/run/tovika.qvh)
  message(FATAL_ERROR "the example saved no configuration file")
endif()

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(pc ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig ${PKG_CONFIG})
  run(flags ${pc} --cflags --libs veko)
  run(applets ${pc} --variable=appletdir veko)
  string(STRIP "${flags}" flags)
  string(STRIP "${applets}" applets)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(out ${C_COMPILER} -std=c11 -Wall -Wextra -Werror -pedantic "-DVEKO_APPLET_DIR=\"${applets}\""
      ${consumer}/consumer.c ${flags} -o ${consumer}/consumer-pc)
  run(out ${consumer}/consumer-pc)
  expect("${out}" "${example_output}")
else()
  message(STATUS "pkg-config not found: the pkg-config build is skipped")
endif()

# The headers a host needs to read the plug-ins' value records, and the dispatcher's own.
foreach(header veko/fg_value_record.h vsim/lumivrel.h vsim/lvsim.h)
  if(NOT EXISTS ${prefix}/include/${header})
    message(FATAL_ERROR "${header} is not installed")
  endif()
endforeach()

# The installed tool finds the installed plug-ins, and they the installed dispatcher.
run(out ${CMAKE_COMMAND} -E env VSIM_LUMIVREL_LEVEL=6 ${prefix}/bin/veko_demo Tovika set FG_WIDTH=512)
expect("${out}" "logging dispatcher loaded from [^\n]*/prefix/bin/liblumivrel.so")
expect("${out}" "set FG_WIDTH to 512, reads back 512")
