# Packages, made by CPack from the install rules (cmake/install.cmake):
#   Windows  tarvlib-VERSION-win32.zip or tarvlib-VERSION-win64.zip
#   Linux    tarvlib-VERSION-Linux.tar.gz and tarvlib_VERSION_ARCH.deb
# Made in a build tree with `cpack` (or `cmake --build DIR --target package`);
# they land in DIR/packages. Packaged programs and libraries are stripped:
# the DLL a host ships carries its exports and resources, not our symbols.
set(CPACK_PACKAGE_NAME tarvlib)
set(CPACK_PACKAGE_VENDOR "tarvlib")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "64")
    set(TARV_PACKAGE_SYSTEM win64)
  else()
    set(TARV_PACKAGE_SYSTEM win32)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(TARV_PACKAGE_FILE_NAME tarvlib-${PROJECT_VERSION}-${TARV_PACKAGE_SYSTEM})
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  set(TARV_PACKAGE_FILE_NAME tarvlib-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
  # The Debian package installs under /usr, where the dynamic loader,
  # find_package and pkg-config all look without being told.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tarvlib developers <tarvlib@localhost>")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${PROJECT_DESCRIPTION}
 The shared library libtarvlib, the C header tarvlib.h, the C++20 header
 tarvlib.hpp, a CMake package (find_package(tarvlib)) and tarvlib.pc.")
  # The shared library's SONAME in the package's shlibs file, and ldconfig
  # run by dpkg's trigger after installing and removing.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
endif()
set(CPACK_PACKAGE_FILE_NAME ${TARV_PACKAGE_FILE_NAME})
include(CPack)

# Package tests: make the packages of this build and check what they hold.
if(TARV_BUILD_TESTS)
  set(package_check ${PROJECT_SOURCE_DIR}/tests/package/check_packages.sh)
  if(WIN32)
    add_test(NAME package.zip
      COMMAND bash ${package_check} zip ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
              ${TARV_PACKAGE_FILE_NAME} ${CMAKE_OBJDUMP} ${PROJECT_VERSION} ${TARV_PACKAGE_SYSTEM}
              ${PROJECT_DESCRIPTION})
  elseif(NOT CMAKE_CROSSCOMPILING AND NOT TARV_SANITIZE)
    add_test(NAME package.linux
      COMMAND bash ${package_check} linux ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
              ${TARV_PACKAGE_FILE_NAME} objdump ${PROJECT_VERSION} ${CMAKE_INSTALL_LIBDIR})
    set_tests_properties(package.linux PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endif()
