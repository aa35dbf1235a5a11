# Install rules and package files.
#
# `cmake --install` puts under the prefix:
#   include/tarvlib.h, include/tarvlib.hpp (and include/tarvlib/ that it includes)
#   the shared library (lib/, or the DLL in bin/ with lib/libtarvlib.dll.a for
#       mingw, lib/tarvlib.lib for the Microsoft toolchain and lib/tarvlib.def)
#   the README and LICENSE (share/doc/tarvlib/, or the top of the prefix on
#       Windows)
#   elsewhere than on Windows: the tarv tool (bin/) when it is built, and the
#       manual pages (share/man/man1/tarv.1, share/man/man3/tarv_ANSI*.3)
#   lib/cmake/tarvlib/: the package for find_package(tarvlib CONFIG), which
#       gives the imported target tarvlib::tarvlib
#   lib/pkgconfig/tarvlib.pc
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(NOT WIN32)
  # The DLL keeps its plain name; elsewhere the shared object carries the
  # interface version, which changes only with the major version.
  set_target_properties(tarvlib PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

install(TARGETS tarvlib EXPORT tarvlibTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/include/tarvlib.h
  ${PROJECT_SOURCE_DIR}/include/tarvlib.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The headers that tarvlib.hpp includes, when it has any.
if(EXISTS ${PROJECT_SOURCE_DIR}/include/tarvlib)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tarvlib DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
if(WIN32)
  # For the Microsoft toolchain: its import library, and the .def from which
  # any other toolchain can make one.
  if(TARV_MSVC_IMPLIB)
    install(FILES ${TARV_MSVC_IMPLIB} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/src/platform/tarvlib.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
  # A Windows archive is read from its top: the README and the licence go
  # there.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The tool and the manual pages, as a user of the prefix runs and reads
  # them. (A Windows archive is a library for hosts to link: no tool there.)
  if(TARGET tarv)
    install(TARGETS tarv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/man/tarv.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  install(FILES
    ${PROJECT_SOURCE_DIR}/man/tarv_ANSIfgets.3
    ${PROJECT_SOURCE_DIR}/man/tarv_ANSIfprintf.3
    ${PROJECT_SOURCE_DIR}/man/tarv_ANSIfscanf.3
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
endif()

set(TARV_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tarvlib)
install(EXPORT tarvlibTargets
  NAMESPACE tarvlib::
  FILE tarvlibTargets.cmake
  DESTINATION ${TARV_PACKAGE_DIR})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/tarvlibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/tarvlibConfig.cmake
  INSTALL_DESTINATION ${TARV_PACKAGE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/package/tarvlibConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/tarvlibConfig.cmake
  ${PROJECT_BINARY_DIR}/package/tarvlibConfigVersion.cmake
  DESTINATION ${TARV_PACKAGE_DIR})

# The .pc file finds the prefix from its own place (pkg-config's
# ${pcfiledir}), so the installed tree works wherever --prefix put it and
# can be moved as a whole.
set(TARV_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${TARV_PC_DIR}")
  set(TARV_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH prefix_from_pc_dir "/prefix/${TARV_PC_DIR}" "/prefix")
  string(REGEX REPLACE "/$" "" prefix_from_pc_dir "${prefix_from_pc_dir}")
  set(TARV_PC_PREFIX "\${pcfiledir}/${prefix_from_pc_dir}")
endif()
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(TARV_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(TARV_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvlib.pc.in ${PROJECT_BINARY_DIR}/package/tarvlib.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/tarvlib.pc DESTINATION ${TARV_PC_DIR})

# Package tests: install this build into a prefix of its own, then build and
# run tests/package against it, once through find_package and once through
# pkg-config. They build and run programs on the build machine, so cross
# builds leave them out.
if(TARV_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME header.needs_cxx20
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DINCLUDE_DIR=${PROJECT_SOURCE_DIR}/include
            -DWORK_DIR=${PROJECT_BINARY_DIR}/package/cxx20 -P ${PROJECT_SOURCE_DIR}/tests/package/cxx20_required.cmake)
  set(package_prefix ${PROJECT_BINARY_DIR}/package/prefix)
  set(package_script ${PROJECT_SOURCE_DIR}/tests/package/run_consumer.cmake)
  set(consumer_linker_flags "${CMAKE_EXE_LINKER_FLAGS}")
  set(consumer_c_flags "${CMAKE_C_FLAGS}")
  set(consumer_cxx_flags "${CMAKE_CXX_FLAGS}")
  if(TARV_SANITIZE)
    string(APPEND consumer_c_flags " -fsanitize=${TARV_SANITIZE}")
    string(APPEND consumer_cxx_flags " -fsanitize=${TARV_SANITIZE}")
    string(APPEND consumer_linker_flags " -fsanitize=${TARV_SANITIZE}")
  endif()
  if(TARV_STATIC_RUNTIME)
    string(APPEND consumer_linker_flags " -static-libgcc -static-libstdc++")
  endif()
  add_test(NAME package.install
    COMMAND ${CMAKE_COMMAND} -DSTEP=install -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${package_prefix}
            -DVERSION=${PROJECT_VERSION} -DWITH_TOOL=$<TARGET_EXISTS:tarv>
            -DBINDIR=${CMAKE_INSTALL_BINDIR} -DMANDIR=${CMAKE_INSTALL_MANDIR}
            -P ${package_script})
  set_tests_properties(package.install PROPERTIES FIXTURES_SETUP tarv_installed)
  foreach(find package pkg-config)
    set(test_name package.find_package)
    if(find STREQUAL "pkg-config")
      set(test_name package.pkg_config)
    endif()
    add_test(NAME ${test_name}
      COMMAND ${CMAKE_COMMAND} -DSTEP=consume -DFIND=${find} -DPREFIX=${package_prefix}
              -DWORK_DIR=${PROJECT_BINARY_DIR}/package/consumer-${find}
              -DGENERATOR=${CMAKE_GENERATOR}
              -DC_COMPILER=${CMAKE_C_COMPILER} -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
              "-DC_FLAGS=${consumer_c_flags}" "-DCXX_FLAGS=${consumer_cxx_flags}"
              "-DLINKER_FLAGS=${consumer_linker_flags}"
              -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
              "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
              -P ${package_script})
    set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED tarv_installed)
  endforeach()
endif()
