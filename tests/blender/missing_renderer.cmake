# Stands in for the Blender tests when Blender or oiiotool is missing, and fails: the rigs are
# only known to be right when a real renderer has rendered them.
message(FATAL_ERROR
    "The Blender tests cannot run: "
    "blender ${BLENDER}, oiiotool ${OIIOTOOL}. "
    "Install Debian's blender and openimageio-tools packages (scripts/install-deps.sh does), "
    "then configure the build again.")
