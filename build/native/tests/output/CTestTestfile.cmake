# CMake generated Testfile for 
# Source directory: /work/main/tests/output
# Build directory: /work/main/build/native/tests/output
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
