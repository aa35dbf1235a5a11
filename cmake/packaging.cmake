# Packages, made by CPack from the install rules (cmake/install.cmake):
#   Windows  tarvlib-VERSION-win32.zip or tarvlib-VERSION-win64.zip
#   Linux    tarvlib-VERSION-Linux.tar.gz
# Made in a build tree with `cpack` (or `cmake --build DIR --target package`);
# they land in DIR/packages. Packaged programs and libraries are stripped:
# the DLL a host ships carries its exports and resources, not our symbols.
# The Debian packages are made by the target `deb` (cmake/debian.cmake).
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
  set(CPACK_GENERATOR TGZ)
  set(TARV_PACKAGE_FILE_NAME tarvlib-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
endif()
set(CPACK_PACKAGE_FILE_NAME ${TARV_PACKAGE_FILE_NAME})
include(CPack)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)

# Package tests: make the packages of this build and check what they hold.
if(TARV_BUILD_TESTS)
  set(package_check ${PROJECT_SOURCE_DIR}/tests/package/check_packages.sh)
  if(WIN32)
    # An MSVC project's view of the archive needs clang-cl, lld-link and an
    # import library of kernel32 (mingw's serves: there is no Windows SDK).
    find_program(TARV_CLANG_CL NAMES clang-cl clang-cl-16 clang-cl-15 clang-cl-14)
    find_program(TARV_LLD_LINK NAMES lld-link lld-link-16 lld-link-15 lld-link-14)
    find_library(TARV_KERNEL32 NAMES kernel32)
    set(msvc_kernel32)
    if(TARV_CLANG_CL AND TARV_LLD_LINK AND TARV_KERNEL32 AND TARV_MSVC_IMPLIB)
      set(msvc_kernel32 ${TARV_KERNEL32})
    else()
      message(WARNING "clang-cl, lld-link, tarvlib.lib or mingw's kernel32 missing: "
                      "the archive's MSVC-ABI consumer is not built")
    endif()
    add_test(NAME package.zip
      COMMAND bash ${package_check} zip ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
              ${TARV_PACKAGE_FILE_NAME} ${CMAKE_OBJDUMP} ${PROJECT_VERSION} ${TARV_PACKAGE_SYSTEM}
              ${PROJECT_DESCRIPTION} "${msvc_kernel32}")
    if(msvc_kernel32)
      # The consumer that package.zip built, run beside the archive's DLL.
      set_tests_properties(package.zip PROPERTIES FIXTURES_SETUP tarv_zip_consumer)
      add_test(NAME package.msvc_consumer
        COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
                ${PROJECT_BINARY_DIR}/packages/check/msvc-consumer/msvc_consumer.exe)
      set_tests_properties(package.msvc_consumer PROPERTIES FIXTURES_REQUIRED tarv_zip_consumer)
    endif()
  elseif(NOT TARV_SANITIZE AND TARGET deb AND TARGET tarv
         AND (NOT CMAKE_CROSSCOMPILING OR TARV_DEB_ARCH STREQUAL "i386"))
    # The i386 build installs its packages on this machine too, as a foreign
    # architecture, and runs what it builds against them under its emulator.
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " package_emulator)
    # The consumers are configured elsewhere, so they need the toolchain's
    # full path. CMake makes a relative one absolute only on the first
    # configure; later runs read it back from the cache as written, relative
    # to the build or the source directory, as CMake itself looks it up.
    set(package_toolchain "${CMAKE_TOOLCHAIN_FILE}")
    if(package_toolchain AND NOT IS_ABSOLUTE "${package_toolchain}")
      if(EXISTS "${PROJECT_BINARY_DIR}/${package_toolchain}")
        set(package_toolchain "${PROJECT_BINARY_DIR}/${package_toolchain}")
      else()
        set(package_toolchain "${PROJECT_SOURCE_DIR}/${package_toolchain}")
      endif()
    endif()
    set(package_linker_flags "${CMAKE_EXE_LINKER_FLAGS}")
    if(TARV_STATIC_RUNTIME)
      string(APPEND package_linker_flags " -static-libgcc -static-libstdc++")
    endif()
    add_test(NAME package.linux
      COMMAND bash ${package_check} linux ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
              ${TARV_PACKAGE_FILE_NAME} objdump ${PROJECT_VERSION} ${CMAKE_INSTALL_LIBDIR}
              ${TARV_DEB_ARCH} ${TARV_DEB_TRIPLET} "${package_toolchain}" "${package_emulator}"
              "${package_linker_flags}")
    set_tests_properties(package.linux PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endif()
