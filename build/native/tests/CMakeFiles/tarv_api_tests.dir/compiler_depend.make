# Empty compiler generated dependencies file for tarv_api_tests.
# This may be replaced when dependencies are built.
