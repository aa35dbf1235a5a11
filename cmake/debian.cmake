# Debian packages, as a Debian user expects a library to come:
#   libtarvlib1     the shared library in /usr/lib/<multiarch triplet>/, with
#                   its symbols file, shlibs and dpkg's ldconfig trigger
#   libtarvlib-dev  the headers, the .so link, the CMake package, tarvlib.pc
#                   and the section 3 manual pages
#   tarvlib-tools   the tarv tool and its manual page
# and a -dbgsym package beside each of the first and the last, with the
# debug information stripped from them.
# `cmake --build BUILD --target deb` makes them, for the build's own
# architecture (amd64, or i386 with cmake/toolchains/linux-i386.cmake), into
# BUILD/packages as NAME_VERSION_ARCH.deb. They are built by Debian's own
# machinery from debian/ (dpkg-buildpackage and debhelper, with Debian's
# build flags), which cmake/debian/build_debs.sh runs on a copy of the
# source tree.
#
# Their files come from install rules of their own, one component a package,
# left out of a plain `cmake --install` and of the .tar.gz: debian/rules
# installs each component into its package. Debian puts the library and
# everything that names its place under the multiarch directory, so that the
# amd64 and i386 packages install side by side and a cross-compiling
# pkg-config finds the right tarvlib.pc.
if(WIN32)
  return()
endif()
find_program(TARV_DPKG_ARCHITECTURE dpkg-architecture)
if(NOT TARV_DPKG_ARCHITECTURE)
  message(STATUS "dpkg-architecture (dpkg-dev) not found: no Debian packages")
  return()
endif()

# The Debian architecture of what this build makes: i386 for the 32-bit
# toolchain on an x86-64 machine, otherwise the machine's own.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  set(TARV_DEB_ARCH i386)
else()
  execute_process(COMMAND dpkg --print-architecture
    OUTPUT_VARIABLE TARV_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
execute_process(COMMAND ${TARV_DPKG_ARCHITECTURE} -a${TARV_DEB_ARCH} -qDEB_HOST_MULTIARCH
  OUTPUT_VARIABLE TARV_DEB_TRIPLET OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT TARV_DEB_TRIPLET)
  message(STATUS "No multiarch triplet for ${TARV_DEB_ARCH}: no Debian packages")
  return()
endif()

set(deb_libdir lib/${TARV_DEB_TRIPLET})
set(deb_cmake_dir ${deb_libdir}/cmake/tarvlib)
set(deb_doc_dir share/doc/libtarvlib-dev)

install(TARGETS tarvlib EXPORT tarvlibDebianTargets
  LIBRARY DESTINATION ${deb_libdir}
    COMPONENT libtarvlib1 NAMELINK_COMPONENT libtarvlib-dev
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ   # a library is not run
    EXCLUDE_FROM_ALL
  INCLUDES DESTINATION include)
install(FILES
  ${PROJECT_SOURCE_DIR}/include/tarvlib.h
  ${PROJECT_SOURCE_DIR}/include/tarvlib.hpp
  DESTINATION include COMPONENT libtarvlib-dev EXCLUDE_FROM_ALL)
if(EXISTS ${PROJECT_SOURCE_DIR}/include/tarvlib)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tarvlib
    DESTINATION include COMPONENT libtarvlib-dev EXCLUDE_FROM_ALL)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${deb_doc_dir} COMPONENT libtarvlib-dev EXCLUDE_FROM_ALL)

install(EXPORT tarvlibDebianTargets
  NAMESPACE tarvlib::
  FILE tarvlibTargets.cmake
  DESTINATION ${deb_cmake_dir} COMPONENT libtarvlib-dev EXCLUDE_FROM_ALL)
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/tarvlibConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/debian/tarvlibConfig.cmake
  INSTALL_DESTINATION ${deb_cmake_dir})
install(FILES
  ${PROJECT_BINARY_DIR}/package/debian/tarvlibConfig.cmake
  ${PROJECT_BINARY_DIR}/package/tarvlibConfigVersion.cmake
  DESTINATION ${deb_cmake_dir} COMPONENT libtarvlib-dev EXCLUDE_FROM_ALL)

# The packaged .pc names /usr outright rather than its own place: a
# cross-compiling pkg-config puts its sysroot before these paths, which it
# cannot do for a path found from the .pc file's own directory.
set(TARV_PC_PREFIX /usr)
set(TARV_PC_LIBDIR "\${prefix}/${deb_libdir}")
set(TARV_PC_INCLUDEDIR "\${prefix}/include")
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvlib.pc.in ${PROJECT_BINARY_DIR}/package/debian/tarvlib.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/debian/tarvlib.pc
  DESTINATION ${deb_libdir}/pkgconfig COMPONENT libtarvlib-dev EXCLUDE_FROM_ALL)

# Manual pages, written in roff under man/, go in compressed as Debian's do.
function(tarv_install_man page component)
  string(REGEX MATCH "[0-9]$" section ${page})
  set(source ${PROJECT_SOURCE_DIR}/man/${page})
  set(packed ${PROJECT_BINARY_DIR}/package/man/${page}.gz)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/package/man)
  execute_process(COMMAND gzip -9n INPUT_FILE ${source} OUTPUT_FILE ${packed} RESULT_VARIABLE packed_ok)
  if(NOT packed_ok EQUAL 0)
    message(FATAL_ERROR "cannot compress ${source}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${packed} DESTINATION share/man/man${section} COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()
foreach(page tarv_ANSIfgets.3 tarv_ANSIfprintf.3 tarv_ANSIfscanf.3)
  tarv_install_man(${page} libtarvlib-dev)
endforeach()

set(TARV_DEB_PACKAGES libtarvlib1 libtarvlib-dev)
if(TARGET tarv)
  install(TARGETS tarv RUNTIME DESTINATION bin COMPONENT tarvlib-tools EXCLUDE_FROM_ALL)
  tarv_install_man(tarv.1 tarvlib-tools)
  list(APPEND TARV_DEB_PACKAGES tarvlib-tools)
endif()

list(JOIN TARV_DEB_PACKAGES ", " deb_names)
# The package build compiles the library and the tool afresh with Debian's
# flags; this build tree only names the architecture.
add_custom_target(deb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/debian/build_debs.sh ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/packages ${PROJECT_VERSION} ${TARV_DEB_ARCH}
  COMMENT "Making the Debian packages ${deb_names} for ${TARV_DEB_ARCH}"
  VERBATIM)
