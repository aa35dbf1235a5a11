# Empty dependencies file for tarv_internal_tests.
# This may be replaced when dependencies are built.
