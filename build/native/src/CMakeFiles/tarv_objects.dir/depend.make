# Empty dependencies file for tarv_objects.
# This may be replaced when dependencies are built.
