file(REMOVE_RECURSE
  "CMakeFiles/tarv_internal_tests.dir/support/recording_stream.cpp.o"
  "CMakeFiles/tarv_internal_tests.dir/support/recording_stream.cpp.o.d"
  "tarv_internal_tests"
  "tarv_internal_tests.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarv_internal_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
