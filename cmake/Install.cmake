# cmake --install: the plug-ins with the simulated board's runtime libraries beside them, the
# logging dispatcher and the parameter tool in bin/, the public headers, a CMake package
# (find_package(Veko) gives Veko::fg_applet) and a pkg-config file (veko.pc). Components:
# applets, simulated_board (the runtime stand-ins and their dispatcher; left out where the
# board's own libraries are installed), tools, development.
include(CMakePackageConfigHelpers)

# Each runtime library finds the others beside itself once installed.
set_target_properties(tornel5 ravena doravel lumivrel PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${VEKO_VARIANTS} LIBRARY DESTINATION ${VEKO_INSTALL_APPLETDIR} COMPONENT applets)
install(TARGETS tornel5 ravena doravel LIBRARY DESTINATION ${VEKO_INSTALL_APPLETDIR} COMPONENT simulated_board)
# The plug-ins look for the dispatcher in exactly this folder below the installation root.
install(TARGETS lumivrel LIBRARY DESTINATION bin COMPONENT simulated_board)
# Its client and control headers side by side, as a host that reads its records includes them.
install(FILES ${PROJECT_SOURCE_DIR}/runtime/include/lumivrel.h ${PROJECT_SOURCE_DIR}/runtime/lumivrel/include/lvsim.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vsim COMPONENT simulated_board)
install(TARGETS veko_demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)

file(GLOB _public_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/veko/*.h)
install(FILES ${_public_headers} ${VEKO_GENERATED_INCLUDE_DIR}/veko/fg_parameters.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/veko COMPONENT development)

set(VEKO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Veko)
install(TARGETS veko_public_headers EXPORT VekoTargets COMPONENT development)
install(EXPORT VekoTargets NAMESPACE Veko:: DESTINATION ${VEKO_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/package/VekoConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/package/VekoConfig.cmake
                              INSTALL_DESTINATION ${VEKO_INSTALL_CMAKEDIR}
                              PATH_VARS VEKO_INSTALL_APPLETDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/VekoConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/VekoConfig.cmake ${CMAKE_BINARY_DIR}/package/VekoConfigVersion.cmake
        DESTINATION ${VEKO_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config: paths relative to the file, so that the tree may be installed under any prefix.
set(VEKO_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VEKO_PC_PREFIX_FROM_FILE /prefix/${VEKO_INSTALL_PKGCONFIGDIR} /prefix)
string(REGEX REPLACE "/$" "" VEKO_PC_PREFIX_FROM_FILE "${VEKO_PC_PREFIX_FROM_FILE}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/veko.pc.in ${CMAKE_BINARY_DIR}/package/veko.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/veko.pc DESTINATION ${VEKO_INSTALL_PKGCONFIGDIR} COMPONENT development)
