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

# A GoogleTest executable from every test source of a folder; registered with CTest.
#   veko_test(NAME name DIR dir LIBS ... [ENV VAR=VALUE ...])
function(veko_test)
  cmake_parse_arguments(T "" "NAME;DIR" "LIBS;ENV" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT _srcs)
    message(STATUS "${T_NAME}: no test sources yet")
    return()
  endif()
  add_executable(${T_NAME} ${_srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include
                                               ${PROJECT_SOURCE_DIR}/runtime/include ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE VEKO_LIB_DIR="${VEKO_LIB_DIR}"
                                               VEKO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                               VEKO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${T_ENV}")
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
