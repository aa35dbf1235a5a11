src/CMakeFiles/tarv_objects.dir/line/fgets.cpp.o: \
 /work/main/src/line/fgets.cpp /usr/include/stdc-predef.h \
 /work/main/src/platform/export.h /work/main/include/tarvlib.h \
 /usr/lib/gcc/x86_64-linux-gnu/12/include/stdarg.h
