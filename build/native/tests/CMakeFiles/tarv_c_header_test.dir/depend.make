# Empty dependencies file for tarv_c_header_test.
# This may be replaced when dependencies are built.
