# Empty compiler generated dependencies file for tarvlib.
# This may be replaced when dependencies are built.
