
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tools/tarv.cpp" "tools/CMakeFiles/tarv.dir/tarv.cpp.o" "gcc" "tools/CMakeFiles/tarv.dir/tarv.cpp.o.d"
  "/work/main/tools/tarv_gets.cpp" "tools/CMakeFiles/tarv.dir/tarv_gets.cpp.o" "gcc" "tools/CMakeFiles/tarv.dir/tarv_gets.cpp.o.d"
  "/work/main/tools/tarv_printf.cpp" "tools/CMakeFiles/tarv.dir/tarv_printf.cpp.o" "gcc" "tools/CMakeFiles/tarv.dir/tarv_printf.cpp.o.d"
  "/work/main/tools/tarv_scanf.cpp" "tools/CMakeFiles/tarv.dir/tarv_scanf.cpp.o" "gcc" "tools/CMakeFiles/tarv.dir/tarv_scanf.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/native/src/CMakeFiles/tarv_static.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
