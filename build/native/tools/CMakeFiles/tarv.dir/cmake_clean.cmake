file(REMOVE_RECURSE
  "CMakeFiles/tarv.dir/tarv.cpp.o"
  "CMakeFiles/tarv.dir/tarv.cpp.o.d"
  "CMakeFiles/tarv.dir/tarv_gets.cpp.o"
  "CMakeFiles/tarv.dir/tarv_gets.cpp.o.d"
  "CMakeFiles/tarv.dir/tarv_printf.cpp.o"
  "CMakeFiles/tarv.dir/tarv_printf.cpp.o.d"
  "CMakeFiles/tarv.dir/tarv_scanf.cpp.o"
  "CMakeFiles/tarv.dir/tarv_scanf.cpp.o.d"
  "tarv"
  "tarv.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarv.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
