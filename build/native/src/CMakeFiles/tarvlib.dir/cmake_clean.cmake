file(REMOVE_RECURSE
  "libtarvlib.pdb"
  "libtarvlib.so"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarvlib.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
