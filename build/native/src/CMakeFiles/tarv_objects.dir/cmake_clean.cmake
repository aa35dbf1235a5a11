file(REMOVE_RECURSE
  "CMakeFiles/tarv_objects.dir/input/fscanf.cpp.o"
  "CMakeFiles/tarv_objects.dir/input/fscanf.cpp.o.d"
  "CMakeFiles/tarv_objects.dir/line/fgets.cpp.o"
  "CMakeFiles/tarv_objects.dir/line/fgets.cpp.o.d"
  "CMakeFiles/tarv_objects.dir/output/fprintf.cpp.o"
  "CMakeFiles/tarv_objects.dir/output/fprintf.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/tarv_objects.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
