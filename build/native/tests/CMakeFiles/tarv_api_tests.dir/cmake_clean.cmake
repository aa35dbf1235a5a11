file(REMOVE_RECURSE
  "CMakeFiles/tarv_api_tests.dir/api/varargs_test.cpp.o"
  "CMakeFiles/tarv_api_tests.dir/api/varargs_test.cpp.o.d"
  "CMakeFiles/tarv_api_tests.dir/line/fgets_test.cpp.o"
  "CMakeFiles/tarv_api_tests.dir/line/fgets_test.cpp.o.d"
  "CMakeFiles/tarv_api_tests.dir/support/recording_stream.cpp.o"
  "CMakeFiles/tarv_api_tests.dir/support/recording_stream.cpp.o.d"
  "tarv_api_tests"
  "tarv_api_tests.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarv_api_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
