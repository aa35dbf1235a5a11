# Empty dependencies file for tarv.
# This may be replaced when dependencies are built.
