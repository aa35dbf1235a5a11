# Windows programs of a cross build run under wine, in a wine prefix of this
# build's own (each architecture's build tree has one), so that a test run
# never depends on the home directory or on another build. The emulator of
# every target becomes cmake/wine_run.sh, which makes the prefix the first
# time a program needs it and keeps one wine server for the programs that
# follow. `cmake --build DIR --target wine_prefix` makes it ahead of the tests.
if(NOT WIN32 OR NOT CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  return()
endif()

set(TARV_WINE_PREFIX ${PROJECT_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
  bash ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
  ${TARV_WINE_PREFIX} ${TARV_WINEARCH})
add_custom_target(wine_prefix
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --prepare
  USES_TERMINAL
  COMMENT "Making the ${TARV_WINEARCH} wine prefix")
