# CMake generated Testfile for 
# Source directory: /work/main/tests
# Build directory: /work/main/build/native/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[api]=] "/work/main/build/native/tests/tarv_api_tests")
set_tests_properties([=[api]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;16;add_test;/work/main/tests/CMakeLists.txt;0;")
add_test([=[internal]=] "/work/main/build/native/tests/tarv_internal_tests")
set_tests_properties([=[internal]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;22;add_test;/work/main/tests/CMakeLists.txt;0;")
add_test([=[c_header]=] "/work/main/build/native/tests/tarv_c_header_test")
set_tests_properties([=[c_header]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/main/tests/CMakeLists.txt;33;add_test;/work/main/tests/CMakeLists.txt;0;")
subdirs("../googletest")
subdirs("api")
subdirs("line")
subdirs("output")
subdirs("input")
