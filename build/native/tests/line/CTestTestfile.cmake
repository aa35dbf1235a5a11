# CMake generated Testfile for 
# Source directory: /work/main/tests/line
# Build directory: /work/main/build/native/tests/line
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
