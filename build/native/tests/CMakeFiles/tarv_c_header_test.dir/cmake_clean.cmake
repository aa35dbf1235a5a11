file(REMOVE_RECURSE
  "CMakeFiles/tarv_c_header_test.dir/api/c_header_test.c.o"
  "CMakeFiles/tarv_c_header_test.dir/api/c_header_test.c.o.d"
  "tarv_c_header_test"
  "tarv_c_header_test.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang C)
  include(CMakeFiles/tarv_c_header_test.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
