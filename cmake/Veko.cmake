# Shared helpers of the build.

# A static, position-independent library from every source below a folder.
function(veko_layer name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  # A deliverable's own sources (its record's selection and images) go into its plug-in only.
  list(FILTER _srcs EXCLUDE REGEX "/variants/[A-Z][A-Za-z]*/")
  if(NOT _srcs)
    # A layer that holds only headers so far still links as an archive.
    set(_srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_srcs} "")
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include
                                            ${PROJECT_SOURCE_DIR}/runtime/include)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# A GoogleTest executable from every test source of a folder and its subfolders, except a
# subfolder (and all below it) that holds a CMakeLists.txt: that one builds a program of its
# own (added from here), for tests whose process state would clash with the others' (an
# allocator replaced, another runtime build loaded).
# The sources of a program are compiled as one unit (VEKO_UNITY_TESTS): names a test file keeps
# to itself must differ from those of the other files of its program.
#   veko_test(NAME name DIR dir LIBS ... [ENV VAR=VALUE ...])
function(veko_test)
  cmake_parse_arguments(T "" "NAME;DIR" "LIBS;ENV" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  file(GLOB_RECURSE _own_programs CONFIGURE_DEPENDS ${T_DIR}/*/CMakeLists.txt)
  set(_own_dirs "")
  foreach(list_file IN LISTS _own_programs)
    get_filename_component(_own_dir ${list_file} DIRECTORY)
    list(APPEND _own_dirs ${_own_dir})
    foreach(src IN LISTS _srcs)
      string(FIND "${src}" "${_own_dir}/" _at)
      if(_at EQUAL 0)
        list(REMOVE_ITEM _srcs ${src})
      endif()
    endforeach()
  endforeach()
  # The outermost of those folders are added here; each adds any below it itself.
  foreach(_own_dir IN LISTS _own_dirs)
    set(_outermost TRUE)
    foreach(_other IN LISTS _own_dirs)
      string(FIND "${_own_dir}" "${_other}/" _at)
      if(_at EQUAL 0)
        set(_outermost FALSE)
      endif()
    endforeach()
    if(_outermost)
      add_subdirectory(${_own_dir})
    endif()
  endforeach()
  if(NOT _srcs)
    message(STATUS "${T_NAME}: no test sources yet")
    return()
  endif()
  add_executable(${T_NAME} ${_srcs})
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ${VEKO_UNITY_TESTS}
                                             UNITY_BUILD_BATCH_SIZE ${VEKO_UNITY_TESTS_BATCH})
  # The code under test keeps the build's optimisation; the test program's own code is compiled
  # unoptimised, which under the sanitizers halves its compile time and checks every access.
  target_compile_options(${T_NAME} PRIVATE -O0)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include
                                               ${PROJECT_SOURCE_DIR}/runtime/include ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE VEKO_LIB_DIR="${VEKO_LIB_DIR}"
                                               VEKO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                               VEKO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(VEKO_CTEST_PER_CASE)
    # A parametrized case is named by its suite's name generator alone, not by its printed value.
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "${T_ENV}")
  else()
    # One CTest entry per test suite, <program>.<Suite>, listed from the program after each build.
    set(_suites ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_suites.cmake)
    add_custom_command(TARGET ${T_NAME} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${T_NAME}> -DNAME=${T_NAME} -DOUTPUT=${_suites}
              -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} "-DENVIRONMENT=${T_ENV}"
              -P ${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake
      BYPRODUCTS ${_suites} VERBATIM)
    set(_include ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_include.cmake)
    file(WRITE ${_include} "if(EXISTS [=[${_suites}]=])\n  include([=[${_suites}]=])\nelse()\n"
                           "  add_test(${T_NAME}_NOT_BUILT ${T_NAME}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
  endif()
  # Everything the test stages build: the programs and what they load (veko_tests).
  set_property(GLOBAL APPEND PROPERTY VEKO_TEST_PROGRAMS ${T_NAME})
endfunction()

# The embedded design image of a deliverable, generated at build time as a byte array.
# Sets <out_var> to the generated source.
function(veko_design_image variant out_var)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/generated/${variant}_image.cpp)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND veko_imagegen --variant ${variant} --cpp ${_out}
    DEPENDS veko_imagegen
    COMMENT "Design image of ${variant}"
    VERBATIM)
  set(${out_var} ${_out} PARENT_SCOPE)
endfunction()

# A file of a deliverable embedded in its plug-in as the EmbeddedImage that <function> returns
# (declared in variants/VariantDescriptor.h). Sets <out_var> to the generated source.
#   veko_embed_file(<variant> <file> <function> <out_var>)
function(veko_embed_file variant file function out_var)
  get_filename_component(_stem ${file} NAME_WE)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/generated/${variant}_${_stem}.cpp)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${_out} -DFUNCTION=${function}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${variant}/${_stem}"
    VERBATIM)
  set(${out_var} ${_out} PARENT_SCOPE)
endfunction()
