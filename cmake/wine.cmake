# Windows programs of a cross build run under wine, in a wine prefix that
# does not depend on the home directory. The emulator of every target becomes
# cmake/wine_run.sh, which makes the prefix the first time a program needs it
# and keeps one wine server for the programs that follow.
# `cmake --build DIR --target wine_prefix` makes it ahead of the tests.
# The prefix is a 64-bit one for both architectures (i686 programs run in it
# as on 64-bit Windows), so two build trees may share one: TARV_WINE_PREFIX.
if(NOT WIN32 OR NOT CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  return()
endif()

set(TARV_WINE_PREFIX ${PROJECT_BINARY_DIR}/wineprefix CACHE PATH
  "Wine prefix the test programs run in (made on first use)")
set(CMAKE_CROSSCOMPILING_EMULATOR
  bash ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh ${CMAKE_CROSSCOMPILING_EMULATOR} ${TARV_WINE_PREFIX})
add_custom_target(wine_prefix
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --prepare
  USES_TERMINAL
  COMMENT "Making the wine prefix ${TARV_WINE_PREFIX}")
