file(REMOVE_RECURSE
  "libtarv_static.a"
  "libtarv_static.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarv_static.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
