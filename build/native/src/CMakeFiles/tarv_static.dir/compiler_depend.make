# Empty compiler generated dependencies file for tarv_static.
# This may be replaced when dependencies are built.
