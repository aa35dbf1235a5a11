tools/CMakeFiles/tarv.dir/tarv_printf.cpp.o: \
 /work/main/tools/tarv_printf.cpp /usr/include/stdc-predef.h \
 /work/main/tools/commands.h
