
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tests/api/varargs_test.cpp" "tests/CMakeFiles/tarv_api_tests.dir/api/varargs_test.cpp.o" "gcc" "tests/CMakeFiles/tarv_api_tests.dir/api/varargs_test.cpp.o.d"
  "/work/main/tests/line/fgets_test.cpp" "tests/CMakeFiles/tarv_api_tests.dir/line/fgets_test.cpp.o" "gcc" "tests/CMakeFiles/tarv_api_tests.dir/line/fgets_test.cpp.o.d"
  "/work/main/tests/support/recording_stream.cpp" "tests/CMakeFiles/tarv_api_tests.dir/support/recording_stream.cpp.o" "gcc" "tests/CMakeFiles/tarv_api_tests.dir/support/recording_stream.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/native/src/CMakeFiles/tarvlib.dir/DependInfo.cmake"
  "/work/main/build/native/googletest/googletest/CMakeFiles/gtest_main.dir/DependInfo.cmake"
  "/work/main/build/native/googletest/googletest/CMakeFiles/gtest.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
