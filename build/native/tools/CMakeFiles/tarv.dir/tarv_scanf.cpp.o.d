tools/CMakeFiles/tarv.dir/tarv_scanf.cpp.o: \
 /work/main/tools/tarv_scanf.cpp /usr/include/stdc-predef.h \
 /work/main/tools/commands.h
