
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/input/fscanf.cpp" "src/CMakeFiles/tarv_objects.dir/input/fscanf.cpp.o" "gcc" "src/CMakeFiles/tarv_objects.dir/input/fscanf.cpp.o.d"
  "/work/main/src/line/fgets.cpp" "src/CMakeFiles/tarv_objects.dir/line/fgets.cpp.o" "gcc" "src/CMakeFiles/tarv_objects.dir/line/fgets.cpp.o.d"
  "/work/main/src/output/fprintf.cpp" "src/CMakeFiles/tarv_objects.dir/output/fprintf.cpp.o" "gcc" "src/CMakeFiles/tarv_objects.dir/output/fprintf.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
